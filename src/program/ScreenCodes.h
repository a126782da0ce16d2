#pragma once

// Numbers of the screens; data modules lay out their columns only for their own screen.
inline constexpr int ScreenCodeNotes = 400;
inline constexpr int ScreenCodePreferences = 1100;
inline constexpr int ScreenCodeCustomer = 2000;
inline constexpr int ScreenCodeCustomerRegistration = 2010;
inline constexpr int ScreenCodeCustomerAuctionItem = 2020;
inline constexpr int ScreenCodeVendor = 4000;
inline constexpr int ScreenCodeVendorExpense = 4010;
inline constexpr int ScreenCodeVendorAuctionItem = 4020;
inline constexpr int ScreenCodeReportMailingLabels = 8100;
inline constexpr int ScreenCodeReportNameTags = 8104;
inline constexpr int ScreenCodeReportRegistrationList = 8115;
inline constexpr int ScreenCodeReportRegistrationCountList = 8117;
inline constexpr int ScreenCodeReportVendorAuction = 8120;
inline constexpr int ScreenCodeReportCustomerAuction = 8130;
inline constexpr int ScreenCodeReportVendorExpenseList = 8140;
inline constexpr int ScreenCodeConnectionMalfunction = 9927;

// The number of the screen in front; each screen sets it while it is open.
extern int ActiveScreenCode;
