/*
 * Selection helpers for the label screens' multi-select grids. One flips between selecting every
 * row and none, keeping the caller's toggle in step with the grid. The other stops output with a
 * warning when nothing is selected.
 */
#include "reports/labels/CommonUIRoutines.h"

#include "platform/dialogs/MessageDialogs.h"
#include "platform/widgets/DBGrid.h"
#include "trace/TraceScope.h"

namespace CommonUIRoutines {

void SetwwDBGridToggle(pavilo::widgets::DBGrid* grid, int& toggle) {
    Trace::Scope trace(QStringLiteral("COMMONUIROUTINES.SetwwDBGridToggle"));
    grid->setFocus(Qt::OtherFocusReason);
    // The toggle is passed by reference, so each screen keeps its own state between clicks of its
    // All button.
    if (toggle == 0) {
        toggle = 1;
        grid->selectAll();
    } else if (toggle == 1) {
        toggle = 0;
        grid->unselectAll();
    }
    // The grid is repainted even when the toggle held some other value and the selection did not
    // change.
    grid->viewport()->update();
}

bool TestwwDBGridSelection(pavilo::widgets::DBGrid* grid) {
    Trace::Scope trace(QStringLiteral("COMMONUIROUTINES.TestwwDBGridSelection"));
    if (grid->selectedCount() > 0)
        return true;
    pavilo::dialogs::warning(QStringLiteral("No rows selected for output."));
    return false;
}

} // namespace CommonUIRoutines
