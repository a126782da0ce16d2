#pragma once

#include <QIcon>
#include <QList>

// The pictures of a sortable grid title: 0 ascending, 1 ascending while a row is edited,
// 2 descending, 3 descending while a row is edited.
QList<QIcon> SortTitleImages();
