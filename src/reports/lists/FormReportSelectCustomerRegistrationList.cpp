/*
 * Registration list screen with no groupings and help context 2220; Print hands the session to
 * RunRegistrationList and the base supplies the rest. The constructor leaves the global pointer
 * unset.
 */
#include "reports/lists/FormReportSelectCustomerRegistrationList.h"

#include "program/ScreenCodes.h"
#include "reports/lists/RegistrationListRoads.h"

TForm_ReportSelectCustomerRegistrationList* Form_ReportSelectCustomerRegistrationList = nullptr;

TForm_ReportSelectCustomerRegistrationList::TForm_ReportSelectCustomerRegistrationList(
    QWidget* parent)
    : ListReportScreen(QStringLiteral("TForm_ReportSelectCustomerRegistrationList"),
                       QStringLiteral("Registration List Report"), ScreenCodeReportRegistrationList,
                       2220) {
    // Passing windowFlags() keeps the base's dialog flags, which setParent would otherwise reset.
    setParent(parent, windowFlags());
    FormCreate();
}

TForm_ReportSelectCustomerRegistrationList::~TForm_ReportSelectCustomerRegistrationList() {
    FormDestroy();
}

void TForm_ReportSelectCustomerRegistrationList::Print() {
    RunRegistrationList(Session());
}
