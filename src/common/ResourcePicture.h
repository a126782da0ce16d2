#pragma once

#include <QPixmap>
#include <QString>

// A picture resource of the program, deciphered with this installation's key text; a null
// picture when it is missing or cannot be read, for screens that work without it.
QPixmap ResourcePicture(const QString& name);
