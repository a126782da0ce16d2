#pragma once

#include <QString>

// The honest fallback: a run that used a server store remembers it in the settings file, so
// that a later start which cannot log on to it or reach it says so before the main window,
// instead of working on the local files as if nothing happened.
namespace StoreFallback {

// Keeps the server store now in use (modes 1 to 3) as the last run's, with its name, in the
// settings file ("DataStore": "LastMode", "LastServer"). Nothing for the other modes.
void RememberServerStore();

// When the last run used a server store and this start works on the local files (mode 4):
// a warning box names the server, the reason (the server's error from the connection
// messages) and that the local files are now in use; the trace says the same. The box text,
// or empty when there was nothing to say.
QString WarnWhenServerStoreLost();

} // namespace StoreFallback
