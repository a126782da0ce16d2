/*
 * Start-up structure check that currently writes only a trace entry, a blank trace line and an
 * exit.
 */
#include "shell/ApplicationMaintenance.h"

#include "trace/TraceCalls.h"

namespace ApplicationMaintenance {

void CheckDatabaseStructure() {
    Trace::Enter(QStringLiteral("APPLICATIONMAINTENANCE.CheckDatabaseStructure"));
    Trace::Write(QString());
    Trace::Leave();
}

} // namespace ApplicationMaintenance
