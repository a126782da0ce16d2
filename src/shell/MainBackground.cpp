/*
 * Holds a tile pointer it does not own and repeats the tile over the whole widget on each paint;
 * SetTile only swaps the pointer and asks for a repaint.
 */
#include "shell/MainBackground.h"

#include <QPainter>
#include <QPixmap>

TMainBackground::TMainBackground(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MainBackground"));
    setAutoFillBackground(true);
}

void TMainBackground::SetTile(const QPixmap* tile) {
    tile_ = tile;
    update();
}

void TMainBackground::paintEvent(QPaintEvent*) {
    if (!tile_ || tile_->width() <= 0 || tile_->height() <= 0)
        return;
    QPainter painter(this);
    // Copies start at 0,0, so the last row and column are cut off at the widget's edges.
    for (int y = 0; y < height(); y += tile_->height())
        for (int x = 0; x < width(); x += tile_->width())
            painter.drawPixmap(x, y, *tile_);
}
