#pragma once

#include <QString>

class QWidget;

// What the preference modules read of the open preferences screen (Form_Preferences):
// the page name being shown ("Frame_ControlSession") and the page frame itself. Empty and
// null while the screen is not open.
QString PreferencesCurrentPageName();
QWidget* PreferencesCurrentFrame();
