#pragma once

#include <QString>

// The program's folders, each ending in "/", filled by the start-up module.
extern QString ProgramPath;
extern QString ProgramReportPath;
extern QString ProgramHelpPath;
extern QString ProgramDataPath;
extern QString ProgramConfigurationPath;
extern QString ProgramTempPath;
