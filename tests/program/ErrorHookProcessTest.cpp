#include <QProcess>
#include <gtest/gtest.h>

TEST(ErrorHookProcess, ErrorsFromSlotsReachTheHandlerAndTheProgramGoesOn) {
    QProcess probe;
    probe.start(PAVILO_ERROR_HOOK_PROBE, {});
    ASSERT_TRUE(probe.waitForFinished(20000));
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0);
    EXPECT_EQ(probe.readAllStandardOutput(), QByteArray("raised in a click\nraised in a timer\n"));
}
