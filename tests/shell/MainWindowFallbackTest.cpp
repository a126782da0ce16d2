// What the organiser sees when the store this desktop works with cannot be used: a server
// that refuses the logon after a run on it, or at the very first logon of the MySQL account
// the credentials name, and a briefcase file the reader refuses. The program never takes
// work into files the next start will not read, and says why.
#include "MainWindowFixture.h"
#include "common/ProgramFileNames.h"
#include "datastore/DataModuleDatabase.h"
#include "program/DataStoreMode.h"
#include "shell/ConnectionInformationForm.h"
#include "shell/MainForm.h"
#include "support/TestDatabases.h"
#include "support/TestSandbox.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace pavilo::test;
using pavilo::dialogs::Kind;

namespace {

QString configFolder() {
    return configHome() + QStringLiteral("/Corvane PC Services/Pavilo/") +
           QStringLiteral(PAVILO_TEST_PRODUCT_VERSION) + QStringLiteral("/");
}

void writeConfigFile(const QString& name, const QString& text) {
    QDir().mkpath(configFolder());
    QFile file(configFolder() + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

QString testServer() {
    return qEnvironmentVariable("PAVILO_TEST_MYSQL_HOST") + QLatin1Char(':') +
           qEnvironmentVariable("PAVILO_TEST_MYSQL_PORT");
}

// The MariaDB test server as this desktop's host, with the test account and a password the
// server refuses.
void setUpRefusedMySqlAccount() {
    writeConfigFile(ProgramFileNameWithExtension(QStringLiteral(".credentials")),
                    QStringLiteral("[InterBase]\nUserName=SYSDBA\nPassword=\n[MySQL]\nUserName=%1\n"
                                   "Password=not-the-password\n[Blackfish]\nUserName=\nPassword=\n")
                        .arg(qEnvironmentVariable("PAVILO_TEST_MYSQL_USER")));
}

// Every file of the data folder with a digest of its bytes.
QMap<QString, QByteArray> folderDigest(const QString& folder) {
    QMap<QString, QByteArray> digest;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        QFile file(folder + name);
        if (file.open(QIODevice::ReadOnly))
            digest.insert(name,
                          QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
    }
    return digest;
}

struct ScreenSeen {
    bool opened = false;
    QString tab;
    QString mysql;
    QString xml;
};

class MainWindowFallback : public MainWindowTest {
protected:
    // The connection information screen as it opens, then closed.
    void watchConnectionScreen() {
        whenModalOpens([this](QWidget* modal) {
            auto* screen = qobject_cast<TForm_ConnectionMalfunction*>(modal);
            ASSERT_NE(screen, nullptr);
            seen.opened = true;
            seen.tab = screen->PageControl1->tabText(screen->PageControl1->currentIndex());
            seen.mysql = screen->Memo_MySQL->toPlainText();
            seen.xml = screen->Memo_XML->toPlainText();
            QTest::mouseClick(screen->CloseBtn, Qt::LeftButton);
        });
    }

    // The store actions are off and the status says the logon failed.
    void expectNoStore() {
        EXPECT_EQ(DataStoreMode, StoreNone);
        EXPECT_EQ(mainWindow().Panel0->text(), QStringLiteral(" Logon Failure..."));
        EXPECT_FALSE(mainWindow().Action_FormCustomer->isEnabled());
        EXPECT_FALSE(mainWindow().Action_FormVendor->isEnabled());
        EXPECT_FALSE(mainWindow().Action_FormPreferences->isEnabled());
    }

    ScreenSeen seen;
};

} // namespace

// The server of the last run refuses the logon (a password changed on one side only): one
// error box names it and the server's reason before the main window; the demonstration
// files are not opened, and the connection information screen opens on the MySQL tab.
TEST_F(MainWindowFallback, AServerRefusedAfterARunOnItOpensNoStoreAndSaysWhy) {
    PAVILO_SKIP_UNLESS_STORE(StoreKind::MariaDb);
    installDemonstrationData();
    const QString lastServer = QStringLiteral("MySQL server %1, database PAVILO").arg(testServer());
    writeConfigFile(ProgramFileNameWithExtension(QStringLiteral(".ini")),
                    QStringLiteral("[MySQL]\nHostAddress=%1\n[DataStore]\nLastMode=2\n"
                                   "LastServer=%2\n")
                        .arg(testServer(), lastServer));
    setUpRefusedMySqlAccount();
    const auto filesBefore = folderDigest(dataFolder());
    watchConnectionScreen();

    start();

    ASSERT_EQ(answers.messages().size(), 1u);
    EXPECT_EQ(answers.messages().front().kind, Kind::Error);
    const QString box = answers.texts().first();
    EXPECT_TRUE(box.contains(lastServer + QStringLiteral(" used in the last run")))
        << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("Access denied"))) << box.toStdString();
    EXPECT_FALSE(box.contains(QStringLiteral("not-the-password")));
    expectNoStore();
    ASSERT_TRUE(activate());
    EXPECT_TRUE(seen.opened);
    EXPECT_EQ(seen.tab, QStringLiteral("MySQL Version"));
    EXPECT_TRUE(seen.mysql.contains(QStringLiteral("Access denied"))) << seen.mysql.toStdString();
    EXPECT_EQ(noticesShown, 0);
    stop();
    EXPECT_EQ(folderDigest(dataFolder()), filesBefore);
}

// A desktop set up for the shared server whose very first logon is refused: the same box,
// naming the server from the credentials, instead of the demonstration data.
TEST_F(MainWindowFallback, AFirstLogonRefusedToTheNamedAccountOpensNoStoreAndSaysWhy) {
    PAVILO_SKIP_UNLESS_STORE(StoreKind::MariaDb);
    installDemonstrationData();
    writeConfigFile(ProgramFileNameWithExtension(QStringLiteral(".ini")),
                    QStringLiteral("[MySQL]\nHostAddress=%1\n").arg(testServer()));
    setUpRefusedMySqlAccount();
    watchConnectionScreen();

    start();

    ASSERT_EQ(answers.messages().size(), 1u);
    const QString box = answers.texts().first();
    EXPECT_TRUE(box.contains(QStringLiteral("MySQL server %1, database PAVILO named in the "
                                            "credentials")
                                 .arg(testServer())))
        << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("Access denied"))) << box.toStdString();
    expectNoStore();
    ASSERT_TRUE(activate());
    EXPECT_EQ(seen.tab, QStringLiteral("MySQL Version"));
    EXPECT_EQ(noticesShown, 0);
}

// A briefcase file the reader refuses: the screen opens on the XML tab with the reader's
// own reason, line and column included, under the file it names.
TEST_F(MainWindowFallback, ADamagedBriefcaseFileIsShownWithTheReadersReason) {
    installDemonstrationData();
    const QString damaged = dataFolder() + QStringLiteral("cdsSESSION.xml");
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray valid = file.readAll();
    file.close();
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(valid.left(valid.size() / 2));
    file.close();
    watchConnectionScreen();

    start();
    expectNoStore();
    ASSERT_TRUE(activate());

    EXPECT_EQ(seen.tab, QStringLiteral("XML Version"));
    const QStringList lines = seen.xml.split(QLatin1Char('\n'));
    const qsizetype named = lines.indexOf(QStringLiteral("BriefCase file ") + damaged +
                                          QStringLiteral(" not available"));
    ASSERT_GE(named, 0) << seen.xml.toStdString();
    EXPECT_TRUE(lines.value(named + 1).contains(
        QRegularExpression(QStringLiteral("line \\d+, column \\d+"))))
        << seen.xml.toStdString();
    EXPECT_TRUE(answers.messages().empty());
}
