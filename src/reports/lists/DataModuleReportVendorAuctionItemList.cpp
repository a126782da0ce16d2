/*
 * Builds the auction item list's report table as a copy of the auction item table's structure with
 * two indexes, then fills it with the session's items. Population empties the table, copies every
 * field of each item row whose session matches, and leaves the cursor on the first row. The caller
 * chooses the index before populating.
 */
#include "reports/lists/DataModuleReportVendorAuctionItemList.h"

#include "datastore/DataModuleDatabase.h"
#include "platform/dataset/Field.h"
#include "records/auction/DataModuleVendorAuctionItem.h"
#include "reports/modules/ReportModule.h"
#include "trace/TraceScope.h"

namespace pd = pavilo::data;

TDataModule_REPORTVENDORAUCTIONITEMLIST* DataModule_REPORTVENDORAUCTIONITEMLIST = nullptr;

TDataModule_REPORTVENDORAUCTIONITEMLIST::TDataModule_REPORTVENDORAUCTIONITEMLIST(QObject* owner)
    : ReportTableModule(QStringLiteral("TDataModule_REPORTVENDORAUCTIONITEMLIST"),
                        QStringLiteral("ClientDataSet_VendorAuctionItemRpt"), owner),
      ClientDataSet_VendorAuctionItemRpt(table_), DataSource_VendorAuctionItemRpt(source_) {
    DataModuleCreate();
}

void TDataModule_REPORTVENDORAUCTIONITEMLIST::DataModuleCreate() {
    Trace::Scope trace(Label(QStringLiteral("DataModuleCreate")));
    TDataModule_VENDORAUCTIONITEM& items =
        RequireEntityModule(DataModule_VENDORAUCTIONITEM, "DataModule_VENDORAUCTIONITEM");
    WithModulesOpen({&items}, [&] {
        // The structure is identical to the item table's, so population can copy every field by
        // its name.
        RequireDataModuleDatabase().CreateIdenticalcdsProxyStructure(table_, items.ClientDataSet());
    });
    // The table stays open: an in-memory table keeps its rows only while open.
    table_.indexDefs().clear();
    // "Index0" orders rows by item number. "Index1" orders them by vendor key, then by item
    // number.
    table_.indexDefs().add(QStringLiteral("Index0"), QStringLiteral("vndr_actn_item_no"));
    table_.indexDefs().add(QStringLiteral("Index1"), QStringLiteral("vndr_key;vndr_actn_item_no"));
}

void TDataModule_REPORTVENDORAUCTIONITEMLIST::PopulateVendorAuctionList(const QString& session) {
    Trace::Scope trace(Label(QStringLiteral("PopulateVendorAuctionList")));
    TDataModule_VENDORAUCTIONITEM& items =
        RequireEntityModule(DataModule_VENDORAUCTIONITEM, "DataModule_VENDORAUCTIONITEM");
    WithModulesOpen({&items}, [&] {
        // Rows from an earlier run are removed before the session's items are appended.
        EmptyReportingProxy();
        pd::ClientDataSet& item = items.ClientDataSet();
        for (item.first(); !item.eof(); item.next()) {
            if (item.fieldByName(QStringLiteral("vndr_actn_session")).asString() != session)
                continue;
            table_.append();
            // Every source field has a target field of the same name, because the structures
            // match.
            for (const pd::Field* field : item.fields())
                table_.fieldByName(field->fieldName()).setValue(field->value());
            table_.post();
        }
    });
    // Leaves the cursor on the first row in the order of whichever index is active.
    table_.first();
}
