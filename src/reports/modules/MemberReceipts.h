#pragma once

#include "reports/ReportRoad.h"

// The part a member's receipts share: the business record with its user fields, and the
// current member with user fields and addresses, copied and their five report modules.
TReportRoad MemberReceiptRoad();

// The receipt of the current registration of the registration screen, through the common
// report road: the business record, the member with user fields and addresses, the
// registration and its lines are copied, the seven report modules made, the report
// "Report_CustomerRegistraionReceipt" run when the project holds it, and everything undone
// in reverse order, also when a step fails.
void RunRegistrationReceipt();

// When the business record asks for a graphic head whose file cannot be read, the receipt
// is headed by name and address; the trace says why. Reads the filled business copy.
void TraceUnreadableLetterhead();

// The receipt of the current bid transaction of the bid screen: the member's part, the
// transaction and its lines ordered by item number, "Report_CustomerAuctionBidReceipt" with
// the transaction's session and key, everything undone in reverse order, also on failure.
void RunBidReceipt();
