#pragma once

// The backup and restore wizard opened through the main window's actions in a whole program
// run, on the briefcase files, an SQLite store or an embedded Firebird store in a fresh data
// folder. Folders are chosen through the wizard's folder list and the scripted folder dialog.

#include "../shell/MainWindowFixture.h"
#include "support/StoreKind.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <functional>

class QAction;
namespace pavilo::sql {
class SqlConnection;
}
class TForm_BackupAndRestore;
class TFrame_BackupAndRestore_0_Page;
class TFrame_BackupAndRestore_1_Page;
class TFrame_BackupAndRestore_2_Page;

namespace pavilo::test {

class BackupWizardTest : public MainWindowTest {
protected:
    // Puts the store (the briefcase files, SQLite or an embedded Firebird file) into the data
    // folder and starts the program on it.
    void startOn(StoreKind store);

    // Triggers the action and calls act with the wizard once it shows; the wizard is closed
    // afterwards if act left it open. False when no wizard showed.
    bool runWizard(QAction* action, const std::function<void(TForm_BackupAndRestore&)>& act);
    bool runBackup(const std::function<void(TForm_BackupAndRestore&)>& act);
    bool runRestore(const std::function<void(TForm_BackupAndRestore&)>& act);

    // Chooses a folder through the list's last entry and the folder dialog.
    void chooseFolder(TForm_BackupAndRestore& wizard, const QString& folder);
    // Chooses the folder and clicks Next (the run, when it starts, ends inside the click).
    void chooseFolderAndRun(TForm_BackupAndRestore& wizard, const QString& folder);

    static TFrame_BackupAndRestore_0_Page* optionsPage(TForm_BackupAndRestore& wizard);
    static TFrame_BackupAndRestore_1_Page* progressPage(TForm_BackupAndRestore& wizard);
    static TFrame_BackupAndRestore_2_Page* resultPage(TForm_BackupAndRestore& wizard);

    // A new folder outside the data folder, ending in "/".
    QString newFolder(const QString& name) const;

    // Last names of the members in the store, sorted (through the member module).
    QStringList memberNames() const;
    void addMember(const QString& lastName) const;
    // sys_use_date1 of the "LastBackup" row.
    QDateTime lastBackup() const;
    void setLastBackup(const QDateTime& value) const;
    // The data folder's files and contents (the Firebird database file left out: the
    // embedded engine writes its header at every attach; its rows are compared instead).
    QMap<QString, QByteArray> dataFiles() const;

private:
    void configureStore(pavilo::sql::SqlConnection& connection) const;
    StoreKind store_ = StoreKind::Briefcase;
};

} // namespace pavilo::test
