/*
 * Defines the vendor user-field detail module. It builds the shared party detail definition for
 * VENDOR_USER under the vendor screen, with the editing copy used for user fields and a memory
 * table for reporting. A user-field description supplies the section, the id and value columns,
 * and the copy's labels and widths. The constructor hands both descriptions and the vendor master
 * to the user-field base and binds the named references.
 */
#include "records/vendor/DataModuleVendorUser.h"

#include "program/ScreenCodes.h"
#include "records/PartyDefinitions.h"
#include "records/vendor/DataModuleVendor.h"

TDataModule_VENDORUSER* DataModule_VENDORUSER = nullptr;

namespace {

EntityDefinition definition() {
    EntityDefinition d = PartyDetailDefinition(
        QStringLiteral("TDataModule_VENDORUSER"), QStringLiteral("VENDOR_USER"),
        QStringLiteral("VendorUser"), ScreenCodeVendor, QStringLiteral("vndr_key"));
    d.openEditingCopyAtOpen = true;
    d.editingCopyRole = EditingCopyRole::UserFields;
    // The reporting copy is a memory table, matching the kbmMemTable_VendorUserRpt reference bound
    // below.
    d.reportCopy = ReportCopyKind::MemTable;
    return d;
}

// The copy's two columns, fieldid and fieldvalue, are shown as "Field" (18 wide) and "Value" (24
// wide).
UserFieldDefinition userFields() {
    UserFieldDefinition u;
    u.section = QStringLiteral("UserVendor");
    u.idField = QStringLiteral("vndr_user_id_key");
    u.valueField = QStringLiteral("vndr_user_value_key");
    u.copyLabels = {{QStringLiteral("fieldid"), QStringLiteral("Field")},
                    {QStringLiteral("fieldvalue"), QStringLiteral("Value")}};
    u.copyWidths = {{QStringLiteral("fieldid"), 18}, {QStringLiteral("fieldvalue"), 24}};
    return u;
}

} // namespace

TDataModule_VENDORUSER::TDataModule_VENDORUSER(QObject* owner)
    : TDataModule_VENDORUSER(ProgramVendorModule(), owner) {}

TDataModule_VENDORUSER::TDataModule_VENDORUSER(TDataModule_VENDOR& vendors, QObject* owner)
    : UserFieldDataModule(definition(), userFields(), vendors, owner),
      SQLDataSet_VendorUser(SQLDataSet()), DataSetProvider_VendorUser(DataSetProvider()),
      ClientDataSet_VendorUser(ClientDataSet()), DataSource_VendorUser(DataSource()),
      kbmMemTable_VendorUserProxy(*EditingCopy()), DataSource_VendorUserProxy(*EditingCopySource()),
      kbmMemTable_VendorUserRpt(*ReportingMemTable()),
      DataSource_VendorUserRpt(*ReportingSource()) {
    DataModuleCreate();
}

TDataModule_VENDORUSER::~TDataModule_VENDORUSER() {
    if (DataModule_VENDORUSER == this)
        DataModule_VENDORUSER = nullptr;
}
