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

TReportModule_CUSTOMER* ReportModule_CUSTOMER = nullptr;
TReportModule_CUSTOMERUSER* ReportModule_CUSTOMERUSER = nullptr;
TReportModule_CUSTOMERADDRESS* ReportModule_CUSTOMERADDRESS = nullptr;

TReportModule_CUSTOMER::TReportModule_CUSTOMER(QObject* owner)
    : ReportModule(QStringLiteral("TReportModule_CUSTOMER"), owner),
      RvDataSetConnection_Customer(
          AddConnection(QStringLiteral("RvDataSetConnection_Customer"),
                        &RequireEntityModule(DataModule_CUSTOMER, "DataModule_CUSTOMER")
                             .ClientDataSet_CustomerRpt)) {
    ComputedColumn name{QStringLiteral("cstmr_calculated_name").toUpper(), pr::ColumnType::Text, 84,
                        [](pd::DataSet& row) { return CalculatedName(row); }};
    name.traceRows = false;
    AddComputedColumn(RvDataSetConnection_Customer, std::move(name));
}

QString TReportModule_CUSTOMER::CalculatedName(pd::DataSet& row) {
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

TReportModule_CUSTOMERADDRESS::TReportModule_CUSTOMERADDRESS(QObject* owner)
    : ReportModule(QStringLiteral("TReportModule_CUSTOMERADDRESS"), owner),
      RvDataSetConnection_CustomerAddress(AddConnection(
          QStringLiteral("RvDataSetConnection_CustomerAddress"),
          &RequireEntityModule(DataModule_CUSTOMERADDRESS, "DataModule_CUSTOMERADDRESS")
               .kbmMemTable_CustomerAddressRpt)),
      RvDataSetConnection_CustomerAddressMailing(
          AddressKindConnection(QStringLiteral("RvDataSetConnection_CustomerAddressMailing"), 0)),
      RvDataSetConnection_CustomerAddressShipping(
          AddressKindConnection(QStringLiteral("RvDataSetConnection_CustomerAddressShipping"), 1)),
      RvDataSetConnection_CustomerAddressOther(
          AddressKindConnection(QStringLiteral("RvDataSetConnection_CustomerAddressOther"), 2)) {}

pr::DataSetConnection& TReportModule_CUSTOMERADDRESS::AddressKindConnection(const QString& name,
                                                                            int kind) {
    pr::DataSetConnection& connection =
        AddConnection(name, RvDataSetConnection_CustomerAddress.dataSet());
    // The kind is read through the all-rows connection, which stands on the same table.
    AddRowFilter(connection, [this, kind](pd::DataSet&) {
        return RvDataSetConnection_CustomerAddress.dataSet()
                   ->fieldByName(QStringLiteral("cstmr_address_id_key"))
                   .asInteger() == kind;
    });
    return connection;
}
