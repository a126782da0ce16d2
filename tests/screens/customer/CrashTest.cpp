// Posted members survive kill -9 on the briefcase files: a member screen session (the crash
// driver, a process of its own) is killed at random moments while it adds members; after each
// restart every member whose post had returned is there exactly once, the key counter is past
// every stored key, and all files read back.
//
// PAVILO_CRASH_ROUNDS sets the number of kills (default 6; run 50 by hand), PAVILO_CRASH_SEED
// repeats a run's choice of moments.
#include "support/TestSandbox.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <gtest/gtest.h>
#include <random>

namespace {

constexpr int kWaitMs = 120000; // a bound for a loaded machine, not an expected time

QStringList lines(const QByteArray& output) {
    return QString::fromUtf8(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

int environmentNumber(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariable(name).toInt(&ok);
    return ok ? value : fallback;
}

TEST(MemberCrash, EveryReturnedPostSurvivesKillNineExactlyOnce) {
    const QString folder = pavilo::test::sandboxPath() + QStringLiteral("/crash");
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QDir demo(QStringLiteral(PAVILO_DEMO_DIR));
    for (const QString& name : demo.entryList({QStringLiteral("cds*.xml")}, QDir::Files))
        ASSERT_TRUE(QFile::copy(demo.filePath(name), folder + QLatin1Char('/') + name));

    const int rounds = environmentNumber("PAVILO_CRASH_ROUNDS", 6);
    const unsigned seed =
        static_cast<unsigned>(environmentNumber("PAVILO_CRASH_SEED", int(std::random_device{}())));
    std::mt19937 random(seed);
    SCOPED_TRACE("PAVILO_CRASH_SEED=" + std::to_string(seed));

    QSet<QString> returned; // every member whose post returned, over all rounds
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Kill after 0 to 4 returned posts: at start-up (while a journal may be applied),
        // inside a post, or between posts.
        const int postsBeforeKill = static_cast<int>(random() % 5);
        QProcess session;
        session.start(QStringLiteral(PAVILO_CRASH_DRIVER),
                      {QStringLiteral("post"), folder, QStringLiteral("1000"),
                       QStringLiteral("Crash%1x").arg(round)});
        ASSERT_TRUE(session.waitForStarted(kWaitMs));
        QByteArray output;
        while (lines(output).filter(QStringLiteral("POSTED ")).size() < postsBeforeKill &&
               session.state() == QProcess::Running) {
            session.waitForReadyRead(kWaitMs);
            output += session.readAllStandardOutput();
        }
        session.kill(); // SIGKILL
        ASSERT_TRUE(session.waitForFinished(kWaitMs));
        output += session.readAllStandardOutput();
        EXPECT_FALSE(output.contains("ERROR")) << output.toStdString();
        for (const QString& line : lines(output)) {
            if (line.startsWith(QStringLiteral("POSTED ")))
                returned.insert(line.mid(7));
        }

        QProcess restart;
        restart.start(QStringLiteral(PAVILO_CRASH_DRIVER), {QStringLiteral("check"), folder});
        ASSERT_TRUE(restart.waitForFinished(kWaitMs));
        const QStringList report = lines(restart.readAllStandardOutput());
        ASSERT_EQ(restart.exitCode(), 0) << report.join('\n').toStdString();
        EXPECT_TRUE(report.contains(QStringLiteral("FILES OK"))) << report.join('\n').toStdString();
        QMap<QString, int> stored;
        QSet<int> keys;
        int highestKey = 0;
        for (const QString& line : report) {
            const QStringList parts = line.split(QLatin1Char(' '));
            if (parts.size() < 2 || parts[0] != u"MEMBER")
                continue;
            const int key = parts[1].toInt();
            EXPECT_FALSE(keys.contains(key)) << "key " << key << " twice";
            keys.insert(key);
            highestKey = std::max(highestKey, key);
            stored[parts.mid(2).join(' ')] += 1;
        }
        for (const QString& name : returned)
            EXPECT_EQ(stored.value(name), 1) << name.toStdString();
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            EXPECT_LE(it.value(), 1) << it.key().toStdString();
        const QString counter = report.filter(QStringLiteral("COUNTER ")).value(0);
        EXPECT_GT(counter.mid(8).toInt(), highestKey) << counter.toStdString();
    }
    RecordProperty("returned_posts", static_cast<int>(returned.size()));
    RecordProperty("rounds", rounds);
}

} // namespace
