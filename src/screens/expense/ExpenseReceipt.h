#pragma once

// The receipt of the expense current on the expense screen, through the report road:
// the business, its user fields, the vendor, its user fields and addresses, the expense and
// its lines are copied for the report, the report modules made, "Report_VendorExpenseReceipt"
// run with the expense's session, and everything freed and emptied again, also on failure.
// With no expense to print, nothing is filled or printed.
void PrintExpenseReceipt();
