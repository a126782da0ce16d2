/*
 * Opens the vendor expense, expense detail, expense user and session modules on one vendor, as the
 * expense screen does, and closes them again when the object goes. The vendor is found before the
 * modules open, the expense screen is marked active, and its global is set to a plain widget. The
 * destructor cancels any unposted edit before closing each module, so a half-typed row is not left
 * in a module the next test opens. The accessors give tests the stored expenses and lines and the
 * proxy tables that lines and user fields are typed into.
 */
#pragma once

// The expense modules as the expense screen has them open on one vendor of the vendor
// screen; plain windows stand in for both screens.
#include "platform/dataset/MemTable.h"
#include "records/expense/DataModuleVendorExpense.h"
#include "records/expense/DataModuleVendorExpenseDetail.h"
#include "records/expense/DataModuleVendorExpenseUser.h"
#include "records/session/DataModuleSession.h"
#include "records/vendor/VendorTestModules.h"

#include <gtest/gtest.h>

namespace pavilo::test {

class OpenExpenses {
public:
    explicit OpenExpenses(int vendorKey) {
        // The OpenVendors member is built before this body runs, so the vendor table is already
        // open; the vendor must be current before the expense modules open on it.
        EXPECT_TRUE(vendors_.vendors().locate("vndr_key", vendorKey));
        ActiveScreenCode = ScreenCodeVendorExpense;
        for (EntityDataModule* module : modules())
            module->DataSetOpen();
        // Only set once every module is open.
        Form_VendorExpense = &screen_;
    }
    ~OpenExpenses() {
        for (EntityDataModule* module : modules()) {
            module->CancelUnpostedEdit();
            module->DataSetClose();
        }
        Form_VendorExpense = nullptr;
        // Always returns to the vendor screen's code, not to whatever was active before the
        // constructor ran.
        ActiveScreenCode = ScreenCodeVendor;
    }
    pavilo::data::ClientDataSet& expenses() {
        return DataModule_VENDOREXPENSE->ClientDataSet_VendorExpense;
    }
    pavilo::data::MemTable& lines() {
        return DataModule_VENDOREXPENSEDETAIL->kbmMemTable_VendorExpenseDetailProxy;
    }
    pavilo::data::ClientDataSet& storedLines() {
        return DataModule_VENDOREXPENSEDETAIL->ClientDataSet_VendorExpenseDetail;
    }
    pavilo::data::MemTable& users() {
        return DataModule_VENDOREXPENSEUSER->kbmMemTable_VendorExpenseUserProxy;
    }
    // Appends a line to the copy and posts it.
    void addLine(const QString& description, double count, double price,
                 const QString& unit = QString()) {
        lines().append();
        lines().fieldByName("proxy_item_description").setAsString(description);
        lines().fieldByName("proxy_item_count").setAsFloat(count);
        lines().fieldByName("proxy_item_unit").setAsString(unit);
        lines().fieldByName("proxy_item_price").setAsFloat(price);
        // The post can throw, for example for an amount beyond bound or a duplicate description;
        // the proxy then stays in insert.
        lines().post();
    }

private:
    // The same order serves both opening and closing.
    static QList<EntityDataModule*> modules() {
        return {DataModule_VENDOREXPENSE, DataModule_VENDOREXPENSEDETAIL,
                DataModule_VENDOREXPENSEUSER, DataModule_SESSION};
    }
    // Declared before screen_, so it is built first and destroyed last, after the destructor body
    // has closed the expense modules.
    OpenVendors vendors_;
    QWidget screen_;
};

} // namespace pavilo::test
