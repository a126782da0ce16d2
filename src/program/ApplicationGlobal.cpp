/*
 * Defines the program-wide variables that the topic headers declare. The store mode starts as
 * StoreNone, and the screen code and all field sizes start at zero. The folder, locale and mask
 * texts stay empty until the start-up module fills them.
 */
#include "program/ApplicationGlobal.h"

std::uint32_t DataStoreMode = StoreNone;

QString ProgramPath;
QString ProgramReportPath;
QString ProgramHelpPath;
QString ProgramDataPath;
QString ProgramConfigurationPath;
QString ProgramTempPath;

QString DecimalCharacter;
QString BaseMeasure;

QString MaskDecimal3x2;
QString MaskDecimal3x3;
QString MaskDecimal7x2;
QString MaskDecimal7x4;
QString MaskInteger9;

int ActiveScreenCode = 0;

int dbpwNameBusiness = 0;
int dbpwNameLast = 0;
int dbpwNameFirst = 0;
int dbpwAddress = 0;
int dbpwAddressCity = 0;
int dbpwAddressState = 0;
int dbpwAddressZip = 0;
int dbpwAddressCountry = 0;
int dbpwUserFieldId = 0;
int dbpwUserFieldValue = 0;
int dbpwSession = 0;
int dbpwItemDescription = 0;
int dbpwItemUnit = 0;

// Empties only the thirteen texts: six folders, the decimal character, the measure and five masks.
// The store mode, screen code and field sizes keep their last values.
void ClearApplicationGlobal() {
    for (QString* text :
         {&ProgramPath, &ProgramReportPath, &ProgramHelpPath, &ProgramDataPath,
          &ProgramConfigurationPath, &ProgramTempPath, &DecimalCharacter, &BaseMeasure,
          &MaskDecimal3x2, &MaskDecimal3x3, &MaskDecimal7x2, &MaskDecimal7x4, &MaskInteger9})
        text->clear();
}
