#include "platform/singleinstance/InstanceGuard.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTimer>
#include <QUuid>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using pavilo::singleinstance::InstanceGuard;

namespace {

// A name of its own per test, so tests never meet a real running program.
QString uniqueName() {
    return QStringLiteral("GuardTest-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

} // namespace

TEST(InstanceGuard, NameHoldsProgramAndUser) {
    const QString name = pavilo::singleinstance::ServerNameFor("Pavilo");
    EXPECT_TRUE(name.startsWith("Pavilo-"));
    EXPECT_GT(name.size(), 7);
    EXPECT_FALSE(name.contains('/'));
}

TEST(InstanceGuard, SecondClaimAsksTheFirstToShowItself) {
    const QString name = uniqueName();
    InstanceGuard first(name);
    ASSERT_EQ(first.Claim(), InstanceGuard::Outcome::First);
    QSignalSpy raised(&first, &InstanceGuard::activationRequested);

    // The second claim waits for the first one's answer, so it runs while the first serves.
    InstanceGuard::Outcome second = InstanceGuard::Outcome::Failed;
    QTimer::singleShot(0, [&] {
        InstanceGuard other(name);
        second = other.Claim(300);
    });
    EXPECT_TRUE(raised.wait(3000));
    EXPECT_EQ(second, InstanceGuard::Outcome::OtherRunning);
    EXPECT_EQ(raised.count(), 1);
}

TEST(InstanceGuard, StaleSocketFromACrashDoesNotBlock) {
    const QString name = uniqueName();
    const QString path = QDir::temp().filePath(name);
    // A socket file bound and closed without a listener, as a crashed program leaves it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    ASSERT_LT(static_cast<size_t>(native.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, native.constData(), native.size());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(path));

    InstanceGuard guard(name);
    EXPECT_EQ(guard.Claim(300), InstanceGuard::Outcome::First);
}
