#pragma once

#include <QLocale>
#include <QObject>
#include <QStandardPaths>
#include <QString>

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

// The class library's date settings that the start-up module sets from the locale.
struct TFormatSettings {
    QString ShortDateFormat = QStringLiteral("mm/dd/yyyy"); // day 'dd', month 'mm', year 'yyyy'
    QString DateSeparator = QStringLiteral("/");
    QString DecimalSeparator = QStringLiteral(".");
};
extern TFormatSettings FormatSettings;

// The locale's order of day, month and year: 0 month-day-year, 1 day-month-year,
// 2 year-month-day, -1 when its short date format shows no clear order.
int ShortDateOrder(const QLocale& locale);

// The masks for a decimal character.
QString BuildMaskDecimal(int integerDigits, int decimals, const QString& decimalCharacter);
