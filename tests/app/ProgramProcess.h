#pragma once

// Runs the real program in processes of its own with fresh folders.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace pavilo::test {

struct ProgramProcess : ::testing::Test {
    QString root;
    QString runtime;
    std::vector<std::unique_ptr<QProcess>> started;

    void SetUp() override;
    void TearDown() override;

    // The folders of a fresh installation below root, the single-instance folder `runtime`.
    QProcessEnvironment environment() const;
    QProcess& start(const QStringList& arguments);
    QProcess& start(const QStringList& arguments, const QProcessEnvironment& environment,
                    const std::function<void()>& childSetUp = {});

    // True once a running program accepts connections on its single-instance socket.
    bool waitUntilListening(QProcess& process);

    // Starts a second instance and checks it ends by itself with exit code 0, saying in one
    // line on standard error that it handed over.
    void expectSecondStartEnds();

    // Ends a run with a termination request; checks it ended normally with the exit code.
    static void expectEndsOnRequest(QProcess& process, int exitCode = 0);

    // The configuration and data folders of the installation below root.
    QString configurationFolder() const;
    QString dataFolder() const;
};

} // namespace pavilo::test
