#pragma once

#include <QString>
#include <cstdint>

// Program-wide constants and settings. The start-up module fills the folders, locale values
// and masks; the data store sets the mode and the field sizes; each screen sets its number.

inline const QString ProductTitle = QStringLiteral("Pavilo");
inline constexpr int SplashMaxHeight = 0; // 0 = no constraint
inline constexpr int SplashMaxWidth = 0;
inline const QString BackupArchiveBaseName = QStringLiteral("Pavilo v1_Backup");
inline const QString BackupComment = QStringLiteral("PV v1 full backup");

// The store a run works on.
enum TDataStoreMode : std::uint32_t {
    StoreNone = 0,
    StoreInterBase = 1,
    StoreMySQL = 2,
    StoreBlackfish = 3,
    StoreDemonstration = 4,
    StoreConvertInterBase = 5,
    StoreConvertMySQL = 6,
    StoreConvertBlackfish = 7,
};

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

extern std::uint32_t DataStoreMode;

// Folders, each ending in "/".
extern QString ProgramPath;
extern QString ProgramReportPath;
extern QString ProgramHelpPath;
extern QString ProgramDataPath;
extern QString ProgramConfigurationPath;
extern QString ProgramTempPath;

extern QString DecimalCharacter;
extern QString BaseMeasure; // "Metric" or "US"

// Picture masks of the number boxes: '#' a digit, [..] optional, ';' makes the next
// character a literal.
extern QString MaskDecimal3x2;
extern QString MaskDecimal3x3;
extern QString MaskDecimal7x2;
extern QString MaskDecimal7x4;
extern QString MaskInteger9;

extern int ActiveScreenCode;

// Storage sizes of text fields of the open store; 0 until a successful logon.
extern int dbpwNameBusiness;
extern int dbpwNameLast;
extern int dbpwNameFirst;
extern int dbpwAddress;
extern int dbpwAddressCity;
extern int dbpwAddressState;
extern int dbpwAddressZip;
extern int dbpwAddressCountry;
extern int dbpwUserFieldId;
extern int dbpwUserFieldValue;
extern int dbpwSession;
extern int dbpwItemDescription;
extern int dbpwItemUnit;

// Shutdown step: empties the texts.
void ClearApplicationGlobal();
