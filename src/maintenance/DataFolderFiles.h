#pragma once

#include <QString>
#include <QStringList>

// The files of the data folder that a backup archives: its own regular files (no links, no
// subfolders), leaving out names that begin with ".", in name order.
QStringList DataFolderFileNames(const QString& folder);
