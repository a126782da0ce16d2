#pragma once

#include <QStringList>

// While it lives, no briefcase table is open on its file: every open one is closed first,
// which writes its changes into its file (and removes its journal), so that a backup
// archives whole files and a restore is not written over by rows read before it. When it
// goes, the tables it closed are opened again on their files as they are then.
class BriefcaseTablesSettled {
public:
    BriefcaseTablesSettled();
    ~BriefcaseTablesSettled();
    BriefcaseTablesSettled(const BriefcaseTablesSettled&) = delete;
    BriefcaseTablesSettled& operator=(const BriefcaseTablesSettled&) = delete;

private:
    QStringList closedTables_;
};
