#pragma once

#include <QString>

class QWidget;

// Window placement kept in the settings file, one section per window named after its
// objectName, with the keys "(TForm)_Height", "(TForm)_Width", "(TForm)_Left", "(TForm)_Top"
// and "(TForm)_Position" ("1" = centred on the screen).
namespace CommonFormPlacement {

QString SettingsFileName();

// Size and place the window from its section; each value defaults to the window's own, and
// a missing or true "(TForm)_Position" centres it on the screen.
void ReadFormParameters(QWidget* form);
// Store the window's size, place and whether it is set to be centred. A file that cannot be
// written gives the error box "Error writing to the following configuration file:".
void WriteFormParameters(QWidget* form);

// The window's position setting: centred on the screen, or placed by its left and top.
bool PositionScreenCenter(const QWidget* form);
void SetPositionScreenCenter(QWidget* form, bool centred);

} // namespace CommonFormPlacement
