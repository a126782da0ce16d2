#pragma once

#include <QString>

// The auction's list reports of a session through the common report road; each fills its
// tables, makes its report modules, runs its report and undoes everything in reverse order.

// The bid lines by item number (grouping 0) or by bidder key, then item number (1).
void RunAuctionBidList(const QString& session, int grouping);
// Each member registered for the session with its extra persons.
void RunCompetitorList(const QString& session);
// The auction items by item number (grouping 0) or by vendor key, then item number (1).
void RunAuctionItemList(const QString& session, int grouping);
// The items with a return percent under their vendors, with the bids on them.
void RunPercentReturnList(const QString& session);
