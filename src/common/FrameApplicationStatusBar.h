#pragma once

#include <QFrame>

class QLabel;
class QStatusBar;
class QTimer;

// The status bar along the bottom of a screen: the hint of the control under the mouse, the
// data-set status text, the insert/overwrite state and the date and time.
class TFrame_ApplicationStatusBar : public QFrame {
    Q_OBJECT
public:
    explicit TFrame_ApplicationStatusBar(QWidget* parent = nullptr);
    ~TFrame_ApplicationStatusBar() override;

    QStatusBar* fcStatusBar1;
    QLabel* Panel_Status_MainText;
    QLabel* Panel_Status_SecondaryText;
    QLabel* Panel_Status_kbdOverWrite;
    QLabel* Panel_Status_DateTime;

    // Shows the insert ("Ins") or overwrite state.
    void SetOverwrite(bool overwrite);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showDateTime();
    QTimer* clock_;
};
