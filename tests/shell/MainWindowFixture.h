#pragma once

// A whole program run for the main-window tests: a fresh data and configuration folder,
// the program body with every module and the main window (with "/DEBUG", so the trace can
// be read back), scripted answers for every box, and a watcher that acts on the first modal
// screen that opens.

#include "app/ProgramBody.h"
#include "platform/dialogs/MessageDialogs.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

class TForm_Main;

namespace pavilo::test {

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The data folder the program will use (made, empty).
    QString dataFolder() const;
    // Puts the demonstration briefcase files into the data folder.
    void installDemonstrationData() const;
    // An empty SQLite store "PAVILO.jds" in the data folder, made from the definitions.
    void createSqliteStore() const;
    // Runs a statement on the SQLite store.
    void executeOnSqliteStore(const QString& statement) const;
    // Rows of a table in the SQLite store.
    int sqliteRowCount(const QString& table) const;
    // Rows of a table's briefcase file in the data folder.
    int briefcaseRowCount(const QString& table) const;

    // Runs the program body (the main window is shown at its end).
    void start(const QStringList& arguments = {QStringLiteral("pavilo"), QStringLiteral("/DEBUG")});
    // Lets the first activation run; true once it has.
    bool activate();
    // Closes the main window and frees the main window and the modules, as the end of a run.
    void stop();

    // Calls act with the first modal window other than the demonstration notice that opens
    // from now on.
    void whenModalOpens(std::function<void(QWidget*)> act);

    QStringList traceLines() const;
    TForm_Main& mainWindow() const;

    pavilo::dialogs::ScriptedAnswers answers;
    std::optional<TProgramBody> body;

    // Demonstration notices seen (each closed with its Continue button as it showed).
    int noticesShown = 0;

private:
    void closeNoticeWhenShown();

    QPointer<QTimer> watcher_;
    QPointer<QTimer> noticeCloser_;
};

} // namespace pavilo::test
