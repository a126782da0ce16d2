/*
 * Implements the one-grid preference pages: the base constructor fills the page with a captioned
 * group holding a grid from PreferencePageGrid, and every resize refits that grid through
 * FitPageGrid. The eight user-field pages all sit on the application-fields data source and differ
 * in caption and trace label, the Customer page also retitling itself on resize. The sessions page
 * sits on the session source and names a column that gives way. A data source is null when its
 * module does not exist.
 */
#include "screens/preferences/PreferenceGridPages.h"

#include "common/AlterGrid.h"
#include "platform/widgets/DBGrid.h"
#include "records/applicationfields/DataModuleApplicationFields.h"
#include "records/session/DataModuleSession.h"
#include "screens/preferences/PreferencePageParts.h"
#include "trace/TraceCalls.h"

#include <QGroupBox>
#include <QVBoxLayout>

namespace pw = pavilo::widgets;

namespace {

const QString MemberCaption =
    QStringLiteral("   Enter user defined fields to be seen in the Member screen   ");
const QString VendorCaption =
    QStringLiteral("   Enter user defined fields to be seen in the Vendor screen   ");
constexpr int GridTop = 20;

// Null when the application-fields module does not exist; the page's grid then receives a null
// source.
pavilo::data::DataSource* definitions() {
    return DataModule_APPLICATIONFIELDS
               ? &DataModule_APPLICATIONFIELDS->DataSource_ApplicationFields
               : nullptr;
}

} // namespace

TFrame_PreferenceGridPage::TFrame_PreferenceGridPage(QWidget* parent, const QString& caption,
                                                     pavilo::data::DataSource* source,
                                                     const QString& resizeLabel)
    : QFrame(parent), resizeLabel_(resizeLabel) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    GroupBox1 = new QGroupBox(caption, this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    layout->addWidget(GroupBox1);
    wwDBGrid_Framed = PreferencePageGrid(GroupBox1, "wwDBGrid_Framed", source);
    // Initial placement only; FitPageGrid moves the grid back to GridTop on every resize if it has
    // moved.
    wwDBGrid_Framed->move(0, GridTop);
}

void TFrame_PreferenceGridPage::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    FrameResize();
}

void TFrame_PreferenceGridPage::FrameResize() {
    Trace::Enter(resizeLabel_);
    // A margin of 2 * GridTop leaves 20 pixels under the grid: a 400-high group gives a 360-high
    // grid from y 20. An empty givingField_ passes -1, so no column narrows.
    FitPageGrid(*wwDBGrid_Framed, *GroupBox1, GridTop, 2 * GridTop,
                givingField_.isEmpty() ? -1 : wwDBGrid_Framed->columnOfField(givingField_));
    Trace::Leave();
}

TFrame_UserBusiness::TFrame_UserBusiness(QWidget* parent)
    : TFrame_PreferenceGridPage(
          parent,
          QStringLiteral("   Enter user defined fields to be seen in the Business screen   "),
          definitions(), QStringLiteral("TFrame_UserBusiness.FrameResize")) {}

TFrame_UserCustomer::TFrame_UserCustomer(QWidget* parent)
    : TFrame_PreferenceGridPage(
          parent,
          QStringLiteral("   Enter user defined fields to be seen in the Customer screen   "),
          definitions(), QStringLiteral("TFrame_UserCustomer.FrameResize")) {}

// The design caption names the Customer screen; the screen is called Member.
void TFrame_UserCustomer::FrameResize() {
    // The base fit runs first; the title is then set again on every resize, so from the first
    // resize on the page shows MemberCaption, not its construction caption.
    TFrame_PreferenceGridPage::FrameResize();
    GroupBox1->setTitle(MemberCaption);
}

TFrame_UserCustomerName::TFrame_UserCustomerName(QWidget* parent)
    : TFrame_PreferenceGridPage(parent, MemberCaption, definitions(),
                                QStringLiteral("TFrame_UserCustomerName.FrameResize")) {}

TFrame_UserCustomerRegister::TFrame_UserCustomerRegister(QWidget* parent)
    : TFrame_PreferenceGridPage(parent, MemberCaption, definitions(),
                                QStringLiteral("TFrame_UserCustomer.FrameResize")) {}

TFrame_UserCustomerBid::TFrame_UserCustomerBid(QWidget* parent)
    : TFrame_PreferenceGridPage(parent, MemberCaption, definitions(),
                                QStringLiteral("TFrame_UserCustomer.FrameResize")) {}

TFrame_UserVendor::TFrame_UserVendor(QWidget* parent)
    : TFrame_PreferenceGridPage(parent, VendorCaption, definitions(),
                                QStringLiteral("TFrame_UserVendor.FrameResize")) {}

TFrame_UserVendorExpense::TFrame_UserVendorExpense(QWidget* parent)
    : TFrame_PreferenceGridPage(parent, VendorCaption, definitions(),
                                QStringLiteral("TFrame_UserVendor.FrameResize")) {}

TFrame_UserVendorItem::TFrame_UserVendorItem(QWidget* parent)
    : TFrame_PreferenceGridPage(parent, VendorCaption, definitions(),
                                QStringLiteral("TFrame_UserVendor.FrameResize")) {}

TFrame_ControlSession::TFrame_ControlSession(QWidget* parent)
    : TFrame_PreferenceGridPage(parent, QStringLiteral("   Enter session information   "),
                                DataModule_SESSION ? &DataModule_SESSION->DataSource_Session
                                                   : nullptr,
                                QStringLiteral("TFrame_ControlSession.FrameResize")) {
    // Overrides the delete confirmation PreferencePageGrid turns on. givingField_ is set after the
    // base constructor has run; only FrameResize reads it, and that runs from resize events.
    wwDBGrid_Framed->setConfirmDelete(false);
    // The session's name gives way to its dates, which show whole.
    givingField_ = QStringLiteral("ssn_session");
}
