#include "shell/ApplicationMaintenance.h"

#include "datastore/TraceCalls.h"

namespace ApplicationMaintenance {

void CheckDatabaseStructure() {
    DatastoreTrace::Enter(QStringLiteral("APPLICATIONMAINTENANCE.CheckDatabaseStructure"));
    DatastoreTrace::Write(QString());
    DatastoreTrace::Leave();
}

} // namespace ApplicationMaintenance
