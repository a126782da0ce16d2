#pragma once

#include <QString>
#include <vector>

// When an action of the main window is enabled.
enum class ActionEnabling {
    Always,    // always (when its screen is part of the program)
    WithStore, // only while the store choice found a store
    Never,
};

// One line of the main window's action table.
struct MainActionSpec {
    const char* name;
    QString caption;
    QString hint; // "short|long" or one text for both
    QString menu; // the menu it stands in
    ActionEnabling enabling;
    bool clearsTrace; // the trace window is emptied before the screen opens
};

// The actions in menu order; the menus are "&File", "&Edit", "Re&ports", "&Utility", "&Help".
const std::vector<MainActionSpec>& MainActionTable();
const std::vector<QString>& MainMenuCaptions();

// The actions listed in the outlook bar's "Reports" and "Utility" groups.
const std::vector<const char*>& ReportGroupActions();
const std::vector<const char*>& UtilityGroupActions();
