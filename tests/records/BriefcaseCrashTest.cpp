// A write that spans several briefcase tables survives kill -9 at every disk step: a driver
// process makes the write on a copy of the demonstration show and is killed right before
// its first, second, ... disk step of the journals (and once right after the write
// returned); after each restart every table the write touches is as before the write or as
// after it, all of them alike, and after a returned write every table is as after it.
#include "records/DemonstrationShow.h"
#include "support/TestSandbox.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

constexpr int kWaitMs = 120000; // a bound for a loaded machine, not an expected time
constexpr int kAtOnce = 4;      // driver processes running at the same time

QStringList lines(const QByteArray& output) {
    return QString::fromUtf8(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

struct DriverRun {
    QByteArray output;
    QProcess::ExitStatus status = QProcess::NormalExit;
    int exitCode = 0;
};

// Runs the driver once per argument list, kAtOnce at a time.
QList<DriverRun> runDriver(const QList<QStringList>& argumentLists) {
    QList<DriverRun> runs(argumentLists.size());
    for (qsizetype first = 0; first < argumentLists.size(); first += kAtOnce) {
        std::vector<std::unique_ptr<QProcess>> running;
        const qsizetype end = std::min(first + kAtOnce, argumentLists.size());
        for (qsizetype i = first; i < end; ++i) {
            running.push_back(std::make_unique<QProcess>());
            running.back()->start(QStringLiteral(PAVILO_BRIEFCASE_CRASH_DRIVER), argumentLists[i]);
        }
        for (qsizetype i = first; i < end; ++i) {
            QProcess& process = *running[static_cast<size_t>(i - first)];
            EXPECT_TRUE(process.waitForFinished(kWaitMs));
            runs[i] = {process.readAllStandardOutput(), process.exitStatus(), process.exitCode()};
        }
    }
    return runs;
}

// "TABLE <folder> <table> <state>" lines -> folder -> table -> state.
QMap<QString, QMap<QString, QString>> statesOf(const QByteArray& output) {
    QMap<QString, QMap<QString, QString>> states;
    for (const QString& line : lines(output)) {
        const QStringList words = line.split(QLatin1Char(' '));
        if (words.size() == 5 && words[0] == u"TABLE")
            states[words[1]][words[2]] = words[3] + QLatin1Char(' ') + words[4];
    }
    return states;
}

class BriefcaseCrash : public ::testing::TestWithParam<const char*> {};

TEST_P(BriefcaseCrash, EveryTableIsBeforeOrAfterTheWriteWhereverTheRunIsKilled) {
    const QString write = QString::fromLatin1(GetParam());
    const QString root = pavilo::test::sandboxPath() + QStringLiteral("/crash-") + write;
    const QString before = root + QStringLiteral("/before");
    const QString after = root + QStringLiteral("/after");
    ASSERT_TRUE(pavilo::test::copyDemonstrationShow(before));
    ASSERT_TRUE(pavilo::test::copyDemonstrationShow(after));
    // The tables as the write finds them (a later note finds the first one posted).
    const DriverRun prepared =
        runDriver({{QStringLiteral("post"), write, before, QStringLiteral("-2")}})[0];
    ASSERT_EQ(prepared.status, QProcess::CrashExit) << prepared.output.toStdString();

    // The whole write once, to know its disk steps and the state after it.
    const DriverRun whole =
        runDriver({{QStringLiteral("post"), write, after, QStringLiteral("0")}})[0];
    ASSERT_EQ(whole.exitCode, 0) << whole.output.toStdString();
    const QStringList said = lines(whole.output).filter(QStringLiteral("STEPS "));
    ASSERT_EQ(said.size(), 1) << whole.output.toStdString();
    const int steps = said[0].mid(6).toInt();
    ASSERT_GT(steps, 0);

    QList<int> killPoints;
    for (int step = 1; step <= steps; ++step)
        killPoints << step;
    killPoints << -1; // right after the write returned
    QList<QStringList> posts;
    QStringList killedFolders;
    for (const int step : killPoints) {
        const QString folder = root + QStringLiteral("/killed%1").arg(step);
        ASSERT_TRUE(pavilo::test::copyDemonstrationShow(folder));
        killedFolders << folder;
        posts << QStringList{QStringLiteral("post"), write, folder, QString::number(step)};
    }
    const QList<DriverRun> killed = runDriver(posts);
    for (qsizetype i = 0; i < killed.size(); ++i) {
        EXPECT_EQ(killed[i].status, QProcess::CrashExit)
            << "step " << killPoints[i] << ": " << killed[i].output.toStdString();
    }

    const DriverRun check =
        runDriver({QStringList{QStringLiteral("check"), write, before, after} + killedFolders})[0];
    ASSERT_EQ(check.exitCode, 0) << check.output.toStdString();
    const auto states = statesOf(check.output);
    const QMap<QString, QString> stateBefore = states.value(before);
    const QMap<QString, QString> stateAfter = states.value(after);
    ASSERT_FALSE(stateBefore.isEmpty()) << check.output.toStdString();
    ASSERT_NE(stateBefore, stateAfter) << "the write changed nothing";
    for (qsizetype i = 0; i < killedFolders.size(); ++i) {
        const QMap<QString, QString> state = states.value(killedFolders[i]);
        SCOPED_TRACE("killed before disk step " + std::to_string(killPoints[i]));
        if (killPoints[i] < 0) {
            EXPECT_EQ(state, stateAfter) << "a returned write is kept whole";
            continue;
        }
        EXPECT_TRUE(state == stateBefore || state == stateAfter) << [&] {
            std::string tables;
            for (const QString& table : stateBefore.keys()) {
                const QString now = state.value(table);
                tables += table.toStdString() + ": " +
                          (now == stateBefore[table]  ? "before"
                           : now == stateAfter[table] ? "after"
                                                      : "between (" + now.toStdString() + ")") +
                          "; ";
            }
            return tables;
        }();
    }
}

INSTANTIATE_TEST_SUITE_P(Writes, BriefcaseCrash,
                         ::testing::Values("registration", "registration-pay", "business",
                                           "expense", "expense-delete", "auction-items", "bid-move",
                                           "note", "note-later", "member", "member-delete",
                                           "field-delete", "field-rename"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             std::erase(name, '-');
                             return name;
                         });

} // namespace
