// The backup archive handed to the desktop's mail composer: xdg-email gets the subject, the
// body, the attachment and the support address from the settings file as separate
// arguments, with no shell in between.
#include "maintenance/BackupMail.h"

#include "common/SettingsFile.h"
#include "platform/mail/XdgMail.h"
#include "program/ProgramFolders.h"
#include "support/TestSandbox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class BackupMail : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        // SettingsFilePath() is used for the settings this test writes, and that file lies under
        // this folder.
        ProgramConfigurationPath = root.path() + QStringLiteral("/config/");
        QDir().mkpath(ProgramConfigurationPath);
        const QString bin = root.path() + QStringLiteral("/bin");
        QDir().mkpath(bin);
        recordFile = root.path() + QStringLiteral("/arguments");
        // A stand-in that records each argument on a line of its own.
        QFile script(bin + QStringLiteral("/xdg-email"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // printf '%s\n' writes each argument whole on one line, spaces and semicolons included.
        // The redirect creates the record file whenever the script runs, even with no arguments.
        // The exit code comes from XDG_EMAIL_STAND_IN_EXIT and defaults to 0.
        script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                     recordFile.toUtf8() + "\"\nexit ${XDG_EMAIL_STAND_IN_EXIT:-0}\n");
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                              QFileDevice::ExeOwner);
        previousPath = qgetenv("PATH");
        // The bin folder goes first on PATH, so this script is found before any installed
        // xdg-email. TearDown restores the old PATH and unsets the exit variable, so nothing leaks
        // into later tests.
        qputenv("PATH", bin.toLocal8Bit() + ':' + previousPath);
    }
    void TearDown() override {
        qputenv("PATH", previousPath);
        qunsetenv("XDG_EMAIL_STAND_IN_EXIT");
    }

    void writeSettings(const QByteArray& text) {
        QFile settings(SettingsFilePath());
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(text);
    }

    QStringList recordedArguments() const {
        QFile file(recordFile);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        // SkipEmptyParts drops the empty piece after the final newline.
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir root{pavilo::test::sandboxPath() + QStringLiteral("/mail-XXXXXX")};
    QString recordFile;
    QByteArray previousPath;
};

// The path contains a semicolon and shell command text. It must reach the program unchanged, as
// one argument.
const QString Archive = QStringLiteral("/media/stick/Pavilo v1_Backup; rm -rf ~");

TEST_F(BackupMail, TheComposerGetsTheArchiveAndTheSupportAddress) {
    writeSettings("[Support]\nMailAddress=support@example.org\n");
    MailBackupArchive(Archive);
    // Seven arguments are expected: three option and value pairs, then the recipient as the only
    // trailing positional argument.
    EXPECT_EQ(recordedArguments(),
              (QStringList{QStringLiteral("--subject"), QStringLiteral("Customer Backup File"),
                           QStringLiteral("--body"),
                           QStringLiteral("Just press send to email the backup file to CVNX."),
                           QStringLiteral("--attach"), Archive,
                           QStringLiteral("Corvane PC Services <support@example.org>")}));
}

// The settings have no MailAddress under [Support]. Only the six option arguments follow, with the
// attachment last.
TEST_F(BackupMail, WithoutAnAddressTheComposerOpensWithNoRecipient) {
    writeSettings("[Other]\nKey=1\n");
    MailBackupArchive(Archive);
    const QStringList arguments = recordedArguments();
    ASSERT_EQ(arguments.size(), 6);
    EXPECT_EQ(arguments.last(), Archive);
}

TEST_F(BackupMail, AFailureOfTheMailProgramIsReported) {
    writeSettings("[Support]\nMailAddress=support@example.org\n");
    // The script exits with 3, and MailBackupArchive must turn that into EMailError.
    qputenv("XDG_EMAIL_STAND_IN_EXIT", "3");
    EXPECT_THROW(MailBackupArchive(Archive), pavilo::mail::EMailError);
}

// An address starting with "--" is refused before the program starts. The missing record file
// shows the script never ran.
TEST_F(BackupMail, AnAddressThatWouldReadAsAnOptionIsRefused) {
    writeSettings("[Support]\nMailAddress=--utf8\n");
    EXPECT_THROW(MailBackupArchive(Archive), pavilo::mail::EMailError);
    EXPECT_FALSE(QFile::exists(recordFile));
}

} // namespace
