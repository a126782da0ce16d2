#pragma once

#include "platform/core/FormatSettings.h"

#include <QLocale>
#include <QObject>
#include <QStandardPaths>
#include <QString>
#include <functional>

// The start-up module: fills the program-wide folders, the version information, the locale
// values and the number masks of ApplicationGlobal, and creates the configuration folder.
class TDataModule_ApplicationStartup : public QObject {
    Q_OBJECT
public:
    // The locale is the system's; tests pass another one.
    explicit TDataModule_ApplicationStartup(QObject* owner = nullptr,
                                            const QLocale& locale = QLocale::system());

    // The folder of the given kind without a trailing "/"; empty when there is none.
    QString GetSpecialFolderPath(QStandardPaths::StandardLocation folder);

private:
    void DataModuleCreate(const QLocale& locale);
};

extern TDataModule_ApplicationStartup* DataModule_ApplicationStartup;

// The folder of the given kind without a trailing "/"; empty when there is none. Not traced.
QString SpecialFolderPath(QStandardPaths::StandardLocation folder);

// Sets the program, report, help, data and configuration folders and the version information
// (steps 1 to 3 of the start-up module). The program runs it once more before the splash
// window, so that no setting or resource is ever looked for in the folder it was started from.
void SetProgramFolders(const std::function<QString(QStandardPaths::StandardLocation)>&
                           specialFolder = SpecialFolderPath);

// The locale's order of day, month and year: 0 month-day-year, 1 day-month-year,
// 2 year-month-day, -1 when its short date format shows no clear order.
int ShortDateOrder(const QLocale& locale);

// The locale's values of the global settings (step 6 and 7 of the start-up module): the
// class library's short date format and separators, the decimal character, the measurement
// system and the number masks.
void SetLocaleSettings(const QLocale& locale);

// The masks for a decimal character.
QString BuildMaskDecimal(int integerDigits, int decimals, const QString& decimalCharacter);
// The five numeric edit masks of the global settings, built with the decimal character.
void BuildNumberMasks(const QString& decimalCharacter);
