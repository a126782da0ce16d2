/*
 * Builds the percent return list's report table from vendor, auction item and bid line fields, and
 * fills it in two passes. LoadItems appends one row for each item of the session with a return
 * percent above a default Currency, grouped under its vendor, with the bid set to that default.
 * LoadBids then finds rows by item number and writes the bid into them. Population uses IndxLoad
 * for those lookups and switches to IndxReport only after both passes, so LoadItems must run
 * before LoadBids.
 */
#include "reports/lists/DataModuleReportVendorAuctionReturnPercentList.h"

#include "datastore/DataModuleDatabase.h"
#include "platform/core/Currency.h"
#include "platform/dataset/Field.h"
#include "records/auction/DataModuleCustomerAuction.h"
#include "records/auction/DataModuleCustomerAuctionDetail.h"
#include "records/auction/DataModuleVendorAuctionItem.h"
#include "records/customer/DataModuleCustomer.h"
#include "records/vendor/DataModuleVendor.h"
#include "reports/modules/ReportModule.h"
#include "trace/TraceScope.h"

#include <map>
#include <vector>

namespace pd = pavilo::data;

TDataModule_REPORTVENDORAUCTIONRETURNPERCENTLIST* DataModule_REPORTVENDORAUCTIONRETURNPERCENTLIST =
    nullptr;

namespace {

// Used for the definitions, the per-row copy, the lookup index and the report index.
const QString ItemNo = QStringLiteral("vndr_actn_item_no");
// Defined from the bid line table, set to the default by LoadItems and overwritten by LoadBids.
const QString Bid = QStringLiteral("cstmr_actn_det_bid");
const QStringList VendorFields{QStringLiteral("vndr_key"), QStringLiteral("vndr_business_name"),
                               QStringLiteral("vndr_last_name"), QStringLiteral("vndr_first_name")};
const QStringList ItemFields{ItemNo, QStringLiteral("vndr_actn_item_description"),
                             QStringLiteral("vndr_actn_item_value"),
                             QStringLiteral("vndr_actn_item_return_percent"),
                             QStringLiteral("vndr_actn_item_return_minimum")};

// The definitions of the listed fields, in the source table's field order.
void AddDefs(pd::FieldDefs& target, const pd::DataSet& source, const QStringList& wanted) {
    for (const pd::Field* field : source.fields())
        if (wanted.contains(field->fieldName()))
            RequireDataModuleDatabase().cdsAddDef(target, source, field->fieldName());
}

} // namespace

TDataModule_REPORTVENDORAUCTIONRETURNPERCENTLIST::TDataModule_REPORTVENDORAUCTIONRETURNPERCENTLIST(
    QObject* owner)
    : ReportTableModule(QStringLiteral("TDataModule_REPORTVENDORAUCTIONRETURNPERCENTLIST"),
                        QStringLiteral("ClientDataSet_VendorAuctionReturnPercentRpt"), owner),
      ClientDataSet_VendorAuctionReturnPercentRpt(table_),
      DataSource_VendorAuctionReturnPercentRpt(source_) {
    DataModuleCreate();
}

void TDataModule_REPORTVENDORAUCTIONRETURNPERCENTLIST::DataModuleCreate() {
    Trace::Scope trace(Label(QStringLiteral("DataModuleCreate")));
    table_.fieldDefs().clear();
    // Each module is opened only while its definitions are copied. The definitions come in vendor,
    // item, bid order.
    for (const auto& moduleFields :
         {std::pair<EntityDataModule*, QStringList>{
              &RequireEntityModule(DataModule_VENDOR, "DataModule_VENDOR"), VendorFields},
          std::pair<EntityDataModule*, QStringList>{
              &RequireEntityModule(DataModule_VENDORAUCTIONITEM, "DataModule_VENDORAUCTIONITEM"),
              ItemFields},
          std::pair<EntityDataModule*, QStringList>{
              &RequireEntityModule(DataModule_CUSTOMERAUCTIONDETAIL,
                                   "DataModule_CUSTOMERAUCTIONDETAIL"),
              QStringList{Bid}}}) {
        EntityDataModule* const module = moduleFields.first;
        const QStringList& fields = moduleFields.second;
        WithModulesOpen({module},
                        [&] { AddDefs(table_.fieldDefs(), module->ClientDataSet(), fields); });
    }
    table_.indexDefs().clear();
    // The load index is on item number alone, so locate in LoadBids searches by it.
    table_.indexDefs().add(QStringLiteral("IndxLoad"), ItemNo, pd::IndexOption::Primary);
    // The report order is vendor key, then item number.
    table_.indexDefs().add(QStringLiteral("IndxReport"), QStringLiteral("vndr_key;") + ItemNo);
    CreateTable();
    // The table is left on the load index after creation.
    table_.setIndexName(QStringLiteral("IndxLoad"));
}

void TDataModule_REPORTVENDORAUCTIONRETURNPERCENTLIST::PopulateVendorAuctionReturnPercentList(
    const QString& session) {
    Trace::Scope trace(Label(QStringLiteral("PopulateVendorAuctionReturnPercentList")));
    // Set again on each run, because the previous run ended on IndxReport.
    table_.setIndexName(QStringLiteral("IndxLoad"));
    LoadItems(session);
    LoadBids(session);
    table_.setIndexName(QStringLiteral("IndxReport"));
    table_.first();
}

// The session's items with a return, under their vendors. An item belongs to the vendor's
// auction transaction of its session, whose key is the vendor and the session the item
// carries, so the items are read by those two fields.
void TDataModule_REPORTVENDORAUCTIONRETURNPERCENTLIST::LoadItems(const QString& session) {
    TDataModule_VENDOR& vendors = RequireEntityModule(DataModule_VENDOR, "DataModule_VENDOR");
    TDataModule_VENDORAUCTIONITEM& items =
        RequireEntityModule(DataModule_VENDORAUCTIONITEM, "DataModule_VENDORAUCTIONITEM");
    WithModulesOpen({&vendors, &items}, [&] {
        // Each vendor's items of the session with a return, in the item table's order.
        std::map<int, std::vector<QVariantList>> itemsOfVendor;
        pd::ClientDataSet& item = items.ClientDataSet();
        for (item.first(); !item.eof(); item.next()) {
            if (item.fieldByName(QStringLiteral("vndr_actn_session")).asString() != session)
                continue;
            // Items whose return percent is at or below a default-constructed Currency are left
            // out.
            if (item.fieldByName(QStringLiteral("vndr_actn_item_return_percent")).asCurrency() <=
                pavilo::Currency())
                continue;
            // The values are stored in ItemFields order and read back by position below.
            QVariantList values;
            for (const QString& field : ItemFields)
                values << item.fieldByName(field).value();
            itemsOfVendor[item.fieldByName(QStringLiteral("vndr_key")).asInteger()].push_back(
                std::move(values));
        }
        pd::ClientDataSet& vendor = vendors.ClientDataSet();
        // The vendor table's order drives the appending. Items whose vendor key matches no vendor
        // row are never listed.
        for (vendor.first(); !vendor.eof(); vendor.next()) {
            const auto found =
                itemsOfVendor.find(vendor.fieldByName(QStringLiteral("vndr_key")).asInteger());
            if (found == itemsOfVendor.end())
                continue;
            for (const QVariantList& values : found->second) {
                table_.append();
                for (const QString& field : VendorFields)
                    table_.fieldByName(field).setValue(vendor.fieldByName(field).value());
                // Money goes across as stored: the fields are the item table's own kinds.
                for (int i = 0; i < ItemFields.size(); ++i)
                    table_.fieldByName(ItemFields.at(i)).setValue(values.at(i));
                // Items that no bid line matches keep this default bid.
                table_.fieldByName(Bid).setAsCurrency(pavilo::Currency());
                table_.post();
            }
        }
    });
}

// The bid on each listed item; a later line on the same item overwrites an earlier one.
void TDataModule_REPORTVENDORAUCTIONRETURNPERCENTLIST::LoadBids(const QString& session) {
    TDataModule_CUSTOMER& members = RequireEntityModule(DataModule_CUSTOMER, "DataModule_CUSTOMER");
    TDataModule_CUSTOMERAUCTION& bids =
        RequireEntityModule(DataModule_CUSTOMERAUCTION, "DataModule_CUSTOMERAUCTION");
    TDataModule_CUSTOMERAUCTIONDETAIL& lines =
        RequireEntityModule(DataModule_CUSTOMERAUCTIONDETAIL, "DataModule_CUSTOMERAUCTIONDETAIL");
    WithModulesOpen({&members, &bids, &lines}, [&] {
        pd::ClientDataSet& member = members.ClientDataSet();
        pd::ClientDataSet& bid = bids.ClientDataSet();
        pd::ClientDataSet& line = lines.ClientDataSet();
        for (member.first(); !member.eof(); member.next()) {
            for (bid.first(); !bid.eof(); bid.next()) {
                if (bid.fieldByName(QStringLiteral("cstmr_actn_session")).asString() != session)
                    continue;
                for (line.first(); !line.eof(); line.next()) {
                    // Lines whose item number has no row in the table are skipped.
                    if (!table_.locate(
                            ItemNo,
                            line.fieldByName(QStringLiteral("cstmr_actn_det_item_no")).value()))
                        continue;
                    // Every matching line writes its bid, so the last one visited for an item
                    // remains.
                    table_.edit();
                    table_.fieldByName(Bid).setValue(line.fieldByName(Bid).value());
                    table_.post();
                }
            }
        }
    });
}
