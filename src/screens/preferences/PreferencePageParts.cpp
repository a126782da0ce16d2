/*
 * Provides the two helpers the preference pages share: PreferencePageGrid creates a grid with the
 * pages' common options on a given source, and FitPageGrid places and sizes such a grid in its
 * group on each resize.
 */
#include "screens/preferences/PreferencePageParts.h"

#include "common/AlterGrid.h"
#include "platform/widgets/DBGrid.h"

#include <QGroupBox>
#include <QHeaderView>

namespace pw = pavilo::widgets;

namespace {

constexpr int SideMargin = 8;

} // namespace

pw::DBGrid* PreferencePageGrid(QWidget* parent, const char* name,
                               pavilo::data::DataSource* source) {
    auto* grid = new pw::DBGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setTitlesVisible(true);
    grid->setIndicatorVisible(true);
    grid->setTabMovesBetweenCells(true);
    grid->setConfirmDelete(true);
    grid->setCancelOnExit(true);
    grid->setWordWrap(true);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->setDataSource(source);
    return grid;
}

void FitPageGrid(pw::DBGrid& grid, const QGroupBox& group, int top, int margin, int givingColumn) {
    if (grid.y() != top)
        grid.move(grid.x(), top);
    // Example: a 300-high group with margin 40 gives 260; a zero or negative result leaves the
    // height as it is.
    const int height = group.height() - margin;
    if (height != grid.height() && height > 0)
        grid.resize(grid.width(), height);
    AlterGridWidth(&grid, 0, true, group.width(), 1);
    // Keeps 8 pixels free on each side: a 600-wide group caps the grid at 584.
    const int widest = group.width() - 2 * SideMargin;
    LimitGridWidth(&grid, widest, givingColumn);
    // Centring happens only when GridTag is nonzero; then a 500-wide grid in a 600-wide group
    // moves to x 50.
    if (GridTag(&grid) != 0) {
        const int left = (group.width() - grid.width()) / 2;
        if (left != grid.x())
            grid.move(left, grid.y());
    }
}
