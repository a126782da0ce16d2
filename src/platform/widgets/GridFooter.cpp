/*
 * Paints a grid's footer row. For each visible header section it draws a raised header-style cell
 * at the section's viewport position, shifted right by the grid's indicator width. It then writes
 * the column's footer text from the grid into that cell, aligned like the first row's cell of the
 * column.
 */
#include "platform/widgets/GridFooter.h"

#include "platform/widgets/DBGrid.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>

namespace pavilo::widgets {

GridFooter::GridFooter(DBGrid& grid) : QWidget(&grid), grid_(grid) {
    setObjectName(QStringLiteral("Footer"));
}

QString GridFooter::textOfColumn(int column) const {
    return grid_.columnFooter(grid_.fieldNameOfColumn(column));
}

void GridFooter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().button());
    const int offset = grid_.indicatorWidth();
    QHeaderView* header = grid_.horizontalHeader();
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        const int x = offset + header->sectionViewportPosition(column);
        const QRect cell(x, 0, header->sectionSize(column), height());
        // Sections scrolled wholly outside the footer are skipped.
        if (cell.right() < 0 || cell.left() > width())
            continue;
        QStyleOptionHeader option;
        option.initFrom(this);
        option.rect = cell;
        option.state |= QStyle::State_Raised;
        style()->drawControl(QStyle::CE_HeaderSection, &option, &painter, this);
        // Alignment is taken from row 0 of the model; with no model, or no value there, text is
        // left-aligned and centred vertically.
        const QVariant align = grid_.model() ? grid_.model()->data(grid_.model()->index(0, column),
                                                                   Qt::TextAlignmentRole)
                                             : QVariant();
        const Qt::Alignment alignment =
            align.isValid() ? Qt::Alignment(align.toInt()) : (Qt::AlignLeft | Qt::AlignVCenter);
        painter.setPen(palette().buttonText().color());
        // A text wider than its cell ends in an ellipsis rather than losing its leading
        // digits to the cell's edge.
        const QRect textPlace = cell.adjusted(3, 0, -3, 0);
        const QString text =
            fontMetrics().elidedText(textOfColumn(column), Qt::ElideRight, textPlace.width());
        // AlignVCenter is OR'd in so that a stored alignment with only a horizontal part still
        // centres vertically.
        painter.drawText(textPlace, alignment | Qt::AlignVCenter, text);
    }
}

} // namespace pavilo::widgets
