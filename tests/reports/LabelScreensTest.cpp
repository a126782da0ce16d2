// The mailing-label and name-tag screens on the demonstration show: start offsets, the
// printed PDF read back word by word, sorting and selection, the bindings of the output
// system, and the badge rows and sizes.
#include "../platform/report/PdfPages.h"
#include "platform/dialogs/MessageDialogs.h"
#include "platform/report/LabelSheet.h"
#include "platform/report/PagePainter.h"
#include "platform/report/TextMeasure.h"
#include "platform/report/Units.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBLookupCombo.h"
#include "platform/widgets/DBRadioGroup.h"
#include "platform/widgets/IncrementalSearch.h"
#include "records/MemberTestStore.h"
#include "records/customer/DataModuleCustomer.h"
#include "records/customer/DataModuleCustomerAddress.h"
#include "records/customer/DataModuleCustomerUserName.h"
#include "reports/ReportModuleApplication.h"
#include "reports/labels/FormReportSelectMailingLabels.h"
#include "reports/labels/FormReportSelectNameTags.h"
#include "reports/labels/ReportModuleMailingLabels.h"
#include "reports/labels/ReportModuleNameTags.h"
#include "support/TestSandbox.h"
#include "trace/DataModuleDebug.h"
#include "trace/ZrvDebugBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <tuple>

using namespace pavilo::test;
namespace pd = pavilo::data;
namespace pr = pavilo::report;

namespace {

// Reports whether the named program can be found on the search path. The PDF test uses it to skip
// when the converters it calls are not installed.
bool haveTool(const char* name) {
    return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty();
}

// The demonstration show on briefcase files or SQLite with the report module writing PDF files.
class LabelScreens : public ::testing::TestWithParam<StoreKind> {
protected:
    // Skips the test when this store kind cannot be used. It then builds the demonstration show
    // and creates the application report module, which owns the output system. Only once that
    // module exists can the output be set to go silently to a file in format 0.
    void SetUp() override {
        PAVILO_SKIP_UNLESS_STORE(GetParam());
        store = std::make_unique<MemberStore>(GetParam(), MemberStoreContent::Demonstration);
        ReportModule_Application = new TReportModule_Application(
            QCoreApplication::instance(), sandboxPath() + "/bin/REPORT/",
            QStringLiteral("/opt/pavilo/pavilo"));
        system().setSilent(true);
        system().settings().destination = pr::Destination::File;
        system().settings().fileFormat = 0; // PDF
    }
    // Deletes the open screen first, then clears both form globals so no pointer to a deleted form
    // is left behind. After that it deletes the report module, and releases the store last,
    // undoing SetUp in reverse order.
    void TearDown() override {
        delete screen;
        Form_ReportSelectMailingLabels = nullptr;
        Form_ReportSelectNameTags = nullptr;
        delete ReportModule_Application;
        ReportModule_Application = nullptr;
        store.reset();
    }

    // The output system is reached through the global application report module, so this is only
    // valid between SetUp and TearDown.
    static pr::OutputSystem& system() { return *ReportModule_Application->RvSystem_Application; }

    // Records the new form in screen so TearDown or the test can delete it. Events are processed
    // so the form's show handling has run before the test touches its widgets. The previous screen
    // is not deleted here, so callers delete it first.
    template <typename TScreen> TScreen* open() {
        auto* made = new TScreen();
        screen = made;
        made->show();
        QApplication::setActiveWindow(made);
        QApplication::processEvents();
        return made;
    }
    // Assumes the open screen is one of the two label forms. Calling it with no screen open is not
    // allowed.
    LabelScreen& labels() { return *static_cast<LabelScreen*>(screen); }
    // The selection list belongs to whichever label module is alive. It is the mailing-labels
    // module when its global is set, otherwise the name-tags module.
    pd::DataSet& list() {
        return ReportModule_MailingLabels
                   ? ReportModule_MailingLabels->ClientDataSet_ReportSelection
                   : ReportModule_NameTags->ClientDataSet_ReportSelection;
    }

    // Selects the list's rows at these places, in the grid's order.
    void select(std::initializer_list<int> rows) {
        // Clears any earlier selection first, so afterwards only the given rows are picked.
        pavilo::widgets::DBGrid* grid = labels().wwDBGrid_Customer;
        grid->unselectAll();
        for (int row : rows) {
            // setRecNo counts from 1, so grid row 0 is record 1. For example, select({0, 2, 4})
            // picks records 1, 3 and 5.
            list().setRecNo(row + 1);
            grid->selectRecord();
        }
    }

    // Points the output at a PDF in the sandbox named after the run, then presses Print. The path
    // is returned whether or not a file was written, which the no-selection test relies on.
    QString print(const QString& name) {
        const QString file = sandboxPath() + '/' + name + QStringLiteral(".pdf");
        system().settings().fileName = file;
        QTest::mouseClick(labels().BitBtn_Print, Qt::LeftButton);
        return file;
    }

    // The member store for the current parameter, made in SetUp and released last in TearDown.
    std::unique_ptr<MemberStore> store;
    // The one label form open at a time, or null when none is open.
    QWidget* screen = nullptr;
};

TEST_P(LabelScreens, StartOffsetsFollowTheSheetAndTheDirection) {
    // For a start button's tag, the expected zero-based starting place when the sheet fills by
    // rows and when it fills by columns.
    struct Case {
        int tag;
        int byRow;
        int byColumn;
    };
    // For example, mailing tag 11 starts at place 1 filling by rows but at place 10 filling by
    // columns. Tag 0 gives the two end cases, 30 and 0.
    const std::vector<Case> mailing{{1, 0, 0},   {2, 3, 1},   {10, 27, 9},  {11, 1, 10},
                                    {12, 4, 11}, {21, 2, 20}, {30, 29, 29}, {0, 30, 0}};
    const std::vector<Case> badges{{1, 0, 0}, {2, 2, 1}, {4, 6, 3}, {5, 1, 4},
                                   {6, 3, 5}, {8, 7, 7}, {0, 8, 0}};
    for (int sheet = 0; sheet < 2; ++sheet) {
        if (sheet == 0)
            open<TForm_ReportSelectMailingLabels>();
        else
            open<TForm_ReportSelectNameTags>();
        // Each case is checked in both fill directions on the same open form.
        for (const Case& c : sheet == 0 ? mailing : badges) {
            for (int direction = 0; direction < 2; ++direction) {
                // The direction is set before each call because the starting place depends on it.
                labels().wwRadioGroup_PrintDirection->setItemIndex(direction);
                const int expected = direction == 0 ? c.byRow : c.byColumn;
                EXPECT_EQ(labels().CalculateLabelStartingLocation(c.tag), expected)
                    << "sheet " << sheet << " tag " << c.tag << " direction " << direction;
            }
        }
        // The pressed button's tag, traced, sets the run's first position.
        labels().wwRadioGroup_PrintDirection->setItemIndex(0);
        // Clicking a sheet button marks it "Start Here" and leaves the other buttons, such as
        // button 1, without text.
        QTest::mouseClick(labels().fcButtonGroup_LabelSheet->Button(sheet == 0 ? 11 : 5),
                          Qt::LeftButton);
        EXPECT_EQ(labels().fcButtonGroup_LabelSheet->Button(sheet == 0 ? 11 : 5)->text(),
                  u"Start Here");
        EXPECT_TRUE(labels().fcButtonGroup_LabelSheet->Button(1)->text().isEmpty());
        // FindPrintLocation writes its result to the trace. The test expects the clicked tag as
        // PrintLocationIndx and -1 as FSelectedIndx.
        labels().FindPrintLocation();
        const QStringList trace = store->traceLines();
        EXPECT_TRUE(trace.contains(QStringLiteral("       PrintLocationIndx=") +
                                   (sheet == 0 ? "11" : "5")));
        EXPECT_TRUE(trace.contains(QStringLiteral("       FSelectedIndx=-1")));
        // The form is deleted before the other kind is opened, because open() does not free the
        // previous one.
        delete screen;
        screen = nullptr;
    }
}

// Each printed member lies inside the label its place in the fill order gives; the heading
// above the first row; a second sheet when the labels run out.
TEST_P(LabelScreens, PrintedLabelsLieWhereTheFillOrderPutsThem) {
    // The test reads the printed words back with pdftotext and renders the pages with pdftoppm, so
    // it cannot run without both programs.
    if (!haveTool("pdftotext") || !haveTool("pdftoppm"))
        GTEST_SKIP() << "poppler-utils are not installed";
    struct Case {
        bool badges;
        int startTag;
    };
    // For each sheet kind, the first button, a middle one and the last one are used as starting
    // points.
    const Case cases[] = {{false, 1}, {false, 11}, {false, 30}, {true, 1}, {true, 5}, {true, 8}};
    int run = 0;
    for (const Case& c : cases) {
        if (c.badges)
            open<TForm_ReportSelectNameTags>();
        else
            open<TForm_ReportSelectMailingLabels>();
        LabelModule& module = c.badges ? static_cast<LabelModule&>(*ReportModule_NameTags)
                                       : *ReportModule_MailingLabels;
        const pr::LabelSheet& sheet = module.LabelShell1;
        for (int direction = 0; direction < 2; ++direction) {
            SCOPED_TRACE(QStringLiteral("badges %1 tag %2 direction %3")
                             .arg(c.badges)
                             .arg(c.startTag)
                             .arg(direction)
                             .toStdString());
            // Three rows with gaps between them show that unselected rows do not take up places on
            // the sheet.
            select({0, 2, 4});
            // The first word each selected row prints, in the grid's order.
            QStringList firstWords;
            // The expected first word of each label is the business name when it is not blank,
            // otherwise the trimmed first name, upper-cased on badges. SectionSkipEmpty skips
            // leading spaces, so the first real word is taken.
            for (int row : {0, 2, 4}) {
                list().setRecNo(row + 1);
                const QString business = list().fieldByName("cstmr_business_name").asString();
                QString first = list().fieldByName("cstmr_first_name").asString().trimmed();
                if (c.badges)
                    first = first.toUpper();
                const QString line = !business.trimmed().isEmpty() ? business : first;
                firstWords << line.section(' ', 0, 0, QString::SectionSkipEmpty);
            }
            // The start button is clicked before the direction is set. The offset is then computed
            // the same way the screen computes it.
            QTest::mouseClick(labels().fcButtonGroup_LabelSheet->Button(c.startTag),
                              Qt::LeftButton);
            labels().wwRadioGroup_PrintDirection->setItemIndex(direction);
            const int offset = labels().CalculateLabelStartingLocation(c.startTag);
            // The run counter gives each print its own file, so no PDF from an earlier loop is
            // read by mistake.
            const QString pdf = print(QStringLiteral("labels%1").arg(++run));
            const auto words = pr::test::pdfWords(pdf);
            ASSERT_FALSE(words.empty());
            const int perSheet = sheet.labelsPerSheet();
            const auto document = system().document();
            // The three labels take places offset to offset+2. The page count is the page of the
            // last of these plus one. For example, with offset 29 and 30 labels per sheet, place
            // 31 gives 31/30+1 = 2 pages.
            EXPECT_EQ(document->pageCount(), (offset + 2) / perSheet + 1);
            const double firstRowTop = pr::inchesToPoints(sheet.layout().top);
            for (int i = 0; i < 3; ++i) {
                // Filling by rows walks across the columns first: index 4 on a 3-column sheet is
                // column 1, row 1. Filling by columns walks down the rows first.
                const int place = offset + i;
                const int indexOnSheet = place % perSheet;
                const int column = direction == 0 ? indexOnSheet % sheet.layout().columns
                                                  : indexOnSheet / sheet.layout().rows;
                const int row = direction == 0 ? indexOnSheet / sheet.layout().columns
                                               : indexOnSheet % sheet.layout().rows;
                // The label rectangle is given in inches and is converted to points, the unit of
                // the word boxes.
                const QRectF inches = sheet.labelRectAt(column, row);
                const QRectF rect(pr::inchesToPoints(inches.x()), pr::inchesToPoints(inches.y()),
                                  pr::inchesToPoints(inches.width()),
                                  pr::inchesToPoints(inches.height()));
                int inside = 0;
                bool foundFirst = false;
                // A word belongs to this label when it is on the label's page and its centre lies
                // inside the rectangle. PDF pages count from 1, hence place/perSheet+1. Such a
                // word must also lie wholly inside the label.
                for (const auto& word : words) {
                    if (word.page != place / perSheet + 1 || !rect.contains(word.box.center()))
                        continue;
                    ++inside;
                    EXPECT_TRUE(rect.contains(word.box)) << word.text.toStdString();
                    foundFirst = foundFirst || word.text == firstWords[i];
                }
                EXPECT_GT(inside, 0) << "member " << i;
                EXPECT_TRUE(foundFirst) << firstWords[i].toStdString();
            }
            // Every word is on a label or is the heading, above the first row of page 1.
            for (const auto& word : words) {
                if (word.page == 1 && word.box.bottom() < firstRowTop)
                    continue;
                bool onLabel = false;
                for (int col = 0; col < sheet.layout().columns && !onLabel; ++col)
                    for (int r = 0; r < sheet.layout().rows && !onLabel; ++r) {
                        const QRectF in = sheet.labelRectAt(col, r);
                        onLabel =
                            QRectF(pr::inchesToPoints(in.x()), pr::inchesToPoints(in.y()),
                                   pr::inchesToPoints(in.width()), pr::inchesToPoints(in.height()))
                                .contains(word.box);
                    }
                EXPECT_TRUE(onLabel) << word.text.toStdString();
            }
            // The heading is found by its word "formatted" lying above the first row of the first
            // page.
            const bool headingAbove = std::any_of(words.begin(), words.end(), [&](const auto& w) {
                return w.page == 1 && w.text == u"formatted" && w.box.bottom() < firstRowTop;
            });
            EXPECT_TRUE(headingAbove);
            // The outlines are in the preview's page model, not in the PDF.
            const bool outlined = std::any_of(
                document->pages[0].ops.begin(), document->pages[0].ops.end(), [](const auto& op) {
                    const auto* box = std::get_if<pr::BoxOp>(&op.shape);
                    return op.previewOnly && box && box->pen.color == QColor(0xC0, 0xDC, 0xC0);
                });
            EXPECT_TRUE(outlined);
            // One direction is enough to show that the outline colour never reaches the rendered
            // PDF pages. Each page picture is checked with a colour tolerance of 12.
            if (direction == 0) {
                const auto pictures = pr::test::pdfPagePictures(
                    pdf, 50, sandboxPath() + QStringLiteral("/page%1").arg(run));
                ASSERT_FALSE(pictures.empty());
                for (const QImage& picture : pictures)
                    EXPECT_FALSE(pr::test::hasColour(picture, QColor(0xC0, 0xDC, 0xC0), 12));
            }
        }
        delete screen;
        screen = nullptr;
    }
}

TEST_P(LabelScreens, NoSelectionWarnsAndPrintsNothing) {
    // The print is attempted with no row selected.
    open<TForm_ReportSelectMailingLabels>();
    // Collects the texts of the dialogs shown while it exists.
    pavilo::dialogs::ScriptedAnswers answers;
    const QString pdf = print(QStringLiteral("none"));
    // Exactly one warning is expected, and no PDF file may have been written.
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("No rows selected for output.")});
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_P(LabelScreens, SortingFilteringAndSearchingClearTheSelection) {
    open<TForm_ReportSelectMailingLabels>();
    pavilo::widgets::DBGrid* grid = labels().wwDBGrid_Customer;
    // At its own size the screen fits 1024x768 and shows every column whole.
    QApplication::processEvents();
    // The check is made at the form's own size after events have settled. No horizontal scroll
    // range means every column fits whole.
    EXPECT_LE(screen->width(), 1024);
    EXPECT_LE(screen->height(), 768);
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
    const int members = list().recordCount();
    // The last row's key is taken as the highest, which assumes the list opens in ascending key
    // order.
    list().last();
    const int highestKey = list().fieldByName("cstmr_key").asInteger();
    // The first click on the key column sorts descending.
    select({0, 1});
    // Sorting must drop the two rows picked just before. The index name records the sort column
    // and the descending direction.
    grid->OnTitleButtonClick(*grid, QStringLiteral("cstmr_key"));
    EXPECT_EQ(list().indexName(), u"X-1CSTMR_KEY");
    EXPECT_EQ(grid->selectedCount(), 0);
    list().first();
    EXPECT_EQ(list().fieldByName("cstmr_key").asInteger(), highestKey);
    // Another column keeps the direction last used.
    grid->OnTitleButtonClick(*grid, QStringLiteral("cstmr_last_name"));
    EXPECT_EQ(list().indexName(), u"X-1CSTMR_LAST_NAME");

    // A session narrows the list to its registered members and clears the selection.
    select({0, 1});
    auto* filter = labels().wwDBLookupCombo_Filter;
    // The popup is opened and closed before the session is looked up. Then the index is set and
    // activated is emitted by hand, because in Qt setCurrentIndex alone does not emit activated.
    filter->showPopup();
    const int index = filter->findText(QStringLiteral("Summer Retreat 2024"));
    ASSERT_GE(index, 0);
    filter->hidePopup();
    filter->setCurrentIndex(index);
    emit filter->activated(index);
    EXPECT_EQ(grid->selectedCount(), 0);
    EXPECT_GT(list().recordCount(), 0);
    // The session must leave some members but strictly fewer than the whole show.
    EXPECT_LT(list().recordCount(), members);

    // A search that finds a row adds it; one that finds nothing clears the selection.
    list().first();
    const QString someName = list().fieldByName("cstmr_last_name").asString().left(2);
    list().last();
    QTest::keyClicks(labels().wwIncrementalSearch_CustomerNameLast, someName);
    EXPECT_GE(grid->selectedCount(), 1);
    // keyClicks adds to the text already typed, so the search string becomes the earlier letters
    // plus "zzzz", which matches nothing.
    QTest::keyClicks(labels().wwIncrementalSearch_CustomerNameLast, QStringLiteral("zzzz"));
    EXPECT_EQ(grid->selectedCount(), 0);

    // All, then none.
    QTest::mouseClick(labels().Button_All, Qt::LeftButton);
    EXPECT_EQ(grid->selectedCount(), list().recordCount());
    QTest::mouseClick(labels().Button_All, Qt::LeftButton);
    EXPECT_EQ(grid->selectedCount(), 0);
}

// The labels of the run that carry text, as (page, column, row) of the sheet.
std::set<std::tuple<int, int, int>> printedLabels(const pr::Document& document,
                                                  const pr::LabelSheet& sheet) {
    // A set, so a label with several lines counts once. Pages here count from 0, unlike the PDF
    // word pages.
    std::set<std::tuple<int, int, int>> labels;
    for (int page = 0; page < int(document.pages.size()); ++page)
        for (const pr::DrawOp& op : document.pages[page].ops) {
            const auto* text = std::get_if<pr::TextOp>(&op.shape);
            // Preview-only outlines and blank text do not count as a printed label.
            if (!text || op.previewOnly || text->text.trimmed().isEmpty())
                continue;
            for (int column = 0; column < sheet.layout().columns; ++column)
                for (int row = 0; row < sheet.layout().rows; ++row)
                    if (pr::inchesToPoints(sheet.labelRectAt(column, row))
                            .contains(text->rect.center()))
                        labels.insert({page, column, row});
        }
    return labels;
}

// With members 4 and 41 in the show, typing 41 in the number search first finds member 4:
// only member 41 is picked, looks picked, and the sheet holds his one label.
TEST_P(LabelScreens, ASearchPicksOnlyTheMemberItsWholeTextFinds) {
    // Member 41 is added through the member data module with no screen open, so the key given is
    // the one stored.
    DataModule_CUSTOMER->DataSetOpen();
    pd::DataSet& members = DataModule_CUSTOMER->ClientDataSet_Customer;
    ASSERT_TRUE(members.locate("cstmr_key", 4));
    ASSERT_FALSE(members.locate("cstmr_key", 41));
    // Without the member screen the row keeps the key it is given.
    members.append();
    members.fieldByName("cstmr_key").setValue(41);
    members.fieldByName("cstmr_first_name").setValue(QStringLiteral("Forty"));
    members.fieldByName("cstmr_last_name").setValue(QStringLiteral("Onesworth"));
    members.post();
    ASSERT_EQ(members.fieldByName("cstmr_key").asInteger(), 41);
    DataModule_CUSTOMER->DataSetClose();

    auto selectedKeys = [&] {
        QList<int> keys;
        // Walks the grid's selected bookmarks and reads each key. The bookmark saved first is
        // restored afterwards, so the current row is unchanged.
        const pd::Bookmark here = list().bookmark();
        for (const pd::Bookmark& row : labels().wwDBGrid_Customer->selectedList()) {
            list().gotoBookmark(row);
            keys << list().fieldByName("cstmr_key").asInteger();
        }
        list().gotoBookmark(here);
        return keys;
    };
    // The keys of the rows the grid draws as selected: a key cell (its number at its right
    // edge) whose left part is not the plain background.
    auto keysLookingSelected = [&] {
        pavilo::widgets::DBGrid* grid = labels().wwDBGrid_Customer;
        QApplication::processEvents();
        // The number sits at the right edge of the key cell, so a pixel 4 points in from the left
        // shows only the row's background. It differs from the plain base colour only when the row
        // is drawn as selected. Rows scrolled out of view are skipped.
        const QImage cells = grid->viewport()->grab().toImage();
        const QColor base = grid->palette().color(QPalette::Active, QPalette::Base);
        const int keyColumn = grid->columnOfField(QStringLiteral("cstmr_key"));
        QList<int> keys;
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            const QModelIndex cell = grid->model()->index(row, keyColumn);
            const QRect place = grid->visualRect(cell);
            if (place.isValid() && cells.rect().contains(place.center()) &&
                cells.pixelColor(place.left() + 4, place.center().y()) != base)
                keys << cell.data().toInt();
        }
        return keys;
    };
    for (int sheetKind = 0; sheetKind < 2; ++sheetKind) {
        SCOPED_TRACE(sheetKind == 0 ? "mailing labels" : "name tags");
        if (sheetKind == 0)
            open<TForm_ReportSelectMailingLabels>();
        else
            open<TForm_ReportSelectNameTags>();
        const pr::LabelSheet& sheet = sheetKind == 0 ? ReportModule_MailingLabels->LabelShell1
                                                     : ReportModule_NameTags->LabelShell1;
        // What looks selected is what prints: at first nothing, though the first row is
        // current.
        EXPECT_EQ(keysLookingSelected(), QList<int>{});
        pavilo::widgets::IncrementalSearch* search = labels().wwIncrementalSearch_CustomerId;
        search->setFocus();
        // After "4" the search stands on member 4, after "41" on member 41. Only the member the
        // whole text finds may stay picked.
        QTest::keyClicks(search, QStringLiteral("41"));
        EXPECT_EQ(list().fieldByName("cstmr_key").asInteger(), 41);
        EXPECT_EQ(selectedKeys(), QList<int>{41});
        EXPECT_EQ(keysLookingSelected(), QList<int>{41});
        print(QStringLiteral("search%1").arg(sheetKind));
        // Exactly one label of the sheet may carry text. Its name is upper-cased on badges and not
        // on mailing labels.
        EXPECT_EQ(printedLabels(*system().document(), sheet).size(), 1u);
        const QString printed = system().document()->texts().join('|');
        EXPECT_TRUE(printed.contains(u"FORTY") || printed.contains(u"Forty"))
            << printed.toStdString();

        // Rows picked before give way, as to a plain click; back to "4" picks member 4 alone.
        select({0, 1, 2});
        QTest::keyClick(search, Qt::Key_Backspace);
        EXPECT_EQ(selectedKeys(), QList<int>{4});
        delete screen;
        screen = nullptr;
    }
}

// A label of the shipping kind for a member who has only a mailing address carries the
// names and the city line, never the mailing address.
TEST_P(LabelScreens, NoAddressOfTheChosenKindPrintsNoAddress) {
    // Member 1's address with id key 1 is deleted, so member 1 has no address of the kind chosen
    // below.
    pd::DataSet& addresses = DataModule_CUSTOMERADDRESS->ClientDataSet_CustomerAddress;
    DataModule_CUSTOMER->DataSetOpen();
    DataModule_CUSTOMERADDRESS->DataSetOpen();
    ASSERT_TRUE(DataModule_CUSTOMER->ClientDataSet_Customer.locate("cstmr_key", 1));
    ASSERT_TRUE(addresses.locate("cstmr_address_id_key", 1));
    addresses.deleteRecord();
    DataModule_CUSTOMERADDRESS->DataSetClose();
    DataModule_CUSTOMER->DataSetClose();

    auto* form = open<TForm_ReportSelectMailingLabels>();
    select({0});
    // The address kind is set before printing because it decides which address is looked up.
    form->wwRadioGroup_AddressType->setItemIndex(1);
    print(QStringLiteral("shipping"));
    const QStringList texts = system().document()->texts();
    EXPECT_FALSE(texts.join('|').contains(u"Lake Avenue")) << texts.join('|').toStdString();
    // Only the name line and an empty city line remain, and the trace records the missing address.
    EXPECT_EQ(ReportModule_MailingLabels->LabelLines().size(), 2); // name and empty city line
    EXPECT_TRUE(store->traceLines().contains(
        QStringLiteral("       no address of kind 1 for cstmr_key=1")));
    // The mailing kind prints the address.
    form->wwRadioGroup_AddressType->setItemIndex(0);
    // The single row is picked again before the mailing run.
    select({0});
    print(QStringLiteral("mailing"));
    EXPECT_TRUE(system().document()->texts().contains(u"118 Lake Avenue"));
}

// A run that fails while drawing still closes the modules it opened, puts the output
// system's bindings back and enables the list again; later runs use the resting bindings.
TEST_P(LabelScreens, AFailedRunClosesItsModulesAndRestoresTheBindings) {
    open<TForm_ReportSelectMailingLabels>();
    select({0});
    // The label handler is replaced by one that throws, so the run fails in the middle of drawing.
    ReportModule_MailingLabels->LabelShell1.OnLabelPrint = [](pr::LabelSheet&) {
        throw pavilo::Exception(QStringLiteral("drawing failed"));
    };
    // The module is run directly on the output system so the exception reaches the test. After it,
    // both data modules must be closed and the list's controls enabled again.
    EXPECT_THROW(ReportModule_MailingLabels->Run(system()), pavilo::Exception);
    EXPECT_FALSE(DataModule_CUSTOMERADDRESS->ClientDataSet().active());
    EXPECT_FALSE(DataModule_CUSTOMER->ClientDataSet().active());
    EXPECT_FALSE(list().controlsDisabled());

    // Two runs of each kind, then the output system runs with its resting handlers only.
    delete screen;
    screen = nullptr;
    // Each name-tag run opens and closes its own form, so two runs in a row show whether bindings
    // pile up or stay behind.
    for (int i = 0; i < 2; ++i) {
        open<TForm_ReportSelectNameTags>();
        select({0});
        print(QStringLiteral("tags%1").arg(i));
        delete screen;
        screen = nullptr;
    }
    // The trace is read and the debug box cleared, so the trace read next covers only the bare
    // execute below.
    store->traceLines();
    DataModule_Debug->zrvDebugBox1->Clear();
    system().settings().fileName = sandboxPath() + QStringLiteral("/rest.pdf");
    // With no label screen open, the output system must print through the application module's own
    // handler and never reach the name-tag module.
    ASSERT_TRUE(system().execute());
    const QStringList trace = store->traceLines();
    EXPECT_TRUE(trace.join('\n').contains(u"TReportModule_Application.RvSystem_ApplicationPrint"));
    EXPECT_FALSE(trace.join('\n').contains(u"TReportModule_NameTags"))
        << trace.join('\n').toStdString();
}

TEST_P(LabelScreens, NameTagsListQualifyingExtraPersons) {
    // Member 1's extra names become SPOUSE 1 Mary Smith, CHILD 1 without names, GUEST Tom
    // Smith.
    DataModule_CUSTOMER->DataSetOpen();
    DataModule_CUSTOMERUSERNAME->DataSetOpen();
    ASSERT_TRUE(DataModule_CUSTOMER->ClientDataSet_Customer.locate("cstmr_key", 1));
    pd::DataSet& names = DataModule_CUSTOMERUSERNAME->ClientDataSet_CustomerUserName;
    // Removes every extra name of member 1 before adding the four test rows, with sort keys 1 to
    // 4.
    names.first();
    while (!names.eof())
        names.deleteRecord();
    const struct {
        const char* id;
        const char* last;
        const char* first;
    } rows[] = {{"SPOUSE 1", "Smith", "Mary"},
                {"CHILD 1", "", ""},
                {"GUEST", "Smith", "Tom"},
                {"COMPETITOR", "Albers", "Margaret"}}; // the member's own names: no badge
    int sort = 0;
    for (const auto& row : rows) {
        names.append();
        names.fieldByName("cstmr_key").setValue(1);
        names.fieldByName("cstmr_user_id_key").setValue(QString::fromLatin1(row.id));
        names.fieldByName("cstmr_user_value_name_last").setValue(QString::fromLatin1(row.last));
        names.fieldByName("cstmr_user_value_name_first").setValue(QString::fromLatin1(row.first));
        names.fieldByName("cstmr_user_sort_key").setValue(++sort);
        names.post();
    }
    DataModule_CUSTOMERUSERNAME->DataSetClose();
    DataModule_CUSTOMER->DataSetClose();

    open<TForm_ReportSelectNameTags>();
    QStringList badges;
    // The test expects two rows for member 1 and the second to be Mary Smith. So the nameless
    // child, the guest and the competitor row give no badge.
    for (list().first(); !list().eof(); list().next())
        if (list().fieldByName("cstmr_key").asInteger() == 1)
            badges << list().fieldByName("cstmr_first_name").asString() + ' ' +
                          list().fieldByName("cstmr_last_name").asString();
    ASSERT_EQ(badges.size(), 2) << badges.join('|').toStdString();
    EXPECT_EQ(badges[1], u"Mary Smith");
}

TEST_P(LabelScreens, NameSizesFollowTheirLength) {
    open<TForm_ReportSelectNameTags>();
    // The name-tag module reports stock 5390, which the heading checked below repeats.
    EXPECT_EQ(ReportModule_NameTags->AveryStock(), u"5390");
    list().first();
    list().edit();
    // A 9-letter first name and an 11-letter last name, printed upper-case on the badge, set at 34
    // and 32 points.
    list().fieldByName("cstmr_first_name").setValue(QStringLiteral("Alexandra"));  // 9
    list().fieldByName("cstmr_last_name").setValue(QStringLiteral("Maximiliano")); // 11
    list().post();
    labels().wwDBGrid_Customer->unselectAll();
    labels().wwDBGrid_Customer->selectRecord();
    print(QStringLiteral("sizes"));
    const pr::Page& page = system().document()->pages.at(0);
    const auto first = page.findTexts(QStringLiteral("ALEXANDRA"));
    const auto last = page.findTexts(QStringLiteral("MAXIMILIANO"));
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(first[0]->font.size, 34);
    EXPECT_EQ(last[0]->font.size, 32);
    EXPECT_EQ(first[0]->font.family, u"Arial");
    // Pairs of name length and expected size. Lengths 0 to 7 give 36, 8 to 10 give 34, 11 gives
    // 32, 16 gives 22, 22 gives 10, and 23 to 100 give 8. Length 101 gives 36 again.
    const int sizes[][2] = {{0, 36},  {7, 36},  {8, 34}, {10, 34}, {11, 32},
                            {16, 22}, {22, 10}, {23, 8}, {100, 8}, {101, 36}};
    for (const auto& s : sizes)
        EXPECT_EQ(TReportModule_NameTags::NameFontSize(s[0]), s[1]) << s[0];
    EXPECT_TRUE(system().document()->texts().contains(
        u"Name Tags formatted for Avery or equivalent item number 5390"));
    EXPECT_EQ(system().document()->title, u"Name Tags");
}

// Pictures of both screens and of a printed label sheet and badge sheet (with the preview's
// outlines), for a person to look at; taken only when PAVILO_SCREENSHOT_DIR names a folder.
TEST_P(LabelScreens, PicturesOfTheScreensAndSheets) {
    // Pictures are only taken when a folder is named, so normal runs skip this test.
    const QString folder = qEnvironmentVariable("PAVILO_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "PAVILO_SCREENSHOT_DIR is not set";
    for (int kind = 0; kind < 2; ++kind) {
        if (kind == 0)
            open<TForm_ReportSelectMailingLabels>();
        else
            open<TForm_ReportSelectNameTags>();
        QApplication::processEvents();
        const QString name =
            kind == 0 ? QStringLiteral("mailing-labels") : QStringLiteral("name-tags");
        EXPECT_TRUE(screen->grab().save(folder + '/' + name + "-screen.png"));
        // Seven rows are printed starting at button 2, so the sheet picture shows a partly filled
        // page.
        select({0, 1, 2, 3, 4, 5, 6});
        QTest::mouseClick(labels().fcButtonGroup_LabelSheet->Button(2), Qt::LeftButton);
        print(name);
        const pr::Page& page = system().document()->pages.at(0);
        // The first page is painted with the preview target so the preview-only outlines appear.
        // The painter is closed in its own block before the image is saved.
        QImage picture(850, 1100, QImage::Format_RGB32);
        picture.fill(Qt::white);
        {
            QPainter painter(&picture);
            pr::paintPage(painter, page, 100, 1.0, pr::PaintTarget::Preview);
        }
        EXPECT_TRUE(picture.save(folder + '/' + name + "-sheet.png"));
        delete screen;
        screen = nullptr;
    }
}

// Six lines print at 8 points, fewer at 10; a first name without a last name gives no name
// line.
TEST_P(LabelScreens, LabelLinesAndTheirSize) {
    // Member 6 has a business name, both names, one address line, the city and a country.
    DataModule_CUSTOMER->DataSetOpen();
    // Member 6's address with id key 0 gets a second line, and member 7 loses the last name. The
    // lines and sizes below depend on both edits.
    DataModule_CUSTOMERADDRESS->DataSetOpen();
    ASSERT_TRUE(DataModule_CUSTOMER->ClientDataSet_Customer.locate("cstmr_key", 6));
    pd::DataSet& addresses = DataModule_CUSTOMERADDRESS->ClientDataSet_CustomerAddress;
    ASSERT_TRUE(addresses.locate("cstmr_address_id_key", 0));
    addresses.edit();
    addresses.fieldByName("cstmr_address_2").setValue(QStringLiteral("Suite 2"));
    addresses.post();
    pd::DataSet& members = DataModule_CUSTOMER->ClientDataSet_Customer;
    ASSERT_TRUE(members.locate("cstmr_key", 7));
    members.edit();
    members.fieldByName("cstmr_last_name").setValue(QVariant());
    members.post();
    DataModule_CUSTOMERADDRESS->DataSetClose();
    DataModule_CUSTOMER->DataSetClose();

    open<TForm_ReportSelectMailingLabels>();
    struct Case {
        int key;
        int lines;
        double size;
    } cases[] = {{6, 6, 8}, {2, 4, 10}, {7, 3, 10}};
    for (const Case& c : cases) {
        // Each member is printed alone: the grid selection is cleared and only the current row is
        // picked.
        ASSERT_TRUE(list().locate("cstmr_key", c.key));
        labels().wwDBGrid_Customer->unselectAll();
        labels().wwDBGrid_Customer->selectRecord();
        print(QStringLiteral("lines%1").arg(c.key));
        const QStringList lines = ReportModule_MailingLabels->LabelLines();
        EXPECT_EQ(lines.size(), c.lines) << lines.join('|').toStdString();
        // The first label line is looked up on page 1 and the last match's size is checked. The
        // assert fails when there are no lines, since value(0) is then empty.
        const auto texts = system().document()->pages.at(0).findTexts(lines.value(0));
        ASSERT_FALSE(texts.empty()) << lines.join('|').toStdString();
        EXPECT_EQ(texts.back()->font.size, c.size) << c.key;
    }
    // These are the lines of the last run, for member 7, which has no last name; they must not
    // hold "Patricia".
    EXPECT_FALSE(ReportModule_MailingLabels->LabelLines().join('|').contains(u"Patricia"));
}

// Every line printed for every member of the show, and every badge of its extra persons,
// lies whole inside its label (inside the border across, within the label down): a line
// too wide is set smaller, down to 6 points, and cut with an ellipsis only below that. The
// long shipping line of member 6 fits whole at a smaller size.
TEST_P(LabelScreens, EveryLineOfEveryLabelAndBadgeOfTheShowLiesInsideItsLabel) {
    struct Case {
        const char* what;
        bool nameTags;
        int addressKind;
    } cases[] = {{"mailing addresses", false, 0},
                 {"shipping addresses", false, 1},
                 {"other addresses", false, 2},
                 {"name tags", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case's form is deleted before the next opens. Deleting null is harmless on
        // the first pass.
        delete screen;
        screen = nullptr;
        if (c.nameTags)
            open<TForm_ReportSelectNameTags>();
        else
            open<TForm_ReportSelectMailingLabels>()->wwRadioGroup_AddressType->setItemIndex(
                c.addressKind);
        // Every member of the show is printed, and the assert makes sure the toggle picked all
        // rows.
        QTest::mouseClick(labels().Button_All, Qt::LeftButton);
        ASSERT_EQ(labels().wwDBGrid_Customer->selectedCount(), list().recordCount());
        print(QString::fromLatin1(c.what).replace(' ', '-'));
        const pr::LabelSheet& sheet = c.nameTags ? ReportModule_NameTags->LabelShell1
                                                 : ReportModule_MailingLabels->LabelShell1;
        const QString heading =
            c.nameTags
                ? QStringLiteral("Name Tags formatted for Avery or equivalent item number 5390")
                : QStringLiteral(
                      "Mailing Labels formatted for Avery or equivalent item number 5160");
        const pr::Document& document = *system().document();
        int measured = 0;
        for (const pr::Page& page : document.pages) {
            for (const pr::DrawOp& op : page.ops) {
                const auto* text = std::get_if<pr::TextOp>(&op.shape);
                // The heading, preview-only outlines and empty texts are not label lines and are
                // skipped.
                if (!text || op.previewOnly || text->text == heading || text->text.isEmpty())
                    continue;
                const double width = pr::textWidth(text->font, text->text);
                const double height = pr::lineHeight(text->font);
                QRectF label;
                // The label is the one whose rectangle holds the line's centre. A line in no label
                // leaves the rectangle empty and fails.
                for (int column = 0; column < sheet.layout().columns; ++column)
                    for (int row = 0; row < sheet.layout().rows; ++row) {
                        const QRectF at = pr::inchesToPoints(sheet.labelRectAt(column, row));
                        if (at.contains(text->rect.center()))
                            label = at;
                    }
                const std::string seen = text->text.toStdString();
                ASSERT_FALSE(label.isEmpty()) << seen;
                const double border = pr::inchesToPoints(sheet.layout().border);
                // Allows a hundredth of a point for rounding in the measured widths and positions.
                const double tolerance = 0.01;
                double left = text->rect.left();
                // A centred line is measured from its centre, half its text width to each side,
                // not from its rectangle's left edge.
                if (text->align == pr::HAlign::Center)
                    left = text->rect.center().x() - width / 2;
                // The rectangle must be at least as wide as the text, or the label cut it. Across,
                // it must stay inside the border; down, inside the label. Its size may not fall
                // below the sheet's minimum.
                EXPECT_GE(text->rect.width() + tolerance, width) << "cut by the label: " << seen;
                EXPECT_GE(left + tolerance, label.left() + border) << seen;
                EXPECT_LE(left + width, label.right() - border + tolerance) << seen;
                EXPECT_GE(text->rect.top() + tolerance, label.top()) << seen;
                EXPECT_LE(text->rect.top() + height, label.bottom() + tolerance) << seen;
                EXPECT_GE(text->font.size, pr::LabelSheet::MinimumLineSize) << seen;
                ++measured;
            }
        }
        // There is at least one measured line for each member of the list.
        EXPECT_GE(measured, list().recordCount());
        if (c.addressKind == 1 && !c.nameTags) {
            // The long shipping line of member 6 must appear whole, once, at a size smaller than
            // 10 points.
            const auto whole = document.pages.at(0).findTexts(
                "Meyer Longarm Quilting, 4410 Fillmore Street, Studio B");
            ASSERT_EQ(whole.size(), 1u);
            EXPECT_LT(whole.front()->font.size, 10);
        }
    }
}

// Runs every test once on each store kind, with the test names taken from the kind.
INSTANTIATE_TEST_SUITE_P(Stores, LabelScreens,
                         ::testing::Values(StoreKind::Briefcase, StoreKind::Sqlite),
                         [](const auto& info) { return storeKindName(info.param); });

} // namespace
