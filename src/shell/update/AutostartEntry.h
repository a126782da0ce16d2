#pragma once

#include <QString>
#include <QStringList>

// The run-once entry of this user's desktop session: an XDG autostart entry that deletes
// itself and then runs the installer, at the next login.
namespace AutostartEntry {

// "$XDG_CONFIG_HOME/autostart/" + name + ".desktop".
QString EntryPath(const QString& name);

// One argument of a Desktop Entry Exec line, quoted where the rules ask for it.
QString QuoteExecArgument(const QString& argument);

// The Exec line: first remove the entry, then run the program with its arguments.
QString ExecLine(const QString& entryPath, const QString& program, const QStringList& arguments);

// Writes the entry (whole, or not at all). Empty when written, else why not.
QString Write(const QString& name, const QString& program, const QStringList& arguments);

} // namespace AutostartEntry
