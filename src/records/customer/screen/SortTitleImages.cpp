/*
 * Draws four 12 × 12 antialiased triangle icons for a sortable grid's titles, in the order the
 * header declares. Ascending triangles point up and descending ones point down. The two editing
 * variants are filled grey, the others blue.
 */
#include "records/customer/screen/SortTitleImages.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

QIcon arrow(bool ascending, bool editing) {
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    if (ascending) {
        path.moveTo(6, 2);
        path.lineTo(11, 9);
        path.lineTo(1, 9);
    } else {
        path.moveTo(1, 3);
        path.lineTo(11, 3);
        path.lineTo(6, 10);
    }
    path.closeSubpath();
    // While a row is edited the picture turns pale: sorting waits for the post.
    painter.fillPath(path, editing ? QColor(190, 190, 190) : QColor(40, 90, 170));
    return QIcon(pixmap);
}

} // namespace

QList<QIcon> SortTitleImages() {
    return {arrow(true, false), arrow(true, true), arrow(false, false), arrow(false, true)};
}
