#pragma once

#include <QImage>
#include <QString>

namespace pavilo::report {

// The picture in a file named by the report's data (a letterhead): a null image when the
// name is empty or the file is missing, unreadable or not a picture Qt can decode.
QImage readPictureFile(const QString& fileName);

} // namespace pavilo::report
