/*
 * Tests InstanceGuard and PrivateRuntimeFolder. Each guard test makes a folder of its own under
 * the current directory, open only to its owner, and checks one outcome of Claim. XDG_RUNTIME_DIR
 * and XDG_CACHE_HOME are set through EnvironmentScope and restored when each scope ends. A crashed
 * instance is staged as a socket file bound but never listened on, next to a lock file that no
 * process holds. A live instance that does not answer is staged as an flock held on the lock file.
 * The parameterized tests run once with a short folder and once with one whose path is longer than
 * 108 bytes.
 */
#include "platform/singleinstance/InstanceGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTimer>
#include <QUuid>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using pavilo::singleinstance::InstanceGuard;

namespace {

// Sets an environment variable for one scope and restores it after.
class EnvironmentScope {
public:
    // Records whether the variable was set and its old value before overwriting it. This lets the
    // destructor tell an unset variable apart from one that was set to an empty value.
    EnvironmentScope(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name, value);
    }
    // When scopes are nested, destructors run in reverse order, so the outermost value comes back
    // last. The test of the runtime folder stacks scopes for both variables in this way.
    ~EnvironmentScope() { had_ ? qputenv(name_, old_) : qunsetenv(name_); }

private:
    // Only the pointer is stored, so the name must outlive the scope; every caller here passes a
    // string literal.
    const char* name_;
    bool had_;
    QByteArray old_;
};

void makePrivate(const QString& folder) {
    // setPermissions replaces the whole mode, so group and other lose every right, including any
    // the folder was created with.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A private folder of its own per test, so tests never meet a real running program; "deep"
// makes its path longer than a socket address can hold (108 bytes).
QString privateFolder(bool deep) {
    // Id128 gives 32 hex digits without braces; the first 12 of them keep each test's folder
    // distinct.
    QString folder = QDir::currentPath() + QStringLiteral("/guard-") +
                     QUuid::createUuid().toString(QUuid::Id128).left(12);
    if (deep)
        folder += QLatin1Char('/') + QString(60, QLatin1Char('d')) + QLatin1Char('/') +
                  QString(60, QLatin1Char('e'));
    EXPECT_TRUE(QDir().mkpath(folder));
    makePrivate(folder);
    // For the short case this fails when the current directory alone is already too long for a
    // socket address.
    EXPECT_EQ(QFile::encodeName(folder).size() > 108, deep);
    return folder + QLatin1Char('/');
}

// A socket file bound and closed without a listener, as a crashed program leaves it; bound
// through an open handle of the folder, which keeps the address short whatever the folder.
bool leaveSocketBehind(const QString& folder, const QString& name) {
    // The folder's descriptor lets the socket be bound through /proc/self/fd/N/name, whose length
    // does not depend on how deep the folder is.
    const int folderFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = "/proc/self/fd/" + QByteArray::number(folderFd) + '/' + name.toUtf8();
    // No terminating zero is copied; the zero-initialised address at sun_path's end provides it.
    std::memcpy(address.sun_path, path.constData(), path.size());
    // bind creates the socket file. Closing without listen or unlink leaves the file with nobody
    // behind it.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    ::close(folderFd);
    // Also checks that the file appeared under the folder's real path, which confirms the /proc
    // route reached the right folder.
    return bound && QFileInfo::exists(folder + name);
}

class LongAndShortFolders : public ::testing::TestWithParam<bool> {};

// Gives the two instantiations readable suffixes instead of 0 and 1.
std::string depthName(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "LongPath" : "ShortPath";
}

} // namespace

TEST(InstanceGuard, TheFolderIsAPrivateOneOfTheUser) {
    const QString base = QDir::currentPath() + "/runtime-cases";
    // Clears what an earlier run left behind, so that mkpath and the permission checks start from
    // nothing.
    QDir(base).removeRecursively();
    const QString privateFolder = base + "/private";
    const QString openFolder = base + "/open";
    QDir().mkpath(privateFolder);
    QDir().mkpath(openFolder);
    makePrivate(privateFolder);
    // The open folder grants other users every right, which must rule it out as a runtime folder.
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
    // Only an existing, absolute, owner-only runtime folder is taken as it is, with a slash
    // appended. Every other case falls back to pavilo-runtime under the cache folder.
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
    }
    // Our own folder is made private, also when it was left open.
    QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                   QFile::ReadOther | QFile::ExeOther);
    EnvironmentScope runtime("XDG_RUNTIME_DIR", "");
    EXPECT_EQ(pavilo::singleinstance::PrivateRuntimeFolder(), own);
    EXPECT_EQ(QFileInfo(own).permissions() &
                  (QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup),
              QFile::Permissions());

    // No folder at all: neither a private runtime folder nor a cache folder to make one in.
    EnvironmentScope openRuntime("XDG_RUNTIME_DIR", QFile::encodeName(openFolder));
    // A plain file where the cache folder should be means no fallback folder can be made under it,
    // so the result is an empty string. The open runtime folder is still refused.
    QFile(base + "/cache-file").open(QIODevice::WriteOnly);
    EnvironmentScope fileAsCache("XDG_CACHE_HOME", QFile::encodeName(base + "/cache-file"));
    EXPECT_EQ(pavilo::singleinstance::PrivateRuntimeFolder(), QString());
}

TEST_P(LongAndShortFolders, SecondClaimAsksTheFirstToShowItself) {
    const QString folder = privateFolder(GetParam());
    InstanceGuard first(folder, "Pavilo");
    // ASSERT because the rest of the test needs a listening first guard.
    ASSERT_EQ(first.Claim(), InstanceGuard::Outcome::First);
    EXPECT_TRUE(first.listening()) << first.errorString().toStdString();
    QSignalSpy raised(&first, &InstanceGuard::activationRequested);

    // The second claim waits for the first one's answer, so it runs while the first serves.
    InstanceGuard::Outcome second = InstanceGuard::Outcome::Failed;
    // A zero-delay timer runs the second guard inside the event loop that raised.wait spins, so
    // the first guard can serve the request while Claim(300) waits.
    QTimer::singleShot(0, [&] {
        InstanceGuard other(folder, "Pavilo");
        second = other.Claim(300);
    });
    // Waits up to 3000 ms for the activation signal that the second claim triggers.
    EXPECT_TRUE(raised.wait(3000));
    EXPECT_EQ(second, InstanceGuard::Outcome::OtherRaised);
    EXPECT_EQ(raised.count(), 1);
}

TEST_P(LongAndShortFolders, WhatACrashLeavesBehindDoesNotBlock) {
    const QString folder = privateFolder(GetParam());
    // A stale socket and a lock file naming a process, but with no flock held, since the file was
    // closed. Claim must still come out First and listen.
    ASSERT_TRUE(leaveSocketBehind(folder, "Pavilo"));
    QFile lock(folder + "Pavilo.lock");
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write("4711\nPavilo\n");
    lock.close();

    InstanceGuard guard(folder, "Pavilo");
    EXPECT_EQ(guard.Claim(300), InstanceGuard::Outcome::First);
    EXPECT_TRUE(guard.listening()) << guard.errorString().toStdString();
}

TEST_P(LongAndShortFolders, ALockHeldWithoutAnswerIsStillAnotherInstance) {
    // The first instance took the lock but does not listen (yet): no second run all the same.
    const QString folder = privateFolder(GetParam());
    // 0600 and O_CLOEXEC; the exclusive flock below stays held until this descriptor is closed.
    const int fd = ::open(QFile::encodeName(folder + "Pavilo.lock").constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    InstanceGuard guard(folder, "Pavilo");
    // The lock is taken but nothing answers on a socket, so Claim reports OtherUnreached, not
    // First.
    EXPECT_EQ(guard.Claim(100), InstanceGuard::Outcome::OtherUnreached);
    ::close(fd);
}

INSTANTIATE_TEST_SUITE_P(Folders, LongAndShortFolders, ::testing::Bool(), depthName);

TEST(InstanceGuard, AGuardThatCannotBeSetUpSaysWhy) {
    struct Case {
        const char* what;
        std::function<QString()> folder;
        const char* reason;
    };
    std::vector<Case> cases{
        {"no private folder", [] { return QString(); }, "no folder that only this user"},
        {"folder gone",
         [] {
             const QString folder = privateFolder(false);
             QDir(folder).removeRecursively();
             return folder;
         },
         "cannot open the folder"},
        {"lock file name taken by a folder",
         [] {
             const QString folder = privateFolder(true);
             // A directory with the lock file's name, in a deep folder, so it cannot be opened as
             // a file.
             QDir().mkpath(folder + "Pavilo.lock");
             return folder;
         },
         "cannot open the lock file"},
        {"lock file name is a link",
         [] {
             const QString folder = privateFolder(false);
             // A symbolic link to a file that does not exist; the guard must refuse to open the
             // lock file through it.
             QFile::link(folder + "elsewhere", folder + "Pavilo.lock");
             return folder;
         },
         "cannot open the lock file"},
    };
    // A folder's mode binds every user but root.
    if (::geteuid() != 0)
        cases.push_back({"folder not writable",
                         [] {
                             const QString folder = privateFolder(true);
                             QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
                             return folder;
                         },
                         "cannot open the lock file"});
    for (const Case& c : cases) {
        // Each folder lambda runs here, so the setup of a case happens just before its guard is
        // built. Every case must fail with its reason in the error text and leave nothing
        // listening.
        InstanceGuard guard(c.folder(), "Pavilo");
        EXPECT_EQ(guard.Claim(100), InstanceGuard::Outcome::Failed) << c.what;
        EXPECT_TRUE(guard.errorString().contains(QLatin1String(c.reason)))
            << c.what << ": " << guard.errorString().toStdString();
        EXPECT_FALSE(guard.listening()) << c.what;
    }
}
