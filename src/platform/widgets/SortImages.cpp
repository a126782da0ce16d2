/*
 * Draws the sort-arrow icons in code. One helper paints a 12-pixel triangle pointing up or down,
 * filled black or white inside a black outline, and the public function returns four of them in a
 * fixed order.
 */
#include "platform/widgets/SortImages.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace pavilo::widgets {

namespace {

QIcon triangle(bool up, bool hollow) {
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    if (up) {
        path.moveTo(6, 2);
        path.lineTo(11, 10);
        path.lineTo(1, 10);
    } else {
        path.moveTo(1, 2);
        path.lineTo(11, 2);
        path.lineTo(6, 10);
    }
    path.closeSubpath();
    painter.setPen(QPen(Qt::black, 1));
    // Hollow means a white fill inside the same one-pixel black outline, so the shape stays
    // visible on light and dark titles.
    painter.setBrush(hollow ? QBrush(Qt::white) : QBrush(Qt::black));
    painter.drawPath(path);
    return QIcon(pixmap);
}

} // namespace

QList<QIcon> standardSortImages() {
    return {triangle(true, false), triangle(true, true), triangle(false, false),
            triangle(false, true)};
}

} // namespace pavilo::widgets
