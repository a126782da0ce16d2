/*
 * Drives the program's backup and restore wizard from tests. startOn fills the data folder with
 * one store kind, then starts and activates the main window. runWizard triggers a main-window
 * action, receives the modal wizard through the modal hook, passes it to the test's callback, and
 * rejects it if it is still open. chooseFolder points the options page at a folder through the
 * list's other-folder entry and the scripted folder answer. The other helpers read and write the
 * store, the LastBackup date and the raw data-folder files directly, so a test can compare state
 * before and after a run. They branch on the store kind that startOn records, so startOn must run
 * first.
 */
#include "BackupWizardFixture.h"

#include "app/FrameClassRegistrations.h"
#include "datastore/DataModuleSysUse.h"
#include "datastore/StoreCreation.h"
#include "maintenance/BackupAndRestorePages.h"
#include "maintenance/FormBackupAndRestore.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/sql/SqlScript.h"
#include "platform/sql/SqlTableGateway.h"
#include "shell/MainForm.h"
#include "support/TestDatabases.h"
#include "support/TestSandbox.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

namespace pavilo::test {

void BackupWizardTest::startOn(StoreKind store) {
    // Recorded before anything else, because configureStore, memberNames and addMember all branch
    // on this kind later.
    store_ = store;
    // Called before start(), so the frame classes are known by the time the program builds
    // anything.
    RegisterFrameClasses();
    switch (store) {
    case StoreKind::Briefcase:
        installDemonstrationData();
        break;
    case StoreKind::Sqlite:
        createSqliteStore();
        break;
    case StoreKind::Firebird:
        // Same path that configureStore connects to and that dataFiles skips, so all three must
        // change together.
        createFirebirdStore(dataFolder() + QStringLiteral("PAVILO.IB"),
                            programDefinitions(StoreKind::Firebird));
        break;
    case StoreKind::FirebirdServer:
    case StoreKind::MariaDb:
        // Server stores cannot be placed in the data folder. FAIL() returns from startOn here, so
        // start() is never reached for these kinds.
        FAIL() << "the wizard runs on the stores of the data folder";
    }
    start();
    // Actions can only be triggered on an activated main window. A failed activation ends startOn
    // at this point.
    ASSERT_TRUE(activate());
}

bool BackupWizardTest::runWizard(QAction* action,
                                 const std::function<void(TForm_BackupAndRestore&)>& act) {
    // Set only inside the hook, so it stays false when the action opens no modal window or opens
    // some other window.
    bool shown = false;
    // The hook fires while the modal window is showing, which is during action->trigger() below.
    whenModalOpens([&](QWidget* modal) {
        auto* wizard = qobject_cast<TForm_BackupAndRestore*>(modal);
        // Any other modal window is closed, so trigger() returns instead of waiting on a window no
        // one will answer.
        if (!wizard) {
            ADD_FAILURE() << "another window opened: " << modal->objectName().toStdString();
            modal->close();
            return;
        }
        shown = true;
        // Only the wizard's own boxes count.
        answers.clear();
        act(*wizard);
        // act may already have closed the wizard with Finished or Cancel, so the global is checked
        // before use. Rejecting ends the modal loop, which lets trigger() return.
        if (Form_BackupAndRestore && Form_BackupAndRestore->isVisible())
            Form_BackupAndRestore->done(QDialog::Rejected);
    });
    // The hook above runs while this call is still in progress. shown is therefore final once it
    // returns.
    action->trigger();
    return shown;
}

bool BackupWizardTest::runBackup(const std::function<void(TForm_BackupAndRestore&)>& act) {
    // Same as runRestore apart from the action. Both report whether the wizard showed.
    return runWizard(mainWindow().Action_FormBackup, act);
}

bool BackupWizardTest::runRestore(const std::function<void(TForm_BackupAndRestore&)>& act) {
    return runWizard(mainWindow().Action_FormRestore, act);
}

void BackupWizardTest::chooseFolder(TForm_BackupAndRestore& wizard, const QString& folder) {
    QComboBox* list = optionsPage(wizard)->DriveComboBox;
    // The answer must be queued before the index changes. Selecting the entry opens the folder
    // dialog at once, and that dialog takes the queued folder. An empty folder acts as a cancelled
    // dialog.
    answers.answerFolder(folder);
    // The entry is found by its text, so it keeps working wherever the entry sits in the list.
    list->setCurrentIndex(list->findText(TFrame_BackupAndRestore_0_Page::OtherFolderEntry));
}

void BackupWizardTest::chooseFolderAndRun(TForm_BackupAndRestore& wizard, const QString& folder) {
    chooseFolder(wizard, folder);
    // Nothing waits after the click. Callers read the page index straight after this returns.
    QTest::mouseClick(wizard.BitBtn_Next, Qt::LeftButton);
}

TFrame_BackupAndRestore_0_Page* BackupWizardTest::optionsPage(TForm_BackupAndRestore& wizard) {
    // findChild gives nullptr when the page is not built. Just after opening, only the options
    // page exists, so progressPage and resultPage return nullptr until Next is pressed.
    return wizard.findChild<TFrame_BackupAndRestore_0_Page*>();
}

TFrame_BackupAndRestore_1_Page* BackupWizardTest::progressPage(TForm_BackupAndRestore& wizard) {
    return wizard.findChild<TFrame_BackupAndRestore_1_Page*>();
}

TFrame_BackupAndRestore_2_Page* BackupWizardTest::resultPage(TForm_BackupAndRestore& wizard) {
    return wizard.findChild<TFrame_BackupAndRestore_2_Page*>();
}

QString BackupWizardTest::newFolder(const QString& name) const {
    // Example: name "Stick" gives "<sandbox>/media/Stick/". This lies outside the data folder,
    // which the wizard refuses as a target.
    const QString folder = sandboxPath() + QStringLiteral("/media/") + name + QLatin1Char('/');
    // Removed first so a folder left by an earlier test starts empty. Tests compare its exact
    // listing afterwards.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

void BackupWizardTest::configureStore(pavilo::sql::SqlConnection& connection) const {
    // Firebird gets the embedded database file and its user. Every other kind goes to the else
    // branch with the other driver and file.
    if (store_ == StoreKind::Firebird) {
        connection.driverName = QStringLiteral("Interbase");
        connection.setParam(QStringLiteral("DATABASE"), dataFolder() + QStringLiteral("PAVILO.IB"));
        connection.setParam(QStringLiteral("USER_NAME"), QStringLiteral("SYSDBA"));
    } else {
        connection.driverName = QStringLiteral("BlackfishSQL");
        connection.setParam(QStringLiteral("DATABASE"),
                            dataFolder() + QStringLiteral("PAVILO.jds"));
    }
}

QStringList BackupWizardTest::memberNames() const {
    QStringList names;
    if (store_ == StoreKind::Briefcase) {
        pavilo::data::ClientDataSet file;
        // Read-only, so reading the member list cannot change the file that dataFiles compares.
        file.readOnly = true;
        file.setFileName(dataFolder() + QStringLiteral("cdsCUSTOMER.xml"));
        file.open();
        for (file.first(); !file.eof(); file.next())
            names << file.fieldByName(QStringLiteral("cstmr_last_name")).asString();
        file.close();
    } else {
        // The connection name is separate from the writer's, so the two helpers do not share a
        // connection.
        pavilo::sql::SqlConnection connection(QStringLiteral("wizard-test-reader"));
        configureStore(connection);
        connection.setConnected(true);
        pavilo::sql::SqlTableGateway gateway(connection, QStringLiteral("CUSTOMER"));
        const QList<pavilo::sql::ColumnInfo> columns = gateway.columns();
        // The column is matched without regard to case. The index stays 0 if no column matches,
        // and the last match wins if several do.
        int lastName = 0;
        for (int i = 0; i < columns.size(); ++i)
            if (columns.at(i).name.compare(QLatin1String("cstmr_last_name"), Qt::CaseInsensitive) ==
                0)
                lastName = i;
        // Called once per row with the values in column order, which is why the index found above
        // applies.
        gateway.fetchAll(
            [&](const QVariantList& values) { names << values.at(lastName).toString(); });
    }
    // Sorted so that lists taken before and after a run compare equal whatever order the rows come
    // back in.
    names.sort();
    return names;
}

void BackupWizardTest::addMember(const QString& lastName) const {
    // Shared by every call in the process, across tests. The first member gets key 90001, the next
    // 90002, so added rows never repeat a key within one run.
    static int nextKey = 90000;
    ++nextKey;
    if (store_ == StoreKind::Briefcase) {
        pavilo::data::ClientDataSet file;
        file.setFileName(dataFolder() + QStringLiteral("cdsCUSTOMER.xml"));
        file.open();
        file.append();
        file.fieldByName(QStringLiteral("cstmr_key")).setAsInteger(nextKey);
        file.fieldByName(QStringLiteral("cstmr_last_name")).setAsString(lastName);
        file.post();
        file.mergeChangeLog();
        file.close();
        return;
    }
    pavilo::sql::SqlConnection connection(QStringLiteral("wizard-test-writer"));
    configureStore(connection);
    connection.setConnected(true);
    // lastName is placed between quotes as given, so names passed here must not contain a single
    // quote.
    pavilo::sql::executeScript(connection,
                               QStringLiteral("INSERT INTO CUSTOMER (cstmr_key, cstmr_last_name) "
                                              "VALUES (%1, '%2')")
                                   .arg(nextKey)
                                   .arg(lastName));
}

QDateTime BackupWizardTest::lastBackup() const {
    // Goes through the program's own data module, so the value is the one the program reads and
    // writes.
    DataModule_SYSUSE->DataSetOpen(QStringLiteral("LastBackup"));
    const QDateTime value =
        DataModule_SYSUSE->ClientDataSet_SysUse.fieldByName(QStringLiteral("sys_use_date1"))
            .asDateTime();
    // The value has already been copied out, so closing the dataset does not affect it.
    DataModule_SYSUSE->DataSetClose();
    return value;
}

void BackupWizardTest::setLastBackup(const QDateTime& value) const {
    DataModule_SYSUSE->DataSetOpen(QStringLiteral("LastBackup"));
    pavilo::data::ClientDataSet& data = DataModule_SYSUSE->ClientDataSet_SysUse;
    // Edit, set and post all happen on the "LastBackup" row opened just above, and the dataset is
    // closed only after the post.
    data.edit();
    data.fieldByName(QStringLiteral("sys_use_date1")).setAsDateTime(value);
    data.post();
    DataModule_SYSUSE->DataSetClose();
}

QMap<QString, QByteArray> BackupWizardTest::dataFiles() const {
    QMap<QString, QByteArray> files;
    const QDir folder(dataFolder());
    for (const QString& name :
         folder.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        // Only this exact name is skipped. Every other file, including any the program adds, is
        // compared byte for byte.
        if (name == QLatin1String("PAVILO.IB"))
            continue;
        QFile file(folder.filePath(name));
        // A file that cannot be opened is left out of the map instead of failing the test.
        if (file.open(QIODevice::ReadOnly))
            files.insert(name, file.readAll());
    }
    return files;
}

} // namespace pavilo::test
