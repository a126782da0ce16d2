/*
 * Fills the program-wide folders, the version information, the locale values and the number masks
 * when the start-up module is constructed. DataModuleCreate first sets the folders and the version
 * information. It then creates the configuration folder if it is missing, sets the temporary
 * folder and finally applies the locale. The steps are also free functions, so they can run
 * without the module and with another folder lookup or locale.
 */
#include "program/DataModuleApplicationStartup.h"

#include "program/NumberFormats.h"
#include "program/ProductConstants.h"
#include "program/ProgramFolders.h"
#include "program/VersionInformation.h"
#include "trace/DataModuleDebug.h"
#include "trace/TraceCalls.h"
#include "trace/ZrvDebugBox.h"

#include <QCoreApplication>
#include <QDir>

// Null until something assigns the module it creates.
TDataModule_ApplicationStartup* DataModule_ApplicationStartup = nullptr;

namespace {

QString withSlash(QString folder) {
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// Puts a fixed company folder, the product title and the product version below the base. For the
// base "/home/u/.local/share" this gives "/home/u/.local/share/<company>/<title>/<version>/". The
// version comes from VersionInfo, so the version information has to be filled first.
QString levelsBelow(const QString& base) {
    return QStringLiteral("%1/%2/%3/%4/")
        .arg(base, QStringLiteral("Corvane PC Services"), ProductTitle, VersionInfo.ProductVersion);
}

} // namespace

QString SpecialFolderPath(QStandardPaths::StandardLocation folder) {
    QString path = QStandardPaths::writableLocation(folder);
    // Strips every trailing slash but keeps a lone "/" for the root. An empty location stays
    // empty.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

void SetProgramFolders(
    const std::function<QString(QStandardPaths::StandardLocation)>& specialFolder) {
    ProgramPath = withSlash(QCoreApplication::applicationDirPath());
    ProgramReportPath = ProgramPath + QStringLiteral("REPORT/");
    ProgramHelpPath = ProgramPath + QStringLiteral("HELP/");

    // Must come before the next two lines, which read VersionInfo.ProductVersion through
    // levelsBelow.
    VersionInformation::FileVersionInformation(QCoreApplication::applicationFilePath());

    // Linux form of the all-users and the user's local application data folders.
    ProgramDataPath = levelsBelow(specialFolder(QStandardPaths::GenericDataLocation));
    ProgramConfigurationPath = levelsBelow(specialFolder(QStandardPaths::GenericConfigLocation));
}

// Compares the first positions of 'd', 'M' and 'y' in the short date format. "dd.MM.yyyy" gives
// day 0, month 3 and year 6, so the result is 1. "M/d/yy" gives 0. A format lacking a letter, or
// with another order such as year-day-month, gives -1.
int ShortDateOrder(const QLocale& locale) {
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype day = format.indexOf(QLatin1Char('d'));
    const qsizetype month = format.indexOf(QLatin1Char('M'));
    const qsizetype year = format.indexOf(QLatin1Char('y'));
    if (day < 0 || month < 0 || year < 0)
        return -1;
    if (month < day && day < year)
        return 0;
    if (day < month && month < year)
        return 1;
    if (year < month && month < day)
        return 2;
    return -1;
}

// One required digit, then optional digits up to integerDigits, then an optional literal decimal
// character followed by optional decimals. BuildMaskDecimal(3, 2, ".") gives "#[#][#][;.[#][#]]".
// An integerDigits below 1 still gives one required digit.
QString BuildMaskDecimal(int integerDigits, int decimals, const QString& decimalCharacter) {
    QString mask = QStringLiteral("#");
    for (int i = 1; i < integerDigits; ++i)
        mask += QStringLiteral("[#]");
    // The point and the decimals are one optional part: decimals come only after the point,
    // so a digit past the whole digits is refused instead of being taken for a decimal.
    mask += QStringLiteral("[;") + decimalCharacter;
    for (int i = 0; i < decimals; ++i)
        mask += QStringLiteral("[#]");
    mask += QLatin1Char(']');
    return mask;
}

void BuildNumberMasks(const QString& decimalCharacter) {
    MaskDecimal3x2 = BuildMaskDecimal(3, 2, decimalCharacter);
    MaskDecimal3x3 = BuildMaskDecimal(3, 3, decimalCharacter);
    MaskDecimal7x2 = BuildMaskDecimal(7, 2, decimalCharacter);
    MaskDecimal7x4 = BuildMaskDecimal(7, 4, decimalCharacter);
    // One required digit plus eight optional ones, up to nine digits, with no decimal part.
    MaskInteger9 = QStringLiteral("#[#][#][#][#][#][#][#][#]");
}

void SetLocaleSettings(const QLocale& locale) {
    // When the order is unclear (-1), the short date format keeps its previous value.
    switch (ShortDateOrder(locale)) {
    case 0:
        FormatSettings.ShortDateFormat = QStringLiteral("mm/dd/yyyy");
        break;
    case 1:
        FormatSettings.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
        break;
    case 2:
        FormatSettings.ShortDateFormat = QStringLiteral("yyyy/mm/dd");
        break;
    default:
        break;
    }
    // The date separator is always "/", whatever the locale uses.
    FormatSettings.DateSeparator = QStringLiteral("/");
    FormatSettings.DecimalSeparator = locale.decimalPoint();
    DecimalCharacter = locale.decimalPoint();
    // Only the US imperial system gives "US"; the UK imperial system counts as "Metric".
    BaseMeasure = locale.measurementSystem() == QLocale::ImperialUSSystem
                      ? QStringLiteral("US")
                      : QStringLiteral("Metric");

    // The masks are built last, because they need the decimal character set just above.
    BuildNumberMasks(DecimalCharacter);
}

TDataModule_ApplicationStartup::TDataModule_ApplicationStartup(QObject* owner,
                                                               const QLocale& locale)
    : QObject(owner) {
    setObjectName(QStringLiteral("DataModule_ApplicationStartup"));
    // All start-up work runs inside the constructor, so the globals are filled as soon as the
    // module exists.
    DataModuleCreate(locale);
}

QString
TDataModule_ApplicationStartup::GetSpecialFolderPath(QStandardPaths::StandardLocation folder) {
    Trace::Enter(QStringLiteral("TDataModule_ApplicationStartup.GetSpecialFolderPath"));
    const QString path = SpecialFolderPath(folder);
    Trace::Leave();
    return path;
}

void TDataModule_ApplicationStartup::DataModuleCreate(const QLocale& locale) {
    Trace::Enter(QStringLiteral("TDataModule_ApplicationStartup.DataModuleCreate"));

    // The lambda sends the folder lookups through the traced member instead of the default,
    // untraced SpecialFolderPath.
    SetProgramFolders(
        [this](QStandardPaths::StandardLocation folder) { return GetSpecialFolderPath(folder); });

    // mkpath also creates missing parent folders. A failure is only traced, and start-up goes on.
    if (!QDir(ProgramConfigurationPath).exists()) {
        Trace::Write(QStringLiteral("Configuration Path does not exist"));
        Trace::Write(ProgramConfigurationPath);
        if (QDir().mkpath(ProgramConfigurationPath))
            Trace::Write(
                QStringLiteral("%1 path built successfully").arg(ProgramConfigurationPath));
        else
            Trace::Write(
                QStringLiteral("%1 path force build failed").arg(ProgramConfigurationPath));
    }

    // withSlash makes the temporary folder end in "/" like the others.
    ProgramTempPath = withSlash(QDir::tempPath());

    SetLocaleSettings(locale);

    Trace::Leave();
}
