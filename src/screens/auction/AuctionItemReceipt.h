#pragma once

// The receipt of the auction transaction current on the auction item screen, through the
// report road: the business, its user fields, the vendor, its user fields and addresses, the
// transaction and its items by number are copied for the report, the report modules made,
// "Report_VendorAuctionItemReceipt" run with the transaction's session, and everything freed
// and emptied again, also on failure. With no transaction to print, nothing is filled or
// printed.
void PrintAuctionItemReceipt();
