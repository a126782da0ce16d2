#pragma once

#include <QWidget>

class QPixmap;

// The client area of the main window beside the outlook bar: the background tile repeated
// in rows from the top and, in each row, from the left edge, each copy next to the previous.
class TMainBackground : public QWidget {
    Q_OBJECT
public:
    explicit TMainBackground(QWidget* parent = nullptr);

    // The tile to draw; null (or a tile of zero width or height) draws nothing.
    void SetTile(const QPixmap* tile);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QPixmap* tile_ = nullptr;
};
