// The vendor screen driven through its widgets, offscreen, opened by the main window's vendor
// action on each store: vendors added with their addresses and user fields, the one-name
// message, deletes with their refusal and question, sorting by title, the four searches and
// the close question; and, on the briefcase files, the screen's look and resize rule.
#include "common/FrameApplicationStatusBar.h"
#include "platform/dialogs/MessageDialogs.h"
#include "platform/widgets/DBEdit.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBRichEdit.h"
#include "platform/widgets/IncrementalSearch.h"
#include "program/ScreenCodes.h"
#include "records/MemberTestStore.h"
#include "records/vendor/DataModuleVendor.h"
#include "screens/ScreenDriving.h"
#include "screens/ScreenNavigator.h"
#include "screens/vendor/FormVendor.h"
#include "shell/MainFormScreens.h"
#include "support/TestSandbox.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

using namespace pavilo::test;
namespace pd = pavilo::data;
namespace pw = pavilo::widgets;
using pavilo::dialogs::Button;
using pavilo::dialogs::ScriptedAnswers;

namespace {

// Every check of the current vendor goes through this dataset, so each expectation depends on
// where the previous step left its cursor.
pd::ClientDataSet& vendors() {
    return DataModule_VENDOR->ClientDataSet_Vendor;
}

// Reads the named field of whatever record the dataset currently sits on, as a string, so
// searches, locate and post all change what it returns.
QString current(const char* field) {
    return vendors().fieldByName(QString::fromLatin1(field)).asString();
}

// Opens the vendor screen through the main window's action and runs the steps on it while
// it is shown modally; the steps end by closing it.
void onTheVendorScreen(const std::function<void(TForm_Vendor&)>& steps) {
    // The opener is looked up by the action's object name; if none is found the assertion returns
    // from this helper and no screen is opened.
    const ScreenOpener open = ScreenOpenerFor("Action_FormVendor");
    ASSERT_TRUE(bool(open));
    bool ran = false;
    // The zero-delay timer runs the steps only once an event loop is running, which is the modal
    // loop entered by open() below; called directly, they would run before the screen exists and
    // open() would then block. A failed assertion inside returns only from this lambda.
    QTimer::singleShot(0, [&] {
        auto* screen = qobject_cast<TForm_Vendor*>(Form_Vendor);
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(screen->isModal() && screen->isVisible());
        // Offscreen there is no window manager, so the screen is made active by hand for focus
        // checks and key clicks to reach it.
        QApplication::setActiveWindow(screen);
        ran = true;
        steps(*screen);
        // Steps that stop early leave the screen open; the scripted Ok answers the close question
        // so reject() ends the modal loop instead of hanging open().
        if (screen->isVisible()) {
            ScriptedAnswers discard;
            discard.answer(Button::Ok);
            screen->reject();
        }
    });
    open();
    // False here means the timer never found a running modal screen.
    EXPECT_TRUE(ran);
    EXPECT_EQ(Form_Vendor, nullptr);
    // Deferred deletions are flushed so that anything done when the screen is destroyed has
    // happened before the screen code is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ActiveScreenCode, 0);
}

// Runs the same steps once for each store kind, each time on fresh demonstration content that
// supplies the eight vendors the counts below rely on.
class VendorScreenStores : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        PAVILO_SKIP_UNLESS_STORE(GetParam());
        store = std::make_unique<MemberStore>(GetParam(), MemberStoreContent::Demonstration);
    }
    // Kept after the screen closes so that the saved rows can be read back from the store itself.
    std::unique_ptr<MemberStore> store;
};

TEST_P(VendorScreenStores, VendorsAreAddedRefusedDeletedSortedAndSearched) {
    onTheVendorScreen([&](TForm_Vendor& screen) {
        ScriptedAnswers answers;
        // Eight demonstration vendors; adding keys 9 and 10 and deleting 10 later leaves nine, as
        // checked at the end.
        EXPECT_EQ(screen.wwDBGrid_Vendor->model()->rowCount(), 8);
        EXPECT_EQ(child<QLabel>(&screen, "Panel_Status_MainText")->text(), "Vendor Information");

        // Titles: last name up, down, then first name keeps the direction.
        clickTitle(screen.wwDBGrid_Vendor, "vndr_last_name");
        // The index name encodes the direction: "X1" ascending, "X-1" descending, followed by the
        // field name.
        EXPECT_EQ(vendors().indexName(), "X1vndr_last_name");
        vendors().first();
        EXPECT_EQ(current("vndr_last_name"), "Alvarez");
        clickTitle(screen.wwDBGrid_Vendor, "vndr_last_name");
        EXPECT_EQ(vendors().indexName(), "X-1vndr_last_name");
        vendors().first();
        EXPECT_EQ(current("vndr_last_name"), "Ward");
        // A different title keeps the current direction, so "X-1" carries over from the second
        // last-name click.
        clickTitle(screen.wwDBGrid_Vendor, "vndr_first_name");
        EXPECT_EQ(vendors().indexName(), "X-1vndr_first_name");
        EXPECT_EQ(screen.wwDBGrid_Vendor->model()->rowCount(), 8);

        // The four searches, each clearing the others.
        typeInto(screen.wwIncrementalSearch_BusinessName, "dutch");
        // Each search moves the dataset to the first match of what was typed, so "dutch" lands on
        // this business and "war" on Ward.
        EXPECT_EQ(current("vndr_business_name"), "Dutch Country Quilt Shop");
        typeInto(screen.wwIncrementalSearch_VendorNameLast, "war");
        EXPECT_EQ(current("vndr_last_name"), "Ward");
        EXPECT_EQ(screen.wwIncrementalSearch_BusinessName->text(), "");
        typeInto(screen.wwIncrementalSearch_VendorNameFirst, "len");
        EXPECT_EQ(current("vndr_first_name"), "Lena");
        EXPECT_EQ(screen.wwIncrementalSearch_VendorNameLast->text(), "");
        // Leaves vendor 6 current, which the delete below relies on.
        typeInto(screen.wwIncrementalSearch_VendorId, "6");
        EXPECT_EQ(current("vndr_key"), "6");
        EXPECT_EQ(screen.wwIncrementalSearch_VendorNameFirst->text(), "");

        // A demonstration vendor has expenses: refused, with its key.
        clickNavigator(screen.DBNavigator1, pw::NavigateButton::Delete);
        // No answer is scripted here; the refusal only records its text, which includes the
        // current key, 6.
        EXPECT_EQ(answers.texts(), QStringList{"Vendor 6 cannot be deleted because \"Auction\" or "
                                               "\"Expense\" records are based on it."});
        EXPECT_TRUE(vendors().locate("vndr_key", 6));

        // Blank names are refused.
        clickNavigator(screen.DBNavigator1, pw::NavigateButton::Insert);
        // Inserting focuses Business Name, shows the first address tab and disables the id search
        // and the first lower button until the record is posted.
        EXPECT_EQ(QApplication::focusWidget(), screen.DBEdit_BusinessName);
        EXPECT_EQ(screen.TabControl_Address->currentIndex(), 0);
        EXPECT_FALSE(screen.wwIncrementalSearch_VendorId->isEnabled());
        EXPECT_FALSE(screen.BitBtn_Need_Define_1->isEnabled());
        // Only spaces still counts as blank.
        typeInto(screen.DBEdit_LastName, "   ");
        try {
            // Clicked directly instead of through clickNavigator so that the thrown exception
            // reaches this catch; the record stays in insert so it can be completed.
            screen.DBNavigator1->click(pw::NavigateButton::Post);
            ADD_FAILURE() << "a vendor without a name was posted";
        } catch (const pavilo::Exception& error) {
            EXPECT_EQ(error.message(),
                      "Together, Business Name, Last Name and First Name cannot be blank.");
        }
        EXPECT_EQ(vendors().state(), pd::DataSetState::dsInsert);

        // A vendor with only a shipping address.
        typeInto(screen.DBEdit_LastName, "Ostrander");
        // Tab 1 edits the address stored under key 1, as the saved address rows checked after
        // closing show.
        clickTab(screen.TabControl_Address->tabBar(), 1);
        typeInto(child<pw::DBEdit>(&screen, "DBEdit_City"), "Zeeland");
        pw::DBGrid* users = screen.wwDBGrid_VendorUserFields;
        // Finds the user-field row whose fieldid is "Booth No." and types into column 1, its
        // value.
        typeCell(users, rowOf(users, "fieldid", "Booth No."), 1, "D4");
        clickNavigator(screen.DBNavigator1, pw::NavigateButton::Post);
        EXPECT_EQ(vendors().state(), pd::DataSetState::dsBrowse);
        // The post assigns key 9; the next vendor gets 10.
        EXPECT_EQ(current("vndr_key"), "9");
        EXPECT_EQ(current("vndr_last_name"), "Ostrander");
        EXPECT_TRUE(screen.BitBtn_Need_Define_1->isEnabled());
        EXPECT_TRUE(screen.BitBtn_Need_Define_2->isEnabled());

        // A vendor without dependants goes after the question, with its rows.
        clickNavigator(screen.DBNavigator1, pw::NavigateButton::Insert);
        typeInto(screen.DBEdit_BusinessName, "Passing Trade");
        // A business name alone satisfies the blank-name rule.
        typeCell(users, rowOf(users, "fieldid", "Phone"), 1, "555-0100");
        clickNavigator(screen.DBNavigator1, pw::NavigateButton::Post);
        EXPECT_EQ(current("vndr_key"), "10");
        // Earlier texts and answers are dropped so only the delete question and its Ok remain.
        answers.clear();
        answers.answer(Button::Ok);
        clickNavigator(screen.DBNavigator1, pw::NavigateButton::Delete);
        EXPECT_EQ(answers.texts(), QStringList{"Delete Vendor?"});
        // The row is gone from the dataset and the grid; the stored address and user rows for key
        // 10 are checked after closing.
        EXPECT_FALSE(vendors().locate("vndr_key", 10));
        EXPECT_EQ(screen.wwDBGrid_Vendor->model()->rowCount(), 9);

        // The close question: Cancel keeps the edit, OK drops it and closes.
        ASSERT_TRUE(vendors().locate("vndr_key", 9));
        clickNavigator(screen.DBNavigator1, pw::NavigateButton::Edit);
        typeInto(screen.DBEdit_FirstName, "Ruth");
        answers.clear();
        answers.answer(Button::Cancel);
        // Escape asks the close question; Cancel leaves the screen open and the edit pending.
        QTest::keyClick(&screen, Qt::Key_Escape);
        EXPECT_EQ(answers.texts(),
                  QStringList{"Are you sure you want to close without posting data entry?"});
        EXPECT_TRUE(screen.isVisible());
        EXPECT_EQ(vendors().state(), pd::DataSetState::dsEdit);
        answers.answer(Button::Ok);
        // Ok to the same question discards the edit, so the stored first name stays empty.
        QTest::mouseClick(screen.BitBtn_Close, Qt::LeftButton);
        EXPECT_FALSE(screen.isVisible());
    });
    // Closing the screen deactivates the vendor dataset.
    EXPECT_FALSE(DataModule_VENDOR->ClientDataSet_Vendor.active());

    const auto kept = store->storedRows("VENDOR", "vndr_key", 9);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.first().value("vndr_first_name").toString(), "");
    QMap<int, QString> cities;
    for (const QVariantMap& row : store->storedRows("VENDOR_ADDRESS", "vndr_key", 9))
        cities.insert(row.value("vndr_address_id_key").toInt(),
                      row.value("vndr_address_city").toString());
    // Three address rows, keys 0 to 2, are stored for vendor 9 even though only one city was
    // typed.
    EXPECT_EQ(cities, (QMap<int, QString>{{0, ""}, {1, "Zeeland"}, {2, ""}}));
    QMap<QString, QString> values;
    for (const QVariantMap& row : store->storedRows("VENDOR_USER", "vndr_key", 9))
        values.insert(row.value("vndr_user_id_key").toString(),
                      row.value("vndr_user_value_key").toString());
    // One user row is stored per defined field, blanks included.
    EXPECT_EQ(values, (QMap<QString, QString>{{"Booth No.", "D4"}, {"E-mail", ""}, {"Phone", ""}}));
    for (const char* table : {"VENDOR", "VENDOR_ADDRESS", "VENDOR_USER"})
        EXPECT_TRUE(store->storedRows(table, "vndr_key", 10).isEmpty()) << table;
    EXPECT_EQ(store->storedRows("VENDOR").size(), 9);
}

// The name generator gives each instance a readable suffix from its store kind.
INSTANTIATE_TEST_SUITE_P(Stores, VendorScreenStores,
                         ::testing::Values(StoreKind::Briefcase, StoreKind::Sqlite,
                                           StoreKind::MariaDb),
                         [](const auto& info) { return storeKindName(info.param); });

// ---- the screen's look, on the briefcase files ---------------------------------------------

class VendorScreen : public ::testing::Test {
protected:
    // Built per test, so each look check starts from the same briefcase content.
    MemberStore store{StoreKind::Briefcase, MemberStoreContent::Demonstration};
};

TEST_F(VendorScreen, OpensWithItsControlsNamedBoundAndLaidOut) {
    onTheVendorScreen([](TForm_Vendor& screen) {
        EXPECT_EQ(ActiveScreenCode, ScreenCodeVendor);
        EXPECT_EQ(screen.windowTitle(), "Vendor");
        // The help context is read as a dynamic property of the screen.
        EXPECT_EQ(screen.property("HelpContext").toInt(), 1120);
        pw::DBGrid* grid = screen.wwDBGrid_Vendor;
        EXPECT_EQ(grid->model()->columnCount(), 4);
        QStringList titles;
        for (int c = 0; c < 4; ++c)
            titles << grid->model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_EQ(titles, (QStringList{"Vendor Id", "Business Name", "Last Name", "First Name"}));
        // The edits show the record the dataset sits on when the screen opens.
        EXPECT_EQ(screen.DBEdit_BusinessName->text(), "Shoreline Tent & Event Rentals");
        EXPECT_EQ(child<pw::DBEdit>(&screen, "DBEdit_City")->text(), "Grand Haven");
        EXPECT_EQ(screen.wwDBGrid_VendorUserFields->model()->rowCount(), 3);
        EXPECT_TRUE(screen.wwDBRichEdit_Note->toPlainText().contains("Delivers the day before"));
        EXPECT_EQ(screen.BitBtn_Need_Define_1->text(), "&Expense");
        EXPECT_EQ(screen.BitBtn_Need_Define_2->text(), "&Auction Item");
        EXPECT_TRUE(screen.BitBtn_Need_Define_2->isVisible());
        EXPECT_TRUE(screen.BitBtn_Need_Define_2->isEnabled());
        EXPECT_EQ(screen.wwIncrementalSearch_VendorNameLast->toolTip(),
                  "Vendor Last Name Lookup - type here to search");
        // The store names its fields in lower case: no title shows a sort image at first.
        EXPECT_EQ(vendors().indexName(), "X1VNDR_KEY");
        // The searches stand under their columns.
        EXPECT_EQ(screen.wwIncrementalSearch_BusinessName->x(),
                  grid->x() + grid->horizontalHeader()->sectionSize(0) + 2);
        const QList<QWidget*> boxes{screen.GroupBox_VendorList, screen.TabControl_Address,
                                    screen.GroupBox_UserDefined, screen.GroupBox_Notes};
        // Each box must lie inside the bevel's contents rectangle, and no two boxes may overlap.
        const QRect inside = screen.Bevel1->contentsRect();
        for (int i = 0; i < boxes.size(); ++i) {
            EXPECT_TRUE(inside.contains(boxes[i]->geometry()))
                << boxes[i]->objectName().toStdString();
            for (int j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(boxes[i]->geometry().intersects(boxes[j]->geometry()));
        }
        // Taller by 100 pixels: each of the three boxes 50 taller; the width is fixed.
        const int list = screen.GroupBox_VendorList->height();
        const int user = screen.GroupBox_UserDefined->height();
        const int notes = screen.GroupBox_Notes->height();
        // Asks for 40 more pixels of width; the screen keeps its width of 782.
        screen.resize(screen.width() + 40, screen.minimumHeight() + 100);
        QApplication::processEvents();
        EXPECT_EQ(screen.width(), 782);
        EXPECT_EQ(screen.GroupBox_VendorList->height(), list + 50);
        EXPECT_EQ(screen.GroupBox_UserDefined->height(), user + 50);
        EXPECT_EQ(screen.GroupBox_Notes->height(), notes + 50);
        // QRect::bottom is y plus height minus one, so with the list at y 20 and 200 tall, bottom
        // is 219 and the notes start at 228.
        EXPECT_EQ(screen.GroupBox_Notes->y(), screen.GroupBox_VendorList->geometry().bottom() + 9);
        // The screenshot goes to the folder named by the environment variable, otherwise to the
        // test sandbox.
        const QString folder = qEnvironmentVariableIsSet("PAVILO_SCREENSHOT_DIR")
                                   ? qEnvironmentVariable("PAVILO_SCREENSHOT_DIR")
                                   : sandboxPath();
        // The grab renders the offscreen screen, and the save must succeed.
        EXPECT_TRUE(screen.grab().save(folder + "/vendor-screen.png"));
    });
}

} // namespace
