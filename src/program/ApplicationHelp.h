#pragma once

#include <QString>

// The program's help: an HTML folder beside the program ("HELP/index.html"), opened in the
// desktop's browser; a help context is an anchor of the index page ("#context-1100").
namespace ApplicationHelp {

// The help file the main window names at start; empty until then.
QString HelpFile();
void SetHelpFile(const QString& fileName);

// The help file of this installation: ProgramHelpPath + "index.html".
QString DefaultHelpFile();

// Opens the help file at the context's anchor with the desktop's browser (xdg-open). When
// the file does not exist, there is no launcher, or the launcher finds no browser, a box
// says why (the last once the launcher has ended); false when it is known at once.
bool ShowContext(int context);

} // namespace ApplicationHelp
