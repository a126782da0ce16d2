/*
 * Builds the shared member-selection screen of the label reports. The screen has a member grid
 * with search boxes, a session filter, a grid of start-label buttons and a print direction.
 * BuildControls lays out the widgets in the constructor. Derived screens then add their own
 * options, create their module into module_ and call CreateCommon, which binds the grid, searches
 * and filter to that module. Printing reads the selected rows, start label and direction, hands
 * them to the module and runs the application's output system. Sorting by title click switches the
 * list index by a name built from the field and direction.
 */
#include "reports/labels/LabelScreen.h"

#include "common/AlterGrid.h"
#include "common/AlterIncrementalSearch.h"
#include "common/CommonFormPlacement.h"
#include "platform/dialogs/MessageDialogs.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBLookupCombo.h"
#include "platform/widgets/DBRadioGroup.h"
#include "platform/widgets/IncrementalSearch.h"
#include "platform/widgets/NamedWidget.h"
#include "platform/widgets/SortImages.h"
#include "program/ApplicationHelp.h"
#include "program/ScreenCodes.h"
#include "records/applicationfields/CommonPopulateProxy.h"
#include "records/customer/DataModuleCustomer.h"
#include "records/customer/MemberSearchBoxes.h"
#include "records/session/DataModuleSession.h"
#include "reports/ReportModuleApplication.h"
#include "reports/labels/CommonUIRoutines.h"
#include "reports/labels/LabelModule.h"
#include "trace/TraceScope.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>

namespace pw = pavilo::widgets;
namespace pd = pavilo::data;
using pw::named;

namespace {

// The text of the pressed start button; every other button is left blank.
const QString StartHere = QStringLiteral("Start Here");
const QString StartHint = QStringLiteral("Choose a label where you want the print to begin");
// Shared by the search strip's fixed height and the height of each search box in it.
constexpr int SearchHeight = 24;

// Sets the same text as tooltip and status tip.
void setHint(QWidget* widget, const QString& text) {
    widget->setToolTip(text);
    widget->setStatusTip(text);
}

} // namespace

// ---- start-label grid ---------------------------------------------------------------------

LabelStartButtons::LabelStartButtons(QWidget* parent)
    : QWidget(parent), group_(new QButtonGroup(this)) {
    // An exclusive group keeps one start label checked at a time.
    group_->setExclusive(true);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(2);
    // Clicks are passed on as labelClicked, which the screen connects to LabelButtonClick.
    connect(group_, &QButtonGroup::buttonClicked, this, &LabelStartButtons::labelClicked);
}

void LabelStartButtons::Build(int columns, int rows) {
    // Old buttons are removed and deleted first, so rebuilding for a new stock leaves only the new
    // grid.
    for (QAbstractButton* button : group_->buttons()) {
        group_->removeButton(button);
        delete button;
    }
    columns_ = columns;
    rows_ = rows;
    auto* grid = static_cast<QGridLayout*>(layout());
    // Tags run from 1 to columns times rows. E.g. 3 columns by 10 rows give 30 buttons, and tag 12
    // lands at row 1, column 1.
    for (int tag = 1; tag <= columns * rows; ++tag) {
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("LabelButton%1").arg(tag));
        button->setCheckable(true);
        button->setProperty("Tag", tag);
        setHint(button, StartHint);
        // Sheets with more than four rows get shorter buttons, 19 instead of 40 pixels.
        button->setMinimumHeight(rows > 4 ? 19 : 40);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        group_->addButton(button, tag);
        // Numbered down the columns, like the labels of the sheet.
        grid->addWidget(button, (tag - 1) % rows, (tag - 1) / rows);
    }
    // Every rebuild starts printing at label 1 again.
    Press(1);
}

QList<QAbstractButton*> LabelStartButtons::Buttons() const {
    QList<QAbstractButton*> buttons;
    // Buttons come back in tag order, which is down the columns.
    for (int tag = 1; tag <= columns_ * rows_; ++tag)
        buttons << group_->button(tag);
    return buttons;
}

QAbstractButton* LabelStartButtons::Button(int tag) const {
    return group_->button(tag);
}

int LabelStartButtons::PressedTag() const {
    const QAbstractButton* pressed = group_->checkedButton();
    // 0 when no button is checked, which CalculateLabelStartingLocation treats as out of range.
    return pressed ? pressed->property("Tag").toInt() : 0;
}

void LabelStartButtons::Press(int tag) {
    // A tag with no button changes nothing.
    if (QAbstractButton* button = group_->button(tag)) {
        button->setChecked(true);
        // Clearing every text first leaves the marker on the pressed button only.
        for (QAbstractButton* other : group_->buttons())
            other->setText(QString());
        button->setText(StartHere);
    }
}

// ---- screen -------------------------------------------------------------------------------

LabelScreen::LabelScreen(const QString& shortLabel, const QString& classLabel,
                         const QStringList& moreShortRoutines, int screenCode, int helpContext)
    : shortLabel_(shortLabel), classLabel_(classLabel), screenCode_(screenCode),
      helpContext_(helpContext) {
    // Routines in this set are traced under the short prefix.
    for (const char* routine :
         {"BitBtn_PrintClick", "BitBtn_HelpClick", "FindPrintLocation", "FormClose", "FormCreate",
          "FormDestroy", "LabelButtonClick", "SetIndx", "wwDBGrid_CustomerTitleButtonClick",
          "wwIncrementalSearch_AfterSearch"})
        shortRoutines_.insert(QString::fromLatin1(routine));
    for (const QString& routine : moreShortRoutines)
        shortRoutines_.insert(routine);
    // A dialog with system menu, minimise, context help and close buttons.
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowContextHelpButtonHint | Qt::WindowCloseButtonHint);
    // Built in the base constructor, so derived constructors can insert their own widgets into the
    // finished layout.
    BuildControls();
}

LabelScreen::~LabelScreen() = default;

QString LabelScreen::Label(const QString& routine) const {
    // E.g. with short prefix "A." and class prefix "B.", "FormCreate" traces as "A.FormCreate" and
    // "SetComponents" as "B.SetComponents".
    return (shortRoutines_.contains(routine) ? shortLabel_ : classLabel_) + routine;
}

void LabelScreen::BuildControls() {
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(8, 8, 8, 0);
    main->setSpacing(6);

    auto* top = new QHBoxLayout;
    Button_All = named(new QPushButton(QStringLiteral("&All"), this), "Button_All");
    Label_Filter = named(new QLabel(QStringLiteral("Filter"), this), "Label_Filter");
    wwDBLookupCombo_Filter = named(new pw::DBLookupCombo(this), "wwDBLookupCombo_Filter");
    wwDBLookupCombo_Filter->setDropDownRows(30);
    wwDBLookupCombo_Filter->setMinimumWidth(220);
    Label_Filter->setBuddy(wwDBLookupCombo_Filter);
    top->addWidget(Button_All);
    top->addSpacing(16);
    top->addWidget(Label_Filter);
    top->addWidget(wwDBLookupCombo_Filter);
    top->addStretch(1);
    main->addLayout(top);

    auto* middle = new QHBoxLayout;
    GroupBox_CustomerList =
        named(new QGroupBox(QStringLiteral("&Customer List"), this), "GroupBox_CustomerList");
    auto* listLayout = new QVBoxLayout(GroupBox_CustomerList);
    listLayout->setContentsMargins(6, 6, 6, 6);
    wwDBGrid_Customer = named(new pw::DBGrid(GroupBox_CustomerList), "wwDBGrid_Customer");
    // The grid is centred in its box; SetIncrementalLookupPositions works out the grid's left edge
    // from this.
    listLayout->addWidget(wwDBGrid_Customer, 1, Qt::AlignHCenter);
    // The search boxes have no layout in the strip; SetIncrementalLookupPositions places them by
    // geometry under the grid columns.
    auto* searchStrip = new QWidget(GroupBox_CustomerList);
    searchStrip->setObjectName(QStringLiteral("SearchStrip"));
    searchStrip->setFixedHeight(SearchHeight);
    listLayout->addWidget(searchStrip);
    wwIncrementalSearch_CustomerId =
        named(new pw::IncrementalSearch(searchStrip), "wwIncrementalSearch_CustomerId");
    wwIncrementalSearch_BusinessName =
        named(new pw::IncrementalSearch(searchStrip), "wwIncrementalSearch_BusinessName");
    wwIncrementalSearch_CustomerNameLast =
        named(new pw::IncrementalSearch(searchStrip), "wwIncrementalSearch_CustomerNameLast");
    wwIncrementalSearch_CustomerNameFirst =
        named(new pw::IncrementalSearch(searchStrip), "wwIncrementalSearch_CustomerNameFirst");
    setHint(wwIncrementalSearch_CustomerId,
            QStringLiteral("Customer Number Lookup - type here to search"));
    setHint(wwIncrementalSearch_BusinessName,
            QStringLiteral("Business Name Lookup - type here to search"));
    setHint(wwIncrementalSearch_CustomerNameLast,
            QStringLiteral("Customer Last Name Lookup - type here to search"));
    setHint(wwIncrementalSearch_CustomerNameFirst,
            QStringLiteral("Customer First Name Lookup - type here to search"));
    middle->addWidget(GroupBox_CustomerList, 1);

    // The options column holds the location group at index 0 and the direction at index 1; derived
    // screens insert by those positions.
    options_ = new QVBoxLayout;
    GroupBox_LabelLocation = named(new QGroupBox(QStringLiteral("&Label Start Location"), this),
                                   "GroupBox_LabelLocation");
    auto* locationLayout = new QVBoxLayout(GroupBox_LabelLocation);
    locationLayout->setContentsMargins(4, 4, 4, 4);
    fcButtonGroup_LabelSheet =
        named(new LabelStartButtons(GroupBox_LabelLocation), "fcButtonGroup_LabelSheet");
    locationLayout->addWidget(fcButtonGroup_LabelSheet);
    options_->addWidget(GroupBox_LabelLocation, 1);
    wwRadioGroup_PrintDirection = named(new pw::DBRadioGroup(this), "wwRadioGroup_PrintDirection");
    wwRadioGroup_PrintDirection->setTitle(QStringLiteral("Print Direction"));
    wwRadioGroup_PrintDirection->setItems(
        {QStringLiteral("By R&ow"), QStringLiteral("By Col&umn")});
    wwRadioGroup_PrintDirection->setItemIndex(0);
    options_->addWidget(wwRadioGroup_PrintDirection);
    auto* right = new QWidget(this);
    // The options column keeps 224 pixels, so only the grid box grows with the window.
    right->setFixedWidth(224);
    right->setLayout(options_);
    options_->setContentsMargins(0, 0, 0, 0);
    middle->addWidget(right);
    main->addLayout(middle, 1);

    auto* buttons = new QHBoxLayout;
    BitBtn_Print = named(new QPushButton(QStringLiteral("&Print"), this), "BitBtn_Print");
    BitBtn_Print->setDefault(true);
    setHint(BitBtn_Print, QStringLiteral("Output document to printer"));
    BitBtn_Close = named(new QPushButton(QStringLiteral("Close"), this), "BitBtn_Close");
    setHint(BitBtn_Close, QStringLiteral("Close this screen"));
    BitBtn_Help = named(new QPushButton(QStringLiteral("&Help"), this), "BitBtn_Help");
    setHint(BitBtn_Help, QStringLiteral("Help for this screen"));
    BitBtn_ClearDebugWindow =
        named(new QPushButton(QStringLiteral("Clear"), this), "BitBtn_ClearDebugWindow");
    setHint(BitBtn_ClearDebugWindow, QStringLiteral("Clear Debug Window"));
    buttons->addWidget(BitBtn_ClearDebugWindow);
    buttons->addStretch(1);
    for (QPushButton* b : {BitBtn_Print, BitBtn_Close, BitBtn_Help})
        buttons->addWidget(b);
    main->addLayout(buttons);
    // Left empty here, for a derived screen's status bar.
    bottom_ = new QVBoxLayout;
    bottom_->setContentsMargins(0, 0, 0, 0);
    main->addLayout(bottom_);

    connect(Button_All, &QPushButton::clicked, this, &LabelScreen::Button_AllClick);
    connect(BitBtn_Print, &QPushButton::clicked, this, &LabelScreen::BitBtn_PrintClick);
    // Close goes through reject and so through done, which runs FormClose once.
    connect(BitBtn_Close, &QPushButton::clicked, this, &LabelScreen::reject);
    connect(BitBtn_Help, &QPushButton::clicked, this, &LabelScreen::BitBtn_HelpClick);
    connect(BitBtn_ClearDebugWindow, &QPushButton::clicked, this,
            &LabelScreen::BitBtn_ClearDebugWindowClick);
    connect(fcButtonGroup_LabelSheet, &LabelStartButtons::labelClicked, this,
            &LabelScreen::LabelButtonClick);
}

// The steps of FormCreate after the module is made.
void LabelScreen::CreateCommon() {
    // Requires module_ to be set, since the grid, search boxes and sort handlers below all use the
    // module's list.
    const MemberSearchBoxes boxes{wwIncrementalSearch_CustomerId, wwIncrementalSearch_BusinessName,
                                  wwIncrementalSearch_CustomerNameLast,
                                  wwIncrementalSearch_CustomerNameFirst};
    boxes.ApplyMemberWord(GroupBox_CustomerList);
    // Set while the screen exists; FormDestroy sets it back to 0.
    ActiveScreenCode = screenCode_;
    setProperty("HelpContext", helpContext_);
    BitBtn_Help->setProperty("HelpContext", helpContext_);
    CommonFormPlacement::ReadFormParameters(this);

    wwDBGrid_Customer->setTitleImages(pw::standardSortImages());
    wwDBGrid_Customer->setReadOnly(true);
    wwDBGrid_Customer->setRowSelect(true);
    wwDBGrid_Customer->setKeyInsertEnabled(false);
    wwDBGrid_Customer->setKeyDeleteEnabled(false);
    wwDBGrid_Customer->setTitleButtons(true);
    // Several rows can be picked with ctrl and shift clicks; the print step reads them all.
    wwDBGrid_Customer->setMultiSelect(true, pw::DBGrid::MultiSelectOption::AutoUnselect |
                                                pw::DBGrid::MultiSelectOption::ShiftSelect);
    // The session data feeds the filter lookup; FormClose closes it again.
    if (DataModule_SESSION)
        DataModule_SESSION->DataSetOpen();

    wwDBGrid_Customer->setDataSource(&module_->DataSource_ReportSelection);
    boxes.Bind(&module_->DataSource_ReportSelection);
    for (pw::IncrementalSearch* box : {boxes.id, boxes.business, boxes.last, boxes.first}) {
        box->setCaseSensitive(false);
        box->setProperty(AlterIncrementalSearch::IncrementalSearchProperty, true);
        box->OnAfterSearch = [this](pw::IncrementalSearch& found, bool matched) {
            wwIncrementalSearch_AfterSearch(found, matched);
        };
    }
    if (DataModule_SESSION) {
        wwDBLookupCombo_Filter->setLookupTable(&DataModule_SESSION->ClientDataSet_Session);
        wwDBLookupCombo_Filter->setLookupField(QStringLiteral("ssn_session"));
    }
    wwDBLookupCombo_Filter->OnCloseUp = [this](pw::DBLookupCombo&, bool modified) {
        wwDBLookupCombo_FilterCloseUp(modified);
    };
    wwDBGrid_Customer->OnTitleButtonClick = [this](pw::DBGrid&, const QString& field) {
        wwDBGrid_CustomerTitleButtonClick(field);
    };
    wwDBGrid_Customer->OnCalcTitleImage = [this](pw::DBGrid&, const QString& field) {
        return wwDBGrid_CustomerCalcTitleImage(field);
    };

    // Starts as ascending key, i.e. "X1CSTMR_KEY". A first click on the key title therefore flips
    // to "X-1CSTMR_KEY", while another title sorts ascending.
    sortField_ = QStringLiteral("CSTMR_KEY");
    sortDirection_ = 1;
    toggle_ = 0;
    AlterGridWidth(wwDBGrid_Customer, 0, true, GroupBox_CustomerList->contentsRect().width(), 1);
    // Once this width is recorded, FitListToItsBox stops returning early and never widens the grid
    // beyond it.
    fittedGridWidth_ = wwDBGrid_Customer->width();
    SetComponents();
    SetIncrementalLookupPositions();
    // The Clear button shows only while the trace window is shown.
    BitBtn_ClearDebugWindow->setVisible(Trace::WindowShown());
}

void LabelScreen::SetComponents() {
    Trace::Scope trace(Label(QStringLiteral("SetComponents")));
    const pavilo::report::LabelLayout& sheet = module_->LabelShell1.layout();
    // Called again on each stock change, so the buttons always match the current sheet.
    fcButtonGroup_LabelSheet->Build(sheet.columns, sheet.rows);
}

void LabelScreen::SetIncrementalLookupPositions() {
    Trace::Scope trace(Label(QStringLiteral("SetIncrementalLookupPositions")));
    const QHeaderView* header = wwDBGrid_Customer->horizontalHeader();
    const QList<pw::IncrementalSearch*> boxes{
        wwIncrementalSearch_CustomerId, wwIncrementalSearch_BusinessName,
        wwIncrementalSearch_CustomerNameLast, wwIncrementalSearch_CustomerNameFirst};
    // The grid is centred in its box; the strip under it spans the box.
    const int gridLeft =
        (GroupBox_CustomerList->contentsRect().width() - 12 - wwDBGrid_Customer->width()) / 2;
    int left = std::max(0, gridLeft) + wwDBGrid_Customer->indicatorWidth() +
               wwDBGrid_Customer->frameWidth();
    for (int k = 0; k < boxes.size(); ++k) {
        // A box without a matching column gets 60 pixels.
        const int width = k < header->count() ? header->sectionSize(k) : 60;
        // Each box is one pixel narrower than its column, at least 10 pixels, and the next one
        // starts two pixels past the column's end.
        boxes[k]->setGeometry(left, 0, std::max(10, width - 1), SearchHeight);
        left += width + 2;
    }
}

void LabelScreen::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The base handler runs first, so the box already has its new size.
    FitListToItsBox();
}

// The grid keeps the width of its columns while the box holds it; in a narrower box the
// business name column gives up what is missing, so every column stays whole.
void LabelScreen::FitListToItsBox() {
    // Does nothing until CreateCommon has recorded the fitted width.
    if (fittedGridWidth_ <= 0)
        return;
    const QMargins margins = GroupBox_CustomerList->layout()->contentsMargins();
    const int available =
        GroupBox_CustomerList->contentsRect().width() - margins.left() - margins.right();
    // The grid never grows beyond the width it had after the first fit.
    const int width = std::min(fittedGridWidth_, available);
    QHeaderView* header = wwDBGrid_Customer->horizontalHeader();
    // Without a business name column only the grid width changes.
    const int business = wwDBGrid_Customer->columnOfField(QStringLiteral("cstmr_business_name"));
    if (business >= 0) {
        // The column's width at the first fit is kept, and each fit starts from it, so repeated
        // resizes do not keep shrinking it.
        if (businessWidth_ <= 0)
            businessWidth_ = header->sectionSize(business);
        header->resizeSection(business, businessWidth_);
        const int viewport = width - 2 * wwDBGrid_Customer->frameWidth() -
                             wwDBGrid_Customer->verticalHeader()->width() -
                             wwDBGrid_Customer->verticalScrollBar()->sizeHint().width();
        // E.g. a business width of 200 and an overflow of 40 give 159 pixels; the column never
        // drops below 40.
        const int overflow = header->length() - viewport;
        if (overflow > 0)
            header->resizeSection(business, std::max(40, businessWidth_ - overflow - 1));
    }
    wwDBGrid_Customer->setFixedWidth(width);
    SetIncrementalLookupPositions();
}

void LabelScreen::done(int result) {
    // The flag makes FormClose run only once, even if done is reached again.
    if (!closed_) {
        closed_ = true;
        FormClose();
    }
    QDialog::done(result);
}

void LabelScreen::FormClose() {
    Trace::Scope trace(Label(QStringLiteral("FormClose")));
    try {
        // The filter handler is removed first, so no list fill runs while the session data closes.
        wwDBLookupCombo_Filter->OnCloseUp = nullptr;
        if (DataModule_SESSION)
            DataModule_SESSION->DataSetClose();
        CommonFormPlacement::WriteFormParameters(this);
    } catch (...) {
        // Any error is shown as a message and not passed on, so the dialog still closes.
        pavilo::dialogs::information(QStringLiteral("Database Close Error"));
    }
}

void LabelScreen::FormDestroy() {
    Trace::Scope trace(Label(QStringLiteral("FormDestroy")));
    // Derived destructors call this.
    ActiveScreenCode = 0;
}

void LabelScreen::Button_AllClick() {
    Trace::Scope trace(Label(QStringLiteral("Button_AllClick")));
    // The toggle lives in the screen, so each click of All flips between all rows and none.
    CommonUIRoutines::SetwwDBGridToggle(wwDBGrid_Customer, toggle_);
}

void LabelScreen::BitBtn_HelpClick() {
    Trace::Scope trace(Label(QStringLiteral("BitBtn_HelpClick")));
    ApplicationHelp::ShowContext(helpContext_);
}

void LabelScreen::BitBtn_ClearDebugWindowClick() {
    if (DataModule_Debug && DataModule_Debug->zrvDebugBox1)
        DataModule_Debug->zrvDebugBox1->Clear();
}

void LabelScreen::LabelButtonClick(QAbstractButton* button) {
    Trace::Scope trace(Label(QStringLiteral("LabelButtonClick")));
    // The group has already checked the button; this moves the Start Here text to it.
    fcButtonGroup_LabelSheet->Press(button->property("Tag").toInt());
}

int LabelScreen::CalculateLabelStartingLocation(int tag) {
    Trace::Scope trace(Label(QStringLiteral("CalculateLabelStartingLocation")));
    Trace::Write(QStringLiteral("       PrintLocationIndx=") + QString::number(tag));
    const int rows = module_->LabelShell1.layout().rows;
    const int columns = module_->LabelShell1.layout().columns;
    // By column the labels before the tag are tag minus one, e.g. tag 5 gives 4; tags below 2 give
    // 0.
    if (wwRadioGroup_PrintDirection->itemIndex() != 0)
        return tag < 2 ? 0 : tag - 1;
    // An out-of-range tag, such as 0 when nothing is pressed, leaves the whole sheet blank.
    if (tag < 1 || tag > rows * columns)
        return rows * columns;
    // Buttons run down the columns; by row the labels before it are its row's predecessors.
    const int column = (tag - 1) / rows;
    const int row = (tag - 1) % rows;
    // E.g. 3 columns by 10 rows: tag 12 is column 1, row 1, so 3 times 1 plus 1 gives 4 blank
    // labels.
    return columns * row + column;
}

void LabelScreen::FindPrintLocation() {
    Trace::Scope trace(Label(QStringLiteral("FindPrintLocation")));
    // The count of blank labels becomes the negative start index of the module's selection.
    module_->SetSelectedIndx(
        CalculateLabelStartingLocation(fcButtonGroup_LabelSheet->PressedTag()));
}

void LabelScreen::BitBtn_PrintClick() {
    Trace::Scope trace(Label(QStringLiteral("BitBtn_PrintClick")));
    // Nothing else happens when no row is selected.
    if (!CommonUIRoutines::TestwwDBGridSelection(wwDBGrid_Customer))
        return;
    FindPrintLocation();
    pd::DataSet& list = module_->ClientDataSet_ReportSelection;
    // Lives until the method returns, which includes the whole run.
    const ControlsDisabled controls(list);
    module_->PopulateSelectedCustomerList(*wwDBGrid_Customer);
    // The derived screen's hook runs after the rows are taken and before the direction is set.
    PrepareRun();
    module_->PopulateSelectedRowColumn(wwRadioGroup_PrintDirection->itemIndex());
    // A missing report module or output system is reported as an exception to the caller, after
    // the steps above have run.
    if (!ReportModule_Application || !ReportModule_Application->RvSystem_Application)
        throw pavilo::Exception(QStringLiteral("The report module does not exist"));
    module_->Run(*ReportModule_Application->RvSystem_Application);
}

void LabelScreen::wwDBLookupCombo_FilterCloseUp(bool modified) {
    Trace::Scope trace(Label(QStringLiteral("wwDBLookupCombo_FilterCloseUp")));
    // A close without a change keeps the list and the selection.
    if (!modified)
        return;
    // The selection is cleared before the rows are replaced by the fill for the chosen session.
    wwDBGrid_Customer->unselectAll();
    module_->PopulateCustomerList(wwDBLookupCombo_Filter->value());
}

void LabelScreen::wwDBGrid_CustomerTitleButtonClick(const QString& fieldName) {
    Trace::Scope trace(Label(QStringLiteral("wwDBGrid_CustomerTitleButtonClick")));
    SetIndx(fieldName);
}

void LabelScreen::SetIndx(const QString& fieldName) {
    Trace::Scope trace(Label(QStringLiteral("SetIndx")));
    const QString field = fieldName.toUpper();
    // A new field keeps the current direction and the same field flips it. E.g. after a descending
    // key, clicking last name gives "X-1CSTMR_LAST_NAME".
    if (field != sortField_)
        sortField_ = field;
    else
        sortDirection_ = -sortDirection_;
    const QString index = SelectionIndexName(sortDirection_, sortField_);
    pd::DataSet& list = module_->ClientDataSet_ReportSelection;
    // The selection is cleared only when the index really changes.
    if (index != list.indexName()) {
        wwDBGrid_Customer->unselectAll();
        list.setIndexName(index);
    }
    // The titles are refreshed on every click, so the sort image follows the index.
    wwDBGrid_Customer->refreshTitles();
}

int LabelScreen::wwDBGrid_CustomerCalcTitleImage(const QString& fieldName) const {
    // An inactive screen shows no sort images.
    if (!isActiveWindow())
        return -1;
    const QString index = module_->ClientDataSet_ReportSelection.indexName();
    // Image 0 marks an ascending sort and 2 a descending one; -1 means no image.
    if (index == SelectionIndexName(1, fieldName))
        return 0;
    if (index == SelectionIndexName(-1, fieldName))
        return 2;
    return -1;
}

void LabelScreen::wwIncrementalSearch_AfterSearch(pw::IncrementalSearch& box, bool found) {
    Trace::Scope trace(Label(QStringLiteral("wwIncrementalSearch_AfterSearch")));
    // Clears the other search boxes, so only the box just typed in keeps its text.
    AlterIncrementalSearch::ClearOtherSearches(this, &box);
    // The search picks the member its whole text finds, as a plain click picks a row: typing
    // "41" first finds member 4, who must not stay picked beside 41 (and print).
    wwDBGrid_Customer->unselectAll();
    // When nothing is found the selection stays empty.
    if (found)
        wwDBGrid_Customer->selectRecord();
}
