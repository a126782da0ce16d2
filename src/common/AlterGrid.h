#pragma once

class QTableView;

// Fits a grid's width to its columns once per screen (the grid's "Tag" property goes from 0
// to 1). Kind 1 is the data-aware grid of the entry screens, kind 0 a plain grid that is
// widened until its horizontal scroll bar has gone. With centre, the grid is centred in a
// container of the given width.
void AlterGridWidth(QTableView* grid, int borderAllowance, bool centre, int containerWidth,
                    int kind);

// Keeps a fitted grid within the widest it may be: when it is wider, the given column gives up
// the excess (keeping at least a readable minimum) and the grid takes that width. Screens of a
// fixed size call it after AlterGridWidth so that no column runs past their edge.
void LimitGridWidth(QTableView* grid, int widest, int givingColumn);

// The "Tag" property that marks a fitted grid.
int GridTag(const QTableView* grid);
void SetGridTag(QTableView* grid, int tag);
