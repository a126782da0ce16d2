#include "BackupWizardFixture.h"

#include "app/FrameClassRegistrations.h"
#include "datastore/StoreCreation.h"
#include "maintenance/BackupAndRestorePages.h"
#include "maintenance/FormBackupAndRestore.h"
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

namespace {

QString readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

const char* wizardStoreName(WizardStore store) {
    switch (store) {
    case WizardStore::Briefcase:
        return "Briefcase";
    case WizardStore::Sqlite:
        return "SQLite";
    case WizardStore::Firebird:
        return "Firebird";
    }
    return "";
}

void BackupWizardTest::startOn(WizardStore store) {
    RegisterFrameClasses();
    switch (store) {
    case WizardStore::Briefcase:
        installDemonstrationData();
        break;
    case WizardStore::Sqlite:
        createSqliteStore();
        break;
    case WizardStore::Firebird:
        createFirebirdStore(dataFolder() + QStringLiteral("PAVILO.IB"),
                            readFile(QStringLiteral(PAVILO_DDL_SOURCE_DIR "/firebird.sql")));
        break;
    }
    start();
    ASSERT_TRUE(activate());
}

bool BackupWizardTest::runWizard(QAction* action,
                                 const std::function<void(TForm_BackupAndRestore&)>& act) {
    bool shown = false;
    whenModalOpens([&](QWidget* modal) {
        auto* wizard = qobject_cast<TForm_BackupAndRestore*>(modal);
        if (!wizard) {
            ADD_FAILURE() << "another window opened: " << modal->objectName().toStdString();
            modal->close();
            return;
        }
        shown = true;
        // Only the wizard's own boxes count.
        answers.clear();
        act(*wizard);
        if (Form_BackupAndRestore && Form_BackupAndRestore->isVisible())
            Form_BackupAndRestore->done(QDialog::Rejected);
    });
    action->trigger();
    return shown;
}

bool BackupWizardTest::runBackup(const std::function<void(TForm_BackupAndRestore&)>& act) {
    return runWizard(mainWindow().Action_FormBackup, act);
}

bool BackupWizardTest::runRestore(const std::function<void(TForm_BackupAndRestore&)>& act) {
    return runWizard(mainWindow().Action_FormRestore, act);
}

void BackupWizardTest::chooseFolder(TForm_BackupAndRestore& wizard, const QString& folder) {
    QComboBox* list = optionsPage(wizard)->DriveComboBox;
    answers.answerFolder(folder);
    list->setCurrentIndex(list->findText(TFrame_BackupAndRestore_0_Page::OtherFolderEntry));
}

void BackupWizardTest::chooseFolderAndRun(TForm_BackupAndRestore& wizard, const QString& folder) {
    chooseFolder(wizard, folder);
    QTest::mouseClick(wizard.BitBtn_Next, Qt::LeftButton);
}

TFrame_BackupAndRestore_0_Page* BackupWizardTest::optionsPage(TForm_BackupAndRestore& wizard) {
    return wizard.findChild<TFrame_BackupAndRestore_0_Page*>();
}

TFrame_BackupAndRestore_1_Page* BackupWizardTest::progressPage(TForm_BackupAndRestore& wizard) {
    return wizard.findChild<TFrame_BackupAndRestore_1_Page*>();
}

TFrame_BackupAndRestore_2_Page* BackupWizardTest::resultPage(TForm_BackupAndRestore& wizard) {
    return wizard.findChild<TFrame_BackupAndRestore_2_Page*>();
}

QString BackupWizardTest::newFolder(const QString& name) const {
    const QString folder = sandboxPath() + QStringLiteral("/media/") + name + QLatin1Char('/');
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

} // namespace pavilo::test
