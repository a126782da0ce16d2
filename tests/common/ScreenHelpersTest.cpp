/*
 * Tests the shared screen helpers: fitting a grid's width to its columns, clearing incremental
 * search boxes, showing the note pad and calculator popups, and building the address and status
 * bar frames. Each test builds its widgets on the stack or as children of a container, calls one
 * helper and then checks sizes, positions, texts, properties and object names. The popup tests
 * register factory callbacks with CommonPopupDisplay, which keeps them between calls, so each test
 * clears its registration before it ends. The clock test changes the default locale and puts the
 * saved one back afterwards.
 */
#include "common/AlterGrid.h"
#include "common/AlterIncrementalSearch.h"
#include "common/CommonPopupDisplay.h"
#include "common/FrameApplicationAddress.h"
#include "common/FrameApplicationStatusBar.h"
#include "platform/core/DateText.h"

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

// The grid's name starts with "wwDBGrid_", and the call passes true; together these select the
// data grid path, which fits the grid to its columns and centres it in the 800 wide space.
TEST(AlterGridWidth, DataGridFitsItsColumnsOnceAndCentres) {
    QWidget container;
    container.resize(800, 400);
    QStandardItemModel model(3, 3);
    auto* grid = new QTableView(&container);
    grid->setObjectName("wwDBGrid_Customer");
    grid->setModel(&model);
    for (int column = 0; column < 3; ++column)
        grid->setColumnWidth(column, 50 + 10 * column);
    grid->verticalHeader()->hide();

    AlterGridWidth(grid, 0, true, 800, 1);
    const int frame = 2 * grid->frameWidth();
    const int bar = grid->verticalScrollBar()->sizeHint().width();
    // With no scroll bar width hint the expected allowance is the frame plus 4; otherwise it is
    // the frame on each side plus the bar.
    const int expectedFrame = bar == 0 ? frame + 4 : frame + bar + frame;
    // The columns are 50, 60 and 70 wide, which makes 180, and each column adds 1 more, which
    // makes 183 before the frame allowance is added.
    EXPECT_EQ(grid->width(), expectedFrame + 50 + 60 + 70 + 3);
    // Centred in 800: a grid 220 wide, for example, sits at x = 290.
    EXPECT_EQ(grid->x(), (800 - grid->width()) / 2);
    // A tag of 1 marks the grid as fitted, so a later call can tell that the fit has already been
    // done.
    EXPECT_EQ(GridTag(grid), 1);

    // Fitted once per screen: a second call leaves it as it is.
    grid->setColumnWidth(0, 200);
    // Column 0 is widened to 200 first; any refit would then change the width, so an unchanged
    // width shows that the second call did nothing.
    const int fitted = grid->width();
    AlterGridWidth(grid, 0, true, 800, 1);
    EXPECT_EQ(grid->width(), fitted);
}

// Four columns of 100 want 400, but the parent allows only 300, so the 150 wide grid is widened to
// the cap, and the test expects the parent width plus 2.
TEST(AlterGridWidth, PlainGridIsWidenedUntilItsColumnsFitButNotBeyondItsParent) {
    QWidget container;
    container.resize(300, 200);
    QStandardItemModel model(2, 4);
    auto* grid = new QTableView(&container);
    grid->setModel(&model);
    for (int column = 0; column < 4; ++column)
        grid->setColumnWidth(column, 100);
    grid->resize(150, 150);
    // The container is shown so that the grid counts as visible; the grid at 138 is hidden
    // explicitly and stays hidden.
    container.show();
    AlterGridWidth(grid, 0, false, 300, 0);
    EXPECT_EQ(grid->width(), 300 + 2);

    // A hidden grid is left alone.
    auto* hidden = new QTableView(&container);
    hidden->hide();
    hidden->resize(100, 100);
    AlterGridWidth(hidden, 0, false, 300, 0);
    EXPECT_EQ(hidden->width(), 100);
    // A grid that is left alone also gets no tag.
    EXPECT_EQ(GridTag(hidden), 0);
}

TEST(AlterIncrementalSearch, ClearsEveryOtherSearchBox) {
    QWidget form;
    auto makeBox = [&](const char* name, bool search) {
        auto* box = new QLineEdit(&form);
        box->setObjectName(name);
        box->setText("text");
        // Only boxes that carry this property count as search boxes; the box named "Edit_Notes" is
        // marked false and keeps its text.
        box->setProperty(AlterIncrementalSearch::IncrementalSearchProperty, search);
        return box;
    };
    QLineEdit* byName = makeBox("wwIncrementalSearch_Name", true);
    QLineEdit* byCity = makeBox("wwIncrementalSearch_City", true);
    QLineEdit* plain = makeBox("Edit_Notes", false);
    // Every flagged box on the form except byName is cleared; the box passed in keeps what was
    // typed.
    AlterIncrementalSearch::ClearOtherSearches(&form, byName);
    EXPECT_EQ(byName->text(), "text");
    EXPECT_EQ(byCity->text(), "");
    EXPECT_EQ(plain->text(), "text");
}

// The factory makes the dialog, and the setter is called with it while it is shown and with
// nullptr afterwards. The zero-delay timer fires inside the dialog's modal loop, records whether
// the global pointed at the visible dialog, then accepts it.
TEST(CommonPopupDisplay, NotePadIsShownModallyThenReleasedAndItsGlobalEmptied) {
    QDialog* global = nullptr;
    QPointer<QDialog> created;
    bool globalSetWhileShown = false;
    CommonPopupDisplay::RegisterNotePad(
        [&] {
            auto* dialog = new QDialog();
            dialog->setObjectName("Form_ApplicationNotes");
            created = dialog;
            // The dialog is captured by value because the factory's local variable is gone by the
            // time the timer fires.
            QTimer::singleShot(0, dialog, [&, dialog] {
                globalSetWhileShown = global == dialog && dialog->isVisible();
                dialog->accept();
            });
            return dialog;
        },
        [&](QDialog* screen) { global = screen; });
    CommonPopupDisplay::DisplayNotePad();
    EXPECT_TRUE(globalSetWhileShown);
    EXPECT_EQ(global, nullptr);
    // A null QPointer shows that the dialog was deleted after it closed.
    EXPECT_TRUE(created.isNull());
    CommonPopupDisplay::RegisterNotePad({}, {});
    CommonPopupDisplay::DisplayNotePad(); // nothing registered: nothing happens
}

// The factory counts its calls and hands ownership to the unique_ptr, so the test, not the popup
// code, deletes the widget.
TEST(CommonPopupDisplay, CalculatorIsCreatedOnceThenShownAgain) {
    int made = 0;
    std::unique_ptr<QWidget> calculator;
    CommonPopupDisplay::RegisterCalculator([&] {
        ++made;
        calculator = std::make_unique<QWidget>();
        calculator->setObjectName("MainZezaVoveulatorForm");
        return calculator.get();
    });
    CommonPopupDisplay::DisplayCalculator();
    ASSERT_TRUE(calculator);
    EXPECT_TRUE(calculator->isVisible());
    calculator->hide();
    // Showing it again after hide reuses the first widget: made stays at 1 and the same widget
    // becomes visible.
    CommonPopupDisplay::DisplayCalculator();
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(calculator->isVisible());
    // The factory captures this test's locals by reference, so it is cleared before they go out of
    // scope.
    CommonPopupDisplay::RegisterCalculator({});
}

TEST(Frames, AddressFrameHasItsNamedBoxesWithHints) {
    TFrame_ApplicationAddress frame;
    EXPECT_EQ(frame.size(), QSize(261, 100));
    struct Box {
        const char* name;
        int tag;
        const char* hint;
    };
    for (const Box& b :
         {Box{"DBEdit_AddressLine1", 3, "First address line"},
          Box{"DBEdit_AddressLine2", 4, "Second address line"}, Box{"DBEdit_City", 5, "City"},
          Box{"DBEdit_State", 6, "State/Province"}, Box{"DBEdit_Zip", 7, "Postal code"},
          Box{"DBEdit_Country", 8, "Country"}}) {
        // Each of the six boxes is looked up by object name, then its "Tag" property and tooltip
        // are checked.
        auto* box = frame.findChild<QLineEdit*>(b.name);
        ASSERT_NE(box, nullptr) << b.name;
        EXPECT_EQ(box->property("Tag").toInt(), b.tag) << b.name;
        EXPECT_EQ(box->toolTip(), b.hint) << b.name;
    }
}

TEST(Frames, StatusFrameHasItsFourPanels) {
    QWidget screen;
    auto* frame = new TFrame_ApplicationStatusBar(&screen);
    auto* bar = frame->findChild<QStatusBar*>("fcStatusBar1");
    ASSERT_NE(bar, nullptr);
    // The bar is built with its size grip turned off.
    EXPECT_FALSE(bar->isSizeGripEnabled());
    for (const char* name : {"Panel_Status_MainText", "Panel_Status_SecondaryText",
                             "Panel_Status_kbdOverWrite", "Panel_Status_DateTime"})
        EXPECT_NE(frame->findChild<QLabel*>(name), nullptr) << name;
    EXPECT_FALSE(frame->Panel_Status_DateTime->text().isEmpty());
    // The overwrite panel starts out showing insert mode.
    EXPECT_EQ(frame->Panel_Status_kbdOverWrite->text(), "Ins");
}

// The clock shows the date as every other date shows, in the short date format with its
// four-digit year (the desktop's own short form would give "12/18/26"), then the time.
TEST(Frames, TheStatusClockShowsTheFourDigitShortDate) {
    // A default-constructed QLocale copies the current default, so it can be restored at the end.
    const QLocale saved;
    // In US English the plain short form would carry a two-digit year, so this locale shows
    // whether the four-digit format is really used.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    {
        QWidget screen;
        const auto* frame = new TFrame_ApplicationStatusBar(&screen);
        const QDate today = QDate::currentDate();
        const QString shown = frame->Panel_Status_DateTime->text();
        // The text must begin with the shared short date text followed by a space; the time comes
        // after it.
        EXPECT_TRUE(shown.startsWith(pavilo::dates::shortDateText(today) + QLatin1Char(' ')))
            << shown.toStdString();
        EXPECT_TRUE(shown.contains(QString::number(today.year()))) << shown.toStdString();
    }
    QLocale::setDefault(saved);
}
