#pragma once

// A data folder with a store, a destination folder and the engine, for the backup and
// restore tests: the briefcase files, an SQLite "PAVILO.jds" or an embedded Firebird
// database "PAVILO.FDB" in the data folder, each holding a small member table.

#include "maintenance/DataModuleBackupAndRestore.h"
#include "platform/dialogs/MessageDialogs.h"
#include "support/TestStore.h"

#include <QByteArray>
#include <QLabel>
#include <QMap>
#include <QProgressBar>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

namespace pavilo::test {

// The widgets of the wizard's progress page that the engine updates.
struct ProgressPage {
    ProgressPage();
    QWidget page;
    QWidget* panel;
    QLabel* fileName;
    QProgressBar* fileBar;
    QProgressBar* overallBar;
};

class BackupEngineFixture : public TestStore {
public:
    // The briefcase files, SQLite or an embedded Firebird file.
    explicit BackupEngineFixture(StoreKind kind);
    ~BackupEngineFixture() override;

    QString dataFolder() const;
    QString driveFolder() const;
    QString archiveFile() const;

    // Members in the store (through the application's connection, or the briefcase file).
    QStringList memberNames();
    void addMember(const QString& name);

    // Runs one backup or restore as the wizard does (disconnect, run, connect) and returns
    // the engine's result text.
    QString backup(int compressionLevel = 0);
    QString restore();

    // Every file below a folder (relative name -> contents).
    static QMap<QString, QByteArray> snapshot(const QString& folder);
    static QByteArray readAll(const QString& path);

    // unzip's listing of the archive's names, and its comment.
    QStringList unzipNames() const;
    QString unzipComment() const;

    TDataModule_BackupAndRestore& engine() { return *engine_; }
    ProgressPage& progress() { return *progress_; }
    pavilo::dialogs::ScriptedAnswers& answers() { return answers_; }

private:
    void createModules() override;
    void releaseModules() override;
    QString run(int opType, int compressionLevel);

    pavilo::dialogs::ScriptedAnswers answers_;
    std::unique_ptr<ProgressPage> progress_;
    std::unique_ptr<TDataModule_BackupAndRestore> engine_;
};

// A few megabytes that do not compress, so that a run takes many blocks.
void addLargeFile(const QString& path, int megabytes = 4);

// Runs a program and returns its standard output; fails the test when it does not end well.
QByteArray runProgram(const QString& program, const QStringList& arguments);

} // namespace pavilo::test
