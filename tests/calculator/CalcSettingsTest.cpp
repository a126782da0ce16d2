// The calculator's settings file: defaults, values out of range, conversions that do not
// hold together, and a write read back.
#include "calculator/CalcSettings.h"

#include "CalcTestKeys.h"
#include "calculator/ConvertList.h"
#include "calculator/ConvertTable.h"
#include "platform/ini/IniFile.h"
#include "support/TestSandbox.h"

#include <gtest/gtest.h>

using pavilo::ini::IniFile;

namespace {

// The text goes in through setText, and the third argument is the tape folder used when the text
// names none, as the defaults test shows.
CalcSettings ReadFrom(const QString& text, const CalcLocale& locale = EnglishLocale()) {
    IniFile file(QStringLiteral("unused.ini"));
    file.setText(text);
    CalcSettings settings;
    settings.Read(file, locale, QStringLiteral("/home/documents"));
    return settings;
}

} // namespace

TEST(CalcSettings, AMissingFileGivesTheDefaults) {
    // An empty QString is a file with no sections, so every field takes its default.
    const CalcSettings settings = ReadFrom(QString());
    EXPECT_TRUE(settings.TapeVisible);
    EXPECT_EQ(settings.DisplayMode, 0);
    EXPECT_EQ(settings.PasteAddWhere, 0);
    EXPECT_EQ(settings.PasteAddWhat, 0);
    EXPECT_EQ(settings.TapeFolder, "/home/documents");
    EXPECT_EQ(settings.Conversion, CalcConversion());
    EXPECT_EQ(settings.Conversion.Hint(), "length: feet to inches");
    TapeFontSettings font;
    // The font is read on its own, apart from CalcSettings, here from a file never given any text.
    font.Read(IniFile(QStringLiteral("unused.ini")));
    EXPECT_EQ(font.Name, "MS Sans Serif");
    EXPECT_EQ(font.Size, 8);
}

// Values too large, negative, or not whole numbers (including "1.5" and an empty value) all read
// as 0; the last row shows FixFloat=4, PasteAddWhere=2 and PasteAddWhat=3 are accepted.
TEST(CalcSettings, ValuesOutOfRangeReadAsZero) {
    struct Case {
        const char* text;
        int fixFloat, where, what;
    };
    for (const Case& c : std::vector<Case>{
             {"FixFloat=7\nPasteAddWhere=5\nPasteAddWhat=4", 0, 0, 0},
             {"FixFloat=-1\nPasteAddWhere=-2\nPasteAddWhat=-1", 0, 0, 0},
             {"FixFloat=x\nPasteAddWhere=1.5\nPasteAddWhat=", 0, 0, 0},
             {"FixFloat=4\nPasteAddWhere=2\nPasteAddWhat=3", 4, 2, 3},
         }) {
        // Each row's keys are placed under a [Settings] header.
        const CalcSettings settings = ReadFrom(QStringLiteral("[Settings]\n") + c.text);
        EXPECT_EQ(settings.DisplayMode, c.fixFloat) << c.text;
        EXPECT_EQ(settings.PasteAddWhere, c.where) << c.text;
        EXPECT_EQ(settings.PasteAddWhat, c.what) << c.text;
    }
}

// Each broken conversion gives the default one (feet to inches, ×12).
TEST(CalcSettings, ABrokenConversionGivesTheDefault) {
    // The callback ignores whatever argument the list hands it while loading.
    const TConvertList list(ConvertTableResource(), EnglishLocale(), [](const auto&) {});
    const QString good = QStringLiteral("[Conversion]\nCategory=Length\nFrom=miles\nTo="
                                        "feet\nFactor=5280\nOperator=11\nSpecial=0\n");
    // The unchanged text must pass CheckedConversion, so each later fallback comes only from the
    // one line replaced.
    EXPECT_EQ(CheckedConversion(ReadFrom(good).Conversion, list).From, "miles");
    // Each pair swaps one line of the good text: an operator or special code out of range, a
    // factor that is not a plain number in the English locale, or a category or unit the list does
    // not hold.
    for (const auto& [from, to] : std::vector<std::pair<QString, QString>>{
             {"Operator=11", "Operator=12"},
             {"Operator=11", "Operator=-3"},
             {"Special=0", "Special=7"},
             {"Special=0", "Special=-1"},
             {"Factor=5280", "Factor=5,280"},
             {"Factor=5280", "Factor=abc"},
             {"Factor=5280", "Factor="},
             {"Category=Length", "Category=colour"},
             {"From=miles", "From=leagues"},
             {"To=feet", "To=parsecs"},
         }) {
        QString text = good;
        text.replace(from, to);
        // Streaming the replacement names the case that failed.
        EXPECT_EQ(CheckedConversion(ReadFrom(text).Conversion, list), CalcConversion())
            << to.toStdString();
    }
    // "5,5" is a number only where the comma is the decimal separator.
    QString german = good;
    german.replace("Factor=5280", "Factor=5,5");
    // Only Read is checked here, and the factor text is kept exactly as written.
    EXPECT_EQ(ReadFrom(german, GermanLocale()).Conversion.Factor, "5,5");
}

TEST(CalcSettings, InvertingSwapsUnitsFormulasAndOperators) {
    CalcConversion conversion;
    // Inverting the default swaps its units and turns operator 11 into 10.
    conversion.Invert();
    EXPECT_EQ(conversion.From, "inches");
    EXPECT_EQ(conversion.To, "feet");
    EXPECT_EQ(conversion.Operator, 10);
    for (const auto& [special, inverted] :
         std::vector<std::pair<int, int>>{{1, 2}, {2, 1}, {3, 4}, {4, 3}, {5, 6}, {6, 5}}) {
        CalcConversion formula;
        formula.Special = special;
        formula.Invert();
        EXPECT_EQ(formula.Special, inverted);
        EXPECT_EQ(formula.Operator, 11);
    }
}

TEST(CalcSettings, WrittenSettingsReadBack) {
    const QString name = pavilo::test::sandboxPath() + QStringLiteral("/Calculator/PAVILO.INI");
    CalcSettings written;
    written.TapeVisible = false;
    written.DisplayMode = 3;
    written.PasteAddWhere = 1;
    written.PasteAddWhat = 2;
    written.TapeFolder = QStringLiteral("/tmp/tapes");
    // An inverted conversion is written, so the round trip is checked on values other than the
    // defaults.
    written.Conversion.Invert();
    TapeFontSettings font{QStringLiteral("DejaVu Sans"), 12};
    IniFile file(name);
    written.Write(file);
    font.Write(file);
    // Settings and font go into the same IniFile before the one save, so the reread file holds
    // both sections.
    SaveCalcIniFile(file);

    IniFile reread(name);
    ASSERT_EQ(reread.load(), IniFile::LoadResult::Loaded);
    // Checks the exact key names and their order on disk for the font section.
    EXPECT_TRUE(reread.text().contains("[Tape Settings]\nFont name=DejaVu Sans\nFont Size=12"));
    CalcSettings read;
    // An empty default folder means the tape folder can only have come from the file.
    read.Read(reread, EnglishLocale(), QString());
    EXPECT_FALSE(read.TapeVisible);
    EXPECT_EQ(read.DisplayMode, 3);
    EXPECT_EQ(read.PasteAddWhere, 1);
    EXPECT_EQ(read.PasteAddWhat, 2);
    EXPECT_EQ(read.TapeFolder, "/tmp/tapes");
    EXPECT_EQ(read.Conversion, written.Conversion);
    TapeFontSettings readFont;
    readFont.Read(reread);
    EXPECT_EQ(readFont.Name, "DejaVu Sans");
    EXPECT_EQ(readFont.Size, 12);
}

TEST(CalcSettings, TheFileLivesInTheConfigurationFolder) {
    // Given a folder that ends with a slash, the name is that folder followed by
    // Calculator/PAVILO.INI, with no doubled slash.
    EXPECT_EQ(CalcIniFileNameIn(QStringLiteral("/home/u/.config/Corvane PC Services/Pavilo/1.0/")),
              "/home/u/.config/Corvane PC Services/Pavilo/1.0/Calculator/PAVILO.INI");
}
