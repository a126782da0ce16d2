#pragma once

class QGroupBox;
class QWidget;

namespace pavilo::data {
class DataSource;
}
namespace pavilo::widgets {
class DBGrid;
}

// A grid of a preference page: editing with titles and the row indicator, Tab between
// cells, delete confirmation and the cancel of an untouched new row when it is left.
pavilo::widgets::DBGrid* PreferencePageGrid(QWidget* parent, const char* name,
                                            pavilo::data::DataSource* source);

// The page grids' resize rule: the grid at `top`, as high as the group less `margin` (when
// that differs), fitted to its columns once and centred in the group's width. Columns wider
// than the group scroll inside the grid, or, with a giving column, that column narrows so
// that the others show whole.
void FitPageGrid(pavilo::widgets::DBGrid& grid, const QGroupBox& group, int top, int margin,
                 int givingColumn = -1);
