// A write of several briefcase tables that the disk refuses part way is refused whole: a
// driver process makes the write on a copy of the demonstration show and has the disk refuse
// it right before each of its disk steps in turn (a disk that takes no more bytes, a small
// filesystem filled to the last byte, a data folder that became read-only). After each
// refusal every table the write touches holds in memory what it held before the press, the
// screen's row and editing copies hold what was typed, and the box says the change was not
// saved; a new run after the program ended cleanly or was killed finds nothing of it; pressed
// again once the disk takes writes, the change is saved once.
#include "support/TestSandbox.h"

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <tuple>

namespace {

constexpr int kWaitMs = 300000; // a bound for a loaded machine, not an expected time

class BriefcaseRefusal : public ::testing::TestWithParam<std::tuple<const char*, const char*>> {};

TEST_P(BriefcaseRefusal, NothingOfARefusedWriteIsKeptAndPressingAgainSavesItOnce) {
    const auto [write, disk] = GetParam();
    QProcess driver;
    driver.setProcessChannelMode(QProcess::MergedChannels);
    driver.start(QStringLiteral(PAVILO_BRIEFCASE_REFUSAL_DRIVER),
                 {QString::fromLatin1(write), QString::fromLatin1(disk),
                  pavilo::test::sandboxPath() + QStringLiteral("/refusal")});
    ASSERT_TRUE(driver.waitForFinished(kWaitMs));
    const QString output = QString::fromUtf8(driver.readAll());
    const QStringList said = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList skip = said.filter(QRegularExpression(QStringLiteral("^SKIP ")));
    if (!skip.isEmpty())
        GTEST_SKIP() << skip.first().toStdString()
                     << " (the write is refused the other ways, which run here)";
    EXPECT_EQ(driver.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(driver.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(said.filter(QStringLiteral("PROBLEM")).isEmpty()) << output.toStdString();
    const QRegularExpressionMatch counted =
        QRegularExpression(QStringLiteral("^REFUSED (\\d+) OF (\\d+)$"),
                           QRegularExpression::MultilineOption)
            .match(output);
    ASSERT_TRUE(counted.hasMatch()) << output.toStdString();
    // Most steps meet the refusal; one after the last write of the write does not.
    EXPECT_GT(counted.captured(1).toInt(), 0) << output.toStdString();
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<const char*, const char*>>& info) {
    std::string name = std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param);
    std::erase(name, '-');
    return name;
}

INSTANTIATE_TEST_SUITE_P(
    Writes, BriefcaseRefusal,
    ::testing::Combine(::testing::Values("registration", "registration-pay", "business", "expense",
                                         "expense-delete", "auction-items", "bid-move", "note",
                                         "note-later", "member", "member-delete", "field-delete",
                                         "field-rename"),
                       ::testing::Values("full", "readonly")),
    caseName);

// A filesystem filled to the last byte still takes an append that fits a block the file holds
// already; these writes begin journals, which it refuses.
INSTANTIATE_TEST_SUITE_P(SmallFilesystem, BriefcaseRefusal,
                         ::testing::Combine(::testing::Values("registration-pay", "member",
                                                              "expense-delete"),
                                            ::testing::Values("tmpfs")),
                         caseName);

} // namespace
