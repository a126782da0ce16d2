#pragma once

#include <QString>
#include <QStringList>

class QFont;
class QLineEdit;

namespace pavilo::widgets {

// Boxes that show figures are made wide enough for the widest text they can show, so that a
// figure never loses its leading digits to the box's edge.

// The width a line edit needs to show each of the texts whole in the font given, its frame and
// margins included.
int lineEditWidthFor(const QLineEdit& edit, const QFont& font, const QStringList& texts);

// Whether the line edit shows the text whole at its present width and font.
bool lineEditShowsWhole(const QLineEdit& edit, const QString& text);

// The widest text a picture mask lets a person type: a 9 in every digit place, optional ones
// included, and every literal as it stands ("#[#][#][;.][#][#]" gives "999.99").
QString widestMaskText(const QString& mask);

} // namespace pavilo::widgets
