#pragma once

#include "platform/ini/IniFile.h"

#include <QString>

// The settings file of the program: the configuration folder + "PAVILO.ini".
QString SettingsFilePath();

// Reads the settings file; it never raises. Text that is not UTF-8 is read as Latin-1. A file
// that cannot be read at all is never written over: it is kept aside under its name with
// ".unreadable-" and the date, a box and the trace name it, and every value takes its default.
pavilo::ini::IniFile LoadSettingsFile();
// The same reading for another settings file of the program (the calculator's).
pavilo::ini::IniFile LoadIniFileKeepingUnreadableAside(const QString& fileName);

// Writes a trace line; before the trace module exists, to standard error.
void WriteTraceLine(const QString& line);
