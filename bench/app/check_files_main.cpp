// What the program needs to read and check its briefcase files once: the test of every file
// that a start runs, alone, on the data folder named by the argument. Exits 0 when every file
// is there and reads.
#include "datastore/DataModuleBriefcaseContainer.h"
#include "datastore/DataModuleDatabase.h"
#include "program/ProgramFolders.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <data folder>\n", argv[0]);
        return 2;
    }
    ProgramDataPath = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/");
    TDataModule_Database database;
    DataModule_Database = &database;
    TDataModule_BRIEFCASECONTAINER container;
    DataModule_BRIEFCASECONTAINER = &container;
    const bool accessible = container.LocalDataSetsAccessible();
    DataModule_BRIEFCASECONTAINER = nullptr;
    DataModule_Database = nullptr;
    return accessible ? 0 : 1;
}
