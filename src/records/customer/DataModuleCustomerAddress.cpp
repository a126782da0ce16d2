/*
 * Builds the CUSTOMER_ADDRESS module from the shared member-detail definition plus the
 * OnUpdateData handler. It gives AddressDataModule the field prefix "cstmr" and the name of the
 * routine that keeps the copy on the member screen's current address tab. The one-argument
 * constructor takes the member module from ProgramMemberModule().
 */
#include "records/customer/DataModuleCustomerAddress.h"

#include "records/customer/DataModuleCustomer.h"
#include "records/customer/MemberDetailDefinitions.h"

TDataModule_CUSTOMERADDRESS* DataModule_CUSTOMERADDRESS = nullptr;

namespace {

EntityDefinition definition() {
    EntityDefinition d = MemberDetailDefinition(QStringLiteral("TDataModule_CUSTOMERADDRESS"),
                                                QStringLiteral("CUSTOMER_ADDRESS"),
                                                QStringLiteral("CustomerAddress"));
    // Adds the handler to the shared set instead of replacing it.
    d.handlers |= EntityHandler::OnUpdateData;
    return d;
}

} // namespace

TDataModule_CUSTOMERADDRESS::TDataModule_CUSTOMERADDRESS(QObject* owner)
    : TDataModule_CUSTOMERADDRESS(ProgramMemberModule(), owner) {}

TDataModule_CUSTOMERADDRESS::TDataModule_CUSTOMERADDRESS(TDataModule_CUSTOMER& members,
                                                         QObject* owner)
    : AddressDataModule(definition(), QStringLiteral("cstmr"),
                        QStringLiteral("SyncronizeCustomerFormAddressTab"), members, owner),
      SQLDataSet_CustomerAddress(SQLDataSet()), DataSetProvider_CustomerAddress(DataSetProvider()),
      ClientDataSet_CustomerAddress(ClientDataSet()), DataSource_CustomerAddress(DataSource()),
      kbmMemTable_CustomerAddressProxy(*EditingCopy()),
      DataSource_CustomerAddressProxy(*EditingCopySource()),
      kbmMemTable_CustomerAddressRpt(*ReportingMemTable()),
      DataSource_CustomerAddressRpt(*ReportingSource()) {
    // Set before DataModuleCreate so the label is in place for anything creation triggers.
    copyRowLabel = QStringLiteral("TDataModule_CUSTOMERADDRESS PopulateProxyPropertiesByKey");
    DataModuleCreate();
}

TDataModule_CUSTOMERADDRESS::~TDataModule_CUSTOMERADDRESS() {
    if (DataModule_CUSTOMERADDRESS == this)
        DataModule_CUSTOMERADDRESS = nullptr;
}
