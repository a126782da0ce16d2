#pragma once

class QWidget;
namespace pavilo::ini {
class IniFile;
}

// Window placement in the calculator's settings file, in the section named after the
// window's objectName + " Settings": "Left", "Top" and, for sizable windows, "Right" and
// "Bottom" (the normal rectangle); "MinX", "MinY", "MaxX", "MaxY", "ShowCmd" and "flags"
// are written for the file's sake but not applied. A window without a section is centred
// in the work area; a rectangle off every screen is moved into the work area. A window that
// is not sizable keeps its designed size.
void LoadFormPlacement(const pavilo::ini::IniFile& file, QWidget* window, bool sizable);
void SaveFormPlacement(pavilo::ini::IniFile& file, const QWidget* window, bool sizable);
