// The preferences screen driven through its widgets, offscreen: opened by the main window's
// action; the tree with its pages and page-less nodes; a show set up through the pages
// (sessions, packages, the business record, its user fields, a definition) that is there
// after a restart; the pending-edit warning and close question; the session delete texts;
// the business page's options and picture; a damaged file of a page's table; the pop-up
// tools.
#include "app/FrameClassRegistrations.h"
#include "calculator/CalcSettings.h"
#include "calculator/ui/CalculatorRegistration.h"
#include "common/CommonPopupDisplay.h"
#include "common/FrameApplicationStatusBar.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dialogs/MessageDialogs.h"
#include "platform/widgets/DBEdit.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBRadioGroup.h"
#include "platform/widgets/DBRichEdit.h"
#include "program/ProgramFolders.h"
#include "program/ScreenCodes.h"
#include "records/MemberTestStore.h"
#include "records/StepFailure.h"
#include "records/applicationfields/DataModuleApplicationFields.h"
#include "records/business/DataModuleBusiness.h"
#include "records/business/DataModuleBusinessUser.h"
#include "records/session/DataModuleSession.h"
#include "records/session/DataModuleSessionPackage.h"
#include "screens/DesktopLocale.h"
#include "screens/FiguresShownWhole.h"
#include "screens/MoneyEntry.h"
#include "screens/PopupTools.h"
#include "screens/ScreenFit.h"
#include "screens/ScreenNavigator.h"
#include "screens/preferences/FormPreferences.h"
#include "screens/preferences/FrameControlBusiness.h"
#include "screens/preferences/FrameControlSessionPackage.h"
#include "screens/preferences/PreferenceGridPages.h"
#include "shell/MainFormScreens.h"
#include "trace/DataModuleDebug.h"
#include "trace/ZrvDebugBox.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>
#include <gtest/gtest.h>

using namespace pavilo::test;
namespace pd = pavilo::data;
namespace pw = pavilo::widgets;
using pavilo::dialogs::Button;
using pavilo::dialogs::ScriptedAnswers;

namespace {

// Returns the SHA-256 of the file's whole content, or an empty array when the file cannot be
// opened. Two missing files therefore give equal digests, so a comparison only proves a file
// unchanged when it existed both times.
QByteArray fileDigest(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Joins ProgramDataPath, "cds", the table name and ".xml" with no separator added, so
// ProgramDataPath must already end in its separator. For "SESSION" the result is ProgramDataPath
// followed by cdsSESSION.xml.
QString briefcaseFile(const QString& table) {
    return ProgramDataPath + QStringLiteral("cds") + table + QStringLiteral(".xml");
}

// The screen as the main window shows it (created, then stored in its global, then shown).
class ScreenSession {
public:
    // processEvents flushes the events queued by show, so the tree, the first page and their
    // layout exist before any test step reads or clicks them.
    ScreenSession() {
        screen = new TForm_Preferences();
        Form_Preferences = screen;
        screen->show();
        QApplication::processEvents();
    }
    // Runs only when a test left the screen open. The close question that reject may raise over a
    // pending edit is answered Ok by the scripted answers, so teardown never waits on a dialog.
    // The answers object lives until close returns.
    ~ScreenSession() {
        if (screen) {
            ScriptedAnswers discard;
            discard.answer(Button::Ok);
            close();
        }
    }
    // After reject runs the screen's own close path, the screen is deleted and both the global and
    // the pointer are cleared, so the destructor does nothing afterwards. A test that deletes the
    // screen itself must clear the same two pointers.
    void close() {
        screen->reject();
        delete screen;
        Form_Preferences = nullptr;
        screen = nullptr;
    }
    // FindNode looks the node up by its parent's caption and its own text, with an empty parent
    // for top-level nodes. Making it current is what drives the page change, and processEvents
    // lets that change finish. The ASSERT returns only from this helper, so callers that go on to
    // use the page check page() for null.
    void choose(const QString& parent, const QString& text) {
        QTreeWidgetItem* node = screen->FindNode(parent, text);
        ASSERT_NE(node, nullptr) << text.toStdString();
        screen->fcTreeView1->setCurrentItem(node);
        QApplication::processEvents();
    }
    // Gives null when no page is shown or the shown page is of another class, which is why every
    // caller asserts on the result.
    template <typename TPage> TPage* page() const {
        return dynamic_cast<TPage*>(screen->CurrentFrame());
    }
    // The session packages page, standing on the summer retreat's packages.
    TFrame_ControlSessionPackage* summerRetreatPackages() {
        // Makes the screen the active window before choosing the node, so the focus that later
        // typing relies on lands inside this screen.
        QApplication::setActiveWindow(screen);
        choose("Control", "Session Package");
        // The package grid shows the packages of the current session, so moving the session
        // dataset selects which packages appear. EXPECT rather than ASSERT lets the page pointer
        // still be returned when the move fails.
        EXPECT_TRUE(
            DataModule_SESSION->ClientDataSet().locate("ssn_session", "Summer Retreat 2024"));
        // Lets the package grid refill after the session moved, before callers look for rows in
        // it.
        QApplication::processEvents();
        return page<TFrame_ControlSessionPackage>();
    }
    // Refuses to press a hidden or disabled button and reports the button's number. A test
    // therefore cannot pass by pressing something the screen has turned off. The press itself then
    // goes through the navigator.
    void click(pw::NavigateButton which) {
        QToolButton* b = screen->DBNavigator1->button(which);
        ASSERT_TRUE(b->isVisible() && b->isEnabled()) << int(which);
        screen->DBNavigator1->click(which);
        QApplication::processEvents();
    }
    // Types a value into a cell of a grid and leaves the cell with Enter.
    void typeCell(pw::DBGrid* grid, int row, const QString& fieldName, const QString& text) {
        // A negative column means the grid has no column for the field. The cell is clicked at its
        // centre to make it current. F2 opens its editor, Ctrl+A selects the old text so the typed
        // text replaces it, and Return leaves the cell. Leaving the cell is where a refused value
        // is raised.
        const int column = grid->columnOfField(fieldName);
        ASSERT_GE(column, 0) << fieldName.toStdString();
        const QRect cell = grid->visualRect(grid->model()->index(row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QApplication::processEvents();
        // Keys are sent to whatever widget holds the focus, which is the cell's editor once the
        // click and F2 have opened it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        // The focus widget is looked up again for each character, so later characters follow the
        // focus if it moves while the text is typed.
        for (const QChar c : text)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
    }
    // Unlike typeCell, nothing leaves the box, so the dataset stays in edit until a Post, a Cancel
    // or another action ends it. Ctrl+A makes the text replace what the box held.
    void type(QWidget* widget, const QString& text) {
        widget->setFocus();
        QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(widget, text);
    }

    // Null after close. Tests that delete the screen by hand set this back to null so the
    // destructor skips its own close.
    TForm_Preferences* screen = nullptr;
};

// Runs every test against one store kind. SetUp skips a kind that is not available here and
// registers the frame classes before any screen is made. It then builds a store with the
// demonstration content. The tests rely on that content's rows: the Summer Retreat 2024 session,
// package key 9 and the Paddle No. values.
class Preferences : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        PAVILO_SKIP_UNLESS_STORE(GetParam());
        RegisterFrameClasses();
        store = std::make_unique<MemberStore>(GetParam(), MemberStoreContent::Demonstration);
    }
    std::unique_ptr<MemberStore> store;
};

// The same setup, instantiated at the end only with the briefcase store, for tests that touch
// briefcase files or need only one store.
class PreferencesOnFiles : public Preferences {};

// ---- opening, tree and pages ----------------------------------------------------------------

TEST_P(Preferences, TheMainWindowsActionClearsTheTraceAndShowsTheScreenModally) {
    // A line written before the action, so the test can show that opening the screen leaves none
    // of the earlier trace behind.
    DataModule_Debug->zrvDebugBox1->Write("an earlier line");
    // An empty opener means the main window has no action of that name; the assertion stops the
    // test before it could be called.
    const ScreenOpener open = ScreenOpenerFor("Action_FormPreferences");
    ASSERT_TRUE(bool(open));
    bool seen = false;
    QStringList earlier;
    // The opener shows the screen modally and open() returns only after it closes, so the checks
    // run from a zero-delay timer that fires inside the modal loop. Results are copied into locals
    // because an ASSERT inside the lambda returns only from the lambda. The Escape key ends the
    // loop.
    QTimer::singleShot(0, [&] {
        auto* screen = qobject_cast<TForm_Preferences*>(Form_Preferences);
        ASSERT_NE(screen, nullptr);
        earlier = DataModule_Debug->zrvDebugBox1->Lines().filter("an earlier line");
        seen = screen->isModal() && screen->isVisible() &&
               ActiveScreenCode == ScreenCodePreferences && screen->windowTitle() == "Preferences";
        EXPECT_EQ(screen->width(), 796);
        EXPECT_EQ(screen->TFrame_ApplicationStatusBar1->Panel_Status_MainText->text(),
                  "Preferences Information");
        QTest::keyClick(screen, Qt::Key_Escape);
    });
    // Blocks here until the Escape sent from the timer closes the screen.
    open();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(earlier.isEmpty());
    // After the close the global is cleared and the active screen code is back to 0, the value
    // that means no screen.
    EXPECT_EQ(Form_Preferences, nullptr);
    EXPECT_EQ(ActiveScreenCode, 0);
}

TEST_P(Preferences, EachNodeShowsItsPageWithItsDataAndHeading) {
    ScreenSession s;
    // One row per node that has a page. The page's frame must carry the page name with "1"
    // appended as its object name, and the heading is the node text after two spaces.
    struct Case {
        QString parent;
        QString text;
        QString page;
        // Empty for Control pages, which open no field definitions; filled for every User Defined
        // page.
        QString section; // of the field definitions opened
    };
    const QList<Case> cases{
        {"User Defined", "Business", "Frame_UserBusiness", "UserBusiness"},
        {"User Defined", "Member", "Frame_UserCustomer", "UserCustomer"},
        {"User Defined", "Member Name", "Frame_UserCustomerName", "UserCustomerName"},
        {"User Defined", "Member Register", "Frame_UserCustomerRegister", "UserCustomerRegister"},
        {"User Defined", "Member Bid", "Frame_UserCustomerBid", "UserCustomerBid"},
        {"User Defined", "Vendor", "Frame_UserVendor", "UserVendor"},
        {"User Defined", "Vendor Expense", "Frame_UserVendorExpense", "UserVendorExpense"},
        {"User Defined", "Vendor Item", "Frame_UserVendorItem", "UserVendorItem"},
        {"Control", "Business", "Frame_ControlBusiness", ""},
        {"Control", "Session", "Frame_ControlSession", ""},
        {"Control", "Session Package", "Frame_ControlSessionPackage", ""},
    };
    for (const Case& c : cases) {
        s.choose(c.parent, c.text);
        SCOPED_TRACE(c.page.toStdString());
        EXPECT_EQ(s.screen->Panel_Heading->text(), "  " + c.text);
        EXPECT_EQ(s.screen->CurrentPageName(), c.page);
        ASSERT_NE(s.screen->CurrentFrame(), nullptr);
        EXPECT_EQ(s.screen->CurrentFrame()->objectName(), c.page + "1");
        EXPECT_TRUE(s.screen->CurrentFrame()->isVisible());
        EXPECT_TRUE(s.screen->DBNavigator1->isVisible());
        // User Defined pages open the application fields table on the node's section and show a
        // grid page whose group box title names the screen the fields serve.
        if (!c.section.isEmpty()) {
            EXPECT_EQ(DataModule_APPLICATIONFIELDS->CurrentSection(), c.section);
            EXPECT_TRUE(DataModule_APPLICATIONFIELDS->ClientDataSet().active());
            auto* grid = s.page<TFrame_PreferenceGridPage>();
            ASSERT_NE(grid, nullptr);
            // Fails only when the UserCustomer section is empty. Other sections may hold no rows
            // in the demonstration content and still pass.
            EXPECT_FALSE(DataModule_APPLICATIONFIELDS->ClientDataSet().isEmpty() &&
                         c.section == "UserCustomer");
            // For example, "UserBusiness" gives Business. "UserCustomerBid" starts with
            // "UserCustomer" and gives Member. "UserVendorItem" matches neither test and gives
            // Vendor.
            const QString expectedCaption = c.section == "UserBusiness"            ? "Business"
                                            : c.section.startsWith("UserCustomer") ? "Member"
                                                                                   : "Vendor";
            EXPECT_EQ(grid->GroupBox1->title(), "   Enter user defined fields to be seen in the " +
                                                    expectedCaption + " screen   ");
        }
    }
    // Each page's tables went with it.
    s.choose("Control", "Session");
    // After moving to the session page, the tables opened for earlier pages are closed and only
    // the session table is active.
    EXPECT_FALSE(DataModule_SESSIONPACKAGE->ClientDataSet().active());
    EXPECT_FALSE(DataModule_APPLICATIONFIELDS->ClientDataSet().active());
    EXPECT_TRUE(DataModule_SESSION->ClientDataSet().active());
}

// At the screen's default size the session page shows its columns without scrolling across,
// Start and Finish whole (the session's name gives way), and every caption of the screen
// is whole on it.
TEST_P(PreferencesOnFiles, TheSessionPageShowsStartAndFinishWhole) {
    ScreenSession s;
    s.choose("Control", "Session");
    auto* page = s.page<TFrame_ControlSession>();
    ASSERT_NE(page, nullptr);
    QApplication::processEvents();
    pw::DBGrid* grid = page->wwDBGrid_Framed;
    // A header no longer than the viewport means the columns fit without a horizontal scroll bar.
    // The grid's right edge must also stay inside its group box.
    EXPECT_LE(grid->horizontalHeader()->length(), grid->viewport()->width());
    EXPECT_LE(grid->geometry().right(), page->GroupBox1->contentsRect().right());
    for (const char* field : {"ssn_date_start", "ssn_date_finish"}) {
        const int column = grid->columnOfField(field);
        ASSERT_GE(column, 0) << field;
        int widestText = 0;
        // The widest text of the column is found over every row with the grid's own font. The
        // column must be at least 4 pixels wider than that text and no narrower than its header's
        // size hint, so neither a date nor the caption is cut.
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            widestText =
                std::max(widestText, grid->fontMetrics().horizontalAdvance(
                                         grid->model()->index(row, column).data().toString()));
        EXPECT_GE(grid->columnWidth(column), widestText + 4) << field;
        EXPECT_GE(grid->columnWidth(column), grid->horizontalHeader()->sectionSizeHint(column))
            << field;
    }
    // Checks every caption on the whole screen, not only those of the session page.
    ExpectCaptionsWhole(*s.screen);
}

// Each page-less node is reached from the session page, so there is always a page to free.
TEST_P(Preferences, NodesWithoutAPageFreeTheCurrentPageAndHideTheNavigator) {
    ScreenSession s;
    // An empty parent stands for a top-level node. The two group nodes are themselves among the
    // page-less nodes.
    const QList<std::pair<QString, QString>> nodes{{"User Defined", "Mount Entry"},
                                                   {"User Defined", "Mount Score"},
                                                   {"Control", "Competition Category"},
                                                   {"Control", "Competition Division"},
                                                   {"Control", "Competition Species"},
                                                   {"", "Appearance"},
                                                   {"", "User Defined"},
                                                   {"", "Control"}};
    // After each move the session frame must be gone, not merely hidden: findChild by its object
    // name finds nothing. The session table must be closed too.
    for (const auto& [parent, text] : nodes) {
        s.choose("Control", "Session");
        ASSERT_NE(s.screen->CurrentFrame(), nullptr);
        s.choose(parent, text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(s.screen->Panel_Heading->text(), "  " + text);
        EXPECT_EQ(s.screen->CurrentFrame(), nullptr);
        EXPECT_EQ(s.screen->findChild<QWidget*>("Frame_ControlSession1"), nullptr);
        EXPECT_FALSE(s.screen->DBNavigator1->isVisible());
        EXPECT_FALSE(DataModule_SESSION->ClientDataSet().active());
    }
}

// ---- a show set up through the pages ------------------------------------------------------------

TEST_P(Preferences, ASessionPackagesBusinessAndADefinitionEnteredAreThereAfterARestart) {
    {
        // The screen lives inside this block, so it is closed and its tables written before the
        // store restarts.
        ScreenSession s;
        // A session on the session page.
        s.choose("Control", "Session");
        auto* sessionsPage = s.page<TFrame_ControlSession>();
        ASSERT_NE(sessionsPage, nullptr);
        s.click(pw::NavigateButton::Insert);
        pw::DBGrid* grid = sessionsPage->wwDBGrid_Framed;
        // Insert leaves the new row current, so the current index gives the row to type into.
        const int row = grid->currentIndex().row();
        s.typeCell(grid, row, "ssn_session", "Winter Market");
        // The start date is set straight on the field. Only the name goes through the grid's
        // editor.
        DataModule_SESSION->ClientDataSet()
            .fieldByName("ssn_date_start")
            .setAsDate(QDate(2026, 1, 9));
        s.click(pw::NavigateButton::Post);
        // 4 is the key the store gives the next session after the demonstration sessions. The
        // package checks after the restart look the packages up by it.
        EXPECT_EQ(DataModule_SESSION->ClientDataSet().fieldByName("ssn_key").asInteger(), 4);
        // On the briefcase store a post alone writes no file, so the new session must not be
        // stored yet. A server store holds the post at once, so the check is skipped there.
        if (!store->serverWork())
            EXPECT_TRUE(store->storedRows("SESSION", "ssn_session", "Winter Market").isEmpty())
                << "the briefcase file is written when the table closes";

        // Two packages of it on the package page.
        s.choose("Control", "Session Package");
        auto* packagePage = s.page<TFrame_ControlSessionPackage>();
        ASSERT_NE(packagePage, nullptr);
        // The new packages belong to whichever session is current, so Winter Market is located
        // first.
        ASSERT_TRUE(DataModule_SESSION->ClientDataSet().locate("ssn_session", "Winter Market"));
        // Each price is typed as text, so it goes through the cell's own conversion, just as a
        // person's entry would.
        for (const auto& [name, price] : {std::pair<QString, QString>{"Stall", "25.00"},
                                          std::pair<QString, QString>{"Corner Stall", "35.50"}}) {
            s.click(pw::NavigateButton::Insert);
            const int packageRow = packagePage->wwDBGrid_Framed->currentIndex().row();
            s.typeCell(packagePage->wwDBGrid_Framed, packageRow, "ssnp_description", name);
            s.typeCell(packagePage->wwDBGrid_Framed, packageRow, "ssnp_price", price);
            s.click(pw::NavigateButton::Post);
        }
        EXPECT_EQ(DataModule_SESSIONPACKAGE->ClientDataSet().recordCount(), 2);

        // The business record, one of its user fields, on the business page.
        s.choose("Control", "Business");
        auto* businessPage = s.page<TFrame_ControlBusiness>();
        ASSERT_NE(businessPage, nullptr);
        // Typing into the name box puts the business record in edit. That edit is posted only
        // after the user field below is typed, so one Post carries both.
        s.type(businessPage->DBEdit_BusinessName, "Harbor Market Association");
        EXPECT_EQ(DataModule_BUSINESS->ClientDataSet().state(), pd::DataSetState::dsEdit);
        pw::DBGrid* userGrid = businessPage->wwDBGrid_BusinessUser;
        // Looks for the row whose first column reads Phone. If the text appeared twice, the last
        // match would win.
        int phoneRow = -1;
        for (int r = 0; r < userGrid->model()->rowCount(); ++r)
            if (userGrid->model()->index(r, 0).data().toString() == "Phone")
                phoneRow = r;
        ASSERT_GE(phoneRow, 0);
        // The value goes into the fieldvalue column of the user-field grid. The restart check
        // finds it in BUSINESS_USER under the Phone id.
        s.typeCell(userGrid, phoneRow, "fieldvalue", "616-555-9000");
        s.click(pw::NavigateButton::Post);
        EXPECT_EQ(DataModule_BUSINESS->ClientDataSet().state(), pd::DataSetState::dsBrowse);

        // A definition renamed on the vendor page.
        s.choose("User Defined", "Vendor");
        auto* vendorPage = s.page<TFrame_UserVendor>();
        ASSERT_NE(vendorPage, nullptr);
        ASSERT_GT(vendorPage->wwDBGrid_Framed->model()->rowCount(), 0);
        // The old name is checked below to differ from the new one. Otherwise the stored Booth
        // Size row after the restart would not prove that the rename happened.
        const QString oldName = vendorPage->wwDBGrid_Framed->model()->index(0, 0).data().toString();
        s.typeCell(vendorPage->wwDBGrid_Framed, 0, "application_field_key", "Booth Size");
        // Posts only when the typing left the table in edit.
        if (DataModule_APPLICATIONFIELDS->ClientDataSet().state() != pd::DataSetState::dsBrowse)
            s.click(pw::NavigateButton::Post);
        EXPECT_NE(oldName, "Booth Size");
        s.close();
    }
    // The checks that follow read the store as reopened, so they see what the screen wrote rather
    // than the datasets in memory.
    store->restart();
    EXPECT_EQ(store->storedRows("SESSION", "ssn_session", "Winter Market").size(), 1);
    // Both packages are found by the new session's key. Their names are sorted because the order
    // of stored rows is not fixed.
    const auto stalls = store->storedRows("SESSION_PACKAGE", "ssn_key", 4);
    ASSERT_EQ(stalls.size(), 2);
    QStringList names;
    for (const QVariantMap& row : stalls)
        names << row.value("ssnp_description").toString();
    names.sort();
    EXPECT_EQ(names, (QStringList{"Corner Stall", "Stall"}));
    EXPECT_EQ(store->storedRows("BUSINESS").first().value("business_name").toString(),
              "Harbor Market Association");
    EXPECT_EQ(store->storedRows("BUSINESS_USER", "business_user_id_key", "Phone")
                  .first()
                  .value("business_user_value")
                  .toString(),
              "616-555-9000");
    EXPECT_EQ(store->storedRows("APPLICATION_FIELDS", "application_field_key", "Booth Size").size(),
              1);
}

// Prices a registration line's price cell would not take, typed into a package's price cell
// (a line that chooses the package takes its price): each is refused once, naming the caption,
// the price keeps its value, and after the close the store reads whole with the package as it
// was.
TEST_P(Preferences, APriceNoLineWouldTakeIsRefusedOnceAndNothingChanges) {
    // The whole stored row of package 9 before the screen opens. After the restart it must be
    // equal field for field.
    const auto before = store->storedRows("SESSION_PACKAGE", "ssnp_key", 9);
    ASSERT_EQ(before.size(), 1);
    {
        ScreenSession s;
        s.choose("Control", "Session Package");
        auto* packagePage = s.page<TFrame_ControlSessionPackage>();
        ASSERT_NE(packagePage, nullptr);
        ASSERT_TRUE(
            DataModule_SESSION->ClientDataSet().locate("ssn_session", "Summer Retreat 2024"));
        QApplication::processEvents();
        pw::DBGrid* grid = packagePage->wwDBGrid_Framed;
        pd::ClientDataSet& packages = DataModule_SESSIONPACKAGE->ClientDataSet();
        // The row is found by its description, not by position, because the grid's order can
        // differ between stores.
        const int descriptions = grid->columnOfField("ssnp_description");
        int row = -1;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            if (grid->model()->index(r, descriptions).data().toString() == "Lodge Room Upgrade")
                row = r;
        ASSERT_GE(row, 0);
        // Each case pairs a typed text with the only message it may raise. For example, 0.125 has
        // three decimals where two are allowed, and 10000000 is above 9,999,999.99.
        const struct {
            const char* typed;
            const char* said;
        } cases[] = {
            {"999999999999999999",
             "'999999999999999999' is not a valid currency value for field 'Price'"},
            // The group separator stands only before a group of three digits.
            {"12,50abc", "'12,50abc' is not a valid value for Price: \",\" stands only before a "
                         "group of three digits of the whole part, as in 1,234,567.50. Price "
                         "keeps its earlier value."},
            // No more decimals than the column shows.
            {"0.0000001",
             "'0.0000001' is not a valid value for field 'Price'. At most 2 decimals are allowed"},
            {"0.125",
             "'0.125' is not a valid value for field 'Price'. At most 2 decimals are allowed"},
            {"100000000000", "'100000000000' is not a valid value for field 'Price'. The allowed "
                             "range is 0 to 9,999,999.99"},
            {"10000000", "'10000000' is not a valid value for field 'Price'. The allowed range "
                         "is 0 to 9,999,999.99"},
            {"-5", "'-5' is not a valid value for field 'Price'. The allowed range is 0 to "
                   "9,999,999.99"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed);
            QStringList said;
            // Round 0 types the text and round 1 posts if the table is still in edit. Every
            // message either round raises is collected, so a refusal raised again at Post would
            // give a second message and fail the single-message expectation.
            for (int round = 0; round < 2; ++round) {
                try {
                    if (round == 0)
                        s.typeCell(grid, row, "ssnp_price", QString::fromLatin1(c.typed));
                    QApplication::processEvents();
                    if (round == 1 && packages.state() != pd::DataSetState::dsBrowse)
                        s.click(pw::NavigateButton::Post);
                } catch (const pavilo::Exception& error) {
                    said << error.message();
                }
            }
            EXPECT_EQ(said, QStringList{QString::fromLatin1(c.said)});
            EXPECT_EQ(packages.fieldByName("ssnp_description").asString(), "Lodge Room Upgrade");
            // After every refused entry the package still holds its demonstration price of 62.5.
            EXPECT_EQ(packages.fieldByName("ssnp_price").asCurrency(),
                      *pavilo::Currency::fromString("62.5"));
        }
        s.close();
    }
    store->restart();
    // Compares the whole stored row, so no field of the package changed, not only its price.
    EXPECT_EQ(store->storedRows("SESSION_PACKAGE", "ssnp_key", 9), before);
}

// Each amount typed or pasted into a package's price, left with Tab: what the cell shows is
// what the store holds after the post, and the cell said why, naming its column, whenever it
// did not take what was typed. The price has no mask: it takes what a line's price cell takes,
// with no more decimals than it shows.
TEST_P(Preferences, WhatThePriceCellShowsIsWhatIsStoredAndEveryRefusalIsSaid) {
    ScreenSession s;
    auto* packagePage = s.summerRetreatPackages();
    ASSERT_NE(packagePage, nullptr);
    pd::ClientDataSet& packages = DataModule_SESSIONPACKAGE->ClientDataSet();
    const QString package = QStringLiteral("Lodge Room Upgrade");
    // One target only: the price column of the package grid, in the row whose description is the
    // package.
    const QList<MoneyTarget> price = {{MoneyBox::UnmaskedSmall,
                                       "ssnp_price",
                                       nullptr,
                                       {},
                                       packagePage->wwDBGrid_Framed,
                                       "ssnp_description",
                                       package,
                                       "ssnp_price"}};
    // Presses Post only when the table is in edit. The assertion then stops the entry at once if
    // the post was refused and the table stayed in edit.
    const auto post = [&] {
        if (packages.state() != pd::DataSetState::dsBrowse)
            s.click(pw::NavigateButton::Post);
        ASSERT_EQ(packages.state(), pd::DataSetState::dsBrowse);
    };
    // A server holds the post at once; the briefcase files are written when the page closes,
    // so there the package as posted is read.
    const auto stored = [&](const MoneyTarget&) {
        if (!store->serverWork()) {
            EXPECT_TRUE(packages.locate("ssnp_description", package));
            return storedDecimal(packages.fieldByName("ssnp_price").value());
        }
        return storedDecimal(
            store->storedRows("SESSION_PACKAGE", "ssnp_key", 9).value(0).value("ssnp_price"));
    };
    // The status bar's main text panel is handed to the helper along with the post and read steps.
    expectEveryEntryStoredAsShown(
        price, s.screen->TFrame_ApplicationStatusBar1->Panel_Status_MainText, {}, post, stored);
}

// The business's sales tax percent takes what the registration's sales tax percent box takes:
// from 0 to 999.999, with three decimals. Anything else is refused once where it is typed,
// naming the box, the record keeping its value; what is taken is stored.
TEST_P(Preferences, TheSalesTaxPercentTakesAPercentAndNothingElse) {
    ScreenSession s;
    // Active first, so the focus enterIntoBox gives the sales tax box is real focus for its keys.
    QApplication::setActiveWindow(s.screen);
    s.choose("Control", "Business");
    auto* page = s.page<TFrame_ControlBusiness>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->DBEdit_SalesTax->isEnabled());
    pd::ClientDataSet& business = DataModule_BUSINESS->ClientDataSet();
    const QString range = QStringLiteral("The allowed range is 0 to 999.999");
    // kept is what the record holds after each post. Every refused entry keeps 999.999, the value
    // of the first case, and the last case leaves 6.125, which is what must be stored after the
    // close. 7.1255 is refused for its fourth decimal.
    const struct {
        const char* typed;
        const char* kept;
        QString said;
    } cases[] = {
        {"999.999", "999.999", {}},
        {"-0.01", "999.999", "'-0.01' is not a valid value for field 'Sales Tax'. " + range},
        {"1000", "999.999", "'1000' is not a valid value for field 'Sales Tax'. " + range},
        {"99999999999.99", "999.999",
         "'99999999999.99' is not a valid value for field 'Sales Tax'. " + range},
        {"7.1255", "999.999",
         "'7.1255' is not a valid value for field 'Sales Tax'. At most 3 decimals are allowed"},
        {"6.125", "6.125", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The messages raised while the text was entered come back in said. An empty expected text
        // means none may be raised.
        const Entered entered = enterIntoBox(page->DBEdit_SalesTax, nullptr, {c.typed, false});
        EXPECT_EQ(entered.said, c.said.isEmpty() ? QStringList() : QStringList{c.said});
        if (business.state() != pd::DataSetState::dsBrowse)
            s.click(pw::NavigateButton::Post);
        ASSERT_EQ(business.state(), pd::DataSetState::dsBrowse);
        EXPECT_EQ(storedDecimal(business.fieldByName("business_sales_tax").value()),
                  QString::fromLatin1(c.kept));
    }
    s.close();
    // Read after the close, so it shows the last accepted entry reached the store.
    EXPECT_EQ(storedDecimal(store->storedRows("BUSINESS").first().value("business_sales_tax")),
              "6.125");
}

// The largest price a package takes shows whole in its cell on each desktop; at either end of
// what the stores keep, whole or its beginning followed by "…".
TEST_P(PreferencesOnFiles, ThePackagePriceShowsWhole) {
    // For each desktop, DesktopLocale sets that locale for the iteration, and a fresh screen
    // formats its grid under it.
    for (const char* name : FigureDesktops) {
        SCOPED_TRACE(name);
        const DesktopLocale desktop{QLocale(QString::fromLatin1(name))};
        ScreenSession s;
        auto* packagePage = s.summerRetreatPackages();
        ASSERT_NE(packagePage, nullptr);
        pd::ClientDataSet& packages = DataModule_SESSIONPACKAGE->ClientDataSet();
        ASSERT_TRUE(packages.locate("ssnp_description", "Lodge Room Upgrade"));
        // Edit lets the price be set in memory. The cancel at the end of each pass leaves the
        // stored package untouched.
        packages.edit();
        // 9999999.99 is the top of the range named by the refusal messages, and it must show
        // whole.
        packages.fieldByName("ssnp_price").setAsString("9999999.99");
        expectCellShowsWhole(*packagePage->wwDBGrid_Framed, "ssnp_price", asShown("9999999.99"));
        // Each end value the stores keep is paired with its expected text. These may be cut, but
        // then only to their beginning followed by an ellipsis.
        for (const auto& [price, shown] : MoneyEnds) {
            packages.fieldByName("ssnp_price").setAsCurrency(price);
            expectCellShowsWholeOrItsBeginning(*packagePage->wwDBGrid_Framed, "ssnp_price",
                                               asShown(shown));
        }
        packages.cancel();
    }
}

// ---- pending edits ------------------------------------------------------------------------------

TEST_P(Preferences, APendingEditBlocksEveryNodeChangeUntilPostedOrCancelled) {
    ScreenSession s;
    s.choose("Control", "Session");
    // Puts the current session into edit. Inside the next block every node change must be refused.
    s.click(pw::NavigateButton::Edit);
    {
        ScriptedAnswers answers;
        s.choose("Control", "Business");
        s.choose("", "Appearance");
        // Two identical messages, one per attempted change. Neither change took effect: the tree
        // still stands on Session and its page is still shown.
        EXPECT_EQ(answers.texts(),
                  (QStringList{"Please Post or Cancel edit before continuing...",
                               "Please Post or Cancel edit before continuing..."}));
        EXPECT_EQ(s.screen->CurrentPageName(), "Frame_ControlSession");
        EXPECT_EQ(s.screen->fcTreeView1->currentItem()->text(0), "Session");
        EXPECT_NE(s.screen->CurrentFrame(), nullptr);
    }
    // Cancel ends the edit, after which the same change goes through.
    s.click(pw::NavigateButton::Cancel);
    s.choose("Control", "Business");
    EXPECT_EQ(s.screen->CurrentPageName(), "Frame_ControlBusiness");
}

TEST_P(Preferences, ClosingWithAPendingEditAsksAndOkClosesWithoutPosting) {
    ScreenSession s;
    s.choose("Control", "Session");
    // The name as it was before the unposted change. After the close it must still be stored
    // exactly once.
    const QString before =
        DataModule_SESSION->ClientDataSet().fieldByName("ssn_session").asString();
    s.click(pw::NavigateButton::Edit);
    DataModule_SESSION->ClientDataSet().fieldByName("ssn_session").setAsString("Not posted");
    {
        ScriptedAnswers answers;
        // Answering Cancel to the close question keeps the screen open with its edit.
        answers.answer(Button::Cancel);
        s.screen->reject();
        EXPECT_EQ(answers.texts(),
                  (QStringList{"Are you sure you want to close without posting data entry?"}));
        EXPECT_TRUE(s.screen->isVisible());
    }
    {
        ScriptedAnswers answers;
        answers.answer(Button::Ok);
        // Ok closes without posting. The screen is deleted and the globals cleared here, just as
        // ScreenSession::close does, so the destructor has nothing left to do.
        s.screen->reject();
        EXPECT_EQ(answers.texts().size(), 1);
        EXPECT_FALSE(s.screen->isVisible());
        delete s.screen;
        s.screen = nullptr;
        Form_Preferences = nullptr;
    }
    EXPECT_TRUE(store->storedRows("SESSION", "ssn_session", "Not posted").isEmpty());
    EXPECT_EQ(store->storedRows("SESSION", "ssn_session", before).size(), 1);
}

// ---- sessions and packages on their pages
// --------------------------------------------------------

TEST_P(Preferences, DeletingASessionAsksTheNavigatorsQuestionThenTheSessionsBothWays) {
    ScreenSession s;
    s.choose("Control", "Session");
    s.click(pw::NavigateButton::Insert);
    // Set straight on the field. Only the delete questions are under test here.
    DataModule_SESSION->ClientDataSet().fieldByName("ssn_session").setAsString("Short Lived");
    s.click(pw::NavigateButton::Post);
    ASSERT_EQ(DataModule_SESSION->ClientDataSet().fieldByName("ssn_session").asString(),
              "Short Lived");
    {
        ScriptedAnswers answers;
        // Ok answers the navigator's question and Cancel answers the session's own question, so
        // the record remains.
        answers.answer(Button::Ok).answer(Button::Cancel);
        s.click(pw::NavigateButton::Delete);
        EXPECT_EQ(answers.texts(), (QStringList{"Delete record?", "Delete Session Short Lived?"}));
        EXPECT_TRUE(DataModule_SESSION->ClientDataSet().locate("ssn_session", "Short Lived"));
    }
    {
        ScriptedAnswers answers;
        // Ok to both questions, and the record is gone.
        answers.answer(Button::Ok).answer(Button::Ok);
        s.click(pw::NavigateButton::Delete);
        EXPECT_EQ(answers.texts(), (QStringList{"Delete record?", "Delete Session Short Lived?"}));
        EXPECT_FALSE(DataModule_SESSION->ClientDataSet().locate("ssn_session", "Short Lived"));
    }
    // A session with packages, from the package page's own session grid: the page keeps its
    // packages (the check leaves the table open).
    s.choose("Control", "Session Package");
    const int packages = DataModule_SESSIONPACKAGE->ClientDataSet().recordCount();
    ASSERT_GT(packages, 0);
    {
        ScriptedAnswers answers;
        try {
            // The delete is called on the dataset itself, as the package page's own session grid
            // would call it. The refusal arrives as an Abort, which is swallowed so that its
            // single message can be checked.
            DataModule_SESSION->ClientDataSet().deleteRecord();
        } catch (const pd::Abort&) {
        }
        EXPECT_EQ(answers.texts(), (QStringList{"Session cannot be deleted because there is a "
                                                "Session Package record based on it."}));
    }
    // The refused delete left the package table open, with every package still in it.
    EXPECT_TRUE(DataModule_SESSIONPACKAGE->ClientDataSet().active());
    EXPECT_EQ(DataModule_SESSIONPACKAGE->ClientDataSet().recordCount(), packages);
}

// The session of the records: its packages deleted on the package page, the session page's
// Delete is refused naming the kinds of record that name it, and a name typed over it is
// refused at Post, the row staying in edit until cancelled. After the close every record
// names a stored session.
TEST_P(Preferences, ASessionThatRecordsNameIsNeitherDeletedNorRenamed) {
    const QString summer = QStringLiteral("Summer Retreat 2024");
    {
        ScreenSession s;
        s.choose("Control", "Session Package");
        ASSERT_TRUE(DataModule_SESSION->ClientDataSet().locate("ssn_session", summer));
        ASSERT_GT(DataModule_SESSIONPACKAGE->ClientDataSet().recordCount(), 0);
        // Deletes one package per pass until none are left. Each delete must ask only the
        // navigator's question.
        while (DataModule_SESSIONPACKAGE->ClientDataSet().recordCount() > 0) {
            ScriptedAnswers answers;
            answers.answer(Button::Ok);
            s.click(pw::NavigateButton::Delete);
            ASSERT_EQ(answers.texts(), QStringList{"Delete record?"});
        }
        s.choose("Control", "Session");
        auto* page = s.page<TFrame_ControlSession>();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(DataModule_SESSION->ClientDataSet().locate("ssn_session", summer));
        {
            ScriptedAnswers answers;
            // The second Ok answers the refusal box, which lists the four kinds of records that
            // name the session.
            answers.answer(Button::Ok).answer(Button::Ok);
            s.click(pw::NavigateButton::Delete);
            EXPECT_EQ(answers.texts(),
                      (QStringList{"Delete record?",
                                   "Session Summer Retreat 2024 cannot be deleted because "
                                   "\"Registration\", \"Auction Bid\", \"Auction Item\" and "
                                   "\"Expense\" records are based on it."}));
        }
        {
            ScriptedAnswers answers;
            answers.answer(Button::Ok);
            // A new name is typed over the current session. The refusal comes at Post with one
            // message, and the row stays in edit until Cancel restores it.
            s.typeCell(page->wwDBGrid_Framed, page->wwDBGrid_Framed->currentIndex().row(),
                       "ssn_session", "Summer Retreat X");
            if (DataModule_SESSION->ClientDataSet().state() != pd::DataSetState::dsBrowse)
                s.click(pw::NavigateButton::Post);
            EXPECT_EQ(answers.texts(),
                      QStringList{"Cannot change Session because records have already been "
                                  "written to the database based on the previous values."});
            EXPECT_EQ(DataModule_SESSION->ClientDataSet().state(), pd::DataSetState::dsEdit);
            s.click(pw::NavigateButton::Cancel);
        }
        EXPECT_EQ(DataModule_SESSION->ClientDataSet().fieldByName("ssn_session").asString(),
                  summer);
        s.close();
    }
    store->restart();
    QStringList sessions;
    for (const QVariantMap& row : store->storedRows("SESSION"))
        sessions << row.value("ssn_session").toString();
    EXPECT_TRUE(sessions.contains(summer));
    // Each table that names a session, with its field. Every stored row's session must be among
    // the stored sessions.
    const std::pair<const char*, const char*> users[] = {{"CUSTOMER_ORDER", "cstmr_ord_session"},
                                                         {"CUSTOMER_AUCTION", "cstmr_actn_session"},
                                                         {"VENDOR_AUCTION", "vndr_actn_session"},
                                                         {"VENDOR_EXPENSE", "vndr_exp_session"}};
    for (const auto& [table, field] : users) {
        for (const QVariantMap& row : store->storedRows(table))
            EXPECT_TRUE(sessions.contains(row.value(field).toString())) << table;
    }
}

// A user field deleted on its page: the navigator's question, then how many values go with
// it; a field renamed on its page takes its values along.
TEST_P(Preferences, AUserFieldsValuesFollowItsDeleteAndItsRename) {
    // Counts the Paddle No. values that are not blank. The delete question must name exactly this
    // count, and the demonstration content must hold more than one.
    int paddles = 0;
    for (const QVariantMap& row :
         store->storedRows("CUSTOMER_AUCTION_USER", "cstmr_actn_user_id_key", "Paddle No."))
        paddles += row.value("cstmr_actn_user_value_key").toString().trimmed().isEmpty() ? 0 : 1;
    ASSERT_GT(paddles, 1);
    {
        ScreenSession s;
        s.choose("User Defined", "Member Bid");
        ASSERT_TRUE(DataModule_APPLICATIONFIELDS->ClientDataSet().locate("application_field_key",
                                                                         "Paddle No."));
        ScriptedAnswers answers;
        // Ok to the navigator's question, then Ok to the question naming the count.
        answers.answer(Button::Ok).answer(Button::Ok);
        s.click(pw::NavigateButton::Delete);
        EXPECT_EQ(answers.texts(),
                  (QStringList{"Delete record?",
                               QStringLiteral("Delete Field \"Paddle No.\" and the %1 values "
                                              "stored under it?")
                                   .arg(paddles)}));

        s.choose("User Defined", "Member Register");
        auto* page = s.page<TFrame_UserCustomerRegister>();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(DataModule_APPLICATIONFIELDS->ClientDataSet().locate("application_field_key",
                                                                         "Dietary Needs"));
        // No answers are scripted, so any message shown during the rename is recorded and fails
        // the check below.
        ScriptedAnswers none;
        s.typeCell(page->wwDBGrid_Framed, page->wwDBGrid_Framed->currentIndex().row(),
                   "application_field_key", "Diet X");
        if (DataModule_APPLICATIONFIELDS->ClientDataSet().state() != pd::DataSetState::dsBrowse)
            s.click(pw::NavigateButton::Post);
        EXPECT_TRUE(none.texts().isEmpty()) << none.texts().join('|').toStdString();
        s.close();
    }
    store->restart();
    EXPECT_TRUE(store->storedRows("CUSTOMER_AUCTION_USER", "cstmr_actn_user_id_key", "Paddle No.")
                    .isEmpty());
    QMap<QString, QString> fourteen;
    // Order 14's user values are keyed by field id. A QMap keeps its keys sorted, so the list
    // compares alphabetically. The renamed field must still carry the value stored under its old
    // name.
    for (const QVariantMap& row : store->storedRows("CUSTOMER_ORDER_USER", "cstmr_ord_key", 14))
        fourteen.insert(row.value("cstmr_ord_user_id_key").toString(),
                        row.value("cstmr_ord_user_value_key").toString());
    EXPECT_EQ(fourteen.keys(), (QStringList{"Diet X", "Referred By"}));
    EXPECT_EQ(fourteen.value("Diet X"), "Vegetarian");
}

// A name typed in other case beside one that is there is refused on its page with the
// repeated-key box, and the row stays as typed.
TEST_P(Preferences, ANameInOtherCaseBesideOneThereIsRefusedOnItsPage) {
    // Reads every stored session name, both before the screen and after the restart, to show that
    // nothing was added.
    const auto storedSessions = [&] {
        QStringList names;
        for (const QVariantMap& row : store->storedRows("SESSION"))
            names << row.value("ssn_session").toString();
        return names;
    };
    const QStringList sessionsBefore = storedSessions();
    {
        ScreenSession s;
        s.choose("Control", "Session");
        auto* sessionPage = s.page<TFrame_ControlSession>();
        ASSERT_NE(sessionPage, nullptr);
        s.click(pw::NavigateButton::Insert);
        {
            s.typeCell(sessionPage->wwDBGrid_Framed,
                       sessionPage->wwDBGrid_Framed->currentIndex().row(), "ssn_session",
                       "summer retreat 2024");
            // failureOf gives the message of the failure raised by the Post. The lower-case name
            // beside Summer Retreat 2024 is refused, and the row stays in insert as typed.
            EXPECT_EQ(failureOf([&] { s.click(pw::NavigateButton::Post); }),
                      "A Session of summer retreat 2024 already exists");
            EXPECT_EQ(DataModule_SESSION->ClientDataSet().state(), pd::DataSetState::dsInsert);
            s.click(pw::NavigateButton::Cancel);
        }
        s.choose("User Defined", "Member Register");
        auto* fieldPage = s.page<TFrame_UserCustomerRegister>();
        ASSERT_NE(fieldPage, nullptr);
        s.click(pw::NavigateButton::Insert);
        {
            s.typeCell(fieldPage->wwDBGrid_Framed, fieldPage->wwDBGrid_Framed->currentIndex().row(),
                       "application_field_key", "DIETARY NEEDS");
            // The same rule for a field definition: an upper-case key beside Dietary Needs is
            // refused with the repeated-key text.
            EXPECT_EQ(failureOf([&] { s.click(pw::NavigateButton::Post); }),
                      "This record is already present.  Enter a different field.");
            EXPECT_EQ(DataModule_APPLICATIONFIELDS->ClientDataSet().state(),
                      pd::DataSetState::dsInsert);
            s.click(pw::NavigateButton::Cancel);
        }
        s.close();
    }
    store->restart();
    EXPECT_EQ(storedSessions(), sessionsBefore);
    // No upper-case definition reached the store.
    EXPECT_TRUE(store
                    ->storedRows("APPLICATION_FIELDS", "application_field_key",
                                 QStringLiteral("DIETARY NEEDS"))
                    .isEmpty());
}

TEST_P(PreferencesOnFiles, WithoutSessionsThePackagePageIsReadOnly) {
    // Both briefcase files are removed before the new store is built from empty content.
    QFile::remove(briefcaseFile("SESSION_PACKAGE"));
    QFile::remove(briefcaseFile("SESSION"));
    // Empty tables of the same layout.
    store.reset();
    store = std::make_unique<MemberStore>(GetParam(), MemberStoreContent::Empty);
    ScreenSession s;
    s.choose("Control", "Session Package");
    auto* page = s.page<TFrame_ControlSessionPackage>();
    ASSERT_NE(page, nullptr);
    // With no sessions, the navigator is disabled and both grids of the package page are
    // read-only.
    EXPECT_FALSE(s.screen->DBNavigator1->isEnabled());
    EXPECT_TRUE(page->wwDBGrid_Session->isReadOnly());
    EXPECT_TRUE(page->wwDBGrid_Framed->isReadOnly());
    // Another page enables the navigator again.
    s.choose("Control", "Session");
    EXPECT_TRUE(s.screen->DBNavigator1->isEnabled());
}

// ---- the business page
// ---------------------------------------------------------------------------

TEST_P(Preferences, TheOptionGroupsEnableTheirBoxes) {
    ScreenSession s;
    s.choose("Control", "Business");
    auto* page = s.page<TFrame_ControlBusiness>();
    ASSERT_NE(page, nullptr);
    // As stored: "Use this information" and "STATE".
    EXPECT_EQ(page->wwRadioGroup_PrintoutOptions->itemIndex(), 0);
    EXPECT_FALSE(page->DBEdit_LetterHeadGraphic->isEnabled());
    EXPECT_TRUE(page->DBEdit_SalesTax->isEnabled());
    struct Case {
        pw::DBRadioGroup* group;
        int item;
        QWidget* box;
        bool enabled;
    };
    // The cases run in order, each starting from the state the previous click left. Printout item
    // 1 enables the letterhead box and items 2 and 0 disable it. Sales tax item 0 disables its box
    // and items 2 and 1 enable it. The last two clicks bring back the starting options, so the
    // stored values match what was there before.
    const QList<Case> cases{
        {page->wwRadioGroup_PrintoutOptions, 1, page->DBEdit_LetterHeadGraphic, true},
        {page->wwRadioGroup_PrintoutOptions, 2, page->DBEdit_LetterHeadGraphic, false},
        {page->wwRadioGroup_PrintoutOptions, 0, page->DBEdit_LetterHeadGraphic, false},
        {page->wwRadioGroup_SalesTaxOptions, 0, page->DBEdit_SalesTax, false},
        {page->wwRadioGroup_SalesTaxOptions, 2, page->DBEdit_SalesTax, true},
        {page->wwRadioGroup_SalesTaxOptions, 1, page->DBEdit_SalesTax, true},
    };
    for (const Case& c : cases) {
        c.group->button(c.item)->click();
        EXPECT_EQ(c.box->isEnabled(), c.enabled) << c.group->objectName().toStdString() << c.item;
    }
    // The browse button follows the letterhead box, so both are disabled at the end.
    EXPECT_EQ(page->BitBtn_BrowseFileName->isEnabled(),
              page->DBEdit_LetterHeadGraphic->isEnabled());
    s.click(pw::NavigateButton::Post);
    s.close();
    const QVariantMap stored = store->storedRows("BUSINESS").first();
    EXPECT_EQ(stored.value("business_option_printout").toString(), "Use this information");
    EXPECT_EQ(stored.value("business_option_sales_tax").toString(), "STATE");
}

TEST_P(Preferences, ThePictureDialogStoresAnotherFileAndTheSameOneChangesNothing) {
    // A small file holding only the GIF signature gives the scripted file dialog a real file to
    // return.
    const QString picture = ProgramDataPath + "letterhead.gif";
    {
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("GIF89a");
    }
    ScreenSession s;
    s.choose("Control", "Business");
    auto* page = s.page<TFrame_ControlBusiness>();
    ASSERT_NE(page, nullptr);
    // Item 1 enables the letterhead box and its browse button. The post before choosing a file
    // means only the file choice can put the record in edit.
    page->wwRadioGroup_PrintoutOptions->button(1)->click();
    s.click(pw::NavigateButton::Post);
    {
        ScriptedAnswers answers;
        // answerFile scripts the answer of the next file dialog. fileRequests records each
        // dialog's caption, filters and directory.
        answers.answerFile(picture);
        QTest::mouseClick(page->BitBtn_BrowseFileName, Qt::LeftButton);
        ASSERT_EQ(answers.fileRequests().size(), 1u);
        EXPECT_EQ(answers.fileRequests().front().caption, "Letterhead Graphics File");
        EXPECT_EQ(answers.fileRequests().front().filters.first(),
                  "All (*.gif *.jpg *.jpeg *.bmp *.emf *.wmf)");
        // The first filter lists every picture kind, and the dialog offers 7 filters in all.
        EXPECT_EQ(answers.fileRequests().front().filters.size(), 7);
        // A file different from the stored one puts the record in edit and shows its path in the
        // box.
        EXPECT_EQ(DataModule_BUSINESS->ClientDataSet().state(), pd::DataSetState::dsEdit);
        EXPECT_EQ(page->DBEdit_LetterHeadGraphic->text(), picture);
    }
    s.click(pw::NavigateButton::Post);
    {
        ScriptedAnswers answers;
        answers.answerFile(picture);
        QTest::mouseClick(page->BitBtn_BrowseFileName, Qt::LeftButton);
        // The second time, with the same file stored, the dialog opens in ProgramDataPath without
        // its trailing separator. The record stays in browse because nothing changed.
        EXPECT_EQ(answers.fileRequests().front().directory, ProgramDataPath.chopped(1));
        EXPECT_EQ(DataModule_BUSINESS->ClientDataSet().state(), pd::DataSetState::dsBrowse);
    }
    s.close();
    // Read after the close, so the chosen path reached the store.
    EXPECT_EQ(store->storedRows("BUSINESS").first().value("business_graphic_filename").toString(),
              picture);
}

TEST_P(Preferences, ACancelledBusinessEditRestoresItsUserFields) {
    ScreenSession s;
    s.choose("Control", "Business");
    auto* page = s.page<TFrame_ControlBusiness>();
    ASSERT_NE(page, nullptr);
    // The in-memory copy of the user fields, edited directly. Cancel on the navigator must bring
    // back both the business name and the Tax Id value the copy held before.
    pd::MemTable& copy = DataModule_BUSINESSUSER->kbmMemTable_BusinessUserProxy;
    ASSERT_TRUE(copy.locate("fieldid", "Tax Id"));
    copy.edit();
    copy.fieldByName("fieldvalue").setAsString("typed, not kept");
    s.type(page->DBEdit_BusinessName, "Typed Name");
    s.click(pw::NavigateButton::Cancel);
    EXPECT_EQ(page->DBEdit_BusinessName->text(), "Lakeshore Quilters Guild");
    ASSERT_TRUE(copy.locate("fieldid", "Tax Id"));
    EXPECT_EQ(copy.fieldByName("fieldvalue").asString(), "38-5550142");
}

// ---- bad input
// -----------------------------------------------------------------------------------

TEST_P(PreferencesOnFiles, ADamagedFileOfAPagesTableIsNamedAndLeftAsItIs) {
    // Each case names a table, with the node whose page opens it.
    for (const auto& [table, parent, node] :
         {std::tuple<QString, QString, QString>{"APPLICATION_FIELDS", "User Defined", "Member"},
          std::tuple<QString, QString, QString>{"SESSION", "Control", "Session"}}) {
        const QString path = briefcaseFile(table);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Truncated XML, so the table's file cannot be read when the page opens.
            file.write("<?xml version=\"1.0\"?><DATAPACKET><METADATA><FIELDS><FIELD");
        }
        // Taken after the damage, so the later comparison shows the screen did not rewrite or
        // repair the file.
        const QByteArray digest = fileDigest(path);
        ScreenSession s;
        ScriptedAnswers answers;
        s.choose(parent, node);
        SCOPED_TRACE(table.toStdString());
        // Exactly one error message, naming the file's path. No page is shown and the navigator
        // stays hidden.
        ASSERT_EQ(answers.messages().size(), 1u);
        EXPECT_EQ(answers.messages().front().kind, pavilo::dialogs::Kind::Error);
        EXPECT_TRUE(answers.messages().front().text.contains(path))
            << answers.messages().front().text.toStdString();
        EXPECT_EQ(s.screen->CurrentFrame(), nullptr);
        EXPECT_FALSE(s.screen->DBNavigator1->isVisible());
        s.close();
        EXPECT_EQ(fileDigest(path), digest);
    }
}

// ---- the pop-up tools
// ----------------------------------------------------------------------------

TEST_P(PreferencesOnFiles, ThePopupItemsOpenTheToolsRegisteredForThem) {
    ScreenSession s;
    // The pop-up offers three items in this order, each enabled.
    EXPECT_EQ(s.screen->PopupMenu1->objectName(), "PopupMenu1");
    QStringList texts;
    for (QAction* action : s.screen->PopupMenu1->actions()) {
        texts << action->text();
        EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
    }
    EXPECT_EQ(texts, (QStringList{"Note Pad...", "Calculator...", "Calendar..."}));

    // A stand-in note pad: opened by the item and released after it closed.
    QDialog* shown = nullptr;
    QDialog* global = nullptr;
    // The factory's dialog rejects itself from a timer once its loop runs, recording that it was
    // shown. The second function records the value given for the global, which must be null once
    // the pad has closed. The registration is cleared at the end so later tests do not get this
    // pad.
    CommonPopupDisplay::RegisterNotePad(
        [&] {
            auto* pad = new QDialog();
            QTimer::singleShot(0, pad, [&, pad] {
                shown = pad;
                pad->reject();
            });
            return pad;
        },
        [&](QDialog* screen) { global = screen; });
    s.screen->NotePad1->trigger();
    EXPECT_NE(shown, nullptr);
    EXPECT_EQ(global, nullptr) << "released after it closed";
    CommonPopupDisplay::RegisterNotePad({}, {});
}

// The real note pad, calendar and calculator, registered as the program registers them at
// start, are offered by the pop-up and open from its items: the two screens modally (each
// closed with its Close button, its global emptied after), the calculator as a window.
TEST_P(PreferencesOnFiles, ThePopupItemsOpenTheNotePadTheCalendarAndTheCalculator) {
    // RegisteredPopupTools registers the real tools for the test's scope. The lambda handed to
    // expectPopupToolsOpen checks that the screen code is this screen's again.
    RegisteredPopupTools tools;
    ScreenSession s;
    // The screen traces its note pad under no label of its own.
    expectPopupToolsOpen(
        s.screen->NotePad1, s.screen->Calculator1, s.screen->Calendar1, QString(),
        [] { EXPECT_EQ(ActiveScreenCode, ScreenCodePreferences) << "the screen code restored"; });
    s.close();
}

// The calculator opened from the pop-up of the screen as the main window shows it (modally)
// works beside it with real window events: 7 + 8 = clicked reads 15, keys typed after the
// calculator is brought forward reach it, and the business record under the screen is
// neither changed nor put into edit. The screen stays open meanwhile.
TEST_P(PreferencesOnFiles, TheCalculatorTakesClicksAndKeysBesideTheModalScreen) {
    // Created first, so any dialog raised during the whole test is answered. The calculator's
    // settings file is taken from the program configuration folder.
    ScriptedAnswers answers;
    RegisterTapeCalculator({}, [] { return CalcIniFileNameIn(ProgramConfigurationPath); });
    const ScreenOpener open = ScreenOpenerFor("Action_FormPreferences");
    ASSERT_TRUE(bool(open));
    QString businessBefore, businessAfter, clicked, typed;
    bool screenStayedOpen = false;
    pd::DataSetState businessState = pd::DataSetState::dsInactive;
    // Runs inside the modal loop that open() starts, as in the first test.
    QTimer::singleShot(0, [&] {
        auto* screen = qobject_cast<TForm_Preferences*>(Form_Preferences);
        ASSERT_NE(screen, nullptr);
        screen->fcTreeView1->setCurrentItem(screen->FindNode("Control", "Business"));
        QApplication::processEvents();
        auto* businessPage = dynamic_cast<TFrame_ControlBusiness*>(screen->CurrentFrame());
        ASSERT_NE(businessPage, nullptr);
        businessPage->DBEdit_BusinessName->setFocus();
        businessBefore = businessPage->DBEdit_BusinessName->text();

        screen->Calculator1->trigger();
        QWidget* calculator = openCalculatorWindow();
        ASSERT_NE(calculator, nullptr);
        QWindow* calculatorWindow = calculator->windowHandle();
        ASSERT_NE(calculatorWindow, nullptr);
        auto display = [calculator] {
            return calculator->findChild<QLabel*>("lblDisp")->text().trimmed();
        };
        // Through the window system, where a blocked window gets nothing.
        for (const char* name : {"btnDig07", "btnBpAdd", "btnDig08", "btnEqual"}) {
            auto* button = calculator->findChild<QToolButton*>(name);
            ASSERT_NE(button, nullptr) << name;
            QTest::mouseClick(calculatorWindow, Qt::LeftButton, {},
                              button->mapTo(calculator, button->rect().center()));
        }
        clicked = display();

        // The click brings the calculator forward; the keys go where the focus is.
        calculator->activateWindow();
        // Waits up to 2000 ms for the calculator's window to take the focus. The keys are then
        // sent to whichever window holds the focus, which must not be null.
        QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == calculatorWindow; }, 2000);
        QWindow* focused = QGuiApplication::focusWindow();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, Qt::Key_Escape);
        // "9+6=" as typed on the main keyboard, the plus with Shift.
        for (const auto& [key, modifiers] :
             {std::pair<char, Qt::KeyboardModifiers>{'9', Qt::NoModifier},
              {'+', Qt::ShiftModifier},
              {'6', Qt::NoModifier},
              {'=', Qt::NoModifier}})
            QTest::keyClick(focused, key, modifiers);
        typed = display();

        businessAfter = businessPage->DBEdit_BusinessName->text();
        businessState = DataModule_BUSINESS->ClientDataSet().state();
        screenStayedOpen = screen->isVisible() && Form_Preferences == screen;
        // The calculator is released before the screen is rejected. Its registration is cleared
        // after open() returns, so later tests start without it.
        CommonPopupDisplay::ReleaseCalculator();
        screen->reject();
    });
    open();
    CommonPopupDisplay::RegisterCalculator({});
    // Both ways must reach the calculator: 7 plus 8 by clicks and 9 plus 6 by keys each give 15.
    EXPECT_EQ(clicked, "15");
    EXPECT_EQ(typed, "15");
    // The name box had the focus before the calculator opened; it must hold the same text, and the
    // business record must still be in browse.
    EXPECT_EQ(businessAfter, businessBefore);
    EXPECT_EQ(businessState, pd::DataSetState::dsBrowse);
    EXPECT_TRUE(screenStayedOpen);
    EXPECT_EQ(Form_Preferences, nullptr);
}

// Pictures of each kind of page on the demonstration show, for a person to look at; taken
// only when PAVILO_SCREENSHOT_DIR names a folder.
TEST_P(PreferencesOnFiles, PicturesOfEachKindOfPage) {
    // An empty or unset variable skips the test, so no pictures are taken in ordinary runs.
    const QString folder = qEnvironmentVariable("PAVILO_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "PAVILO_SCREENSHOT_DIR is not set";
    ScreenSession s;
    // 796 is the width the first test expects when the main window opens the screen.
    s.screen->resize(796, 586);
    const QList<std::tuple<QString, QString, QString>> pages{
        {"User Defined", "Member", "user-fields"},
        {"Control", "Business", "business"},
        {"Control", "Session", "sessions"},
        {"Control", "Session Package", "session-packages"},
        {"", "Appearance", "no-page"}};
    for (const auto& [parent, node, name] : pages) {
        s.choose(parent, node);
        QApplication::processEvents();
        // Each picture is saved under the folder as preferences- followed by the page's short name
        // and .png.
        EXPECT_TRUE(s.screen->grab().save(folder + "/preferences-" + name + ".png"));
    }
}

// The demonstration tests run once per store, on both the briefcase store and SQLite, each run
// named by storeKindName.
INSTANTIATE_TEST_SUITE_P(Stores, Preferences,
                         ::testing::Values(StoreKind::Briefcase, StoreKind::Sqlite),
                         [](const auto& info) { return storeKindName(info.param); });
INSTANTIATE_TEST_SUITE_P(Stores, PreferencesOnFiles, ::testing::Values(StoreKind::Briefcase),
                         [](const auto& info) { return storeKindName(info.param); });

} // namespace
