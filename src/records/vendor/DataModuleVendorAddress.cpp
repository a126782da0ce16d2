/*
 * Defines the vendor address detail module. Its definition is the shared party detail definition
 * for VENDOR_ADDRESS under the vendor screen, keyed by vndr_key, with the editing copy opened at
 * open. The constructor passes the "vndr" prefix and the routine name "SyncronizeFormAddressTab"
 * to the address base. It then binds the named references, editing copy and reporting table
 * included.
 */
#include "records/vendor/DataModuleVendorAddress.h"

#include "program/ScreenCodes.h"
#include "records/PartyDefinitions.h"
#include "records/vendor/DataModuleVendor.h"

TDataModule_VENDORADDRESS* DataModule_VENDORADDRESS = nullptr;

namespace {

EntityDefinition definition() {
    EntityDefinition d = PartyDetailDefinition(
        QStringLiteral("TDataModule_VENDORADDRESS"), QStringLiteral("VENDOR_ADDRESS"),
        QStringLiteral("VendorAddress"), ScreenCodeVendor, QStringLiteral("vndr_key"));
    // The copy opens before the table, so the table's open can fill it.
    d.openEditingCopyAtOpen = true;
    return d;
}

} // namespace

TDataModule_VENDORADDRESS::TDataModule_VENDORADDRESS(QObject* owner)
    : TDataModule_VENDORADDRESS(ProgramVendorModule(), owner) {}

TDataModule_VENDORADDRESS::TDataModule_VENDORADDRESS(TDataModule_VENDOR& vendors, QObject* owner)
    : AddressDataModule(definition(), QStringLiteral("vndr"),
                        QStringLiteral("SyncronizeFormAddressTab"), vendors, owner),
      SQLDataSet_VendorAddress(SQLDataSet()), DataSetProvider_VendorAddress(DataSetProvider()),
      ClientDataSet_VendorAddress(ClientDataSet()), DataSource_VendorAddress(DataSource()),
      kbmMemTable_VendorAddressProxy(*EditingCopy()),
      DataSource_VendorAddressProxy(*EditingCopySource()),
      kbmMemTable_VendorAddressRpt(*ReportingMemTable()),
      DataSource_VendorAddressRpt(*ReportingSource()) {
    DataModuleCreate();
}

TDataModule_VENDORADDRESS::~TDataModule_VENDORADDRESS() {
    // Clears the global only when it points to this instance.
    if (DataModule_VENDORADDRESS == this)
        DataModule_VENDORADDRESS = nullptr;
}
