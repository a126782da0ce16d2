#pragma once

class QLabel;
class QStatusBar;
class QWidget;

// The status bar of the report selection screens: the main and secondary texts, the
// keyboard's insert state and the date and time.
struct ScreenStatusBar {
    QStatusBar* fcStatusBar1;
    QLabel* Panel_Status_MainText;
    QLabel* Panel_Status_SecondaryText;
    QLabel* Panel_Status_kbdOverWrite;
    QLabel* Panel_Status_DateTime;
};

ScreenStatusBar MakeScreenStatusBar(QWidget* screen);
