#pragma once

// The Add and Delete buttons of a screen whose lines are edited in an editing copy.
namespace pavilo::data {
class MemTable;
}
namespace pavilo::widgets {
class DBGrid;
}

// Posts a pending line (text still in the grid's editor first) and starts a new one.
void AddCopyLine(pavilo::widgets::DBGrid& grid, pavilo::data::MemTable& copy);
// Drops a line still being inserted; else cancels a pending edit and deletes the current
// line without a question.
void DeleteCopyLine(pavilo::widgets::DBGrid& grid, pavilo::data::MemTable& copy);
