#pragma once

#include "platform/ini/IniFile.h"

#include <QString>

// The settings file of the program: the configuration folder + "PAVILO.ini".
QString SettingsFilePath();

// Reads the settings file. One that cannot be read or is not INI text is read as empty (so
// every value takes its default) and the trace says so; it never raises.
pavilo::ini::IniFile LoadSettingsFile();

// Writes a trace line when the trace module exists.
void WriteTraceLine(const QString& line);
