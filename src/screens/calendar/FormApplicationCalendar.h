#pragma once

#include "screens/ToolScreenParts.h"

namespace pavilo::widgets {
class MonthView;
}

// The calendar screen: a month planner for the organiser's own use, bound to no data; what
// is entered in it is gone when the screen closes. It sets the active-screen number while
// open and gives back the one it found; it keeps its placement. Opened modally by the
// pop-up helper (CommonPopupDisplay::DisplayCalendar).
class TForm_ApplicationCalendar : public TToolScreen {
    Q_OBJECT
public:
    explicit TForm_ApplicationCalendar(QWidget* parent = nullptr);
    ~TForm_ApplicationCalendar() override;

    pavilo::widgets::MonthView* DBPlannerMonthView1;

    static constexpr int ScreenWidth = 796;
    static constexpr int MinimumHeight = 590;

    void done(int result) override;

private:
    void CreateControls();
    void FormCreate();
    void DataSourceAssignment();
    void FormPositioning();
    void FormClose();

    int previousScreenCode_ = 0;
    bool ready_ = false;
    bool closed_ = false;
};

// Set while the calendar screen exists.
extern QDialog* Form_ApplicationCalendar;

// Registers the calendar screen with the pop-up helper.
void RegisterApplicationCalendarScreen();
