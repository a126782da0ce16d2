/*
 * Finds, loads and saves the calculator's settings file, and maps its keys onto CalcSettings,
 * CalcConversion and TapeFontSettings. EffectiveCalcIniFileName picks the path, and
 * LoadCalcIniFile reads it, through CalcIniFileReader when that is set. UpdateCalcIniFile chains a
 * load, the caller's change and SaveCalcIniFile, so keys the caller leaves alone keep their stored
 * values. Reading replaces out-of-range or unusable values with defaults, while writing stores
 * each field as it stands. CheckedConversion then tests a conversion against a loaded unit list.
 */
#include "calculator/CalcSettings.h"

#include "calculator/CalcNumberText.h"
#include "calculator/ConvertList.h"
#include "platform/core/Exception.h"
#include "platform/ini/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString CalcIniFileName;
std::function<pavilo::ini::IniFile(const QString& fileName)> CalcIniFileReader;

namespace {

const QString SectionSettings = QStringLiteral("Settings");
const QString SectionConversion = QStringLiteral("Conversion");
const QString SectionTape = QStringLiteral("Tape Settings");

// Example: with last 4, the values 5 and -1 both give 0, while 4 stays 4.
int InRangeOrZero(int value, int last) {
    return value >= 0 && value <= last ? value : 0;
}

} // namespace

QString CalcIniFileNameIn(const QString& configurationFolder) {
    return QDir(configurationFolder).filePath(QStringLiteral("Calculator/PAVILO.INI"));
}

QString EffectiveCalcIniFileName() {
    // A name that was set explicitly wins; otherwise the file sits below the generic configuration
    // location.
    if (!CalcIniFileName.isEmpty())
        return CalcIniFileName;
    return CalcIniFileNameIn(
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
        QStringLiteral("/Corvane PC Services/Pavilo"));
}

pavilo::ini::IniFile LoadCalcIniFile() {
    const QString fileName = EffectiveCalcIniFileName();
    // When a reader is set, it does all of the loading and load() is not called here.
    if (CalcIniFileReader)
        return CalcIniFileReader(fileName);
    pavilo::ini::IniFile file(fileName);
    file.load();
    return file;
}

void SaveCalcIniFile(pavilo::ini::IniFile& file) {
    // The folder is made before saving, so a first save into a configuration folder that does not
    // exist yet has a place to go; a failed save raises an exception naming the file and the error
    // text.
    QDir().mkpath(QFileInfo(file.fileName()).absolutePath());
    if (!file.save())
        throw pavilo::Exception(
            QStringLiteral("Error writing to the following configuration file:\n\n%1\n\n%2")
                .arg(file.fileName(), file.errorString()));
}

void UpdateCalcIniFile(const std::function<void(pavilo::ini::IniFile&)>& write) {
    pavilo::ini::IniFile file = LoadCalcIniFile();
    // The change is applied to the loaded file, so sections the caller does not write stay as they
    // were read.
    write(file);
    SaveCalcIniFile(file);
}

QString CalcConversion::Hint() const {
    return QStringLiteral("%1: %2 to %3").arg(Category, From, To);
}

void CalcConversion::Invert() {
    std::swap(From, To);
    // Formulas are paired by parity: an odd value steps up and an even value steps down, so 3
    // becomes 4 and 4 becomes 3. Without a formula, Operator 11 becomes 10, and any other operator
    // becomes 11.
    if (Special >= 1 && Special <= 6)
        Special = Special % 2 == 1 ? Special + 1 : Special - 1;
    else
        Operator = Operator == 11 ? 10 : 11;
}

void CalcSettings::Read(const pavilo::ini::IniFile& file, const CalcLocale& locale,
                        const QString& defaultTapeFolder) {
    TapeVisible = file.readBool(SectionSettings, QStringLiteral("TapeVisible"), true);
    DisplayMode =
        InRangeOrZero(file.readInteger(SectionSettings, QStringLiteral("FixFloat"), 0), 4);
    PasteAddWhere =
        InRangeOrZero(file.readInteger(SectionSettings, QStringLiteral("PasteAddWhere"), 0), 2);
    PasteAddWhat =
        InRangeOrZero(file.readInteger(SectionSettings, QStringLiteral("PasteAddWhat"), 0), 3);
    TapeFolder = file.readString(SectionSettings, QStringLiteral("TapeFolder"), defaultTapeFolder);
    // A key that is present but empty also gives the default folder.
    if (TapeFolder.isEmpty())
        TapeFolder = defaultTapeFolder;

    // Each key falls back on its own default, so a file holding only Factor "2.54" reads as
    // length, feet to inches, factor 2.54, and that passes the check below.
    const CalcConversion defaults;
    CalcConversion read;
    read.Category =
        file.readString(SectionConversion, QStringLiteral("Category"), defaults.Category);
    read.From = file.readString(SectionConversion, QStringLiteral("From"), defaults.From);
    read.To = file.readString(SectionConversion, QStringLiteral("To"), defaults.To);
    read.Factor = file.readString(SectionConversion, QStringLiteral("Factor"), defaults.Factor);
    read.Special = file.readInteger(SectionConversion, QStringLiteral("Special"), defaults.Special);
    read.Operator =
        file.readInteger(SectionConversion, QStringLiteral("Operator"), defaults.Operator);
    // The factor is typed into the calculator as keys, so only a conversion that can be
    // applied as stored is taken.
    const bool valid = (read.Operator == 10 || read.Operator == 11) && read.Special >= 0 &&
                       read.Special <= 6 &&
                       TextToCalcNumber(read.Factor, locale.DecimalSeparator).has_value() &&
                       !read.Category.isEmpty() && !read.From.isEmpty() && !read.To.isEmpty();
    // The check is all or nothing: one bad field drops all six fields in favour of the defaults.
    Conversion = valid ? read : defaults;
}

void CalcSettings::Write(pavilo::ini::IniFile& file) const {
    file.writeBool(SectionSettings, QStringLiteral("TapeVisible"), TapeVisible);
    file.writeInteger(SectionSettings, QStringLiteral("FixFloat"), DisplayMode);
    file.writeInteger(SectionSettings, QStringLiteral("PasteAddWhere"), PasteAddWhere);
    file.writeInteger(SectionSettings, QStringLiteral("PasteAddWhat"), PasteAddWhat);
    file.writeString(SectionSettings, QStringLiteral("TapeFolder"), TapeFolder);
    file.writeString(SectionConversion, QStringLiteral("Category"), Conversion.Category);
    file.writeString(SectionConversion, QStringLiteral("From"), Conversion.From);
    file.writeString(SectionConversion, QStringLiteral("To"), Conversion.To);
    file.writeString(SectionConversion, QStringLiteral("Factor"), Conversion.Factor);
    file.writeInteger(SectionConversion, QStringLiteral("Special"), Conversion.Special);
    file.writeInteger(SectionConversion, QStringLiteral("Operator"), Conversion.Operator);
}

CalcConversion CheckedConversion(const CalcConversion& conversion, const TConvertList& list) {
    // Without a loaded list, nothing can be checked and the conversion is returned unchanged.
    if (!list.Loaded())
        return conversion;
    const QStringList units = list.GetUnits(conversion.Category);
    const auto has = [&units](const QString& name) {
        // Unit names are compared without regard to case, while the category is tested through
        // IndexOfCategory.
        return units.contains(name, Qt::CaseInsensitive);
    };
    if (list.IndexOfCategory(conversion.Category) < 0 || !has(conversion.From) ||
        !has(conversion.To))
        return CalcConversion();
    return conversion;
}

void TapeFontSettings::Read(const pavilo::ini::IniFile& file) {
    Name =
        file.readString(SectionTape, QStringLiteral("Font name"), QStringLiteral("MS Sans Serif"));
    // An empty stored name also falls back to the default font.
    if (Name.isEmpty())
        Name = QStringLiteral("MS Sans Serif");
    Size = file.readInteger(SectionTape, QStringLiteral("Font Size"), 8);
    // A size the font dialog could not have chosen is taken as the default.
    if (Size < 1 || Size > 72)
        Size = 8;
}

void TapeFontSettings::Write(pavilo::ini::IniFile& file) const {
    file.writeString(SectionTape, QStringLiteral("Font name"), Name);
    file.writeInteger(SectionTape, QStringLiteral("Font Size"), Size);
}
