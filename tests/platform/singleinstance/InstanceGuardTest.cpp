#include "platform/singleinstance/InstanceGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// Sets an environment variable for one scope and restores it after.
class EnvironmentScope {
public:
    EnvironmentScope(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name, value);
    }
    ~EnvironmentScope() { had_ ? qputenv(name_, old_) : qunsetenv(name_); }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

TEST(InstanceGuard, TheSocketLivesInAPrivateFolderOfTheUser) {
    const QString base = QDir::currentPath() + "/runtime-cases";
    QDir(base).removeRecursively();
    const QString privateFolder = base + "/private";
    const QString openFolder = base + "/open";
    QDir().mkpath(privateFolder);
    QDir().mkpath(openFolder);
    QFile::setPermissions(privateFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(openFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    const QString cache = base + "/cache";
    const QString own = cache + "/pavilo-runtime/";
    EnvironmentScope cacheHome("XDG_CACHE_HOME", QFile::encodeName(cache));
    struct Case {
        const char* what;
        QString runtime;
        QString expected;
    };
    const std::vector<Case> cases{
        {"private runtime folder", privateFolder, privateFolder + "/"},
        {"runtime folder open to others", openFolder, own},
        {"runtime folder missing", base + "/missing", own},
        {"relative runtime folder", "runtime", own},
        {"no runtime folder", "", own},
    };
    for (const Case& c : cases) {
        EnvironmentScope runtime("XDG_RUNTIME_DIR", QFile::encodeName(c.runtime));
        EXPECT_EQ(pavilo::singleinstance::PrivateRuntimeFolder(), c.expected) << c.what;
        EXPECT_EQ(pavilo::singleinstance::ServerNameFor("Pavilo"), c.expected + "Pavilo") << c.what;
    }
    // Our own folder is made private, also when it was left open.
    QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                   QFile::ReadOther | QFile::ExeOther);
    EnvironmentScope runtime("XDG_RUNTIME_DIR", "");
    EXPECT_EQ(pavilo::singleinstance::PrivateRuntimeFolder(), own);
    EXPECT_EQ(QFileInfo(own).permissions() &
                  (QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup),
              QFile::Permissions());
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
