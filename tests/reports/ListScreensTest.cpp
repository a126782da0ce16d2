// The registration list and count list screens on the demonstration show, on briefcase files
// and SQLite: printed to PDF and read back with pdftotext against the stored lines, the count
// screen's description list and its messages, and the clean-up after every run.
#include "ListTestText.h"
#include "common/FrameApplicationStatusBar.h"
#include "platform/core/Currency.h"
#include "platform/core/DateText.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dialogs/MessageDialogs.h"
#include "platform/report/OutputSystem.h"
#include "platform/report/PageModel.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBLookupCombo.h"
#include "platform/widgets/DBNavigator.h"
#include "program/ScreenCodes.h"
#include "records/MemberTestStore.h"
#include "records/business/DataModuleBusiness.h"
#include "records/customer/DataModuleCustomer.h"
#include "records/registration/DataModuleCustomerOrder.h"
#include "records/registration/DataModuleCustomerOrderDetail.h"
#include "records/session/DataModuleSessionPackage.h"
#include "reports/ReportModuleApplication.h"
#include "reports/ScreenStatusBar.h"
#include "reports/lists/DataModuleReportRegistrationCount.h"
#include "reports/lists/FormReportSelectCustomerRegistrationCountList.h"
#include "reports/lists/FormReportSelectCustomerRegistrationList.h"
#include "reports/modules/ReportModuleBusiness.h"
#include "reports/modules/ReportModuleCustomer.h"
#include "reports/modules/ReportModuleCustomerOrder.h"
#include "screens/DesktopLocale.h"
#include "screens/FiguresShownWhole.h"
#include "screens/ScreenDriving.h"
#include "support/TestSandbox.h"
#include "trace/DataModuleDebug.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

using namespace pavilo::test;
using reports_test::money;
namespace pd = pavilo::data;
namespace pr = pavilo::report;
namespace pw = pavilo::widgets;

namespace {

// Session and OtherSession are picked in the session lookups by their text, and storedLines
// matches them against cstmr_ord_session; Admission is a description chosen in the description
// lookup and matched against stored line descriptions.
const QString Session = QStringLiteral("Spring Quilt Show 2024");
const QString OtherSession = QStringLiteral("Summer Retreat 2024");
const QString Admission = QStringLiteral("Show Admission - 3 Day");

// A data set counts as left over only when it is both active and holds a row, so a closed data set
// and an open empty one both pass expectNothingLeft.
bool filled(const pd::DataSet& copy) {
    return copy.active() && !copy.isEmpty();
}

// A stored line of a registration of the session.
struct StoredLine {
    // member is the line's cstmr_key; price comes through money(), so a Currency value and a plain
    // number both become a double.
    int member;
    QString description;
    double price;
    int count;
};

// Runs once per StoreKind; each test opens at most one screen at a time through open(), and
// TearDown closes whatever is still open.
class ListScreens : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        // The store kind may be unavailable, and every print is read back through pdftotext, so
        // either lack skips the test before anything is built.
        PAVILO_SKIP_UNLESS_STORE(GetParam());
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            GTEST_SKIP() << "pdftotext is not installed";
        // A fresh demonstration store for each test, so rows added or changed by one test never
        // reach the next.
        store = std::make_unique<MemberStore>(GetParam(), MemberStoreContent::Demonstration);
        ReportModule_Application = new TReportModule_Application(
            QCoreApplication::instance(), QStringLiteral(PAVILO_SOURCE_DIR "/data/"),
            QStringLiteral("/opt/pavilo/pavilo"));
        // Silent output to a PDF file: a Print click writes to settings().fileName, which print()
        // sets before each click.
        system().setSilent(true);
        system().settings().destination = pr::Destination::File;
        system().settings().fileFormat = 0; // PDF
    }
    void TearDown() override {
        // Closes the screen first, then deletes the report module and the store, the reverse of
        // the order the test built them.
        closeScreen();
        delete ReportModule_Application;
        ReportModule_Application = nullptr;
        store.reset();
    }

    static pr::OutputSystem& system() { return *ReportModule_Application->RvSystem_Application; }

    // Sets both the program's global form pointer and the fixture's screen, so closeScreen can
    // delete it; showing, activating and processing events lets the screen's show handling finish
    // before the test checks it.
    template <typename TScreen> TScreen* open(TScreen*& global) {
        auto* made = new TScreen();
        global = made;
        screen = made;
        made->show();
        QApplication::setActiveWindow(made);
        QApplication::processEvents();
        return made;
    }
    // Does nothing when no screen is open, so TearDown after a test that closed its own screen is
    // harmless; it clears both global form pointers because either one may be the screen just
    // deleted.
    void closeScreen() {
        if (!screen)
            return;
        screen->close();
        delete screen;
        screen = nullptr;
        Form_ReportSelectCustomerRegistrationList = nullptr;
        Form_ReportSelectCustomerRegistrationCountList = nullptr;
    }

    // Print clicked as the mouse does, or without taking the focus (its shortcut).
    enum class Click { Mouse, NoFocus };
    // Returns the path the PDF goes to, named after `name` in the sandbox; the EXPECT on Print
    // being enabled only records a failure, and the click is made regardless.
    QString print(ListReportScreen& list, const QString& name, Click click = Click::Mouse) {
        const QString file = sandboxPath() + '/' + name + QStringLiteral(".pdf");
        system().settings().fileName = file;
        EXPECT_TRUE(list.BitBtn_Print->isEnabled());
        if (click == Click::Mouse)
            QTest::mouseClick(list.BitBtn_Print, Qt::LeftButton);
        else
            clickWithoutTakingTheFocus(list.BitBtn_Print);
        return file;
    }

    // The session's stored lines, from the store itself.
    std::vector<StoredLine> storedLines(const QString& session) const {
        // Two passes over the store: first the (cstmr_key, cstmr_ord_key) pairs of the session's
        // registrations, then every detail row carrying one of those pairs; a session with no
        // registrations gives an empty list.
        QSet<QPair<int, int>> registrations;
        for (const QVariantMap& row : store->storedRows(QStringLiteral("CUSTOMER_ORDER")))
            if (row.value("cstmr_ord_session").toString() == session)
                registrations.insert(
                    {row.value("cstmr_key").toInt(), row.value("cstmr_ord_key").toInt()});
        std::vector<StoredLine> lines;
        for (const QVariantMap& row : store->storedRows(QStringLiteral("CUSTOMER_ORDER_DETAIL")))
            if (registrations.contains(
                    {row.value("cstmr_key").toInt(), row.value("cstmr_ord_key").toInt()}))
                lines.push_back({row.value("cstmr_key").toInt(),
                                 row.value("cstmr_ord_det_description").toString(),
                                 money(row.value("cstmr_ord_det_price")),
                                 row.value("cstmr_ord_det_count").toInt()});
        return lines;
    }

    // The figures printed after the description on each of its lines, in page order.
    static QList<int> printedCounts(const QString& text, const QString& description) {
        // Only lines holding the description count, and each gives the digits at its very end; for
        // example "Awards Luncheon 4" gives 4, and a line ending in a letter adds nothing.
        QList<int> counts;
        for (const QString& line : text.split('\n')) {
            if (!line.contains(description))
                continue;
            const QRegularExpressionMatch match =
                QRegularExpression(QStringLiteral("(\\d+)\\s*$")).match(line);
            if (match.hasMatch())
                counts << match.captured(1).toInt();
        }
        return counts;
    }

    // After a run, every report data set is closed or empty and every report module global has
    // been cleared.
    void expectNothingLeft() const {
        EXPECT_FALSE(filled(DataModule_BUSINESS->kbmMemTable_BusinessRpt));
        EXPECT_FALSE(filled(DataModule_CUSTOMER->ClientDataSet_CustomerRpt));
        EXPECT_FALSE(filled(DataModule_CUSTOMERORDER->kbmMemTable_CustomerOrderRpt));
        EXPECT_FALSE(filled(DataModule_CUSTOMERORDERDETAIL->kbmMemTable_CustomerOrderDetailRpt));
        EXPECT_EQ(ReportModule_BUSINESS, nullptr);
        EXPECT_EQ(ReportModule_BUSINESSUSER, nullptr);
        EXPECT_EQ(ReportModule_CUSTOMER, nullptr);
        EXPECT_EQ(ReportModule_CUSTOMERORDERDETAIL, nullptr);
    }

    // Dereferences the global form, so it is valid only after the count screen has been opened
    // with open().
    TForm_ReportSelectCustomerRegistrationCountList& countScreen() {
        return *Form_ReportSelectCustomerRegistrationCountList;
    }
    pd::DataSet& selection() { return DataModule_ReportRegistrationCount->ClientDataSet_Selection; }

    // Adds a description through the navigator's "&Add" and the description lookup.
    void addDescription(const QString& description) {
        // Insert must leave the selection in dsInsert with the description lookup showing;
        // chooseInLookup then picks the description in that lookup.
        countScreen().DBNavigator1->click(pw::NavigateButton::Insert);
        // "&Add" opens the description list in the new row's item cell.
        EXPECT_EQ(selection().state(), pd::DataSetState::dsInsert);
        EXPECT_TRUE(countScreen().wwDBLookupCombo_Description->isVisible());
        chooseInLookup(countScreen().wwDBLookupCombo_Description, description);
    }

    // The store lives for the whole test; screen is deleted by closeScreen; answers records each
    // dialog text shown, which tests compare and clear.
    std::unique_ptr<MemberStore> store;
    QWidget* screen = nullptr;
    pavilo::dialogs::ScriptedAnswers answers;
};

TEST_P(ListScreens, RegistrationListPrintsEveryLineOfTheSession) {
    auto* list = open(Form_ReportSelectCustomerRegistrationList);
    // Opening a screen sets ActiveScreenCode; closing it sets it back to 0, as the end of this
    // test checks.
    EXPECT_EQ(ActiveScreenCode, ScreenCodeReportRegistrationList);
    EXPECT_EQ(list->windowTitle(), u"Registration List Report");
    // Print stays disabled until a session is chosen.
    EXPECT_FALSE(list->BitBtn_Print->isEnabled()) << "no session yet";
    chooseInLookup(list->wwDBLookupCombo_Session, Session);
    const QString text = reports_test::listPdfText(print(*list, QStringLiteral("registrations")));

    EXPECT_TRUE(text.contains(u"Registration List")) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Session: ") + Session));
    const std::vector<StoredLine> lines = storedLines(Session);
    ASSERT_FALSE(lines.empty());
    // Each line adds price times count in whole cents, rounded; for example price 12.5 and count 3
    // add 3750, which later formats as "37.50".
    qint64 totalCents = 0;
    // One description can appear on several registrations, so each description maps to the list of
    // all its counts.
    QMap<QString, QList<int>> expected;
    for (const StoredLine& line : lines) {
        totalCents += std::llround(line.price * line.count * 100);
        expected[line.description] << line.count;
    }
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        QList<int> printed;
        // The registration list ends each line with its amount; take the count before it.
        for (const QString& row : text.split('\n'))
            if (row.contains(it.key())) {
                // The last word of a row is its amount and the one before it is the count; for
                // example "Awards Luncheon 2 60.00" gives 2. Rows of fewer than three words are
                // skipped.
                const QStringList words = row.simplified().split(' ');
                if (words.size() >= 3)
                    printed << words.at(words.size() - 2).toInt();
            }
        QList<int> want = it.value();
        // Both lists are sorted because the page's order need not follow the store's.
        std::sort(want.begin(), want.end());
        std::sort(printed.begin(), printed.end());
        EXPECT_EQ(printed, want) << it.key().toStdString();
    }
    // English grouping and two decimals, e.g. 123450 cents prints as "1,234.50", which the total
    // line's pattern accepts.
    const QString total = QLocale(QLocale::English).toString(totalCents / 100.0, 'f', 2);
    const QRegularExpression totalLine(QStringLiteral("Total of all registrations\\s+([\\d,.]+)"));
    const QRegularExpressionMatch match = totalLine.match(text);
    ASSERT_TRUE(match.hasMatch()) << text.toStdString();
    EXPECT_EQ(match.captured(1), total);
    // A package sold only in another session is not listed.
    for (const StoredLine& other : storedLines(OtherSession))
        if (!expected.contains(other.description))
            EXPECT_FALSE(text.contains(other.description)) << other.description.toStdString();
    expectNothingLeft();

    closeScreen();
    EXPECT_EQ(ActiveScreenCode, 0);
}

TEST_P(ListScreens, CountListWeighsEachLineByItsDescriptionsFactor) {
    open(Form_ReportSelectCustomerRegistrationCountList);
    EXPECT_EQ(ActiveScreenCode, ScreenCodeReportRegistrationCountList);
    EXPECT_EQ(countScreen().Panel_Status_MainText->text(), u"Registration Count List Report");
    // The navigator stays disabled until a session is chosen.
    EXPECT_FALSE(countScreen().DBNavigator1->isEnabled());
    EXPECT_EQ(countScreen().DBNavigator1->button(pw::NavigateButton::Insert)->text(), u"&Add");
    EXPECT_EQ(countScreen().DBNavigator1->button(pw::NavigateButton::Delete)->text(), u"&Delete");

    // No description before a session.
    countScreen().wwDBLookupCombo_Description->showPopup();
    // Without a session the popup's list never shows, and the single message is recorded instead.
    EXPECT_FALSE(countScreen().wwDBLookupCombo_Description->view()->isVisible());
    EXPECT_EQ(answers.texts(),
              QStringList{"The Session field must be populated before a description can be "
                          "determined..."});
    // Cleared so that later checks of answers see only what comes after.
    answers.clear();

    chooseInLookup(countScreen().wwDBLookupCombo_Session, Session);
    EXPECT_TRUE(countScreen().DBNavigator1->isEnabled());
    EXPECT_FALSE(countScreen().BitBtn_Print->isEnabled()) << "a session but no description";
    addDescription(Admission);
    // A freshly added row has its description and a null factor; the print that follows shows that
    // a null factor prints each count once.
    ASSERT_EQ(selection().recordCount(), 1);
    EXPECT_EQ(selection().fieldByName("cdsItem").asString(), Admission);
    EXPECT_TRUE(selection().fieldByName("cdsResolve").isNull());
    EXPECT_TRUE(countScreen().BitBtn_Print->isEnabled());

    QList<int> once;
    for (const StoredLine& line : storedLines(Session))
        if (line.description == Admission)
            once << line.count;
    ASSERT_FALSE(once.isEmpty());
    const QString text =
        reports_test::listPdfText(print(countScreen(), QStringLiteral("count-once")));
    QList<int> printed = printedCounts(text, Admission);
    // Sorted here, so thrice, built from it further down, is already in ascending order.
    std::sort(once.begin(), once.end());
    std::sort(printed.begin(), printed.end());
    EXPECT_EQ(printed, once) << text.toStdString();
    for (const StoredLine& line : storedLines(Session))
        if (line.description != Admission)
            EXPECT_FALSE(text.contains(line.description)) << line.description.toStdString();
    // The empty prefix leaves the title's leading blank.
    ASSERT_TRUE(system().document());
    // Looks at the first page of the page model the last run left in the output system.
    EXPECT_FALSE(system().document()->pages.at(0).findTexts(" Registration Count List").empty());
    expectNothingLeft();

    // A factor of 3 triples each line's count, under the typed prefix; typed into its cell and
    // not left, it counts all the same.
    countScreen().LabeledEdit_ReportTitle->setText(QStringLiteral("Spring"));
    // Makes the count screen the active window again before typing into its grid.
    QApplication::setActiveWindow(&countScreen());
    pw::DBGrid* factors = countScreen().wwDBGrid_CountSelection;
    // Types 3 into the factor cell of row 0 and keeps editing, so that the print below has to take
    // the value from an unfinished edit.
    typeCellAndStay(factors, 0, factors->columnOfField("cdsResolve"), QStringLiteral("3"));
    const QString tripled = reports_test::listPdfText(
        print(countScreen(), QStringLiteral("count-tripled"), Click::NoFocus));
    EXPECT_EQ(selection().fieldByName("cdsResolve").asInteger(), 3);
    EXPECT_EQ(selection().state(), pd::DataSetState::dsBrowse);
    // Each stored count times 3, e.g. counts 1 and 2 give 3 and 6.
    QList<int> thrice;
    for (int count : once)
        thrice << 3 * count;
    printed = printedCounts(tripled, Admission);
    std::sort(printed.begin(), printed.end());
    EXPECT_EQ(printed, thrice) << tripled.toStdString();
    EXPECT_TRUE(tripled.contains(u"Spring Registration Count List"));
    expectNothingLeft();
    EXPECT_EQ(selection().recordCount(), 1) << "the selection survives the runs";
}

TEST_P(ListScreens, CountSelectionRefusesDuplicatesAndFollowsTheSession) {
    open(Form_ReportSelectCustomerRegistrationCountList);
    chooseInLookup(countScreen().wwDBLookupCombo_Session, Session);
    addDescription(Admission);
    addDescription(QStringLiteral("Awards Luncheon"));
    // On failure, prints the recorded messages, the selection's state and its current item to show
    // why the second row did not post.
    ASSERT_EQ(selection().recordCount(), 2)
        << answers.texts().join('|').toStdString() << " state "
        << static_cast<int>(selection().state()) << " item "
        << selection().fieldByName("cdsItem").asString().toStdString();

    // A second row of one description is refused with the list's own words.
    selection().append();
    selection().fieldByName("cdsItem").setValue(Admission);
    try {
        // A refused post throws pavilo::Exception; reaching the next line means the duplicate went
        // in.
        selection().post();
        ADD_FAILURE() << "the duplicate was posted";
    } catch (const pavilo::Exception& error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("An item of \"") + Admission +
                      QStringLiteral("\" already exists in the Description Selection list.  "
                                     "Please choose a different one."));
    }
    // The error box of the trace window names the routine that refused the row.
    EXPECT_EQ(DataModule_Debug->CurrentRoutine(),
              "TDataModule_ReportRegistrationCount.ClientDataSet_SelectionPostError");
    // After the refusal the row stays in insert; cancelling it leaves the two earlier rows.
    EXPECT_EQ(selection().state(), pd::DataSetState::dsInsert);
    selection().cancel();
    EXPECT_EQ(selection().recordCount(), 2);

    // The same session again keeps the list; another session empties it.
    chooseInLookup(countScreen().wwDBLookupCombo_Session, Session);
    // Picking the session that is already chosen keeps the rows; OtherSession empties them, which
    // disables Print again.
    EXPECT_EQ(selection().recordCount(), 2);
    chooseInLookup(countScreen().wwDBLookupCombo_Session, OtherSession);
    EXPECT_EQ(selection().recordCount(), 0);
    EXPECT_FALSE(countScreen().BitBtn_Print->isEnabled());

    // "&Delete" removes the current row without a question.
    addDescription(QStringLiteral("Retreat - Full Weekend"));
    ASSERT_EQ(selection().recordCount(), 1);
    // Delete removes the row at once; an empty answers list shows that no question or message came
    // up.
    countScreen().DBNavigator1->click(pw::NavigateButton::Delete);
    EXPECT_EQ(selection().recordCount(), 0);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
}

TEST_P(ListScreens, AFailedCloseIsReportedAndTheScreenStillGoes) {
    open(Form_ReportSelectCustomerRegistrationCountList);
    // Makes closing the session package data set throw, so the Close button meets a failing close.
    DataModule_SESSIONPACKAGE->ClientDataSet_SessionPackage.BeforeClose = [](pd::DataSet&) {
        throw pavilo::Exception(QStringLiteral("closing failed"));
    };
    QTest::mouseClick(countScreen().CloseBtn, Qt::LeftButton);
    // Removes the hook straight after the click, so later closing in the test and in TearDown does
    // not throw again.
    DataModule_SESSIONPACKAGE->ClientDataSet_SessionPackage.BeforeClose = nullptr;
    EXPECT_EQ(answers.texts(), QStringList{"Database Close Error"});
    closeScreen();
    // Even after the failed close, closing the screen clears the report data module and the active
    // screen code.
    EXPECT_EQ(DataModule_ReportRegistrationCount, nullptr);
    EXPECT_EQ(ActiveScreenCode, 0);
}

// The count screen at 1024x768: every control lies inside the screen and the screen inside
// the desktop.
TEST_P(ListScreens, CountScreenFitsAndShowsItsControlsWhole) {
    auto* count = open(Form_ReportSelectCustomerRegistrationCountList);
    QApplication::processEvents();
    // The frame, title bar included, fits in 1024 by 768.
    EXPECT_LE(count->frameGeometry().width(), 1024);
    EXPECT_LE(count->frameGeometry().height(), 768);
    const QRect inside = count->rect();
    for (QWidget* child : count->findChildren<QWidget*>()) {
        // Hidden children and children without an object name are not checked.
        if (!child->isVisible() || child->objectName().isEmpty())
            continue;
        // The child's box in the screen's own coordinates, compared with the screen's rect.
        const QRect box(child->mapTo(count, QPoint(0, 0)), child->size());
        EXPECT_TRUE(inside.contains(box)) << child->objectName().toStdString();
        // A child must be at least as wide as its minimum size hint, up to 40: a hint of 120 needs
        // 40, a hint of 25 needs 25, and a hint of 0 or less needs nothing.
        EXPECT_GE(child->width(), child->minimumSizeHint().width() > 0
                                      ? std::min(child->minimumSizeHint().width(), 40)
                                      : 0)
            << child->objectName().toStdString();
    }
    // The grid shows both columns whole.
    pw::DBGrid* grid = count->wwDBGrid_CountSelection;
    // The sum of every column's width must fit in the viewport, so neither column is cut.
    const int shown = grid->viewport()->width();
    int needed = 0;
    for (int column = 0; column < grid->model()->columnCount(); ++column)
        needed += grid->columnWidth(column);
    EXPECT_LE(needed, shown);
    // The screenshot is saved only when PAVILO_SCREENSHOT_DIR is set.
    const QString folder = qEnvironmentVariable("PAVILO_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        EXPECT_TRUE(count->grab().save(folder + QStringLiteral("/registration-count-screen.png")));
}

// The largest factor the count screen's selection takes shows whole in its cell on each
// desktop.
TEST_P(ListScreens, TheLargestFactorShowsWhole) {
    for (const char* name : FigureDesktops) {
        SCOPED_TRACE(name);
        // The desktop locale holds for this iteration only; each iteration opens and closes its
        // own screen, so nothing carries over between locales.
        const DesktopLocale desktop{QLocale(QString::fromLatin1(name))};
        open(Form_ReportSelectCustomerRegistrationCountList);
        chooseInLookup(countScreen().wwDBLookupCombo_Session, Session);
        addDescription(Admission);
        selection().edit();
        // Nine digits is the factor this test treats as the largest the selection takes; cancel
        // afterwards discards the edit before the screen closes.
        selection().fieldByName("cdsResolve").setAsString("999999999");
        expectCellShowsWhole(*countScreen().wwDBGrid_CountSelection, "cdsResolve", "999999999");
        selection().cancel();
        closeScreen();
    }
}

// Each test runs on briefcase files and on SQLite, with the store kind's name in the test name.
INSTANTIATE_TEST_SUITE_P(Stores, ListScreens,
                         ::testing::Values(StoreKind::Briefcase, StoreKind::Sqlite),
                         [](const ::testing::TestParamInfo<StoreKind>& info) {
                             return std::string(storeKindName(info.param));
                         });

// Every status bar's clock, the report screens' and the record screens', shows the date as every
// other date shows, four-digit year and all, in each desktop locale.
TEST(StatusClock, EveryStatusBarShowsTheFourDigitShortDate) {
    for (const char* name : {"en_US", "en_GB", "de_DE"}) {
        SCOPED_TRACE(name);
        const DesktopLocale desktop{QLocale(QString::fromLatin1(name))};
        QWidget screen;
        // Both status bars are built on one parent widget, which deletes the frame with it at the
        // end of each iteration.
        const ScreenStatusBar reportBar = MakeScreenStatusBar(&screen);
        const auto* frame = new TFrame_ApplicationStatusBar(&screen);
        const QDate today = QDate::currentDate();
        for (const QLabel* clock :
             {reportBar.Panel_Status_DateTime, frame->Panel_Status_DateTime}) {
            const QString shown = clock->text();
            // The clock must begin with the locale's short date followed by a blank and contain
            // the whole year, e.g. 2024 rather than 24.
            EXPECT_TRUE(shown.startsWith(pavilo::dates::shortDateText(today) + QLatin1Char(' ')))
                << shown.toStdString();
            EXPECT_TRUE(shown.contains(QString::number(today.year()))) << shown.toStdString();
        }
    }
}

} // namespace
