#include "records/auction/DataModuleCustomerAuctionUser.h"

#include "records/auction/DataModuleCustomerAuction.h"
#include "shell/ApplicationGlobal.h"

namespace pd = pavilo::data;

TDataModule_CUSTOMERAUCTIONUSER* DataModule_CUSTOMERAUCTIONUSER = nullptr;

namespace {

const QString MemberKeyField = QStringLiteral("cstmr_key");
const QString BidKeyField = QStringLiteral("cstmr_actn_key");

EntityDefinition definition() {
    EntityDefinition d;
    d.className = QStringLiteral("TDataModule_CUSTOMERAUCTIONUSER");
    d.tableName = QStringLiteral("CUSTOMER_AUCTION_USER");
    d.entityName = QStringLiteral("CustomerAuctionUser");
    d.handlers = DetailHandlers;
    d.screenCode = ScreenCodeCustomerAuctionItem;
    pd::IndexDef primary;
    primary.name = QStringLiteral("CDSPUPrimaryIndex");
    primary.fields = BidKeyField + QStringLiteral(";cstmr_actn_user_id_key");
    primary.options = pd::IndexOption::Primary;
    d.indexes = {primary};
    d.activeIndex = primary.name;
    d.masterFields = BidKeyField;
    d.hasEditingCopy = true;
    d.openEditingCopyAtOpen = true;
    d.editingCopyRole = EditingCopyRole::UserFields;
    return d;
}

UserFieldDefinition userFields() {
    UserFieldDefinition u;
    u.section = QStringLiteral("UserCustomerBid");
    u.idField = QStringLiteral("cstmr_actn_user_id_key");
    u.valueField = QStringLiteral("cstmr_actn_user_value_key");
    u.copyLabels = {{QStringLiteral("fieldid"), QStringLiteral("Field")},
                    {QStringLiteral("fieldvalue"), QStringLiteral("Value")}};
    u.copyWidths = {{QStringLiteral("fieldid"), 24}, {QStringLiteral("fieldvalue"), 28}};
    u.traceWriteBack = false;
    u.ownerKeyFields = {MemberKeyField, BidKeyField};
    return u;
}

} // namespace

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
