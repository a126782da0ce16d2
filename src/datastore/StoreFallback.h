#pragma once

#include <QString>
#include <cstdint>

// The honest fallback: a desktop that works on a server store never takes work into the
// local files, which the next start on the server would not read. A run that used a server
// store remembers it in the settings file; a start that cannot log on to the server of the
// last run, or to the MySQL account the credentials name, says so before the main window and
// works on no store at all, so that the connection information screen shows why.
namespace StoreFallback {

// Keeps the server store now in use (modes 1 to 3) as the last run's, with its name, in the
// settings file ("DataStore": "LastMode", "LastServer"). Nothing for the other modes.
void RememberServerStore();

// The server store this desktop works with: the last run's, else MySQL when the credentials
// name a MySQL account; StoreNone when it has none.
std::uint32_t ExpectedServerStore();

// When no server answered this start (mode 4, or 0) while the desktop expects one: an error
// box names the server, the reason (the server's error from the connection messages) and
// that no work can be entered in this run; the trace says the same, and the mode becomes 0.
// The box text, or empty when there was nothing to say.
QString RefuseLocalFilesWhenServerLost();

} // namespace StoreFallback
