/*
 * Runs the business page of the preferences screen. Its edits and two option groups bind to
 * DataModule_BUSINESS's DataSource_Business, and the user-field grid binds to
 * DataModule_BUSINESSUSER's proxy source; when a module is null those controls are left unbound.
 * Every control sits at a fixed position on GroupBox_Business. On each resize FrameResize pushes
 * the user-field box to the right edge and places captions above their edits. Each option group's
 * chosen item decides which dependent controls are enabled, and the browse button writes a chosen
 * picture path back through the data module. TabStops returns the keyboard order, with any address
 * frame's boxes spliced in after the business name.
 */
#include "screens/preferences/FrameControlBusiness.h"

#include "common/AlterGrid.h"
#include "common/FrameApplicationAddress.h"
#include "platform/dialogs/MessageDialogs.h"
#include "platform/widgets/DBEdit.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBRadioGroup.h"
#include "platform/widgets/NamedWidget.h"
#include "records/business/DataModuleBusiness.h"
#include "records/business/DataModuleBusinessUser.h"
#include "screens/AddressFrameBinding.h"
#include "trace/TraceCalls.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pw = pavilo::widgets;
using pavilo::widgets::named;

namespace {

constexpr int Margin = 12;
constexpr int LeftColumnWidth = 270;

void setHint(QWidget* widget, const QString& hint) {
    widget->setToolTip(hint);
    widget->setStatusTip(hint);
}

// Binds the edit only when DataModule_BUSINESS exists. The field name is also stored as the
// "dataField" property, so code holding only a QWidget can read which field the edit shows.
// HelpContext travels the same way, as a dynamic property.
pw::DBEdit* boundEdit(QWidget* parent, const char* name, const char* field, int helpContext,
                      const QRect& place) {
    auto* edit = named(new pw::DBEdit(parent), name);
    if (DataModule_BUSINESS)
        edit->setDataSource(&DataModule_BUSINESS->DataSource_Business);
    edit->setDataField(QString::fromLatin1(field));
    edit->setProperty("dataField", QString::fromLatin1(field));
    edit->setProperty("HelpContext", helpContext);
    edit->setGeometry(place);
    return edit;
}

// Builds a radio group bound like boundEdit, with the same null-module guard and "dataField"
// property. Its items are captions in display order, so item index 0 is the first string given.
pw::DBRadioGroup* optionGroup(QWidget* parent, const char* name, const QString& caption,
                              const QString& hint, const char* field, const QStringList& items,
                              const QRect& place) {
    auto* group = named(new pw::DBRadioGroup(parent), name);
    group->setTitle(caption);
    setHint(group, hint);
    group->setItems(items);
    if (DataModule_BUSINESS)
        group->setDataSource(&DataModule_BUSINESS->DataSource_Business);
    group->setDataField(QString::fromLatin1(field));
    group->setProperty("dataField", QString::fromLatin1(field));
    group->setGeometry(place);
    return group;
}

// The caption stands 3 pixels above its box.
void placeCaptionOver(QLabel* caption, const QWidget* box) {
    // adjustSize runs first so the move uses the label's real text height. For example, a 16-pixel
    // label over an edit at y 40 lands at y 21.
    caption->adjustSize();
    caption->move(box->x(), box->y() - caption->height() - 3);
}

} // namespace

TFrame_ControlBusiness::TFrame_ControlBusiness(QWidget* parent) : QFrame(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    GroupBox_Business =
        named(new QGroupBox(QStringLiteral("   Enter business fields for your operation   "), this),
              "GroupBox_Business");
    layout->addWidget(GroupBox_Business);
    QWidget* page = GroupBox_Business;

    // The name edit is 8 pixels narrower than the left column (262 wide); its caption gets no
    // position here because FrameResize places it.
    DBEdit_BusinessName = boundEdit(page, "DBEdit_BusinessName", "BUSINESS_NAME", 3510,
                                    {Margin, 40, LeftColumnWidth - 8, 22});
    Label_BusinessName =
        named(new QLabel(QStringLiteral("Business Name"), page), "Label_BusinessName");

    Label_Address = named(new QLabel(QStringLiteral("Address"), page), "Label_Address");
    Label_Address->move(Margin, 70);
    Label_Address->adjustSize();
    Panel_Address = named(new QFrame(page), "Panel_Address");
    Panel_Address->setGeometry(Margin, 86, LeftColumnWidth, 106);

    GroupBox_UserDefined =
        named(new QGroupBox(QStringLiteral("User Defined Fields"), page), "GroupBox_UserDefined");
    // Only the y and height of this geometry last. FrameResize recomputes the box's width from the
    // grid and moves it to the right edge.
    GroupBox_UserDefined->setGeometry(330, 20, 230, 172);
    wwDBGrid_BusinessUser = named(new pw::DBGrid(GroupBox_UserDefined), "wwDBGrid_BusinessUser");
    wwDBGrid_BusinessUser->setGeometry(8, 18, 214, 146);
    wwDBGrid_BusinessUser->setTitlesVisible(false);
    wwDBGrid_BusinessUser->setIndicatorVisible(false);
    // The Insert and Delete keys are switched off, so keystrokes in the grid add or remove no
    // rows.
    wwDBGrid_BusinessUser->setFixedColumns(1);
    wwDBGrid_BusinessUser->setAlwaysShowEditor(true);
    wwDBGrid_BusinessUser->setTabMovesBetweenCells(true);
    wwDBGrid_BusinessUser->setConfirmDelete(true);
    wwDBGrid_BusinessUser->setCancelOnExit(true);
    wwDBGrid_BusinessUser->setWordWrap(true);
    wwDBGrid_BusinessUser->setTextElideMode(Qt::ElideRight);
    wwDBGrid_BusinessUser->setKeyInsertEnabled(false);
    wwDBGrid_BusinessUser->setKeyDeleteEnabled(false);
    wwDBGrid_BusinessUser->verticalHeader()->setDefaultSectionSize(20);
    if (DataModule_BUSINESSUSER)
        wwDBGrid_BusinessUser->setDataSource(
            &DataModule_BUSINESSUSER->DataSource_BusinessUserProxy);

    wwRadioGroup_PrintoutOptions =
        optionGroup(page, "wwRadioGroup_PrintoutOptions", QStringLiteral("Printout Options"),
                    QStringLiteral("Printout options for documents"), "BUSINESS_OPTION_PRINTOUT",
                    {QStringLiteral("Use this information"), QStringLiteral("Graphics file header"),
                     QStringLiteral("Your own letterhead")},
                    {Margin, 204, LeftColumnWidth, 92});
    // The edit is 30 pixels short of the column so the 26-pixel browse button fits at its right
    // end, leaving a 4-pixel gap.
    DBEdit_LetterHeadGraphic =
        boundEdit(page, "DBEdit_LetterHeadGraphic", "BUSINESS_GRAPHIC_FILENAME", 3610,
                  {Margin, 322, LeftColumnWidth - 30, 22});
    setHint(DBEdit_LetterHeadGraphic,
            QStringLiteral("Graphics file name for letterhead if applicable"));
    Label_GraphicsFileName =
        named(new QLabel(QStringLiteral("Graphics File Name"), page), "Label_GraphicsFileName");
    BitBtn_BrowseFileName =
        named(new QPushButton(QStringLiteral("..."), page), "BitBtn_BrowseFileName");
    BitBtn_BrowseFileName->setGeometry(Margin + LeftColumnWidth - 26, 322, 26, 22);
    BitBtn_BrowseFileName->setAutoDefault(false);
    setHint(BitBtn_BrowseFileName, QStringLiteral("Letterhead Graphics File"));

    wwRadioGroup_SalesTaxOptions =
        optionGroup(page, "wwRadioGroup_SalesTaxOptions", QStringLiteral("Sales Tax Options"),
                    QStringLiteral("Sales tax options"), "BUSINESS_OPTION_SALES_TAX",
                    {QStringLiteral("No sales tax"), QStringLiteral("Within state"),
                     QStringLiteral("All customers")},
                    {330, 204, 230, 92});
    // Stored values pair with the items by position: "Within state" is STATE. The printout group
    // gets no values list.
    wwRadioGroup_SalesTaxOptions->setValues(
        {QStringLiteral("NONE"), QStringLiteral("STATE"), QStringLiteral("ALL")});
    DBEdit_SalesTax =
        boundEdit(page, "DBEdit_SalesTax", "BUSINESS_SALES_TAX", 3640, {330, 322, 90, 22});
    setHint(DBEdit_SalesTax, QStringLiteral("Sales tax percent if applicable"));
    Label_SalesTaxPercent =
        named(new QLabel(QStringLiteral("Sales Tax Percent"), page), "Label_SalesTaxPercent");

    // The captions were created after their inputs and so would paint above them. Raising each
    // input keeps the boxes on top wherever a caption overlaps one.
    for (QWidget* w :
         {static_cast<QWidget*>(DBEdit_BusinessName), static_cast<QWidget*>(Panel_Address),
          static_cast<QWidget*>(wwDBGrid_BusinessUser),
          static_cast<QWidget*>(wwRadioGroup_PrintoutOptions),
          static_cast<QWidget*>(DBEdit_LetterHeadGraphic),
          static_cast<QWidget*>(BitBtn_BrowseFileName),
          static_cast<QWidget*>(wwRadioGroup_SalesTaxOptions),
          static_cast<QWidget*>(DBEdit_SalesTax)})
        w->raise();

    connect(BitBtn_BrowseFileName, &QPushButton::clicked, this,
            &TFrame_ControlBusiness::BitBtn_BrowseFileNameClick);
    connect(wwRadioGroup_PrintoutOptions, &pw::DBRadioGroup::itemChosen, this,
            &TFrame_ControlBusiness::wwRadioGroup_PrintoutOptionsChange);
    connect(wwRadioGroup_SalesTaxOptions, &pw::DBRadioGroup::itemChosen, this,
            &TFrame_ControlBusiness::wwRadioGroup_SalesTaxOptionsChange);
}

QStringList TFrame_ControlBusiness::PictureFilters() {
    // The first filter gathers all six extensions that the single-type filters list one by one.
    return {QStringLiteral("All (*.gif *.jpg *.jpeg *.bmp *.emf *.wmf)"),
            QStringLiteral("GIF Image File (*.gif)"),
            QStringLiteral("JPEG Image File (*.jpg)"),
            QStringLiteral("JPEG Image File (*.jpeg)"),
            QStringLiteral("Bitmaps (*.bmp)"),
            QStringLiteral("Enhanced Metafiles (*.emf)"),
            QStringLiteral("Metafiles (*.wmf)")};
}

void TFrame_ControlBusiness::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    FrameResize();
}

void TFrame_ControlBusiness::FrameResize() {
    Trace::Enter(QStringLiteral("TFrame_ControlBusiness.FrameResize"));
    // AlterGridWidth fits the grid against the box's width. The box is then sized to the grid plus
    // its 8-pixel inset on both sides, and right-aligned with the same margin Panel_Address keeps
    // on the left. Example: a 214 grid gives a 230 box, and with 560 contents width it moves to x
    // 560-230-12 = 318.
    AlterGridWidth(wwDBGrid_BusinessUser, 0, false, GroupBox_UserDefined->width(), 1);
    GroupBox_UserDefined->resize(wwDBGrid_BusinessUser->width() + 2 * wwDBGrid_BusinessUser->x(),
                                 GroupBox_UserDefined->height());
    GroupBox_UserDefined->move(GroupBox_Business->contentsRect().width() -
                                   GroupBox_UserDefined->width() - Panel_Address->x(),
                               GroupBox_UserDefined->y());
    // Captions are placed after the sizing above, from the edits' current positions.
    placeCaptionOver(Label_BusinessName, DBEdit_BusinessName);
    placeCaptionOver(Label_GraphicsFileName, DBEdit_LetterHeadGraphic);
    placeCaptionOver(Label_SalesTaxPercent, DBEdit_SalesTax);
    Trace::Leave();
}

void TFrame_ControlBusiness::wwRadioGroup_PrintoutOptionsChange(int index) {
    Trace::Enter(QStringLiteral("TFrame_ControlBusiness.wwRadioGroup_PrintoutOptionsChange"));
    Trace::Write(QStringLiteral(" *** Item Index *** ") + QString::number(index));
    // Only item 1, "Graphics file header", enables the graphic file name. The label's state is
    // read back so the edit and the button always match it. Index -1, meaning no choice, disables
    // all three.
    Label_GraphicsFileName->setEnabled(index == 1);
    DBEdit_LetterHeadGraphic->setEnabled(Label_GraphicsFileName->isEnabled());
    BitBtn_BrowseFileName->setEnabled(Label_GraphicsFileName->isEnabled());
    Trace::Leave();
}

void TFrame_ControlBusiness::wwRadioGroup_SalesTaxOptionsChange(int index) {
    Trace::Enter(QStringLiteral("TFrame_ControlBusiness.wwRadioGroup_SalesTaxOptionsChange"));
    Trace::Write(QStringLiteral(" *** Item Index *** ") + QString::number(index));
    // Items 1 and 2 (within state, all customers) need a percent. "No sales tax" or no choice
    // disables it.
    Label_SalesTaxPercent->setEnabled(index == 1 || index == 2);
    DBEdit_SalesTax->setEnabled(Label_SalesTaxPercent->isEnabled());
    Trace::Leave();
}

void TFrame_ControlBusiness::SetPrintoutOptionEnablability() {
    Trace::Enter(QStringLiteral("TFrame_ControlBusiness.SetPrintoutOptionEnablability"));
    // Applies the enable rule to the group's current item. This does not wait for an itemChosen
    // signal, so it can be called after a record has loaded.
    wwRadioGroup_PrintoutOptionsChange(wwRadioGroup_PrintoutOptions->itemIndex());
    Trace::Leave();
}

void TFrame_ControlBusiness::SetSalesTaxOptionEnablability() {
    Trace::Enter(QStringLiteral("TFrame_ControlBusiness.SetSalesTaxOptionEnablability"));
    wwRadioGroup_SalesTaxOptionsChange(wwRadioGroup_SalesTaxOptions->itemIndex());
    Trace::Leave();
}

void TFrame_ControlBusiness::BitBtn_BrowseFileNameClick() {
    Trace::Enter(QStringLiteral("TFrame_ControlBusiness.BitBtn_BrowseFileNameClick"));
    // The trimmed current name seeds the dialog's starting directory only when it is not empty;
    // otherwise the request keeps its default directory.
    const QString current = DBEdit_LetterHeadGraphic->text().trimmed();
    pavilo::dialogs::OpenFileRequest request;
    request.caption = QStringLiteral("Letterhead Graphics File");
    if (!current.isEmpty())
        request.directory = QFileInfo(current).absolutePath();
    request.filters = PictureFilters();
    const QString chosen = pavilo::dialogs::chooseExistingFile(request);
    // The same file again leaves the record as it is.
    if (!chosen.isEmpty() && chosen != current && DataModule_BUSINESS)
        DataModule_BUSINESS->SetGraphicFileName(chosen);
    Trace::Leave();
}

QList<QWidget*> TFrame_ControlBusiness::TabStops() const {
    // The address boxes follow the business name only when an address frame has been placed inside
    // Panel_Address. The grid comes after the browse button even though it sits in the right
    // column above the sales tax group.
    QList<QWidget*> stops{DBEdit_BusinessName};
    if (const auto* address = Panel_Address->findChild<TFrame_ApplicationAddress*>())
        stops += AddressBoxes(*address);
    stops += {wwRadioGroup_PrintoutOptions, DBEdit_LetterHeadGraphic,     BitBtn_BrowseFileName,
              wwDBGrid_BusinessUser,        wwRadioGroup_SalesTaxOptions, DBEdit_SalesTax};
    return stops;
}
