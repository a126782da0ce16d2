/*
 * Binds the bid transactions' user-defined values to the generic UserFieldDataModule. definition()
 * supplies the table, key and screen names, and userFields() supplies the section, id and value
 * columns. The constructor only names the base's objects and calls DataModuleCreate.
 */
#include "records/auction/DataModuleCustomerAuctionUser.h"

#include "program/ScreenCodes.h"
#include "records/auction/DataModuleCustomerAuction.h"

namespace pd = pavilo::data;

// Cleared by the destructor only when it points at the instance being destroyed.
TDataModule_CUSTOMERAUCTIONUSER* DataModule_CUSTOMERAUCTIONUSER = nullptr;

namespace {

const QString MemberKeyField = QStringLiteral("cstmr_key");
const QString BidKeyField = QStringLiteral("cstmr_actn_key");

EntityDefinition definition() {
    return TransactionUserDefinition(
        QStringLiteral("TDataModule_CUSTOMERAUCTIONUSER"), QStringLiteral("CUSTOMER_AUCTION_USER"),
        QStringLiteral("CustomerAuctionUser"), ScreenCodeCustomerAuctionItem, BidKeyField,
        QStringLiteral("cstmr_actn_user_id_key"));
}

// Rows are keyed by member and bid key, with the id and value columns under the section
// UserCustomerBid.
UserFieldDefinition userFields() {
    return TransactionUserFields(
        QStringLiteral("UserCustomerBid"), QStringLiteral("cstmr_actn_user_id_key"),
        QStringLiteral("cstmr_actn_user_value_key"), {MemberKeyField, BidKeyField});
}

} // namespace

// Uses ProgramBidModule() as the master transaction module.
TDataModule_CUSTOMERAUCTIONUSER::TDataModule_CUSTOMERAUCTIONUSER(QObject* owner)
    : TDataModule_CUSTOMERAUCTIONUSER(ProgramBidModule(), owner) {}

TDataModule_CUSTOMERAUCTIONUSER::TDataModule_CUSTOMERAUCTIONUSER(EntityDataModule& bids,
                                                                 QObject* owner)
    : UserFieldDataModule(definition(), userFields(), bids, owner),
      SQLDataSet_CustomerAuctionUser(SQLDataSet()),
      DataSetProvider_CustomerAuctionUser(DataSetProvider()),
      ClientDataSet_CustomerAuctionUser(ClientDataSet()),
      DataSource_CustomerAuctionUser(DataSource()),
      kbmMemTable_CustomerAuctionUserProxy(*EditingCopy()),
      DataSource_CustomerAuctionUserProxy(*EditingCopySource()) {
    DataModuleCreate();
}

TDataModule_CUSTOMERAUCTIONUSER::~TDataModule_CUSTOMERAUCTIONUSER() {
    if (DataModule_CUSTOMERAUCTIONUSER == this)
        DataModule_CUSTOMERAUCTIONUSER = nullptr;
}
