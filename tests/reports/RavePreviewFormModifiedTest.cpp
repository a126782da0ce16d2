/*
 * Drives the report preview window with Qt's test tools over a three-page document, with an HTML
 * renderer registered on the output system. Each test works on a window opened by the fixture: it
 * presses keys, types into the page and zoom edits or triggers actions. It then reads back the
 * status bar message, the renderer's current page and zoom, the scroll bar position and which
 * actions are enabled. Hooks such as InputQuery and PrintSetup are replaced by lambdas, so no
 * dialog waits for a person. Some tests rely on real window focus, and one relies on the size the
 * previous window stored when it closed.
 */
#include "reports/RavePreviewFormModified.h"

#include "ReportsTestSupport.h"
#include "platform/report/HtmlRenderer.h"
#include "platform/report/OutputSystem.h"
#include "platform/report/PageCanvas.h"
#include "platform/report/PageSnapshot.h"
#include "platform/report/ReportError.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace pavilo::report;

namespace {

// Each pass starts a new page and prints one line naming its number, so the last text of the
// document is "Text of page 3", which the save and open test reads back.
std::shared_ptr<const Document> threePages() {
    auto document = std::make_shared<Document>();
    PageCanvas canvas(*document);
    for (int i = 1; i <= 3; ++i) {
        canvas.newPage();
        canvas.printLeft(QStringLiteral("Text of page %1").arg(i), 1);
    }
    return document;
}

class PreviewWindow : public ::testing::Test {
protected:
    // The HTML renderer is registered before the first window opens; the save test expects it as
    // the second save filter, index 1 of SaveReportFile.
    void SetUp() override {
        system.addRenderer(&html);
        open();
    }
    // Assigning to the unique_ptr deletes any window opened before. A failed ASSERT here returns
    // only from this helper, not from the calling test.
    void open() {
        window = std::make_unique<TRavePreviewFormModified>();
        window->ReportSystem = &system;
        window->LoadReport(QString(), threePages());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // Needed where keystrokes and setFocus depend on the window really holding the keyboard focus.
    void activate() {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    QString status() const { return window->sbarMain->currentMessage(); }
    // Pages count from 1, so the three-page document runs from page 1 to page 3.
    int page() const { return window->PreviewRenderer->currentPage(); }
    void key(QWidget* target, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(target, k, mods);
    }
    void type(QWidget* target, const char* text) {
        QTest::keyClicks(target, QString::fromUtf8(text));
    }

    OutputSystem system;
    HtmlRenderer html;
    // Declared after system and html, so it is destroyed first and never outlives the output
    // system and renderer it points at.
    std::unique_ptr<TRavePreviewFormModified> window;
};

} // namespace

// The window opens on page 1 at page-width zoom. First is disabled because there is no earlier
// page, and the zoom edit shows the factor with one decimal.
TEST_F(PreviewWindow, ShowsPageOfCountAndFitsThePageWidth) {
    EXPECT_EQ(status(), u"Page 1 of 3");
    EXPECT_EQ(window->PageEdit->text(), u"1");
    EXPECT_EQ(window->PageLabel->text(), u" of 3");
    EXPECT_EQ(window->windowTitle(), u"Report Preview");
    EXPECT_DOUBLE_EQ(window->PreviewRenderer->zoomFactor(),
                     window->PreviewRenderer->zoomPageWidthFactor());
    EXPECT_EQ(window->ZoomEdit->text(),
              QString::number(window->PreviewRenderer->zoomFactor(), 'f', 1));
    EXPECT_FALSE(window->actnPage_First->isEnabled());
    EXPECT_TRUE(window->actnPage_Next->isEnabled());
}

// On the scroll box, N is next, E is last, P is previous and B is first. N on the last page and P
// on the first page leave the page unchanged.
TEST_F(PreviewWindow, CharacterKeysMoveAndZoom) {
    QWidget* box = window->ScrollBox1;
    key(box, Qt::Key_N);
    EXPECT_EQ(status(), u"Page 2 of 3");
    key(box, Qt::Key_E);
    EXPECT_EQ(page(), 3);
    EXPECT_FALSE(window->actnPage_Last->isEnabled());
    key(box, Qt::Key_N);
    EXPECT_EQ(page(), 3);
    key(box, Qt::Key_P);
    EXPECT_EQ(page(), 2);
    key(box, Qt::Key_B);
    EXPECT_EQ(page(), 1);
    key(box, Qt::Key_P);
    EXPECT_EQ(page(), 1);
    // A known starting zoom makes the steps countable: Plus gives 100 + 10 = 110, then two Minus
    // steps give 90. The zoom edit's text is left selected.
    window->PreviewRenderer->setZoomFactor(100);
    key(box, Qt::Key_Plus);
    EXPECT_EQ(window->ZoomEdit->text(), u"110.0");
    key(box, Qt::Key_Minus);
    key(box, Qt::Key_Minus);
    EXPECT_EQ(window->ZoomEdit->text(), u"90.0");
    EXPECT_TRUE(window->ZoomEdit->hasSelectedText());
    key(box, Qt::Key_F);
    EXPECT_DOUBLE_EQ(window->PreviewRenderer->zoomFactor(),
                     window->PreviewRenderer->zoomPageFactor());
}

// At zoom 200 PageDown first scrolls within the page. Only at the bottom does it turn to the next
// page, landing at its top. Up at the top turns back, landing at the bottom of the previous page.
TEST_F(PreviewWindow, PageKeysScrollThenTurnPagesAndStopAtTheEnds) {
    window->PreviewRenderer->setZoomFactor(200); // taller than the window: scrolling needed
    QScrollBar* bar = window->ScrollBox1->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    QWidget* box = window->ScrollBox1;
    key(box, Qt::Key_PageUp); // at the top of the first page it stays
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(bar->value(), 0);
    key(box, Qt::Key_PageDown);
    EXPECT_EQ(page(), 1);
    EXPECT_GT(bar->value(), 0);
    key(box, Qt::Key_End);
    EXPECT_EQ(bar->value(), bar->maximum());
    key(box, Qt::Key_PageDown); // at the bottom: next page, its top
    EXPECT_EQ(page(), 2);
    EXPECT_EQ(bar->value(), 0);
    key(box, Qt::Key_Up); // above the top: previous page, its bottom
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(bar->value(), bar->maximum());
    key(box, Qt::Key_Down);
    EXPECT_EQ(page(), 2);
    // Jumps to page 3 directly and scrolls to its bottom, so the PageDown that follows has no page
    // left to turn to.
    window->PreviewRenderer->lastPage();
    key(box, Qt::Key_End);
    key(box, Qt::Key_PageDown); // last page, bottom: stays
    EXPECT_EQ(page(), 3);
    EXPECT_EQ(bar->value(), bar->maximum());
    key(box, Qt::Key_Home);
    EXPECT_EQ(bar->value(), 0);
}

// The zoom edit keeps one decimal, so "1.55" stays "1.5". Return applies 150 and rewrites it as
// the selected "150.0". The page edit takes digits only, so "2." stays "2". A page past the count,
// 99, lands on page 3, and the edit is rewritten to match.
TEST_F(PreviewWindow, ZoomEditTakesOneDecimalAndPageEditIsClamped) {
    window->ZoomEdit->setFocus();
    window->ZoomEdit->clear();
    type(window->ZoomEdit, "1.55");
    EXPECT_EQ(window->ZoomEdit->text(), u"1.5");
    window->ZoomEdit->clear();
    type(window->ZoomEdit, "150");
    key(window->ZoomEdit, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(window->PreviewRenderer->zoomFactor(), 150.0);
    EXPECT_EQ(window->ZoomEdit->text(), u"150.0");
    EXPECT_EQ(window->ZoomEdit->selectedText(), u"150.0");

    window->PageEdit->setFocus();
    window->PageEdit->clear();
    type(window->PageEdit, "2.");
    EXPECT_EQ(window->PageEdit->text(), u"2");
    key(window->PageEdit, Qt::Key_Return);
    EXPECT_EQ(status(), u"Page 2 of 3");
    window->PageEdit->clear();
    type(window->PageEdit, "99");
    key(window->PageEdit, Qt::Key_Return);
    EXPECT_EQ(status(), u"Page 3 of 3");
    EXPECT_EQ(window->PageEdit->text(), u"3");
}

// The prompt gets its caption, its text and the current page as its starting value. An answer of
// "0", below the range, ends on page 1.
TEST_F(PreviewWindow, GoToPageAsksAndClampsItsAnswer) {
    QStringList asked;
    window->InputQuery = [&](const QString& caption, const QString& prompt, const QString& value) {
        asked << caption << prompt << value;
        return std::optional<QString>(QStringLiteral("0"));
    };
    // Moving to page 2 first makes the offered value "2" differ from the opening page, which shows
    // the current page is what gets offered.
    window->PreviewRenderer->gotoPage(2);
    window->actnPage_GotoPage->trigger();
    EXPECT_EQ(asked, (QStringList{"Go to Page", "Enter page to move to:", "2"}));
    EXPECT_EQ(page(), 1);
}

// Each pass opens a new window, because the key in the previous pass closed the old one.
// ClosedFlag starts false on every new window.
TEST_F(PreviewWindow, EscapeAndXCloseTheWindowAndSetTheClosedFlag) {
    for (const Qt::Key k : {Qt::Key_Escape, Qt::Key_X}) {
        open();
        EXPECT_FALSE(window->ClosedFlag);
        key(window->ScrollBox1, k);
        EXPECT_TRUE(window->ClosedFlag);
        EXPECT_FALSE(window->isVisible());
    }
}

// Reopens after clearing both flags, so the window is built under the new values. Open stays
// enabled either way.
TEST_F(PreviewWindow, SaveAsIsDisabledWhenTheOutputSystemForbidsIt) {
    system.AllowSaveFromPreview = false;
    system.AllowPrintFromPreview = false;
    open();
    EXPECT_FALSE(window->actnFile_Save->isEnabled());
    EXPECT_FALSE(window->actnFile_Print->isEnabled());
    EXPECT_TRUE(window->actnFile_Open->isEnabled());
}

// Filter index 0 writes a snapshot and index 1 writes an HTML page holding all three pages' text.
// A new window then loads the snapshot: its title names the file and its texts come from the file.
// A file that is not a snapshot throws ReportError.
TEST_F(PreviewWindow, SavesSnapshotsAndRenderedFilesAndOpensSnapshots) {
    EXPECT_EQ(window->SaveFilters(),
              (QStringList{"Rave Snapshot Files (*.ndr)", "Web Page (HTML) (*.html *.htm)"}));
    const QString snapshot = pavilo::test::sandboxPath() + "/report.ndr";
    window->SaveReportFile(snapshot, 0);
    const QString page = pavilo::test::sandboxPath() + "/report.html";
    window->SaveReportFile(page, 1);
    QFile htmlFile(page);
    ASSERT_TRUE(htmlFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(htmlFile.readAll().contains("Text of page 3"));

    open();
    window->OpenReportFile(snapshot);
    EXPECT_EQ(window->windowTitle(), u"Pavilo - [ report.ndr ]");
    EXPECT_EQ(status(), u"Page 1 of 3");
    EXPECT_EQ(window->PreviewRenderer->document()->texts().last(), u"Text of page 3");

    const QString bad = pavilo::test::writeFile("bad.ndr", "garbage");
    EXPECT_THROW(window->OpenReportFile(bad), ReportError);
}

// The place and size stored when the window closes come back on the next open, while the zoom
// returns to page width.
TEST_F(PreviewWindow, ComesBackAtTheStoredPlaceAndSize) {
    window->move(40, 50);
    window->resize(900, 700);
    window->close();
    open();
    EXPECT_EQ(window->size(), QSize(900, 700));
    EXPECT_DOUBLE_EQ(window->PreviewRenderer->zoomFactor(),
                     window->PreviewRenderer->zoomPageWidthFactor());
}

// A PrintSetup that returns false cancels the print, so AfterPrintEvent does not run. One that
// returns true, with an output file name set, prints to that file and fires AfterPrintEvent once.
TEST_F(PreviewWindow, PrintsThroughTheSetupOnlyOnOk) {
    int printed = 0;
    window->AfterPrintEvent = [&](TRavePreviewFormModified&) { ++printed; };
    window->PrintSetup = [](OutputSettings&) { return false; };
    window->actnFile_Print->trigger();
    EXPECT_EQ(printed, 0);
    const QString file = pavilo::test::sandboxPath() + "/printed.pdf";
    window->PrintSetup = [&](OutputSettings& s) {
        s.printerOutputFileName = file;
        return true;
    };
    window->actnFile_Print->trigger();
    EXPECT_EQ(printed, 1);
    EXPECT_TRUE(QFileInfo(file).size() > 0);
}

// Ctrl+End and Ctrl+Home reach the last and first page whether the scroll box or either edit has
// the focus. The window is activated first so that setFocus takes hold.
TEST_F(PreviewWindow, CtrlHomeAndCtrlEndTurnToTheFirstAndLastPageWhereverTheFocusIs) {
    activate();
    for (QWidget* focus :
         {static_cast<QWidget*>(window->ScrollBox1), static_cast<QWidget*>(window->PageEdit),
          static_cast<QWidget*>(window->ZoomEdit)}) {
        focus->setFocus();
        ASSERT_TRUE(focus->hasFocus()) << focus->objectName().toStdString();
        key(focus, Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(page(), 3) << focus->objectName().toStdString();
        key(focus, Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(page(), 1) << focus->objectName().toStdString();
    }
    // At zoom 200 the page scrolls, so End without Ctrl only moves the bar to the bottom of page
    // 1.
    window->PreviewRenderer->setZoomFactor(200); // Home and End alone stay on the page
    QScrollBar* bar = window->ScrollBox1->verticalScrollBar();
    key(window->ScrollBox1, Qt::Key_End);
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(bar->value(), bar->maximum());
}

// A bare window with no output system or document opens at 782 by 536, wide enough for both edits
// on the tool bar to show.
TEST(PreviewWindowSize, OpensAtItsClientSizeWhenNoPlacementIsStoredWithTheWholeToolBarShown) {
    TRavePreviewFormModified window;
    EXPECT_EQ(window.size(), QSize(782, 536));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(window.PageEdit->isVisible());
    EXPECT_TRUE(window.ZoomEdit->isVisible());
}

// For each edit, typed text is left pending and the window is destroyed. The edit loses the focus
// as the window goes, and neither pageChanged nor zoomChanged may fire. The witness scopes both
// connections to a single pass.
TEST_F(PreviewWindow, AnEditLosingTheFocusAsTheWindowGoesRunsNoHandlerOfIt) {
    for (const char* name : {"PageEdit", "ZoomEdit"}) {
        activate();
        auto* edit = window->findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        ASSERT_TRUE(edit->hasFocus());
        edit->selectAll();
        type(edit, "3");
        int handled = 0;
        QObject witness;
        QObject::connect(window->PreviewRenderer, &PreviewRenderer::pageChanged, &witness,
                         [&] { ++handled; });
        QObject::connect(window->PreviewRenderer, &PreviewRenderer::zoomChanged, &witness,
                         [&] { ++handled; });
        window.reset(); // the edit leaves the focus as its tool bar goes
        EXPECT_EQ(handled, 0) << name;
        // Opens a new window for the next edit's pass.
        open();
    }
}
