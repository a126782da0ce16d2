/*
 * Expense list screen with no groupings and help context 2520, whose Print hands the session to
 * RunVendorExpenseList; the base supplies the controls and life cycle.
 */
#include "reports/lists/FormReportSelectVendorExpenseList.h"

#include "program/ScreenCodes.h"
#include "reports/lists/ExpenseListRoad.h"

TForm_ReportSelectVendorExpenseList* Form_ReportSelectVendorExpenseList = nullptr;

TForm_ReportSelectVendorExpenseList::TForm_ReportSelectVendorExpenseList(QWidget* parent)
    : ListReportScreen(QStringLiteral("TForm_ReportSelectVendorExpenseList"),
                       QStringLiteral("Expense List Report"), ScreenCodeReportVendorExpenseList,
                       2520) {
    setParent(parent, windowFlags());
    FormCreate();
}

TForm_ReportSelectVendorExpenseList::~TForm_ReportSelectVendorExpenseList() {
    FormDestroy();
}

void TForm_ReportSelectVendorExpenseList::Print() {
    // The base enables the Print button only after a close-up leaves a non-empty session.
    RunVendorExpenseList(Session());
}
