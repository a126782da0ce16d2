#pragma once

// Driving the screens the vendor screen opens (expenses, auction items): opening one for a
// vendor, the vendors whose captions name them by part of their names, the layout every such
// screen keeps, and the reporting copies a receipt leaves empty.
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "records/business/DataModuleBusiness.h"
#include "records/business/DataModuleBusinessUser.h"
#include "records/session/DataModuleSession.h"
#include "records/vendor/DataModuleVendor.h"
#include "records/vendor/DataModuleVendorAddress.h"
#include "records/vendor/DataModuleVendorUser.h"
#include "screens/ScreenDriving.h"
#include "screens/vendor/FormVendor.h"
#include "screens/vendor/VendorSubScreen.h"
#include "shell/MainFormScreens.h"

#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <tuple>
#include <utility>

namespace pavilo::test {

// The vendor screen through the main window's action, then the screen of the vendor with the
// key through the vendor screen's `button`; the screen is stored in `global` while it is open.
template <class Screen>
void onVendorSubScreen(int vendorKey, QPushButton* TForm_Vendor::*button, QWidget*& global,
                       const std::function<void(Screen&)>& steps) {
    whileShown<TForm_Vendor>(
        Form_Vendor, [] { ScreenOpenerFor("Action_FormVendor")(); },
        [&](TForm_Vendor& vendorScreen) {
            pavilo::data::ClientDataSet& vendors = DataModule_VENDOR->ClientDataSet_Vendor;
            ASSERT_TRUE(vendors.locate("vndr_key", vendorKey));
            ASSERT_TRUE((vendorScreen.*button)->isEnabled());
            whileShown<Screen>(
                global, [&] { QTest::mouseClick(vendorScreen.*button, Qt::LeftButton); }, steps);
            EXPECT_EQ(global, nullptr);
        });
    EXPECT_EQ(Form_Vendor, nullptr);
}

// Two vendors added on the vendor screen: key 9 with the business name only, key 10 with the
// contact's names only, both with blanks around them.
inline void addVendorsNamedInPart() {
    whileShown<TForm_Vendor>(
        Form_Vendor, [] { ScreenOpenerFor("Action_FormVendor")(); },
        [](TForm_Vendor&) {
            pavilo::data::ClientDataSet& vendors = DataModule_VENDOR->ClientDataSet_Vendor;
            for (const auto& [business, last, first] :
                 {std::tuple{" Bright Lights ", "", ""}, std::tuple{"", " Lark ", "Flo "}}) {
                vendors.insert();
                vendors.fieldByName("vndr_business_name").setAsString(business);
                vendors.fieldByName("vndr_last_name").setAsString(last);
                vendors.fieldByName("vndr_first_name").setAsString(first);
                vendors.post();
            }
        });
}

// The captions of a screen for a vendor with every name (`fullKey`, `fullCaption`) and for
// the two vendors addVendorsNamedInPart adds.
inline QList<std::pair<int, QString>> vendorCaptions(const QString& caption, int fullKey,
                                                     const QString& fullCaption) {
    return {{fullKey, fullCaption},
            {9, caption + QStringLiteral("    (Vendor 9;  Bright Lights)")},
            {10, caption + QStringLiteral("    (Vendor 10;  Flo Lark)")}};
}

// A session the demonstration has no auction for, "Winter Market 2025", written with no screen
// open.
inline void addWinterSession() {
    pavilo::data::ClientDataSet& sessions = DataModule_SESSION->ClientDataSet_Session;
    DataModule_SESSION->DataSetOpen();
    sessions.append();
    sessions.fieldByName("ssn_key").setAsInteger(40);
    sessions.fieldByName("ssn_session").setAsString(QStringLiteral("Winter Market 2025"));
    sessions.post();
    DataModule_SESSION->DataSetClose();
}

// Every box lies inside the window, every grid inside its box, and no grid cuts its last
// column.
inline void expectBoxesAndGridsInside(TVendorSubScreen& screen) {
    const QRect inside = screen.Bevel1->contentsRect();
    for (QGroupBox* box : {screen.GroupBox_Orders, screen.GroupBox_Items,
                           screen.GroupBox_UserDefined, screen.GroupBox_Notes})
        EXPECT_TRUE(inside.contains(box->geometry()))
            << box->objectName().toStdString() << " lies outside the window";
    for (pavilo::widgets::DBGrid* grid :
         {screen.wwDBGrid_Order, screen.wwDBGrid_OrderItems, screen.wwDBGrid_OrderUserFields}) {
        EXPECT_TRUE(grid->parentWidget()->rect().contains(grid->geometry()))
            << grid->objectName().toStdString() << " runs past its box";
        EXPECT_LE(grid->horizontalHeader()->length(), grid->viewport()->width())
            << grid->objectName().toStdString() << " cuts its last column";
    }
}

// After a receipt: the reporting copies of the business, its user fields, the vendor, its
// user fields and addresses, and the screen's own copies hold nothing.
inline void expectReportingCopiesEmpty(
    std::initializer_list<std::pair<const char*, pavilo::data::DataSet*>> screenCopies) {
    std::vector<std::pair<const char*, pavilo::data::DataSet*>> copies = {
        {"business", DataModule_BUSINESS->ReportingMemTable()},
        {"business user", DataModule_BUSINESSUSER->ReportingMemTable()},
        {"vendor", &DataModule_VENDOR->ClientDataSet_VendorRpt},
        {"vendor user", &DataModule_VENDORUSER->kbmMemTable_VendorUserRpt},
        {"vendor address", &DataModule_VENDORADDRESS->kbmMemTable_VendorAddressRpt}};
    copies.insert(copies.end(), screenCopies);
    for (const auto& [name, copy] : copies) {
        ASSERT_NE(copy, nullptr) << name;
        EXPECT_FALSE(copy->active() && !copy->isEmpty()) << name;
    }
}

} // namespace pavilo::test
