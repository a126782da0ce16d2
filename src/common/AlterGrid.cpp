#include "common/AlterGrid.h"

#include "trace/DataModuleDebug.h"
#include "trace/TraceCalls.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>

namespace {

const char* const kTagProperty = "Tag";

// Width of the grid outside its client area, without and with the vertical scroll bar.
// Computed from the frame and the scroll bar's size so that it also holds for a grid that is
// not laid out yet (a screen being created).
int frameAllowance(const QTableView* grid, bool withScrollBar) {
    int width = 2 * grid->frameWidth();
    if (withScrollBar)
        width += grid->verticalScrollBar()->sizeHint().width();
    return width;
}

int columnsWidth(const QTableView* grid) {
    const QHeaderView* header = grid->horizontalHeader();
    int total = 0;
    int dataColumns = 0;
    for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i))
            continue;
        total += header->sectionSize(i);
        ++dataColumns;
    }
    if (grid->verticalHeader()->isVisible())
        total += grid->verticalHeader()->width();
    if (dataColumns > 1)
        total += dataColumns; // one pixel per column for the grid lines
    return total;
}

void centreIn(QTableView* grid, int containerWidth) {
    grid->move((containerWidth - grid->width()) / 2, grid->y());
}

void fitDataGrid(QTableView* grid, bool centre, int containerWidth) {
    const int w1 = frameAllowance(grid, false);
    const int w2 = frameAllowance(grid, true);
    const int frame = w1 == w2 ? w2 + 4 : w2 + w1;
    grid->resize(frame + columnsWidth(grid), grid->height());
    if (centre)
        centreIn(grid, containerWidth);
}

void fitPlainGrid(QTableView* grid, bool centre, int containerWidth) {
    // In one step instead of pixel by pixel: widen by what the columns overflow the client
    // area, so the horizontal scroll bar goes, but never beyond the parent's width.
    const int overflow = grid->horizontalHeader()->length() - grid->viewport()->width();
    int width = grid->width() + std::max(overflow, 0);
    if (grid->parentWidget())
        width = std::min(width, grid->parentWidget()->width());
    grid->resize(width + 2, grid->height());
    if (centre)
        centreIn(grid, containerWidth);
}

} // namespace

int GridTag(const QTableView* grid) {
    return grid->property(kTagProperty).toInt();
}
void SetGridTag(QTableView* grid, int tag) {
    grid->setProperty(kTagProperty, tag);
}

void AlterGridWidth(QTableView* grid, int borderAllowance, bool centre, int containerWidth,
                    int kind) {
    Trace::Enter(QStringLiteral("AlterGridWidth ") + grid->objectName());
    if (kind == 1) {
        if (GridTag(grid) == 0) {
            SetGridTag(grid, 1);
            fitDataGrid(grid, centre, containerWidth);
        }
    } else if (kind == 0) {
        if (GridTag(grid) == 0 && grid->isVisible()) {
            SetGridTag(grid, 1);
            fitPlainGrid(grid, centre, containerWidth);
        }
    }
    Trace::Leave();
}

void LimitGridWidth(QTableView* grid, int widest, int givingColumn) {
    constexpr int NarrowestColumn = 40;
    const int excess = grid->width() - widest;
    if (excess <= 0)
        return;
    if (givingColumn >= 0) {
        const int width = grid->columnWidth(givingColumn);
        grid->setColumnWidth(givingColumn, std::max(NarrowestColumn, width - excess));
    }
    grid->resize(widest, grid->height());
}
