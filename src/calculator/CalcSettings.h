#pragma once

#include "calculator/CalcLocale.h"
#include "platform/ini/IniFile.h"

#include <QString>
#include <functional>

class TConvertList;

// The calculator's own settings file: "PAVILO.INI" in a "Calculator" folder of the
// configuration folder (the program's folder is not writable). Empty until the host or a
// test names it; the windows then fall back to the desktop's configuration folder.
extern QString CalcIniFileName;
QString CalcIniFileNameIn(const QString& configurationFolder);
// CalcIniFileName, or the fallback when it is empty.
QString EffectiveCalcIniFileName();
// How the settings file is read: the host reads it as it reads its own settings file. Left
// empty, a file that cannot be read reads as empty.
extern std::function<pavilo::ini::IniFile(const QString& fileName)> CalcIniFileReader;
// The settings file, read through CalcIniFileReader.
pavilo::ini::IniFile LoadCalcIniFile();

// Saves the settings file, making its folder first. The old file stays whole when the
// write fails, which raises an error naming the file.
void SaveCalcIniFile(pavilo::ini::IniFile& file);
// Reads the settings file, lets `write` change it and saves it (errors as above).
void UpdateCalcIniFile(const std::function<void(pavilo::ini::IniFile&)>& write);

// The current unit conversion; the defaults are feet to inches, multiply by 12.
struct CalcConversion {
    QString Category = QStringLiteral("length");
    QString From = QStringLiteral("feet");
    QString To = QStringLiteral("inches");
    QString Factor = QStringLiteral("12");
    int Special = 0;   // 1-6 a temperature formula, 0 none
    int Operator = 11; // 11 multiply, 10 divide

    // "Category: from to to", the convert command's hint.
    QString Hint() const;
    // To and From swapped, formulas paired 1-2, 3-4, 5-6, multiply and divide swapped.
    void Invert();
    bool operator==(const CalcConversion&) const = default;
};

// The settings of the calculator window, as read from and written to its file. Reading
// never fails: a missing key, a number that does not read, or a value out of range gives
// the default; a conversion that does not hold together gives the default conversion.
struct CalcSettings {
    bool TapeVisible = true;
    int DisplayMode = 0;   // "FixFloat", 0-4
    int PasteAddWhere = 0; // 0 none, 1 after each number, 2 after each line
    int PasteAddWhat = 0;  // 0 "+", 1 "*", 2 "-", 3 "/"
    QString TapeFolder;    // first folder of the open and save dialogs
    CalcConversion Conversion;

    void Read(const pavilo::ini::IniFile& file, const CalcLocale& locale,
              const QString& defaultTapeFolder);
    void Write(pavilo::ini::IniFile& file) const;
};

// The conversion when its category and units are in the list, otherwise the default.
CalcConversion CheckedConversion(const CalcConversion& conversion, const TConvertList& list);

// The tape window's font settings.
struct TapeFontSettings {
    QString Name = QStringLiteral("MS Sans Serif");
    int Size = 8;

    void Read(const pavilo::ini::IniFile& file);
    void Write(pavilo::ini::IniFile& file) const;
};
