/*
 * Registers a client shutdown confirmation that refuses a shutdown caused by a signal.
 */
#include "platform/sql/FirebirdSignals.h"

#include <ibase.h>

namespace pavilo::sql {

namespace {

// A non-zero answer refuses; every other reason gets 0 and proceeds.
int refuseShutdownForASignal(const int reason, const int, void*) {
    return reason == fb_shutrsn_signal ? 1 : 0;
}

} // namespace

void LeaveTerminationSignalsToTheProgram() {
    ISC_STATUS_ARRAY status{};
    fb_shutdown_callback(status, refuseShutdownForASignal, fb_shut_confirmation, nullptr);
}

} // namespace pavilo::sql
