/*
 * Sets up the vendor auction user-value module: table VENDOR_AUCTION_USER as a detail of a vendor
 * auction module, its values taken from the section UserVendorItem under a user id key and value
 * key, and tied to a transaction by vendor key and session.
 */
#include "records/auction/DataModuleVendorAuctionUser.h"

#include "program/ScreenCodes.h"
#include "records/auction/DataModuleVendorAuction.h"

namespace pd = pavilo::data;

TDataModule_VENDORAUCTIONUSER* DataModule_VENDORAUCTIONUSER = nullptr;

namespace {

const QString SessionField = QStringLiteral("vndr_actn_session");

EntityDefinition definition() {
    return TransactionUserDefinition(
        QStringLiteral("TDataModule_VENDORAUCTIONUSER"), QStringLiteral("VENDOR_AUCTION_USER"),
        QStringLiteral("VendorAuctionUser"), ScreenCodeVendorAuctionItem, SessionField,
        QStringLiteral("vndr_actn_user_id_key"));
}

UserFieldDefinition userFields() {
    return TransactionUserFields(
        QStringLiteral("UserVendorItem"), QStringLiteral("vndr_actn_user_id_key"),
        QStringLiteral("vndr_actn_user_value_key"), {QStringLiteral("vndr_key"), SessionField});
}

} // namespace

// ProgramVendorAuctionModule requires the program's vendor auction module to exist before this is
// created.
TDataModule_VENDORAUCTIONUSER::TDataModule_VENDORAUCTIONUSER(QObject* owner)
    : TDataModule_VENDORAUCTIONUSER(ProgramVendorAuctionModule(), owner) {}

TDataModule_VENDORAUCTIONUSER::TDataModule_VENDORAUCTIONUSER(TDataModule_VENDORAUCTION& auctions,
                                                             QObject* owner)
    : UserFieldDataModule(definition(), userFields(), auctions, owner),
      SQLDataSet_VendorAuctionUser(SQLDataSet()),
      DataSetProvider_VendorAuctionUser(DataSetProvider()),
      ClientDataSet_VendorAuctionUser(ClientDataSet()), DataSource_VendorAuctionUser(DataSource()),
      kbmMemTable_VendorAuctionUserProxy(*EditingCopy()),
      DataSource_VendorAuctionUserProxy(*EditingCopySource()) {
    // Called only after every reference member is bound.
    DataModuleCreate();
}

// Clears the global only when it points to this instance.
TDataModule_VENDORAUCTIONUSER::~TDataModule_VENDORAUCTIONUSER() {
    if (DataModule_VENDORAUCTIONUSER == this)
        DataModule_VENDORAUCTIONUSER = nullptr;
}
