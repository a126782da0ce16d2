// The member screen driven through its widgets, offscreen: adding a member with addresses,
// user fields, names and notes; the one-name message; deletes with their refusal and
// question; sorting by title; the searches; the address tabs; closing with a pending edit;
// the resize rule and placement; and the screen opened by the main window's member action.
#include "common/FrameApplicationAddress.h"
#include "common/FrameApplicationStatusBar.h"
#include "maintenance/ScopedFileSizeLimit.h"
#include "platform/dialogs/MessageDialogs.h"
#include "platform/widgets/DBEdit.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBRichEdit.h"
#include "platform/widgets/IncrementalSearch.h"
#include "program/ScreenCodes.h"
#include "records/MemberTestStore.h"
#include "records/StepFailure.h"
#include "records/customer/DataModuleCustomer.h"
#include "records/customer/DataModuleCustomerAddress.h"
#include "records/customer/DataModuleCustomerUser.h"
#include "screens/ScreenNavigator.h"
#include "screens/customer/FormCustomer.h"
#include "screens/customer/MemberScreenSession.h"
#include "shell/MainFormScreens.h"
#include "support/TestSandbox.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace pavilo::test;
namespace pd = pavilo::data;
namespace pw = pavilo::widgets;
using pavilo::dialogs::Button;
using pavilo::dialogs::ScriptedAnswers;

namespace {

using MemberScreen = MemberScreenOnTheDemonstrationShow;

// Opening the screen sets ActiveScreenCode to the member screen's code and loads the demonstration
// show. The current member on opening is Albers of Grand Haven, with four user fields, two user
// name fields and a note. The list shows 40 members in 4 columns, with Member Id first.
TEST_F(MemberScreen, OpensOnTheDemonstrationShowWithItsControlsNamedAndBound) {
    ScreenSession s;
    TForm_Customer* screen = s.screen;
    EXPECT_EQ(ActiveScreenCode, ScreenCodeCustomer);
    EXPECT_EQ(screen->windowTitle(), "Member");
    EXPECT_EQ(screen->GroupBox_CustomerList->title(), "Member List");
    EXPECT_EQ(screen->wwIncrementalSearch_CustomerNameLast->toolTip(),
              "Member Last Name Lookup - type here to search");
    EXPECT_EQ(screen->wwIncrementalSearch_BusinessName->toolTip(),
              "Business Name Lookup - type here to search");
    EXPECT_EQ(screen->wwDBGrid_Customer->model()->rowCount(), 40);
    EXPECT_EQ(screen->wwDBGrid_Customer->model()->headerData(0, Qt::Horizontal).toString(),
              "Member Id");
    EXPECT_EQ(screen->wwDBGrid_Customer->model()->columnCount(), 4);
    EXPECT_EQ(child<QLabel>(screen, "Panel_Status_MainText")->text(), "Member Information");
    EXPECT_EQ(child<QLabel>(screen, "Panel_Status_SecondaryText")->text(), "Database BROWSE mode");
    EXPECT_EQ(child<pw::DBEdit>(screen, "DBEdit_LastName")->text(), "Albers");
    EXPECT_EQ(child<pw::DBEdit>(screen, "DBEdit_City")->text(), "Grand Haven");
    EXPECT_EQ(screen->wwDBGrid_CustomerUserFields->model()->rowCount(), 4);
    EXPECT_EQ(screen->wwDBGrid_CustomerUserNameFields->model()->rowCount(), 2);
    EXPECT_TRUE(screen->wwDBRichEdit_Note->toPlainText().contains("Past guild president"));
    // The detail buttons are there, set by the member module.
    EXPECT_TRUE(screen->BitBtn_Need_Define_1->isVisible());
    EXPECT_EQ(screen->BitBtn_Need_Define_1->text(), "&Register");
    EXPECT_EQ(screen->BitBtn_Need_Define_2->text(), "&Auction");
    EXPECT_TRUE(screen->BitBtn_Need_Define_1->isEnabled());
    EXPECT_TRUE(screen->BitBtn_Need_Define_2->isEnabled());
    // In browse mode Insert, Delete and Edit stand shown and Post is hidden; the set holds the
    // three buttons that must be visible.
    const QSet<QToolButton*> shown{screen->DBNavigator1->button(pw::NavigateButton::Insert),
                                   screen->DBNavigator1->button(pw::NavigateButton::Delete),
                                   screen->DBNavigator1->button(pw::NavigateButton::Edit)};
    for (QToolButton* b : shown)
        EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(screen->DBNavigator1->button(pw::NavigateButton::Post)->isVisible());
}

TEST_F(MemberScreen, LooksRightOnTheDemonstrationShow) {
    ScreenSession s;
    TForm_Customer* screen = s.screen;
    // Every box lies inside the bevel and none overlaps another.
    const QList<QWidget*> boxes{screen->GroupBox_CustomerList, screen->TabControl_Address,
                                screen->GroupBox_UserDefined,  screen->GroupBox_UserNameDefined,
                                screen->GroupBox_Notes,        screen->DBEdit_BusinessName,
                                screen->DBEdit_LastName,       screen->DBEdit_FirstName};
    // Bevel1's contents rect is the frame each box must lie in. Each pair with i < j is checked
    // once for overlap, so the eight boxes give 28 pair checks.
    const QRect inside = screen->Bevel1->contentsRect();
    for (int i = 0; i < boxes.size(); ++i) {
        EXPECT_TRUE(inside.contains(boxes[i]->geometry())) << boxes[i]->objectName().toStdString();
        for (int j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(boxes[i]->geometry().intersects(boxes[j]->geometry()))
                << boxes[i]->objectName().toStdString() << " "
                << boxes[j]->objectName().toStdString();
    }
    // The grid shows its four columns whole; the searches stand under them.
    pw::DBGrid* grid = screen->wwDBGrid_Customer;
    // The header's full length must fit inside the viewport, so no column is cut off or needs
    // scrolling.
    EXPECT_LE(grid->horizontalHeader()->length(), grid->viewport()->width());
    EXPECT_LE(grid->geometry().right(), screen->GroupBox_CustomerList->contentsRect().right());
    // The business name search starts 2 pixels past the end of the grid's first column, so it
    // stands under the second column. For a grid at x 10 with a first section of 80 pixels, it
    // sits at x 92.
    EXPECT_EQ(screen->wwIncrementalSearch_BusinessName->x(),
              grid->x() + grid->horizontalHeader()->sectionSize(0) + 2);
    // The address frame fits its tab control, and every tab shows its whole caption.
    EXPECT_TRUE(screen->TabControl_Address->rect().contains(screen->AddressFrame()->geometry()));
    QTabBar* tabs = screen->TabControl_Address->tabBar();
    for (int tab = 0; tab < tabs->count(); ++tab) {
        // tabRect is given in the tab bar's coordinates, so its top right corner is mapped into
        // the tab control before it is compared with the control's last pixel column, width - 1.
        const QRect place = tabs->tabRect(tab);
        EXPECT_LE(tabs->mapTo(screen->TabControl_Address, place.topRight()).x(),
                  screen->TabControl_Address->width() - 1)
            << tabs->tabText(tab).toStdString();
        EXPECT_GE(place.width(), tabs->fontMetrics().horizontalAdvance(tabs->tabText(tab)))
            << tabs->tabText(tab).toStdString();
    }
    // The status bar stands whole inside the screen, each panel wide enough for its text.
    QWidget* status = screen->TFrame_ApplicationStatusBar1;
    EXPECT_TRUE(screen->rect().contains(status->geometry()))
        << status->geometry().bottom() << " " << screen->height();
    EXPECT_GE(status->height(), status->sizeHint().height());
    for (const char* name : {"Panel_Status_MainText", "Panel_Status_SecondaryText",
                             "Panel_Status_kbdOverWrite", "Panel_Status_DateTime"}) {
        auto* panel = child<QLabel>(screen, name);
        // Each panel's rect is built in screen coordinates from its mapped top-left corner and its
        // size, so a panel pushed past the window's edge fails the contains check.
        const QRect place(panel->mapTo(screen, QPoint(0, 0)), panel->size());
        EXPECT_TRUE(screen->rect().contains(place)) << name;
        EXPECT_GE(panel->height(), panel->fontMetrics().height()) << name;
    }
    auto* clock = child<QLabel>(screen, "Panel_Status_DateTime");
    // The date and time panel must be at least as wide as its current text drawn in its own font.
    EXPECT_GE(clock->width(), clock->fontMetrics().horizontalAdvance(clock->text()));
    // A long hint in the main panel does not push the other panels out.
    child<QLabel>(screen, "Panel_Status_MainText")->setText(QString(200, QLatin1Char('w')));
    QApplication::processEvents();
    const QRect clockPlace(clock->mapTo(screen, QPoint(0, 0)), clock->size());
    EXPECT_TRUE(screen->rect().contains(clockPlace));
    child<QLabel>(screen, "Panel_Status_MainText")->setText("Member Information");
    // A picture to look at: PAVILO_SCREENSHOT_DIR keeps it after the run.
    const QString folder = qEnvironmentVariableIsSet("PAVILO_SCREENSHOT_DIR")
                               ? qEnvironmentVariable("PAVILO_SCREENSHOT_DIR")
                               : sandboxPath();
    // The picture goes to PAVILO_SCREENSHOT_DIR when that variable is set, otherwise into the
    // test's sandbox; only the save of the screen's own grab is checked.
    EXPECT_TRUE(screen->grab().save(folder + "/member-screen.png"));
    // On a display (Xvfb at 1024x768) the whole desktop with the screen on it, too.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        screen->screen()->grabWindow(0).save(folder + "/member-screen-desktop.png");
}

TEST_F(MemberScreen, SortsByTitleClicksAndSearchesAsTyped) {
    ScreenSession s;
    // Each title click sets the data set's index. The first click on a field gives the X-1 form of
    // its name, and a second click on the same title switches it to the X1 form.
    s.clickTitle("cstmr_key");
    EXPECT_EQ(members().indexName(), "X-1CSTMR_KEY");
    s.clickTitle("cstmr_business_name");
    EXPECT_EQ(members().indexName(), "X-1CSTMR_BUSINESS_NAME");
    s.clickTitle("cstmr_business_name");
    EXPECT_EQ(members().indexName(), "X1CSTMR_BUSINESS_NAME");
    s.clickTitle("cstmr_last_name");
    // The last-name sort is read through SortField rather than the index name.
    EXPECT_EQ(s.screen->SortField(), "CSTMR_LAST_NAME");
    members().first();
    // In last-name order the first member has a blank last name, so a blank sorts ahead of every
    // name.
    EXPECT_EQ(current("cstmr_last_name"), "");

    // The business search is typed into first so the later check can show it was cleared: typing
    // into one search empties the others. "van" lands on a last name starting with "Van", so the
    // search ignores case.
    s.type(s.screen->wwIncrementalSearch_BusinessName, "x");
    s.type(s.screen->wwIncrementalSearch_CustomerNameLast, "van");
    EXPECT_TRUE(current("cstmr_last_name").startsWith("Van"))
        << current("cstmr_last_name").toStdString();
    EXPECT_EQ(s.screen->wwIncrementalSearch_BusinessName->text(), "");
    EXPECT_EQ(s.screen->wwIncrementalSearch_CustomerNameLast->text(), "van");
    s.type(s.screen->wwIncrementalSearch_CustomerId, "17");
    // A member id typed into the id search moves to that member and empties the last-name search.
    EXPECT_EQ(current("cstmr_key"), "17");
    EXPECT_EQ(s.screen->wwIncrementalSearch_CustomerNameLast->text(), "");
}

TEST_F(MemberScreen, AddressTabsShowTheirAddress) {
    ScreenSession s;
    // Member 40's first address tab holds Saugatuck and its second tab is blank, so the city edit
    // follows whichever tab is shown.
    ASSERT_TRUE(members().locate("cstmr_key", 40));
    auto* city = child<pw::DBEdit>(s.screen, "DBEdit_City");
    EXPECT_EQ(city->text(), "Saugatuck");
    QTabBar* tabs = s.screen->TabControl_Address->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_EQ(s.screen->TabControl_Address->currentIndex(), 1);
    EXPECT_EQ(city->text(), "");
    // Typing on a tab keeps the text in the copy when another tab is shown.
    s.type(city, "Douglas");
    EXPECT_EQ(members().state(), pd::DataSetState::dsEdit);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    EXPECT_EQ(city->text(), "Saugatuck");
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_EQ(city->text(), "Douglas");
}

TEST_F(MemberScreen, ClosingWithAPendingEditAsks) {
    ScreenSession s;
    // ScriptedAnswers answers message boxes in the order the answers were queued and records each
    // box's text. One queued answer therefore serves one question.
    ScriptedAnswers answers;
    s.click(pw::NavigateButton::Edit);
    s.type(s.screen->DBEdit_FirstName, "x");
    // With Cancel queued, Escape raises the close question and the screen stays open in edit.
    answers.answer(Button::Cancel);
    QTest::keyClick(s.screen, Qt::Key_Escape);
    EXPECT_EQ(answers.texts(),
              QStringList{"Are you sure you want to close without posting data entry?"});
    EXPECT_TRUE(s.screen->isVisible());
    EXPECT_EQ(members().state(), pd::DataSetState::dsEdit);
    // The texts are cleared so the next check sees only the question raised by the Close button.
    // Answered with Ok, the screen closes and members is no longer active.
    answers.clear();
    answers.answer(Button::Ok);
    QTest::mouseClick(s.screen->BitBtn_Close, Qt::LeftButton);
    EXPECT_EQ(answers.texts(),
              QStringList{"Are you sure you want to close without posting data entry?"});
    EXPECT_FALSE(s.screen->isVisible());
    EXPECT_FALSE(members().active());
}

TEST_F(MemberScreen, DeletesAreRefusedOrAskedAndCascaded) {
    ScreenSession s;
    ScriptedAnswers answers;
    // Member 17 has registration or auction records, so Delete shows the refusal without asking,
    // and the member stays.
    ASSERT_TRUE(members().locate("cstmr_key", 17));
    s.click(pw::NavigateButton::Delete);
    EXPECT_EQ(answers.texts(),
              QStringList{"Member 17 cannot be deleted because \"Registration\" or \"Auction\" "
                          "records are based on it."});
    EXPECT_TRUE(members().locate("cstmr_key", 17));

    answers.clear();
    ASSERT_TRUE(members().locate("cstmr_key", 11));
    // Cancel to the question keeps member 11. The Ok queued next answers the second Delete, which
    // removes the member and leaves 39 of the 40 rows.
    answers.answer(Button::Cancel);
    s.click(pw::NavigateButton::Delete);
    EXPECT_EQ(answers.texts(), QStringList{"Delete Member?"});
    EXPECT_TRUE(members().locate("cstmr_key", 11));
    answers.answer(Button::Ok);
    s.click(pw::NavigateButton::Delete);
    EXPECT_FALSE(members().locate("cstmr_key", 11));
    EXPECT_EQ(s.screen->wwDBGrid_Customer->model()->rowCount(), 39);
    // The screen is closed before the store is read. Member 11's rows are then expected gone from
    // the member table and from its address, user field and user name tables.
    s.close();
    for (const char* table :
         {"CUSTOMER", "CUSTOMER_ADDRESS", "CUSTOMER_USER", "CUSTOMER_USER_NAME"})
        EXPECT_TRUE(store->storedRows(table, "cstmr_key", 11).isEmpty()) << table;
}

// A new member whose business, last and first names are all blank is refused.
TEST_F(MemberScreen, ABlankMemberIsRefusedWithTheNamesMessage) {
    ScreenSession s;
    s.click(pw::NavigateButton::Insert);
    EXPECT_EQ(child<QLabel>(s.screen, "Panel_Status_SecondaryText")->text(),
              "Database INSERT mode");
    try {
        // The navigator's own click is called so the refusal reaches the test as a
        // pavilo::Exception. FAIL runs only if Post returns without throwing.
        s.screen->DBNavigator1->click(pw::NavigateButton::Post);
        FAIL() << "a member without a name was posted";
    } catch (const pavilo::Exception& error) {
        EXPECT_EQ(error.message(),
                  "Together, Business Name, Last Name and First Name cannot be blank.");
    }
    // After the refusal the record stays in insert and focus moves to the business name edit.
    EXPECT_EQ(members().state(), pd::DataSetState::dsInsert);
    EXPECT_EQ(QApplication::focusWidget(), s.screen->DBEdit_BusinessName);
}

TEST_F(MemberScreen, ResizesByTheRuleAndKeepsItsPlacement) {
    {
        ScreenSession s;
        TForm_Customer* screen = s.screen;
        const int list = screen->GroupBox_CustomerList->height();
        const int user = screen->GroupBox_UserDefined->height();
        const int notes = screen->GroupBox_Notes->height();
        // The screen is made 101 pixels taller than its minimum height. Against the heights they
        // had on opening, the list and notes boxes grow by 50 and the user field box by 25. The
        // notes box keeps a 9-pixel gap under the list and the user name box a 4-pixel gap under
        // the user fields, all within the bevel.
        screen->resize(screen->width(), screen->minimumHeight() + 101);
        QApplication::processEvents();
        EXPECT_EQ(screen->GroupBox_CustomerList->height(), list + 50);
        EXPECT_EQ(screen->GroupBox_UserDefined->height(), user + 25);
        EXPECT_EQ(screen->GroupBox_Notes->height(), notes + 50);
        EXPECT_EQ(screen->GroupBox_Notes->y(),
                  screen->GroupBox_CustomerList->geometry().bottom() + 9);
        EXPECT_EQ(screen->GroupBox_UserNameDefined->y(),
                  screen->GroupBox_UserDefined->geometry().bottom() + 4);
        EXPECT_LE(screen->GroupBox_Notes->geometry().bottom(), screen->Bevel1->height());
    }
    // A second session opens at the height the first was left at, so the placement is kept from
    // one opening to the next.
    ScreenSession again;
    EXPECT_EQ(again.screen->height(), again.screen->minimumHeight() + 101);
}

// ---- a member added through the widgets, on each store -------------------------------------

class MemberScreenStores : public ::testing::TestWithParam<StoreKind> {};

TEST_P(MemberScreenStores, AMemberAddedThroughTheScreenIsThereAfterARestart) {
    PAVILO_SKIP_UNLESS_STORE(GetParam());
    // The test runs once for each store kind listed in the instantiation below, each time on a
    // fresh demonstration show.
    MemberStore store(GetParam(), MemberStoreContent::Demonstration);
    {
        ScreenSession s;
        TForm_Customer* screen = s.screen;
        s.click(pw::NavigateButton::Insert);
        // Insert puts focus in the business name edit first.
        EXPECT_EQ(QApplication::focusWidget(), screen->DBEdit_BusinessName);
        s.type(screen->DBEdit_BusinessName, "Quilt Corner");
        s.type(screen->DBEdit_LastName, "Ostrander");
        // The first address tab gets the street and Zeeland, and the third tab, index 2, gets
        // Grand Haven. The second tab is never typed into.
        s.type(child<pw::DBEdit>(screen, "DBEdit_AddressLine1"), "4 Elm Street");
        s.type(child<pw::DBEdit>(screen, "DBEdit_City"), "Zeeland");
        QTabBar* tabs = screen->TabControl_Address->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
        s.type(child<pw::DBEdit>(screen, "DBEdit_City"), "Grand Haven");
        pw::DBGrid* users = screen->wwDBGrid_CustomerUserFields;
        // Grid rows are found by their fieldid value rather than a fixed row number; column 1 is
        // the value column that is typed into.
        s.typeCell(users, s.rowOf(users, "fieldid", "Chapter"), 1, "Lakeshore");
        pw::DBGrid* names = screen->wwDBGrid_CustomerUserNameFields;
        s.typeCell(names, s.rowOf(names, "fieldid", "Spouse"), 1, "Ostrander");
        s.type(screen->wwDBRichEdit_Note, "Brings her own frames");
        s.click(pw::NavigateButton::Post);
        EXPECT_EQ(members().state(), pd::DataSetState::dsBrowse);
        // After the demonstration show's 40 members, the new member is stored under key 41.
        EXPECT_EQ(current("cstmr_key"), "41");
        s.close();
    }
    // The store is restarted so the checks below read what was written, not what the screen still
    // held.
    store.restart();
    ScreenSession s;
    ASSERT_TRUE(members().locate("cstmr_key", 41));
    EXPECT_EQ(s.screen->DBEdit_BusinessName->text(), "Quilt Corner");
    EXPECT_EQ(child<pw::DBEdit>(s.screen, "DBEdit_City")->text(), "Zeeland");
    EXPECT_TRUE(s.screen->wwDBRichEdit_Note->toPlainText().contains("Brings her own frames"));
    const auto addresses = store.storedRows("CUSTOMER_ADDRESS", "cstmr_key", 41);
    // Three address rows are stored although only two tabs were typed: ids 0 and 2 hold the cities
    // and id 1 holds a blank city.
    ASSERT_EQ(addresses.size(), 3);
    QMap<int, QString> cities;
    for (const QVariantMap& row : addresses)
        cities.insert(row.value("cstmr_address_id_key").toInt(),
                      row.value("cstmr_address_city").toString());
    EXPECT_EQ(cities, (QMap<int, QString>{{0, "Zeeland"}, {1, ""}, {2, "Grand Haven"}}));
    QMap<QString, QString> values;
    for (const QVariantMap& row : store.storedRows("CUSTOMER_USER", "cstmr_key", 41))
        values.insert(row.value("cstmr_user_id_key").toString(),
                      row.value("cstmr_user_value_key").toString());
    EXPECT_EQ(values.value("Chapter"), "Lakeshore");
    // All four user fields are stored for the new member, and only Chapter carries a value.
    EXPECT_EQ(values.size(), 4);
    QMap<QString, QString> spouses;
    for (const QVariantMap& row : store.storedRows("CUSTOMER_USER_NAME", "cstmr_key", 41))
        spouses.insert(row.value("cstmr_user_id_key").toString(),
                       row.value("cstmr_user_value_name_last").toString());
    // Both user name fields are stored: Guest stays blank and Spouse holds the typed name.
    EXPECT_EQ(spouses, (QMap<QString, QString>{{"Guest", ""}, {"Spouse", "Ostrander"}}));
    // The notes are stored as rich text.
    const auto stored = store.storedRows("CUSTOMER", "cstmr_key", 41);
    ASSERT_EQ(stored.size(), 1);
    // The note is kept as rich text, so the stored value begins with the RTF header.
    EXPECT_TRUE(stored.first().value("cstmr_blob").toString().startsWith("{\\rtf"));
}

// The same test runs on five store kinds, each named in the test name by storeKindName.
INSTANTIATE_TEST_SUITE_P(Stores, MemberScreenStores,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Firebird,
                                           StoreKind::Briefcase, StoreKind::MariaDb,
                                           StoreKind::FirebirdServer),
                         [](const auto& info) { return storeKindName(info.param); });

// ---- a disk that takes no more bytes ---------------------------------------------------------

// A new member posted while the store's file cannot grow (a file-size limit of 0 bytes as a
// full disk): the box says the post was not saved and names the disk's refusal, not what a
// rollback of the store said afterwards; the member stays in insert as typed, and once the
// disk takes writes again Post saves it once, in the same run.
struct FullDiskCase {
    StoreKind kind;
    const char* refusal; // the store's words for the disk's refusal
};

class MemberScreenFullDisk : public ::testing::TestWithParam<FullDiskCase> {};

TEST_P(MemberScreenFullDisk, ANewMemberIsNotSavedThenSavedOnceWhenThereIsRoom) {
    PAVILO_SKIP_UNLESS_STORE(GetParam().kind);
    MemberStore store(GetParam().kind, MemberStoreContent::Demonstration);
    {
        ScreenSession s;
        s.click(pw::NavigateButton::Insert);
        s.type(s.screen->DBEdit_LastName, "Quennell");
        s.type(child<pw::DBEdit>(s.screen, "DBEdit_City"), "Zeeland");
        QString failure;
        {
            // The size limit holds only inside this block. The first Post runs under it, and the
            // second Post below runs with writes allowed again.
            const ScopedFileSizeLimit full(1);
            failure = failureOf([&] { s.click(pw::NavigateButton::Post); });
        }
        // failureOf gives the text of what the post threw, or "(done)" when it threw nothing.
        EXPECT_TRUE(failure.startsWith("The post was not saved: ")) << failure.toStdString();
        EXPECT_TRUE(failure.contains(QLatin1String(GetParam().refusal))) << failure.toStdString();
        // The message must carry the disk's refusal, not the words of the rollback that follows
        // it.
        EXPECT_FALSE(failure.contains("cannot rollback")) << failure.toStdString();
        EXPECT_EQ(members().state(), pd::DataSetState::dsInsert);
        EXPECT_EQ(current("cstmr_last_name"), "Quennell");
        EXPECT_EQ(child<pw::DBEdit>(s.screen, "DBEdit_City")->text(), "Zeeland");

        EXPECT_EQ(failureOf([&] { s.click(pw::NavigateButton::Post); }), "(done)");
        EXPECT_EQ(members().state(), pd::DataSetState::dsBrowse);
    }
    // found counts the matching rows and key keeps the last match. When found is 1, key is the new
    // member's key for the address count.
    int found = 0;
    int key = 0;
    for (const QVariantMap& row : store.storedRows("CUSTOMER")) {
        if (row.value("cstmr_last_name").toString() == "Quennell") {
            ++found;
            key = row.value("cstmr_key").toInt();
        }
    }
    EXPECT_EQ(found, 1);
    EXPECT_EQ(store.storedRows("CUSTOMER_ADDRESS", "cstmr_key", key).size(), 3);
}

// Only file stores run here, each with the words it uses for a refused write.
INSTANTIATE_TEST_SUITE_P(Files, MemberScreenFullDisk,
                         ::testing::Values(FullDiskCase{StoreKind::Sqlite, "disk I/O error"},
                                           FullDiskCase{StoreKind::Firebird, "I/O error"}),
                         [](const auto& info) { return storeKindName(info.param.kind); });

// ---- the main window's member action -------------------------------------------------------

TEST_F(MemberScreen, TheMemberActionOpensTheScreenModallyAndReleasesIt) {
    // ScreenOpenerFor looks up the main window's action by name. An empty opener fails the test
    // before open is called.
    const ScreenOpener open = ScreenOpenerFor("Action_FormCustomer");
    ASSERT_TRUE(bool(open));
    bool seen = false;
    // open() does not return while the screen is modal, so the checks run from a zero-delay timer
    // that fires inside the modal loop. Escape then closes the screen and lets open return.
    QTimer::singleShot(0, [&] {
        auto* screen = qobject_cast<TForm_Customer*>(Form_Customer);
        // An ASSERT inside the lambda returns only from the lambda; seen then stays false, so the
        // EXPECT after open fails.
        ASSERT_NE(screen, nullptr);
        seen = screen->isModal() && screen->isVisible() && members().active();
        QTest::keyClick(screen, Qt::Key_Escape);
    });
    open();
    EXPECT_TRUE(seen);
    // Once open returns, the global is cleared and members is closed.
    EXPECT_EQ(Form_Customer, nullptr);
    EXPECT_FALSE(members().active());
    // Deferred deletes are delivered before ActiveScreenCode is read; the code is expected back at
    // 0 only after them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ActiveScreenCode, 0);
}

} // namespace
