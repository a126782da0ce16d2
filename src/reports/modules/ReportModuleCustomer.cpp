/*
 * Builds the three report modules for a member: one over the customer data module's report data
 * set with a computed print name, one over its user-defined table, and one over its address table
 * that also adds three connections filtered by address kind. Each constructor reads its
 * DataModule_ global while it runs, so the data set it binds is whatever that global holds at that
 * moment. The ReportModule_ globals start null, and nothing here assigns them.
 */
#include "reports/modules/ReportModuleCustomer.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "records/customer/DataModuleCustomer.h"
#include "records/customer/DataModuleCustomerAddress.h"
#include "records/customer/DataModuleCustomerUser.h"

namespace pd = pavilo::data;
namespace pr = pavilo::report;

namespace {

// The address kind: 0 mailing, 1 shipping, 2 other.
const QString KindField = QStringLiteral("cstmr_address_id_key");

} // namespace

TReportModule_CUSTOMER* ReportModule_CUSTOMER = nullptr;
TReportModule_CUSTOMERUSER* ReportModule_CUSTOMERUSER = nullptr;
TReportModule_CUSTOMERADDRESS* ReportModule_CUSTOMERADDRESS = nullptr;

TReportModule_CUSTOMER::TReportModule_CUSTOMER(QObject* owner)
    : ReportModule(QStringLiteral("TReportModule_CUSTOMER"), owner),
      RvDataSetConnection_Customer(
          AddConnection(QStringLiteral("RvDataSetConnection_Customer"),
                        &RequireEntityModule(DataModule_CUSTOMER, "DataModule_CUSTOMER")
                             .ClientDataSet_CustomerRpt)) {
    // The name is upper-cased when the constructor runs, giving CSTMR_CALCULATED_NAME. The lambda
    // captures nothing and calls the static CalculatedName on each row the connection hands it.
    ComputedColumn name{QStringLiteral("cstmr_calculated_name").toUpper(), pr::ColumnType::Text, 84,
                        [](pd::DataSet& row) { return CalculatedName(row); }};
    // This is set before the move, since the local is not to be used once AddComputedColumn has
    // taken it.
    name.traceRows = false;
    AddComputedColumn(RvDataSetConnection_Customer, std::move(name));
}

QString TReportModule_CUSTOMER::CalculatedName(pd::DataSet& row) {
    // Only the blank test trims; the returned name does not. A business name of " Acme " prints
    // with its spaces. One of only spaces falls through, so last Smith and first Ann give "Smith,
    // Ann".
    const QString business = row.fieldByName(QStringLiteral("cstmr_business_name")).asString();
    if (!business.trimmed().isEmpty())
        return business;
    return row.fieldByName(QStringLiteral("cstmr_last_name")).asString() + QStringLiteral(", ") +
           row.fieldByName(QStringLiteral("cstmr_first_name")).asString();
}

TReportModule_CUSTOMERUSER::TReportModule_CUSTOMERUSER(QObject* owner)
    : ReportModule(QStringLiteral("TReportModule_CUSTOMERUSER"), owner),
      RvDataSetConnection_CustomerUser(
          AddConnection(QStringLiteral("RvDataSetConnection_CustomerUser"),
                        &RequireEntityModule(DataModule_CUSTOMERUSER, "DataModule_CUSTOMERUSER")
                             .kbmMemTable_CustomerUserRpt)) {}

// The three kind connections read RvDataSetConnection_CustomerAddress while the constructor is
// still running. That works because the header declares it before them, and members are bound in
// declaration order. Each one filters the same table on KindField with 0, 1 or 2.
TReportModule_CUSTOMERADDRESS::TReportModule_CUSTOMERADDRESS(QObject* owner)
    : ReportModule(QStringLiteral("TReportModule_CUSTOMERADDRESS"), owner),
      RvDataSetConnection_CustomerAddress(AddConnection(
          QStringLiteral("RvDataSetConnection_CustomerAddress"),
          &RequireEntityModule(DataModule_CUSTOMERADDRESS, "DataModule_CUSTOMERADDRESS")
               .kbmMemTable_CustomerAddressRpt)),
      RvDataSetConnection_CustomerAddressMailing(
          AddKindConnection(QStringLiteral("RvDataSetConnection_CustomerAddressMailing"),
                            RvDataSetConnection_CustomerAddress, KindField, 0)),
      RvDataSetConnection_CustomerAddressShipping(
          AddKindConnection(QStringLiteral("RvDataSetConnection_CustomerAddressShipping"),
                            RvDataSetConnection_CustomerAddress, KindField, 1)),
      RvDataSetConnection_CustomerAddressOther(
          AddKindConnection(QStringLiteral("RvDataSetConnection_CustomerAddressOther"),
                            RvDataSetConnection_CustomerAddress, KindField, 2)) {}
