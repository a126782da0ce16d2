/*
 * Shows a report document in a dialog with a menu, a tool bar with page and zoom edits, a scroll
 * area and a status bar. Actions call the PreviewRenderer, and UpdateActions then enables them
 * from the current page, the page count and the ReportSystem flags. The renderer's page and zoom
 * signals feed PageChange and ZoomChange, which rewrite the edits and the status text. Dialogs are
 * reached through replaceable function members set in the constructor, and each use of
 * ReportSystem checks it for null. Keys pass first through FormKeyDown (navigation), then
 * edit-specific limits, then FormKeyPress (single-letter commands).
 */
#include "reports/RavePreviewFormModified.h"

#include "common/CommonFormPlacement.h"
#include "platform/dialogs/FormTeardown.h"
#include "platform/report/FileRenderer.h"
#include "platform/report/OutputOptionsDialog.h"
#include "platform/report/OutputSystem.h"
#include "platform/report/PageSnapshot.h"
#include "platform/report/PrinterRenderer.h"
#include "program/ProductConstants.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

using namespace pavilo::report;

namespace {

const QString SnapshotFilter = QStringLiteral("Rave Snapshot Files (*.ndr)");
// The only single characters FormKeyPress lets through; any other typed character is swallowed.
const QString PassedCharacters = QStringLiteral("eEbBwWfFnNpP+-01234567890.\r\b");

// Restores the cursor when saving ends, also on failure.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// Trims and parses base ten: "12 " gives 12 and true, "1.5" gives false; value is set on failure
// too.
bool isWholeNumber(const QString& text, int& value) {
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok;
}

} // namespace

TRavePreviewFormModified::TRavePreviewFormModified(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("RavePreviewFormModified"));
    setWindowTitle(QStringLiteral("Report Preview"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    // Returns nullopt when the user cancels, so callers can tell a cancel from an empty answer.
    InputQuery = [this](const QString& caption, const QString& prompt,
                        const QString& value) -> std::optional<QString> {
        bool ok = false;
        const QString text =
            QInputDialog::getText(this, caption, prompt, QLineEdit::Normal, value, &ok);
        return ok ? std::optional<QString>(text) : std::nullopt;
    };
    // Returns false on cancel and leaves the settings unchanged; only an accepted dialog writes
    // them back.
    PrintSetup = [this](OutputSettings& settings) {
        OutputOptionsDialog dialog(
            ReportSystem ? ReportSystem->TitleSetup : QStringLiteral("Output Options"), {}, {},
            settings, OutputOptionsDialog::Form::PrintFromPreview, this);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        settings = dialog.settings();
        return true;
    };
    ChooseOpenFile = [this] {
        QFileDialog dialog(this, QStringLiteral("Open File"));
        dialog.setObjectName(QStringLiteral("dlogOpen"));
        dialog.setDefaultSuffix(QStringLiteral("ndr"));
        dialog.setNameFilters({SnapshotFilter, QStringLiteral("All Files (*)")});
        dialog.setFileMode(QFileDialog::ExistingFile);
        // An empty string means the user cancelled, which OpenClick ignores.
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    ChooseSaveFile = [this](const QStringList& filters) -> std::optional<std::pair<QString, int>> {
        QFileDialog dialog(this, QStringLiteral("Save File"));
        dialog.setObjectName(QStringLiteral("dlogSave"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("ndr"));
        dialog.setNameFilters(filters);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        // The index is the chosen filter's position in the list given; an unmatched filter gives
        // -1, which SaveReportFile treats as the snapshot format.
        return std::make_pair(dialog.selectedFiles().front(),
                              static_cast<int>(filters.indexOf(dialog.selectedNameFilter())));
    };
    FormCreate();
}

TRavePreviewFormModified::~TRavePreviewFormModified() {
    // The page and zoom edits leave the focus as the tool bar goes, after the actions.
    pavilo::dialogs::detachOwnHandlers(*this);
}

void TRavePreviewFormModified::FormCreate() {
    buildActions();
    buildLayout();
    resize(782, 536); // menu, tool bar, page area and status bar share this client area
    // Read after the default size is set.
    CommonFormPlacement::ReadFormParameters(this);
    // Built only after buildLayout, because it is given ScrollBox1.
    PreviewRenderer = new pavilo::report::PreviewRenderer(this);
    connect(PreviewRenderer, &pavilo::report::PreviewRenderer::pageChanged, this,
            &TRavePreviewFormModified::PageChange);
    connect(PreviewRenderer, &pavilo::report::PreviewRenderer::zoomChanged, this,
            &TRavePreviewFormModified::ZoomChange);
    PreviewRenderer->setShadowDepth(2);
    PreviewRenderer->setMarginPercent(5);
    PreviewRenderer->setZoomFactor(100);
    PreviewRenderer->setScrollBox(ScrollBox1);
    PreviewTimer = new QTimer(this);
    PreviewTimer->setInterval(100);
    // The timer stops itself on its first timeout, so each start in FormShow makes it run only
    // once, for 100 ms.
    connect(PreviewTimer, &QTimer::timeout, PreviewTimer, &QTimer::stop);
    // The window sees every key before its controls do.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

// Every action is owned by the dialog; makePage wraps a renderer member function so that each page
// or zoom move is followed by UpdateActions.
void TRavePreviewFormModified::buildActions() {
    auto make = [this](QAction*& action, const char* name, const QString& text, const QString& hint,
                       const QKeySequence& shortcut, std::function<void()> slot) {
        action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setStatusTip(hint);
        action->setToolTip(hint);
        // An empty sequence leaves the action without a shortcut.
        if (!shortcut.isEmpty())
            action->setShortcut(shortcut);
        connect(action, &QAction::triggered, this, std::move(slot));
    };
    make(actnFile_Open, "actnFile_Open", QStringLiteral("&Open"),
         QStringLiteral("Open another report"), QKeySequence(Qt::CTRL | Qt::Key_O),
         [this] { OpenClick(); });
    make(actnFile_Save, "actnFile_Save", QStringLiteral("&Save As"), QStringLiteral("Save report"),
         QKeySequence(Qt::CTRL | Qt::Key_S), [this] { SaveClick(); });
    make(actnFile_Print, "actnFile_Print", QStringLiteral("&Print"), QStringLiteral("Print report"),
         QKeySequence(Qt::CTRL | Qt::Key_P), [this] { PrintReport(); });
    make(actnFile_Exit, "actnFile_Exit", QStringLiteral("E&xit"), QStringLiteral("Exit viewer"),
         QKeySequence(), [this] { close(); });
    // Builds a slot from a renderer member-function pointer: the move runs first, then
    // UpdateActions.
    auto page = [this](void (pavilo::report::PreviewRenderer::*move)()) {
        return [this, move] {
            (PreviewRenderer->*move)();
            UpdateActions();
        };
    };
    auto makePage = [&](QAction*& action, const char* name, const QString& text,
                        const QString& hint, const QKeySequence& shortcut,
                        void (pavilo::report::PreviewRenderer::*move)()) {
        action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setStatusTip(hint);
        action->setToolTip(hint);
        action->setShortcut(shortcut);
        connect(action, &QAction::triggered, this, page(move));
    };
    makePage(actnPage_First, "actnPage_First", QStringLiteral("&First"),
             QStringLiteral("Move to first page"), QKeySequence(Qt::CTRL | Qt::Key_Home),
             &pavilo::report::PreviewRenderer::firstPage);
    makePage(actnPage_Previous, "actnPage_Previous", QStringLiteral("&Previous"),
             QStringLiteral("Move to previous page"), QKeySequence(Qt::CTRL | Qt::Key_PageUp),
             &pavilo::report::PreviewRenderer::previousPage);
    makePage(actnPage_Next, "actnPage_Next", QStringLiteral("&Next"),
             QStringLiteral("Move to next page"), QKeySequence(Qt::CTRL | Qt::Key_PageDown),
             &pavilo::report::PreviewRenderer::nextPage);
    makePage(actnPage_Last, "actnPage_Last", QStringLiteral("&Last"),
             QStringLiteral("Move to last page"), QKeySequence(Qt::CTRL | Qt::Key_End),
             &pavilo::report::PreviewRenderer::lastPage);
    make(actnPage_GotoPage, "actnPage_GotoPage", QStringLiteral("&Go to Page #"),
         QStringLiteral("Go to specified page"), QKeySequence(Qt::CTRL | Qt::Key_G),
         [this] { GotoPageClick(); });
    // Zoom In and Out have no key sequence; '+' and '-' reach them through FormKeyPress instead.
    makePage(actnZoom_In, "actnZoom_In", QStringLiteral("Zoom &In"), QStringLiteral("Zoom In (+)"),
             QKeySequence(), &pavilo::report::PreviewRenderer::zoomIn);
    makePage(actnZoom_Out, "actnZoom_Out", QStringLiteral("Zoom &Out"),
             QStringLiteral("Zoom Out (-)"), QKeySequence(),
             &pavilo::report::PreviewRenderer::zoomOut);
    make(actnZoom_Page, "actnZoom_Page", QStringLiteral("Fit to &Page"),
         QStringLiteral("Zoom to fit page"), QKeySequence(Qt::CTRL | Qt::Key_F), [this] {
             PreviewRenderer->setZoomFactor(PreviewRenderer->zoomPageFactor());
             UpdateActions();
         });
    make(actnZoom_PageWidth, "actnZoom_PageWidth", QStringLiteral("Fit to Page &Width"),
         QStringLiteral("Zoom to fit page width"), QKeySequence(Qt::CTRL | Qt::Key_W), [this] {
             PreviewRenderer->setZoomFactor(PreviewRenderer->zoomPageWidthFactor());
             UpdateActions();
         });
}

void TRavePreviewFormModified::buildLayout() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* file = MainMenu1->addMenu(QStringLiteral("&File"));
    file->addActions({actnFile_Open, actnFile_Save, actnFile_Print});
    file->addSeparator();
    file->addAction(actnFile_Exit);
    QMenu* page = MainMenu1->addMenu(QStringLiteral("&Page"));
    page->addActions({actnPage_First, actnPage_Previous, actnPage_Next, actnPage_Last});
    page->addSeparator();
    page->addAction(actnPage_GotoPage);
    QMenu* zoom = MainMenu1->addMenu(QStringLiteral("&Zoom"));
    zoom->addActions({actnZoom_In, actnZoom_Out, actnZoom_Page, actnZoom_PageWidth});
    layout->setMenuBar(MainMenu1);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    // Pictures and short texts on the buttons, so that the whole bar, the page and zoom edits
    // included, fits the window's width.
    const auto picture = [this](QAction* action, QStyle::StandardPixmap pixmap) {
        action->setIcon(style()->standardIcon(pixmap));
    };
    picture(actnFile_Open, QStyle::SP_DialogOpenButton);
    picture(actnFile_Save, QStyle::SP_DialogSaveButton);
    picture(actnPage_First, QStyle::SP_MediaSkipBackward);
    picture(actnPage_Previous, QStyle::SP_MediaSeekBackward);
    picture(actnPage_Next, QStyle::SP_MediaSeekForward);
    picture(actnPage_Last, QStyle::SP_MediaSkipForward);
    picture(actnFile_Exit, QStyle::SP_DialogCloseButton);
    actnZoom_In->setIconText(QStringLiteral("+"));
    actnZoom_Out->setIconText(QStringLiteral("-"));
    actnZoom_PageWidth->setIconText(QStringLiteral("Width"));
    actnZoom_Page->setIconText(QStringLiteral("Page"));
    ToolBar1->addActions({actnFile_Open, actnFile_Save, actnFile_Print});
    ToolBar1->addSeparator();
    ToolBar1->addActions({actnPage_First, actnPage_Previous, actnPage_Next, actnPage_Last});
    auto* pagePanel = new QLabel(QStringLiteral("Page"), ToolBar1);
    pagePanel->setObjectName(QStringLiteral("PagePanel"));
    ToolBar1->addWidget(pagePanel);
    PageEdit = new QLineEdit(ToolBar1);
    PageEdit->setObjectName(QStringLiteral("PageEdit"));
    PageEdit->setFixedWidth(48);
    ToolBar1->addWidget(PageEdit);
    PageLabel = new QLabel(QStringLiteral(" of 3000"), ToolBar1);
    PageLabel->setObjectName(QStringLiteral("PageLabel"));
    ToolBar1->addWidget(PageLabel);
    ToolBar1->addSeparator();
    ToolBar1->addActions({actnZoom_In, actnZoom_Out, actnZoom_PageWidth, actnZoom_Page});
    auto* zoomPanel = new QLabel(QStringLiteral(" Zoom "), ToolBar1);
    zoomPanel->setObjectName(QStringLiteral("ZoomPanel"));
    ToolBar1->addWidget(zoomPanel);
    ZoomEdit = new QLineEdit(QStringLiteral("100.0"), ToolBar1);
    ZoomEdit->setObjectName(QStringLiteral("ZoomEdit"));
    ZoomEdit->setFixedWidth(56);
    ToolBar1->addWidget(ZoomEdit);
    auto* percent = new QLabel(QStringLiteral("%"), ToolBar1);
    percent->setObjectName(QStringLiteral("PercentPanel"));
    ToolBar1->addWidget(percent);
    ToolBar1->addSeparator();
    ToolBar1->addAction(actnFile_Exit);
    layout->addWidget(ToolBar1);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Right-clicking the page area offers only the two zoom actions.
    ScrollBox1->addActions({actnZoom_In, actnZoom_Out});
    layout->addWidget(ScrollBox1, 1);

    sbarMain = new QStatusBar(this);
    sbarMain->setObjectName(QStringLiteral("sbarMain"));
    sbarMain->setSizeGripEnabled(false);
    layout->addWidget(sbarMain);

    // Enter takes the typed value and selects it; leaving the edit takes it too.
    connect(PageEdit, &QLineEdit::returnPressed, this, [this] {
        PageEditEntered();
        PageEdit->selectAll();
    });
    // Runs when focus leaves the edit, taking what was typed.
    connect(PageEdit, &QLineEdit::editingFinished, this, [this] {
        if (!PageEdit->hasFocus())
            PageEditEntered();
    });
    connect(ZoomEdit, &QLineEdit::returnPressed, this, [this] {
        ZoomEditEntered();
        ZoomEdit->selectAll();
    });
    connect(ZoomEdit, &QLineEdit::editingFinished, this, [this] {
        if (!ZoomEdit->hasFocus())
            ZoomEditEntered();
    });
}

void TRavePreviewFormModified::LoadReport(const QString& fileName,
                                          std::shared_ptr<const Document> stream) {
    // A non-empty file name wins and the stream argument is dropped; the document is shared with
    // the renderer. Unlike OpenReportFile, this sets no title and does not update the actions.
    if (!fileName.isEmpty())
        stream = std::make_shared<const Document>(loadSnapshotFile(fileName));
    document_ = std::move(stream);
    PreviewRenderer->setDocument(document_);
}

void TRavePreviewFormModified::OpenReportFile(const QString& fileName) {
    auto document = std::make_shared<const Document>(loadSnapshotFile(fileName));
    document_ = std::move(document);
    PreviewRenderer->setDocument(document_);
    setWindowTitle(ProductTitle + QStringLiteral(" - [ ") + QFileInfo(fileName).fileName() +
                   QStringLiteral(" ]"));
    UpdateActions();
}

// Index 0 is always the snapshot format; index i > 0 is ReportSystem's renderer i - 1, which
// SaveReportFile relies on.
QStringList TRavePreviewFormModified::SaveFilters() const {
    QStringList filters{SnapshotFilter};
    if (ReportSystem)
        for (const FileRenderer* renderer : ReportSystem->renderers())
            filters << renderer->filter();
    return filters;
}

void TRavePreviewFormModified::SaveReportFile(const QString& fileName, int filterIndex) {
    if (!document_)
        return;
    const WaitCursor wait;
    // Zero or negative (no matching filter) writes a snapshot.
    if (filterIndex <= 0) {
        saveSnapshotFile(*document_, fileName);
        return;
    }
    const auto& renderers =
        ReportSystem ? ReportSystem->renderers() : std::vector<const FileRenderer*>();
    // With one extra renderer, index 1 writes through renderers[0]; an index beyond the list
    // writes nothing.
    if (filterIndex - 1 < static_cast<int>(renderers.size()))
        renderers[static_cast<std::size_t>(filterIndex - 1)]->write(*document_, fileName);
}

void TRavePreviewFormModified::SaveClick() {
    // Also guards the Ctrl+S path, which can be reached while the action is disabled.
    if (!actnFile_Save->isEnabled())
        return;
    if (const auto chosen = ChooseSaveFile(SaveFilters()))
        SaveReportFile(chosen->first, chosen->second);
}

void TRavePreviewFormModified::OpenClick() {
    const QString fileName = ChooseOpenFile();
    if (!fileName.isEmpty())
        OpenReportFile(fileName);
}

void TRavePreviewFormModified::PrintReport() {
    if (!document_ || !actnFile_Print->isEnabled())
        return;
    // Works on a copy, so the forced printer destination and any setup changes do not reach
    // ReportSystem's own settings.
    OutputSettings settings = ReportSystem ? ReportSystem->settings() : OutputSettings();
    settings.destination = Destination::Printer;
    // The setup dialog appears only when ReportSystem asks for it and is not silent; cancelling it
    // aborts printing.
    const bool setupAllowed = ReportSystem && ReportSystem->ShowSetup && !ReportSystem->silent();
    if (setupAllowed && !PrintSetup(settings))
        return;
    QPrinter printer(QPrinter::HighResolution);
    // A printer output file name sends the pages to a PDF file instead of a device.
    if (!settings.printerOutputFileName.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(settings.printerOutputFileName);
    }
    printer.setDuplex(settings.duplex ? QPrinter::DuplexAuto : QPrinter::DuplexNone);
    // The callback reports each page through ReportSystem's status format; NotifyAfterPrint runs
    // only after printDocument returns.
    printDocument(*document_, printer, settings.copies, settings.collate, [this](int page) {
        if (ReportSystem)
            ReportSystem->showStatus(ReportSystem->PrinterStatusFormat, page);
    });
    NotifyAfterPrint();
}

void TRavePreviewFormModified::NotifyAfterPrint() {
    if (AfterPrintEvent)
        AfterPrintEvent(*this);
}

void TRavePreviewFormModified::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TRavePreviewFormModified::FormShow() {
    UpdateActions();
    if (layout())
        layout()->activate();
    // The layout is activated first, so the scroll area has its shown size when the page-width
    // zoom is applied.
    PreviewRenderer->setZoomFactor(PreviewRenderer->zoomPageWidthFactor());
    PreviewTimer->start();
}

void TRavePreviewFormModified::closeEvent(QCloseEvent* event) {
    FormClose();
    QDialog::closeEvent(event);
}

// Both close paths call FormClose, and one close can pass through both.
void TRavePreviewFormModified::done(int result) {
    FormClose();
    QDialog::done(result);
}

void TRavePreviewFormModified::FormClose() {
    // The guard writes the placement once; ClosedFlag and closed() follow on every call.
    if (!placementWritten_) {
        placementWritten_ = true;
        CommonFormPlacement::WriteFormParameters(this);
    }
    ClosedFlag = true;
    emit closed();
}

void TRavePreviewFormModified::UpdateActions() {
    const int current = PreviewRenderer->currentPage();
    const int count = PreviewRenderer->pageCount();
    // Save and Print stay disabled without a ReportSystem.
    actnFile_Save->setEnabled(ReportSystem && ReportSystem->AllowSaveFromPreview);
    actnFile_Print->setEnabled(ReportSystem && ReportSystem->AllowPrintFromPreview);
    // On page 1 of 1 all four page actions are disabled; on page 2 of 5 all four are enabled.
    actnPage_First->setEnabled(current > 1);
    actnPage_Previous->setEnabled(current > 1);
    actnPage_Next->setEnabled(current < count);
    actnPage_Last->setEnabled(current < count);
}

void TRavePreviewFormModified::PageChange(int current, int count) {
    PageEdit->setText(QString::number(current));
    const QString of =
        QStringLiteral(" ") + QStringLiteral("of") + QStringLiteral(" ") + QString::number(count);
    PageLabel->setText(of);
    // The label is sized to its text plus 8 pixels, so " of 12" takes only the room it needs on
    // the tool bar.
    PageLabel->setFixedWidth(PageLabel->fontMetrics().horizontalAdvance(of) + 8);
    sbarMain->showMessage(QStringLiteral("Page") + QStringLiteral(" ") + QString::number(current) +
                          QStringLiteral(" ") + QStringLiteral("of") + QStringLiteral(" ") +
                          QString::number(count));
    UpdateActions();
}

void TRavePreviewFormModified::ZoomChange(double zoom) {
    ZoomEdit->setText(QString::number(zoom, 'f', 1));
}

void TRavePreviewFormModified::GotoPageClick() {
    const auto answer =
        InputQuery(QStringLiteral("Go to Page"), QStringLiteral("Enter page to move to:"),
                   QString::number(PreviewRenderer->currentPage()));
    int page = 0;
    // Needs a non-negative whole number that differs from the current page; a cancel or bad input
    // leaves the page as it is.
    if (answer && isWholeNumber(*answer, page) && page >= 0 &&
        page != PreviewRenderer->currentPage())
        PreviewRenderer->gotoPage(page);
    UpdateActions();
}

void TRavePreviewFormModified::PageEditEntered() {
    int page = 0;
    const QString shown = QString::number(PreviewRenderer->currentPage());
    // A whole number other than the current page goes to gotoPage; otherwise the edit gets back
    // the current page's number, so "abc" is replaced by "3" on page 3.
    if (isWholeNumber(PageEdit->text(), page) && page != PreviewRenderer->currentPage())
        PreviewRenderer->gotoPage(page);
    else if (PageEdit->text() != shown)
        PageEdit->setText(shown);
    UpdateActions();
}

void TRavePreviewFormModified::ZoomEditEntered() {
    bool ok = false;
    const double zoom = ZoomEdit->text().trimmed().toDouble(&ok);
    // Exact comparison: "100" while the zoom is 100 does not change the zoom, but its text differs
    // from "100.0", so ZoomChange rewrites it as "100.0".
    if (ok && zoom != PreviewRenderer->zoomFactor())
        PreviewRenderer->setZoomFactor(zoom);
    else if (ZoomEdit->text() != QString::number(PreviewRenderer->zoomFactor(), 'f', 1))
        ZoomChange(PreviewRenderer->zoomFactor());
}

// Selecting both edits lets the next typed digits replace their text.
void TRavePreviewFormModified::SelectEditTexts() {
    PageEdit->selectAll();
    ZoomEdit->selectAll();
}

void TRavePreviewFormModified::ScrollPageUp() {
    QScrollBar* bar = ScrollBox1->verticalScrollBar();
    // At the top of a page, goes to the previous page and shows its bottom; on page 1 nothing
    // moves.
    if (bar->value() <= bar->minimum()) {
        if (PreviewRenderer->currentPage() > 1) {
            PreviewRenderer->previousPage();
            bar->setValue(bar->maximum());
        }
        return;
    }
    // Moves one viewport height; the scroll bar clamps the value to its range, so 300 minus 500
    // stops at the minimum.
    bar->setValue(bar->value() - ScrollBox1->viewport()->height());
}

void TRavePreviewFormModified::ScrollPageDown() {
    QScrollBar* bar = ScrollBox1->verticalScrollBar();
    if (bar->value() >= bar->maximum()) {
        if (PreviewRenderer->currentPage() < PreviewRenderer->pageCount()) {
            PreviewRenderer->nextPage();
            bar->setValue(bar->minimum());
        }
        return;
    }
    bar->setValue(bar->value() + ScrollBox1->viewport()->height());
}

void TRavePreviewFormModified::ScrollLineUp() {
    QScrollBar* bar = ScrollBox1->verticalScrollBar();
    // Steps back to the previous page only when already at the top; otherwise scrolls one line.
    if (bar->value() <= bar->minimum() && PreviewRenderer->currentPage() > 1) {
        PreviewRenderer->previousPage();
        bar->setValue(bar->maximum());
        return;
    }
    bar->setValue(bar->value() - bar->singleStep());
}

void TRavePreviewFormModified::ScrollLineDown() {
    QScrollBar* bar = ScrollBox1->verticalScrollBar();
    if (bar->value() >= bar->maximum() &&
        PreviewRenderer->currentPage() < PreviewRenderer->pageCount()) {
        PreviewRenderer->nextPage();
        bar->setValue(bar->minimum());
        return;
    }
    bar->setValue(bar->value() + bar->singleStep());
}

bool TRavePreviewFormModified::FormKeyDown(QKeyEvent* event) {
    // The keypad bit is removed so keypad keys match the page shortcuts.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // The page commands' shortcuts come before the keys' own meaning, also where an edit
    // would take Ctrl+Home or Ctrl+End for itself.
    const QKeySequence pressed(QKeyCombination(mods, Qt::Key(event->key())));
    // A matching page shortcut is consumed even when its action is disabled; Ctrl with PageUp,
    // PageDown, Home or End never reaches the switch below.
    for (QAction* command : {actnPage_First, actnPage_Previous, actnPage_Next, actnPage_Last})
        if (command->shortcut() == pressed) {
            if (command->isEnabled())
                command->trigger();
            return true;
        }
    // The vertical keys act only with no modifier or Ctrl alone; other combinations return false
    // and go on to the focused control.
    const bool plainOrCtrl = mods == Qt::NoModifier || mods == Qt::ControlModifier;
    QScrollBar* horizontal = ScrollBox1->horizontalScrollBar();
    QScrollBar* vertical = ScrollBox1->verticalScrollBar();
    switch (event->key()) {
    case Qt::Key_PageUp:
        if (!plainOrCtrl)
            return false;
        ScrollPageUp();
        break;
    case Qt::Key_PageDown:
        if (!plainOrCtrl)
            return false;
        ScrollPageDown();
        break;
    case Qt::Key_Home:
        if (!plainOrCtrl)
            return false;
        vertical->setValue(vertical->minimum());
        break;
    case Qt::Key_End:
        if (!plainOrCtrl)
            return false;
        vertical->setValue(vertical->maximum());
        break;
    case Qt::Key_Up:
        if (!plainOrCtrl)
            return false;
        ScrollLineUp();
        break;
    case Qt::Key_Down:
        if (!plainOrCtrl)
            return false;
        ScrollLineDown();
        break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int direction = event->key() == Qt::Key_Left ? -1 : 1;
        // Ctrl with Left or Right scrolls one step; Ctrl+Shift scrolls one viewport width.
        if (mods == Qt::ControlModifier)
            horizontal->setValue(horizontal->value() + direction * horizontal->singleStep());
        else if (mods == (Qt::ControlModifier | Qt::ShiftModifier))
            horizontal->setValue(horizontal->value() + direction * ScrollBox1->viewport()->width());
        else
            return false;
        break;
    }
    default:
        return false;
    }
    // Runs after every key handled in the switch, since scrolling can change the page.
    UpdateActions();
    return true;
}

bool TRavePreviewFormModified::FormKeyPress(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    // Enter and Backspace are mapped to "\r" and "\b" so that they match PassedCharacters.
    QString text = event->text();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        text = QStringLiteral("\r");
    else if (event->key() == Qt::Key_Backspace)
        text = QStringLiteral("\b");
    if (text.size() != 1 || (event->modifiers() & Qt::ControlModifier))
        return false; // not a character: editing keys and shortcuts go on
    const QChar c = text.front();
    // Only lowercase 'x' closes; uppercase falls to the swallow check below.
    if (c == u'x') {
        close();
        return true;
    }
    if (!PassedCharacters.contains(c))
        return true; // swallowed
    bool consumed = true;
    switch (c.unicode()) {
    case '+':
        PreviewRenderer->zoomIn();
        break;
    case '-':
        PreviewRenderer->zoomOut();
        break;
    case 'b':
    case 'B':
        PreviewRenderer->firstPage();
        break;
    case 'e':
    case 'E':
        PreviewRenderer->lastPage();
        break;
    case 'f':
    case 'F':
        PreviewRenderer->setZoomFactor(PreviewRenderer->zoomPageFactor());
        break;
    case 'w':
    case 'W':
        PreviewRenderer->setZoomFactor(PreviewRenderer->zoomPageWidthFactor());
        break;
    case 'n':
    case 'N':
        PreviewRenderer->nextPage();
        break;
    case 'p':
    case 'P':
        // On page 1 'p' does nothing but still counts as handled.
        if (PreviewRenderer->currentPage() > 1)
            PreviewRenderer->previousPage();
        break;
    default:
        consumed = false; // digits, the period, Enter and Backspace reach the edits
    }
    // After a handled command, the edits are selected so that typing replaces their text.
    if (consumed) {
        UpdateActions();
        SelectEditTexts();
    }
    return consumed;
}

// Installed on every child widget at creation, so keys are handled here before the focused control
// sees them; returning false passes the key on.
bool TRavePreviewFormModified::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (FormKeyDown(key))
        return true;
    // The page edit refuses a period, since page numbers are whole.
    if (watched == PageEdit && key->text() == u".")
        return true; // page numbers are whole
    // Once a digit follows the point and nothing is selected, further digits are refused: "100.0"
    // takes no more digits, while "100." still takes one.
    if (watched == ZoomEdit && key->text().size() == 1 && key->text().front().isDigit() &&
        !ZoomEdit->hasSelectedText()) {
        const QString current = ZoomEdit->text();
        const int point = static_cast<int>(current.indexOf(u'.'));
        if (point >= 0 && point != current.size() - 1)
            return true; // one decimal at most
    }
    return FormKeyPress(key);
}

// Keys sent to the dialog itself take the same path, minus the edit-specific limits.
void TRavePreviewFormModified::keyPressEvent(QKeyEvent* event) {
    if (FormKeyDown(event) || FormKeyPress(event))
        return;
    QDialog::keyPressEvent(event);
}
