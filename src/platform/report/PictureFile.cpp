#include "platform/report/PictureFile.h"

#include <QImageReader>

namespace pavilo::report {

QImage readPictureFile(const QString& fileName) {
    if (fileName.trimmed().isEmpty())
        return {};
    QImageReader reader(fileName);
    reader.setAutoTransform(true);
    return reader.read(); // a null image on any failure
}

} // namespace pavilo::report
