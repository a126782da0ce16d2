/*
 * Builds the store for the member tests: a TestStore made from the program's definitions, followed
 * by the program's modules. With Empty content the briefcase files start empty. With Demonstration
 * content the demo XML files are copied in, and on server kinds their rows are loaded into the
 * server and the copies removed. Physical sizes are read after construction and again after every
 * restart.
 */
#include "records/MemberTestStore.h"

#include "datastore/DataModuleDatabase.h"
#include "program/ProgramFolders.h"
#include "records/ProgramModules.h"

#include <QDir>
#include <QFile>

namespace pavilo::test {

namespace {

// Copies every cds*.xml file of the demonstration folder into the program data folder. QFile::copy
// leaves a file that already exists unchanged.
void copyDemonstrationFiles() {
    const QDir demo(QStringLiteral(PAVILO_DEMO_DIR));
    for (const QString& name : demo.entryList({QStringLiteral("cds*.xml")}, QDir::Files))
        QFile::copy(demo.filePath(name), ProgramDataPath + name);
}

} // namespace

MemberStore::MemberStore(StoreKind kind, MemberStoreContent content)
    : TestStore(kind, {.definitions = programDefinitions,
                       .emptyBriefcaseFiles = content == MemberStoreContent::Empty}) {
    if (content == MemberStoreContent::Demonstration)
        copyDemonstrationFiles();
    createModules();
    if (serverWork() && content == MemberStoreContent::Demonstration) {
        // The demonstration show goes into the server as the program's conversion does.
        DataModule_Database->PopulateServerTables();
        // Once the server holds the rows, the copied files are removed, so the show exists only in
        // the server.
        for (const QString& name : QDir(ProgramDataPath).entryList({"cds*.xml"}, QDir::Files))
            QFile::remove(ProgramDataPath + name);
    }
    DataModule_Database->GetPhysicalSizesForTableCreation();
}

MemberStore::~MemberStore() {
    releaseModules();
}

void MemberStore::createModules() {
    ProgramModuleChoice choice;
    // On server kinds, connectProgram runs as soon as the database module exists, before the
    // remaining modules are created.
    if (serverWork())
        choice.afterDatabaseModule = [this] { connectProgram(); };
    CreateProgramModules(choice);
}

void MemberStore::releaseModules() {
    ReleaseProgramModules();
}

// The base restart is followed by the same size reading the constructor does.
void MemberStore::restart() {
    TestStore::restart();
    DataModule_Database->GetPhysicalSizesForTableCreation();
}

} // namespace pavilo::test
