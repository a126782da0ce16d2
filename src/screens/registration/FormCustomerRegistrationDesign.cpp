// The registration screen's bindings made at creation and its fitting: the package lookup
// on the lines, the price and count masks, the charges under the amount column.
#include "platform/widgets/DBLookupCombo.h"
#include "program/NumberFormats.h"
#include "records/registration/DataModuleCustomerOrder.h"
#include "records/registration/DataModuleCustomerOrderDetail.h"
#include "records/registration/DataModuleCustomerOrderUser.h"
#include "records/session/DataModuleSession.h"
#include "records/session/DataModuleSessionPackage.h"
#include "screens/registration/FormCustomerRegistration.h"
#include "trace/TraceScope.h"

void TForm_CustomerRegistration::DataSourceAssignment() {
    Trace::Scope trace(QStringLiteral("TForm_OrderSource.DataSourceAssignment"));
    AssignOrderSources(&DataModule_CUSTOMERORDER->DataSource_CustomerOrder,
                       &DataModule_SESSION->ClientDataSet_Session,
                       &DataModule_CUSTOMERORDERDETAIL->DataSource_CustomerOrderDetailProxy,
                       &DataModule_SESSIONPACKAGE->ClientDataSet_SessionPackage,
                       QStringLiteral("ssnp_description"),
                       {{QStringLiteral("PROXY_PRICE"), MaskDecimal7x4},
                        {QStringLiteral("PROXY_COUNT"), MaskInteger9}},
                       &DataModule_CUSTOMERORDERUSER->DataSource_CustomerOrderUserProxy);
}

void TForm_CustomerRegistration::FormPositioning() {
    Trace::Scope trace(QStringLiteral("TForm_Order.FormPositioning"));
    PositionOrderControls();
}
