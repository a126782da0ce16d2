// The notes screen: design, creation, activation, resize rule, navigator and closing.
#include "screens/notes/FormApplicationNotes.h"

#include "common/AlterGrid.h"
#include "common/AlterIncrementalSearch.h"
#include "common/CommonFormPlacement.h"
#include "common/CommonPopupDisplay.h"
#include "common/FrameApplicationStatusBar.h"
#include "datastore/DataModuleDatabase.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBRichEdit.h"
#include "platform/widgets/IncrementalSearch.h"
#include "platform/widgets/NamedWidget.h"
#include "platform/widgets/PendingInput.h"
#include "platform/widgets/TabChain.h"
#include "program/ScreenCodes.h"
#include "records/notes/DataModuleApplicationNotes.h"
#include "screens/ScreenNavigator.h"
#include "screens/ToolScreenParts.h"
#include "trace/TraceCalls.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace pw = pavilo::widgets;
using pavilo::widgets::named;

namespace {

// Prefix for every trace name written by this screen.
const QString ClassLabel = QStringLiteral("TForm_ApplicationNotes.");
constexpr int HelpContext = 1100;
constexpr int Margin = 8;
constexpr int SearchHeight = 22;
constexpr int IdDesignHeight = 196;
constexpr int NotesDesignHeight = 270;

// Every use of the notes module goes through here, so a missing module throws instead of
// dereferencing null. In creation that throw reaches the constructor's catch, which gives the
// screen number back.
TDataModule_APPLICATIONNOTES& notes() {
    if (!DataModule_APPLICATIONNOTES)
        throw pavilo::Exception(QStringLiteral("The notes module does not exist"));
    return *DataModule_APPLICATIONNOTES;
}

} // namespace

TForm_ApplicationNotes::TForm_ApplicationNotes(QWidget* parent) : TToolScreen(parent) {
    // The number found is saved before anything that can throw, so FormDestroy can restore it
    // whether creation succeeds or fails.
    previousScreenCode_ = ActiveScreenCode;
    CreateControls();
    try {
        FormCreate();
    } catch (...) {
        // A screen that could not be made gives the number back as its close would.
        FormDestroy();
        throw;
    }
}

TForm_ApplicationNotes::~TForm_ApplicationNotes() {
    // FormDestroy is guarded by previousScreenCode_, so it gives the number back once however many
    // times it runs.
    FormDestroy();
}

// ---- design ------------------------------------------------------------------------------

void TForm_ApplicationNotes::CreateControls() {
    CreateFrameParts(QStringLiteral("Form_ApplicationNotes"), QStringLiteral("Application Notes"),
                     ScreenWidth, MinimumHeight, HelpContext);

    GroupBox_Id =
        named(new QGroupBox(QStringLiteral("Note Identification"), Bevel1), "GroupBox_Id");
    // These design heights are what FormPositioning records as the base heights. The notes box
    // starts 8 pixels under the identification box, the same gap FormResize keeps.
    GroupBox_Id->setGeometry(Margin, Margin, 460, IdDesignHeight);
    wwDBGrid_NoteId = named(new pw::DBGrid(GroupBox_Id), "wwDBGrid_NoteId");
    wwDBGrid_NoteId->setIndicatorVisible(true);
    wwDBGrid_NoteId->setConfirmDelete(true);
    wwDBGrid_NoteId->setCancelOnExit(true);
    wwDBGrid_NoteId->setWordWrap(true);
    wwDBGrid_NoteId->setTextElideMode(Qt::ElideRight);
    wwDBGrid_NoteId->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    wwDBGrid_NoteId->verticalHeader()->setDefaultSectionSize(20);
    wwDBGrid_NoteId->setMouseTracking(true); // cell hints
    // The grid is where the identification is typed.
    wwDBGrid_NoteId->setProperty("dataField", QStringLiteral("note_key"));
    wwDBGrid_NoteId->move(6, 18);
    wwIncrementalSearch_Id =
        named(new pw::IncrementalSearch(GroupBox_Id), "wwIncrementalSearch_Id");
    wwIncrementalSearch_Id->setProperty(AlterIncrementalSearch::IncrementalSearchProperty, true);
    wwIncrementalSearch_Id->setCaseSensitive(false);
    wwIncrementalSearch_Id->setToolTip(QStringLiteral("Search for a Note Identification"));
    wwIncrementalSearch_Id->setStatusTip(wwIncrementalSearch_Id->toolTip());
    wwIncrementalSearch_Id->resize(60, SearchHeight);

    GroupBox_Notes = named(new QGroupBox(QStringLiteral("Notes"), Bevel1), "GroupBox_Notes");
    GroupBox_Notes->setGeometry(Margin, Margin + IdDesignHeight + 8, 760, NotesDesignHeight);
    auto* notesLayout = new QVBoxLayout(GroupBox_Notes);
    notesLayout->setContentsMargins(6, 4, 6, 6);
    wwDBRichEdit_Note = named(new pw::DBRichEdit(GroupBox_Notes), "wwDBRichEdit_Note");
    wwDBRichEdit_Note->setEditorCaption(QStringLiteral("Edit Rich Text"));
    wwDBRichEdit_Note->setProperty("dataField", QStringLiteral("note_blob"));
    notesLayout->addWidget(wwDBRichEdit_Note);

    // The one question before a delete.
    DBNavigator1->setConfirmDelete(true);
    // Tab walks the screen as it is read: the identifications, their search, the note, then
    // the panel's buttons from left to right.
    pw::setTabChain({wwDBGrid_NoteId, wwIncrementalSearch_Id, wwDBRichEdit_Note, HelpBtn,
                     BitBtn_ClearDebugWindow, DBNavigator1, PrintBtn, CloseBtn});
    connect(BitBtn_ClearDebugWindow, &QPushButton::clicked, this,
            [] { ToolScreenParts::ClearTraceWindow(); });
}

// ---- creation and activation --------------------------------------------------------------

void TForm_ApplicationNotes::FormCreate() {
    Trace::Enter(ClassLabel + QStringLiteral("FormCreate"));
    // While ready_ is false, FormResize returns at once, so a resize caused by reading the saved
    // placement lays nothing out. FormResize is called once, explicitly, after everything is
    // connected.
    ready_ = false;
    ActiveScreenCode = ScreenCodeNotes;
    QFont screenFont = font();
    screenFont.setPointSize(screenFont.pointSize() + 1);
    screenFont.setPointSize(screenFont.pointSize() - 1);
    setFont(screenFont);
    CommonFormPlacement::ReadFormParameters(this);
    // The notes are opened before any control is bound to their source.
    notes().DataSetOpen();
    DataSourceAssignment();
    FormPositioning();

    connect(CloseBtn, &QPushButton::clicked, this, &TForm_ApplicationNotes::reject);
    connect(PrintBtn, &QPushButton::clicked, this, &TForm_ApplicationNotes::PrintBtnClick);
    DBNavigator1->BeforeAction = [this](pw::DBNavigator&, pw::NavigateButton) {
        DBNavigator1BeforeAction();
    };
    DBNavigator1->OnClick = [this](pw::DBNavigator&, pw::NavigateButton) { DBNavigator1Click(); };

    ready_ = true;
    BitBtn_ClearDebugWindow->setVisible(ToolScreenParts::TraceWindowShown());
    FormResize();
    Trace::Leave();
}

void TForm_ApplicationNotes::DataSourceAssignment() {
    Trace::Enter(ClassLabel + QStringLiteral("DataSourceAssignment"));
    pavilo::data::DataSource* source = &notes().DataSource_ApplicationNotes;
    DBNavigator1->setDataSource(source);
    wwDBGrid_NoteId->setDataSource(source);
    wwDBRichEdit_Note->setDataSource(source);
    wwDBRichEdit_Note->setDataField(QStringLiteral("note_blob"));
    wwIncrementalSearch_Id->setDataSource(source);
    wwIncrementalSearch_Id->setSearchField(QStringLiteral("note_key"));
    Trace::Leave();
}

void TForm_ApplicationNotes::FormPositioning() {
    Trace::Enter(QStringLiteral("TForm_Order.FormPositioning"));
    AlterGridWidth(wwDBGrid_NoteId, 0, false, Bevel1->contentsRect().width(), 1);
    GroupBox_Id->resize(wwDBGrid_NoteId->width() + 2 * wwDBGrid_NoteId->x(), GroupBox_Id->height());
    GroupBox_Notes->resize(Bevel1->contentsRect().width() - 2 * GroupBox_Notes->x(),
                           GroupBox_Notes->height());
    // Measured after the width fitting, these are the heights at MinimumHeight that FormResize
    // adds the extra height to.
    idBaseHeight_ = GroupBox_Id->height();
    notesBaseHeight_ = GroupBox_Notes->height();
    LayoutIdBox();
    Trace::Leave();
}

// The grid fills the box above the search, which stands under its first data column.
void TForm_ApplicationNotes::LayoutIdBox() {
    // With the box at 196 and SearchHeight 22, searchTop is 168 and the grid, starting at 18, gets
    // a height of 149 and a bottom row of 166. The search is then set one pixel below, at 167.
    const int searchTop = GroupBox_Id->height() - SearchHeight - 6;
    wwDBGrid_NoteId->resize(wwDBGrid_NoteId->width(), searchTop - 1 - wwDBGrid_NoteId->y());
    // The row header's width counts only when it is visible, so the search starts over the first
    // data column.
    const int indicator = wwDBGrid_NoteId->verticalHeader()->isVisible()
                              ? wwDBGrid_NoteId->verticalHeader()->width()
                              : 0;
    const int firstColumn = wwDBGrid_NoteId->horizontalHeader()->sectionSize(0);
    // The search is never narrower than 20 pixels, however narrow the first column is.
    wwIncrementalSearch_Id->setGeometry(wwDBGrid_NoteId->x() + indicator + 2,
                                        wwDBGrid_NoteId->geometry().bottom() + 1,
                                        std::max(20, firstColumn - 1), SearchHeight);
}

bool TForm_ApplicationNotes::event(QEvent* event) {
    // Either a real activation or the deferred call from showEvent runs FormActivate; Tag lets
    // only the first one through.
    if (event->type() == QEvent::WindowActivate && Tag == 0)
        FormActivate();
    return TToolScreen::event(event);
}

void TForm_ApplicationNotes::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Offscreen a shown window may never be activated.
    if (Tag == 0)
        QTimer::singleShot(0, this, [this] {
            if (Tag == 0)
                FormActivate();
        });
}

void TForm_ApplicationNotes::FormActivate() {
    if (Tag != 0)
        return;
    // Tag is set before any work, so an activation arriving while focus moves returns at once.
    Tag = 1;
    Trace::Enter(ClassLabel + QStringLiteral("FormActivate"));
    notes().SetCommonSettings(&notes().ClientDataSet_ApplicationNotes);
    wwDBGrid_NoteId->setFocus(Qt::OtherFocusReason);
    Trace::Leave();
}

void TForm_ApplicationNotes::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FormResize();
}

void TForm_ApplicationNotes::FormResize() {
    if (!ready_)
        return;
    Trace::Enter(ClassLabel + QStringLiteral("FormResize"));
    DBNavigator1->move(Panel1->width() / 2 - DBNavigator1->width() / 2, DBNavigator1->y());
    // Both boxes share the height above MinimumHeight equally, rounded: a window 700 high gives
    // each box 55 more.
    const int extra = static_cast<int>(std::lround((height() - MinimumHeight) / 2.0));
    GroupBox_Id->resize(GroupBox_Id->width(), idBaseHeight_ + extra);
    // The notes box follows the identification box's new bottom, keeping the 8-pixel gap.
    GroupBox_Notes->setGeometry(GroupBox_Notes->x(), GroupBox_Id->geometry().bottom() + 1 + 8,
                                GroupBox_Notes->width(), notesBaseHeight_ + extra);
    LayoutIdBox();
    Trace::Leave();
}

// ---- closing -------------------------------------------------------------------------------

void TForm_ApplicationNotes::reject() {
    // After a successful close, a second Escape or Close does nothing. A refusal from
    // FormCloseQuery leaves closing_ false, so the user can try again.
    if (closing_)
        return;
    if (!FormCloseQuery())
        return;
    closing_ = true;
    FormClose();
    QDialog::reject();
}

bool TForm_ApplicationNotes::FormCloseQuery() {
    Trace::Enter(ClassLabel + QStringLiteral("FormCloseQuery"));
    // Text still being typed reaches the note before the question.
    pw::settlePendingInput(this);
    const bool mayClose = notes().EvaluateFormClose();
    Trace::Leave();
    return mayClose;
}

void TForm_ApplicationNotes::FormClose() {
    Trace::Enter(ClassLabel + QStringLiteral("FormClose"));
    // closing_ is already true here, so FormDestroy will not try to close the notes a second time.
    notes().DataSetClose();
    CommonFormPlacement::WriteFormParameters(this);
    Trace::Leave();
}

void TForm_ApplicationNotes::FormDestroy() {
    if (previousScreenCode_ < 0)
        return; // already given back
    Trace::Enter(ClassLabel + QStringLiteral("FormDestroy"));
    // A screen that never closed leaves the notes closed behind it.
    if (!closing_ && DataModule_APPLICATIONNOTES &&
        DataModule_APPLICATIONNOTES->ClientDataSet_ApplicationNotes.active()) {
        try {
            // A failure while closing during destruction is swallowed, so the screen number is
            // still restored.
            DataModule_APPLICATIONNOTES->DataSetClose();
        } catch (...) {
        }
    }
    ActiveScreenCode = previousScreenCode_;
    previousScreenCode_ = -1;
    Trace::Leave();
}

// ---- buttons and navigator -----------------------------------------------------------------

void TForm_ApplicationNotes::PrintBtnClick() {
    Trace::Enter(ClassLabel + QStringLiteral("PrintBtnClick"));
    Trace::Leave();
}

void TForm_ApplicationNotes::DBNavigator1BeforeAction() {
    Trace::Enter(ClassLabel + QStringLiteral("DBNavigator1BeforeAction"));
    notes().NavigatorActionFlag = true;
    // A refused or failed action never reaches OnClick; the flag must not outlive it.
    QTimer::singleShot(0, this, [] {
        // The module global is checked again because it may be gone by the time the zero-delay
        // timer fires.
        if (DataModule_APPLICATIONNOTES)
            DataModule_APPLICATIONNOTES->NavigatorActionFlag = false;
    });
    Trace::Leave();
}

void TForm_ApplicationNotes::DBNavigator1Click() {
    Trace::Enter(ClassLabel + QStringLiteral("DBNavigator1Click"));
    // After a completed action the flag is cleared here at once, leaving the later timer reset
    // with nothing to do.
    notes().NavigatorActionFlag = false;
    Trace::Leave();
}

void RegisterApplicationNotesScreen() {
    // The second lambda receives the screen the helper made, and is the only place here that
    // writes Form_ApplicationNotes.
    CommonPopupDisplay::RegisterNotePad([] { return new TForm_ApplicationNotes(); },
                                        [](QDialog* screen) { Form_ApplicationNotes = screen; });
}
