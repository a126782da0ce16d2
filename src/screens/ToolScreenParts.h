#pragma once

#include <QDialog>
#include <QString>

class QFrame;
class QPushButton;
class QWidget;
class TFrame_ApplicationStatusBar;
class TScreenNavigator;

// The parts the notes and calendar screens share: a window of fixed width that may grow in
// height, its bevel, and the bottom panel with help, trace-clearing, print and close buttons,
// an editing navigator and the status bar.
class TToolScreen : public QDialog {
    Q_OBJECT
public:
    QFrame* Bevel1 = nullptr;
    QFrame* Panel1 = nullptr;
    QPushButton* HelpBtn = nullptr;
    QPushButton* BitBtn_ClearDebugWindow = nullptr;
    QPushButton* PrintBtn = nullptr;
    QPushButton* CloseBtn = nullptr;
    TScreenNavigator* DBNavigator1 = nullptr;
    TFrame_ApplicationStatusBar* TFrame_ApplicationStatusBar1 = nullptr;

protected:
    explicit TToolScreen(QWidget* parent) : QDialog(parent) {}

    // Names and sizes the window and makes the bevel, the bottom panel and the status bar.
    // Returns the bevel's place in the window.
    void CreateFrameParts(const QString& objectName, const QString& caption, int width,
                          int minimumHeight, int helpContext);
};

namespace ToolScreenParts {

bool TraceWindowShown();
void ClearTraceWindow();
// The help page of a context in the desktop's browser.
void ShowHelp(int helpContext);

} // namespace ToolScreenParts
