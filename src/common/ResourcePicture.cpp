/*
 * Loads a picture resource into a memory buffer, deciphered with the installation key, and gives a
 * null pixmap on any failure.
 */
#include "common/ResourcePicture.h"

#include "common/ResRetrieve.h"

#include <QBuffer>

QPixmap ResourcePicture(const QString& name) {
    QPixmap picture;
    try {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        TResRetrieve::GetStream(buffer, name, TResRetrieve::InstallationKeyText());
        if (!picture.loadFromData(buffer.data()))
            picture = QPixmap();
    } catch (const std::exception&) {
        picture = QPixmap();
    }
    return picture;
}
