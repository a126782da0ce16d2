#pragma once

namespace pavilo::widgets {
class DBGrid;
}

// Selection routines of the multi-select grids of the label screens.
namespace CommonUIRoutines {

// Focuses the grid; toggle 0 selects every row (and becomes 1), 1 clears the selection (and
// becomes 0); any other value leaves the selection. The grid is repainted.
void SetwwDBGridToggle(pavilo::widgets::DBGrid* grid, int& toggle);

// False, after the warning "No rows selected for output.", when no row is selected.
bool TestwwDBGridSelection(pavilo::widgets::DBGrid* grid);

} // namespace CommonUIRoutines
