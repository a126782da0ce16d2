// The calendar screen opened as the preferences screen's pop-up menu opens it: the month
// view's titles, navigation and today's mark; an entry gone on reopening; the number 1100
// given back.
#include "common/CommonPopupDisplay.h"
#include "platform/widgets/MonthView.h"
#include "program/ProgramFolders.h"
#include "program/ScreenCodes.h"
#include "screens/calendar/FormApplicationCalendar.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace pw = pavilo::widgets;

namespace {

// Null when no calendar screen is open, since qobject_cast gives null for a null pointer as well
// as for another type.
TForm_ApplicationCalendar* calendar() {
    return qobject_cast<TForm_ApplicationCalendar*>(Form_ApplicationCalendar);
}

// Runs the script inside the screen's own lifetime and closes it with its Close button. The
// zero-delay timer can only fire once an event loop runs, so it fires while DisplayCalendar is
// still showing the screen. `ran` being true afterwards shows that a loop ran there and the script
// got its turn.
void withCalendar(const std::function<void(pw::MonthView&)>& script) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
        ran = true;
        EXPECT_NE(calendar(), nullptr);
        if (calendar()) {
            script(*calendar()->DBPlannerMonthView1);
            QTest::mouseClick(calendar()->CloseBtn, Qt::LeftButton);
        }
    });
    CommonPopupDisplay::DisplayCalendar();
    EXPECT_TRUE(ran);
    // Once the screen has closed, the global no longer points at it, so each call opens a fresh
    // screen.
    EXPECT_EQ(Form_ApplicationCalendar, nullptr);
}

// Types an entry into a day's cell, as a keyboard does.
void typeEntry(pw::MonthView& view, const QDate& day, const QString& text) {
    QTableView* grid = view.grid();
    // The grid's window is made active first, so the focus and the key clicks that follow reach
    // the grid offscreen.
    QApplication::setActiveWindow(view.window());
    const QModelIndex cell = view.model().indexOf(day);
    ASSERT_TRUE(cell.isValid());
    grid->setCurrentIndex(cell);
    grid->setFocus();
    // F2 is the item view's edit key. The editor it opens is looked up as the grid's only
    // QLineEdit child.
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = grid->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr) << "F2 opens the day's entry";
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the entry is taken on the way back to the event loop
}

class CalendarScreen : public ::testing::Test {
protected:
    // The active screen code is set to the preferences screen, as when its pop-up menu opens the
    // calendar. The tests check that the calendar switches it to the notes code while open and
    // gives the preferences code back on closing.
    void SetUp() override {
        // The placement is written to a settings file of this test alone.
        ProgramConfigurationPath = folder.path() + QStringLiteral("/");
        RegisterApplicationCalendarScreen();
        ActiveScreenCode = ScreenCodePreferences;
    }
    void TearDown() override {
        // Resets the pop-up's calendar registration to empty values, so no test inherits the
        // screen registered in SetUp.
        CommonPopupDisplay::RegisterCalendar({}, {});
        ActiveScreenCode = 0;
        ProgramConfigurationPath.clear();
    }
    QTemporaryDir folder;
};

} // namespace

TEST_F(CalendarScreen, ShowsTheMonthWithWeekColumnLocaleNamesAndTodayInMoneyGreen) {
    withCalendar([](pw::MonthView& view) {
        EXPECT_EQ(ActiveScreenCode, ScreenCodeNotes);
        EXPECT_EQ(calendar()->windowTitle(), "Application Calendar");
        EXPECT_EQ(calendar()->width(), 796);
        EXPECT_EQ(calendar()->PrintBtn->toolTip(), "Print note");
        QAbstractItemModel* days = view.grid()->model();
        EXPECT_EQ(days->headerData(0, Qt::Horizontal).toString(), "Wk");
        const QLocale locale = view.locale();
        for (int day = 1; day <= 7; ++day)
            EXPECT_EQ(days->headerData(day, Qt::Horizontal).toString(),
                      locale.dayName(day, QLocale::ShortFormat));
        const QDate today = QDate::currentDate();
        EXPECT_EQ(view.title()->text(),
                  locale.monthName(today.month()) + " " + QString::number(today.year()));
        const QModelIndex cell = view.model().indexOf(today);
        EXPECT_EQ(cell.data(Qt::BackgroundRole).value<QColor>(), QColor(0xC0, 0xDC, 0xC0));
        EXPECT_EQ(cell.data(Qt::ToolTipRole).toString(), today.toString("dd/MM/yyyy"));
        // The week column shows the ISO week of the row's Monday. addDays(1 - dayOfWeek) steps
        // back to that Monday; for a Thursday (day 4) that is 3 days back.
        EXPECT_EQ(days->index(cell.row(), 0).data().toInt(),
                  today.addDays(1 - today.dayOfWeek()).weekNumber());
        EXPECT_EQ(view.previousYearButton()->toolTip(), "Previous Year");
        EXPECT_EQ(view.previousMonthButton()->toolTip(), "Previous Month");
        EXPECT_EQ(view.nextMonthButton()->toolTip(), "Next Month");
        EXPECT_EQ(view.nextYearButton()->toolTip(), "Next Year");
    });
    EXPECT_EQ(ActiveScreenCode, ScreenCodePreferences);
}

TEST_F(CalendarScreen, NavigatesByMonthAndYear) {
    withCalendar([](pw::MonthView& view) {
        view.setMonth(QDate(2026, 1, 15));
        struct Step {
            QToolButton* button;
            QDate month;
        };
        // Starting from January 2026: previous month gives December 2025, next year December 2026,
        // next month January 2027, and previous year January 2026. The view ends back on January
        // 2026 for the checks below, and each month is held as its first day, although setMonth
        // was given the 15th.
        const Step steps[] = {{view.previousMonthButton(), QDate(2025, 12, 1)},
                              {view.nextYearButton(), QDate(2026, 12, 1)},
                              {view.nextMonthButton(), QDate(2027, 1, 1)},
                              {view.previousYearButton(), QDate(2026, 1, 1)}};
        for (const Step& step : steps) {
            QTest::mouseClick(step.button, Qt::LeftButton);
            EXPECT_EQ(view.model().month(), step.month);
        }
        // January 2026 begins on a Thursday: the grid starts on Monday 29 December, week 1.
        const QModelIndex first = view.model().index(0, 1);
        EXPECT_EQ(view.model().dateAt(first), QDate(2025, 12, 29));
        // Monday 29 December 2025 falls in ISO week 1 of 2026, and column 4 is Thursday, 1
        // January.
        EXPECT_EQ(view.model().index(0, 0).data().toInt(), 1);
        EXPECT_EQ(view.model().index(0, 4).data().toString(), "1");
    });
}

TEST_F(CalendarScreen, AnEntryLastsOnlyWhileTheScreenIsOpen) {
    const QDate day = QDate::currentDate();
    withCalendar([&](pw::MonthView& view) {
        typeEntry(view, day, "Setup crew 7 am");
        EXPECT_EQ(view.model().entry(day), "Setup crew 7 am");
        // A day cell's text is its day number, then a line break, then the entry.
        EXPECT_TRUE(view.model().indexOf(day).data().toString().endsWith("\nSetup crew 7 am"));
    });
    EXPECT_EQ(ActiveScreenCode, ScreenCodePreferences);
    // A reopened screen shows no entry for the same day, so entries live only in the model of the
    // screen that was open.
    withCalendar([&](pw::MonthView& view) { EXPECT_TRUE(view.model().entry(day).isEmpty()); });
    EXPECT_EQ(ActiveScreenCode, ScreenCodePreferences);
}
