#pragma once

#include <QWidget>

namespace pavilo::widgets {

class DBGrid;

// The row under a grid's cells that shows a text per column (sums and counts), aligned with
// the columns as they scroll and resize.
class GridFooter : public QWidget {
    Q_OBJECT
public:
    explicit GridFooter(DBGrid& grid);
    // The text shown under a column (empty when none).
    QString textOfColumn(int column) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DBGrid& grid_;
};

} // namespace pavilo::widgets
