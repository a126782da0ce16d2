#pragma once

#include <QString>

// Whether Firebird, the engine of the "InterBase" store, is installed and running on this
// machine. The mode choice adds both answers to its messages when the store cannot be
// opened, so that the organiser sees at once what is missing.
namespace IBSrvUnit {

// True when a Firebird server answers on this machine's Firebird port (3050) within a
// short, bounded wait.
bool InterbaseRunning();

// The folder Firebird is installed in, ending in "/": the one the FIREBIRD environment
// variable names, else "/opt/firebird/" when it exists, else "/usr/" (the distribution's
// packages); empty when none of them holds a Firebird server program.
QString InterbaseRootDirectory();

// True when Firebird is running; otherwise true only when its server program and its
// client library are both present.
bool InterbaseInstalled();

} // namespace IBSrvUnit
