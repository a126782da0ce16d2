/*
 * Holds the fixed tables from which the main window builds its menus, actions and outlook-bar
 * groups. Each accessor returns a reference to a function-local static that is built on the first
 * call, so a caller may keep the reference for the whole run. The action table gives each action's
 * object name, caption, hint, menu caption, enabling rule and trace-clearing flag. The menu
 * captions and the group lists refer to actions only by these strings, so a caption or name
 * changed in one place must be changed in every place that uses it, or the link is lost.
 */
#include "shell/MainFormActions.h"

// Each caption must match, character for character, the menu field of the actions meant to stand
// under it, including the ampersand that marks its accelerator key.
const std::vector<QString>& MainMenuCaptions() {
    static const std::vector<QString> menus{
        QStringLiteral("&File"),    QStringLiteral("&Edit"), QStringLiteral("Re&ports"),
        QStringLiteral("&Utility"), QStringLiteral("&Help"),
    };
    return menus;
}

const std::vector<MainActionSpec>& MainActionTable() {
    using E = ActionEnabling;
    // These locals are rebuilt on every call, but only the static's initializer reads them, and it
    // runs once on the first call; later calls just return the built table.
    const QString file = QStringLiteral("&File");
    const QString edit = QStringLiteral("&Edit");
    const QString reports = QStringLiteral("Re&ports");
    const QString utility = QStringLiteral("&Utility");
    const QString help = QStringLiteral("&Help");
    // Actions within one menu are listed in their menu order. The enabling rule works per entry:
    // the competitor list is Never, so it stays disabled whatever store is found, and restore is
    // Always while backup is WithStore, so a restore can still be started when no store was found.
    // The exit hint uses the "short|long" form.
    static const std::vector<MainActionSpec> table{
        {"Action_FormCustomer", QStringLiteral("&Customer..."), QString(), file, E::WithStore,
         true},
        {"Action_FormVendor", QStringLiteral("&Vendor..."), QString(), file, E::WithStore, true},
        {"Action_Exit", QStringLiteral("E&xit"), QStringLiteral("Exit|Quits the application"), file,
         E::Always, false},
        {"Action_FormPreferences", QStringLiteral("&Preferences..."), QString(), edit, E::WithStore,
         true},
        {"Action_ReportMailingLabels", QStringLiteral("&Mailing Labels..."), QString(), reports,
         E::WithStore, false},
        {"Action_ReportNameTags", QStringLiteral("&Name Tags..."), QString(), reports, E::Always,
         false},
        {"Action_ReportAuctionBidList", QStringLiteral("Member Auction &Bid List..."),
         QStringLiteral("List of bidders and the items bid on."), reports, E::Always, false},
        {"Action_ReportCompetitorList", QStringLiteral("Member &Competitor List..."),
         QStringLiteral("List of competition competitors."), reports, E::Never, false},
        {"Action_ReportRegistrationCountList", QStringLiteral("Member Registration C&ount List..."),
         QStringLiteral("List of the count of desired member registration items."), reports,
         E::Always, false},
        {"Action_ReportRegistrationList", QStringLiteral("Member Regi&stration List..."),
         QStringLiteral("List of registered members."), reports, E::Always, false},
        {"Action_ReportAuctionItemList", QStringLiteral("Vendor Auction &Item List..."),
         QStringLiteral("List of auction items to bid on."), reports, E::Always, false},
        {"Action_ReportAuctionPercentReturnList", QStringLiteral("Vendor Auction Re&turn List..."),
         QStringLiteral("List of vendors who have return percentages accumulated for auction "
                        "items provided."),
         reports, E::Always, false},
        {"Action_ReportExpenseList", QStringLiteral("Vendor &Expense List..."),
         QStringLiteral("List of vendor expenses."), reports, E::Always, false},
        {"Action_FormBackup", QStringLiteral("&Backup..."), QString(), utility, E::WithStore, true},
        {"Action_FormRestore", QStringLiteral("&Restore..."), QString(), utility, E::Always, true},
        {"Action_HelpContents", QStringLiteral("&Contents"), QStringLiteral("Help Contents"), help,
         E::Always, false},
        {"Action_CheckForUpdate", QStringLiteral("Check for &Update..."),
         QStringLiteral("Check for updates to Pavilo"), help, E::Always, true},
        {"Action_HelpAbout", QStringLiteral("&About Pavilo v1..."),
         QStringLiteral("About Pavilo version 1"), help, E::Always, false},
    };
    return table;
}

// These are the nine entries whose menu is "Re&ports", in the same order; each name must equal a
// name field in MainActionTable.
const std::vector<const char*>& ReportGroupActions() {
    static const std::vector<const char*> actions{
        "Action_ReportMailingLabels",         "Action_ReportNameTags",
        "Action_ReportAuctionBidList",        "Action_ReportCompetitorList",
        "Action_ReportRegistrationCountList", "Action_ReportRegistrationList",
        "Action_ReportAuctionItemList",       "Action_ReportAuctionPercentReturnList",
        "Action_ReportExpenseList",
    };
    return actions;
}

// Both entries of the "&Utility" menu; the group shows the same two actions as the menu.
const std::vector<const char*>& UtilityGroupActions() {
    static const std::vector<const char*> actions{"Action_FormBackup", "Action_FormRestore"};
    return actions;
}
