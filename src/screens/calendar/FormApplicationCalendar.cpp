/*
 * Shows a month view, bound to no data, that fills the bevel of the tool screen's frame, and sets
 * the active-screen number to the notes code while the screen is open. The constructor builds the
 * controls, then FormCreate saves the number it found and reads the stored placement. Any close
 * goes through done, which runs FormClose once to write the placement and give the saved number
 * back. If the screen is destroyed without closing, the destructor gives the number back instead.
 * RegisterApplicationCalendarScreen gives the pop-up helper a factory for the screen and a setter
 * for the global.
 */
#include "screens/calendar/FormApplicationCalendar.h"

#include "common/CommonFormPlacement.h"
#include "common/CommonPopupDisplay.h"
#include "common/FrameApplicationStatusBar.h"
#include "platform/widgets/MonthView.h"
#include "program/ScreenCodes.h"
#include "screens/ScreenNavigator.h"
#include "screens/ToolScreenParts.h"
#include "trace/TraceCalls.h"

#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace pw = pavilo::widgets;

// Written only by the setter passed in RegisterApplicationCalendarScreen; nothing in this file
// clears it.
QDialog* Form_ApplicationCalendar = nullptr;

namespace {

const QString ClassLabel = QStringLiteral("TForm_ApplicationCalendar.");
constexpr int HelpContext = 1100;
// Fill colour of today's cell in the month view.
const QColor MoneyGreen(0xC0, 0xDC, 0xC0);

} // namespace

TForm_ApplicationCalendar::TForm_ApplicationCalendar(QWidget* parent) : TToolScreen(parent) {
    CreateControls();
    FormCreate();
}

TForm_ApplicationCalendar::~TForm_ApplicationCalendar() {
    // Closed by the window manager's destruction alone: the number still goes back.
    if (!closed_)
        ActiveScreenCode = previousScreenCode_;
}

void TForm_ApplicationCalendar::CreateControls() {
    // The buttons other than Help and Close and the navigator have no action here.
    CreateFrameParts(QStringLiteral("Form_ApplicationCalendar"),
                     QStringLiteral("Application Calendar"), ScreenWidth, MinimumHeight,
                     HelpContext);
    auto* bevelLayout = new QVBoxLayout(Bevel1);
    bevelLayout->setContentsMargins(8, 8, 8, 8);
    // Anchored on all sides: the month view follows the window.
    DBPlannerMonthView1 = new pw::MonthView(Bevel1);
    DBPlannerMonthView1->setObjectName(QStringLiteral("DBPlannerMonthView1"));
    DBPlannerMonthView1->model().setWeekTitle(QStringLiteral("Wk"));
    DBPlannerMonthView1->model().setDateFormat(QStringLiteral("dd/MM/yyyy"));
    DBPlannerMonthView1->model().setTodayColor(MoneyGreen);
    DBPlannerMonthView1->model().setToday(QDate::currentDate());
    DBPlannerMonthView1->setHints(QStringLiteral("Previous Year"), QStringLiteral("Previous Month"),
                                  QStringLiteral("Next Month"), QStringLiteral("Next Year"));
    bevelLayout->addWidget(DBPlannerMonthView1);

    // Reject ends in done, so closing with this button also runs FormClose.
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TForm_ApplicationCalendar::FormCreate() {
    Trace::Enter(ClassLabel + QStringLiteral("FormCreate"));
    // Saved before the number is replaced; FormClose and the destructor both restore from it.
    previousScreenCode_ = ActiveScreenCode;
    ready_ = false;
    ActiveScreenCode = ScreenCodeNotes;
    QFont screenFont = font();
    screenFont.setPointSize(screenFont.pointSize() + 1);
    screenFont.setPointSize(screenFont.pointSize() - 1);
    setFont(screenFont);
    CommonFormPlacement::ReadFormParameters(this);
    DataSourceAssignment();
    FormPositioning();
    ready_ = true;
    // The button that clears the trace window shows only while that window is shown.
    BitBtn_ClearDebugWindow->setVisible(ToolScreenParts::TraceWindowShown());
    Trace::Leave();
}

void TForm_ApplicationCalendar::DataSourceAssignment() {
    Trace::Enter(ClassLabel + QStringLiteral("DataSourceAssignment"));
    Trace::Leave();
}

void TForm_ApplicationCalendar::FormPositioning() {
    Trace::Enter(ClassLabel + QStringLiteral("FormPositioning"));
    Trace::Leave();
}

void TForm_ApplicationCalendar::done(int result) {
    // The close step runs once, whichever way the screen closes.
    if (!closed_)
        FormClose();
    TToolScreen::done(result);
}

void TForm_ApplicationCalendar::FormClose() {
    Trace::Enter(ClassLabel + QStringLiteral("FormClose"));
    // Set first, so a later done or the destructor restores nothing twice: after done runs, the
    // destructor sees true and leaves the restored number alone.
    closed_ = true;
    CommonFormPlacement::WriteFormParameters(this);
    ActiveScreenCode = previousScreenCode_;
    Trace::Leave();
}

void RegisterApplicationCalendarScreen() {
    // The factory creates the screen with no parent; the setter stores the created screen in
    // Form_ApplicationCalendar.
    CommonPopupDisplay::RegisterCalendar(
        [] { return new TForm_ApplicationCalendar(); },
        [](QDialog* screen) { Form_ApplicationCalendar = screen; });
}
