#pragma once

#include <QIcon>
#include <QList>

namespace pavilo::widgets {

// Title images for sorted columns, in the order the screens number them: 0 ascending,
// 1 ascending while the dataset is edited, 2 descending, 3 descending while edited (the
// edit-state pictures are hollow, so they show on the light titles of an edited grid).
QList<QIcon> standardSortImages();

} // namespace pavilo::widgets
