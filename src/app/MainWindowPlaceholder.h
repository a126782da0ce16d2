#pragma once

#include <QMainWindow>

// The main window until the program's own main window takes its place in the creation
// order: an empty window with the product title.
class TMainWindowPlaceholder : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainWindowPlaceholder(QWidget* parent = nullptr);
};
