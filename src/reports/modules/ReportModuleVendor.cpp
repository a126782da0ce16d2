/*
 * Builds the three report modules for a vendor, matching the customer ones: the vendor report data
 * set with a computed print name, the user-defined table, and the address table with three
 * connections filtered by address kind. The print name comes from NameFromParts over the vendor
 * fields, and the percent return module calls the same static function on its own rows. Each
 * constructor reads its DataModule_ global as it runs.
 */
#include "reports/modules/ReportModuleVendor.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/MemTable.h"
#include "records/vendor/DataModuleVendor.h"
#include "records/vendor/DataModuleVendorAddress.h"
#include "records/vendor/DataModuleVendorUser.h"

namespace pd = pavilo::data;
namespace pr = pavilo::report;

namespace {

// The address kind: 0 mailing, 1 shipping, 2 other.
const QString KindField = QStringLiteral("vndr_address_id_key");

} // namespace

TReportModule_VENDOR* ReportModule_VENDOR = nullptr;
TReportModule_VENDORUSER* ReportModule_VENDORUSER = nullptr;
TReportModule_VENDORADDRESS* ReportModule_VENDORADDRESS = nullptr;

TReportModule_VENDOR::TReportModule_VENDOR(QObject* owner)
    : ReportModule(QStringLiteral("TReportModule_VENDOR"), owner),
      RvDataSetConnection_Vendor(AddConnection(
          QStringLiteral("RvDataSetConnection_Vendor"),
          &RequireEntityModule(DataModule_VENDOR, "DataModule_VENDOR").ClientDataSet_VendorRpt)) {
    // The column name is written upper-case already. The lambda captures nothing and calls the
    // static CalculatedName for each row.
    ComputedColumn name{QStringLiteral("VNDR_CALCULATED_NAME"), pr::ColumnType::Text, 84,
                        [](pd::DataSet& row) { return CalculatedName(row); }};
    // This is set before the move into AddComputedColumn, after which the local is not used.
    name.traceRows = false;
    AddComputedColumn(RvDataSetConnection_Vendor, std::move(name));
}

// The field names go in the order business, last, first. Renaming them also changes what the
// percent return list prints, since its column calls this function on its own rows.
QString TReportModule_VENDOR::CalculatedName(pd::DataSet& row) {
    return NameFromParts(row, QStringLiteral("vndr_business_name"),
                         QStringLiteral("vndr_last_name"), QStringLiteral("vndr_first_name"));
}

TReportModule_VENDORUSER::TReportModule_VENDORUSER(QObject* owner)
    : ReportModule(QStringLiteral("TReportModule_VENDORUSER"), owner),
      RvDataSetConnection_VendorUser(
          AddConnection(QStringLiteral("RvDataSetConnection_VendorUser"),
                        &RequireEntityModule(DataModule_VENDORUSER, "DataModule_VENDORUSER")
                             .kbmMemTable_VendorUserRpt)) {}

// The kind connections read RvDataSetConnection_VendorAddress during construction. This holds only
// because the header declares it first, so it is bound before them. The values 0, 1 and 2 pick the
// mailing, shipping and other rows of the one table.
TReportModule_VENDORADDRESS::TReportModule_VENDORADDRESS(QObject* owner)
    : ReportModule(QStringLiteral("TReportModule_VENDORADDRESS"), owner),
      RvDataSetConnection_VendorAddress(
          AddConnection(QStringLiteral("RvDataSetConnection_VendorAddress"),
                        &RequireEntityModule(DataModule_VENDORADDRESS, "DataModule_VENDORADDRESS")
                             .kbmMemTable_VendorAddressRpt)),
      RvDataSetConnection_VendorAddressMailing(
          AddKindConnection(QStringLiteral("RvDataSetConnection_VendorAddressMailing"),
                            RvDataSetConnection_VendorAddress, KindField, 0)),
      RvDataSetConnection_VendorAddressShipping(
          AddKindConnection(QStringLiteral("RvDataSetConnection_VendorAddressShipping"),
                            RvDataSetConnection_VendorAddress, KindField, 1)),
      RvDataSetConnection_VendorAddressOther(
          AddKindConnection(QStringLiteral("RvDataSetConnection_VendorAddressOther"),
                            RvDataSetConnection_VendorAddress, KindField, 2)) {}
