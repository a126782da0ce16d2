// Conversions in the calculator window: the convert key, a pending operator, the options
// window, inverting, and a damaged table.
#include "CalcWindowFixture.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Finds the child row named unit under the top-level row named category, comparing column 0 text
// exactly. Every top-level row with that text is searched in order, and nullptr comes back when
// either name is absent.
QTreeWidgetItem* UnitNode(QTreeWidget* tree, const QString& category, const QString& unit) {
    for (int c = 0; c < tree->topLevelItemCount(); ++c) {
        QTreeWidgetItem* node = tree->topLevelItem(c);
        if (node->text(0) != category)
            continue;
        for (int u = 0; u < node->childCount(); ++u)
            if (node->child(u)->text(0) == unit)
                return node->child(u);
    }
    return nullptr;
}

} // namespace

// The convert key first closes the typed number with an equal and its result mark (3 = and 3 T).
// It then writes the multiplication by the factor as an operator line and an operand line: 3 × 12
// = 36.
TEST_F(CalcWindowTest, TheDefaultConversionTurnsThreeFeetIntoInches) {
    Open();
    EXPECT_EQ(Child<QToolButton>("btnConv")->toolTip(), "length: feet to inches");
    Press("3");
    Click("btnConv");
    EXPECT_EQ(form->DisplayText(), "36");
    EXPECT_EQ(Tape(), "3 =|3 T|3 *|12 =|36 T");
}

// The pending + after 7 leaves no tape line of its own; the conversion's multiplication takes its
// place, so the result is 7 × 12 = 84.
TEST_F(CalcWindowTest, AConversionReplacesAPendingOperator) {
    Open();
    Press("7 +");
    Trigger("acConvert");
    EXPECT_EQ(form->DisplayText(), "84");
    EXPECT_EQ(Tape(), "7 *|12 =|84 T");
}

// The 10^18 factor from the settings reaches X unchanged. The display writes all nineteen digits
// grouped by commas rather than switching to exponent form, and nothing is reported in errors.
TEST_F(CalcWindowTest, ConvertingAHugeFactorKeepsItsDigits) {
    WriteSettings("[Conversion]\nCategory=volume\nFrom=cubic kilometers\nTo=cubic millimeters\n"
                  "Factor=1000000000000000000\nOperator=11\nSpecial=0\n");
    Open();
    Press("1");
    Trigger("acConvert");
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(form->CurrentState().X, 1e18L);
    EXPECT_EQ(form->DisplayText(), "1,000,000,000,000,000,000");
}

TEST_F(CalcWindowTest, TheOptionsWindowChoosesAndInvertsTheConversion) {
    Open();
    Trigger("acConvOpt");
    // The options action stays disabled while its window is open and is enabled again once the
    // window closes.
    EXPECT_FALSE(Action("acConvOpt")->isEnabled());
    auto* conv = form->findChild<QDialog*>("ConvForm");
    ASSERT_NE(conv, nullptr);
    EXPECT_EQ(conv->windowTitle(), "Convert options");
    auto* tree = Child<QTreeWidget>("tvFrom", conv);
    auto* to = Child<QListWidget>("lbTo", conv);
    EXPECT_EQ(tree->currentItem()->text(0), "feet");
    EXPECT_EQ(to->currentItem()->text(), "inches");
    EXPECT_EQ(Child<QLabel>("lblFactor", conv)->text(), "Multiply by 12");

    // The length units from the smallest to the largest.
    tree->setCurrentItem(UnitNode(tree, "length", "miles"));
    EXPECT_EQ(to->item(0)->text(), "angstroms");
    EXPECT_EQ(to->item(to->count() - 1)->text(), "nautical miles");
    to->setCurrentItem(to->findItems("inches", Qt::MatchExactly).front());
    EXPECT_EQ(Child<QLabel>("lblName", conv)->text(), "From miles to inches");
    // A mile is 5,280 feet, so miles to inches is 5,280 × 12 = 63,360; the label groups the
    // thousands with commas.
    EXPECT_EQ(Child<QLabel>("lblFactor", conv)->text(), "Multiply by 63,360");
    // Choosing a unit in another category refills the target list with that category's units.
    tree->setCurrentItem(UnitNode(tree, "astronomical", "light-years"));
    EXPECT_FALSE(Child<QPushButton>("btnOK", conv)->isEnabled()); // no target chosen yet
    to->setCurrentItem(to->findItems("kilometers", Qt::MatchExactly).front());
    // A large factor is printed in full and then, after two spaces, in exponent form.
    EXPECT_EQ(Child<QLabel>("lblFactor", conv)->text(),
              "Multiply by 9,460,730,000,000  (9.46e+12)");
    tree->setCurrentItem(UnitNode(tree, "temperature", "degrees fahrenheit"));
    EXPECT_EQ(to->item(1)->text(), "degrees celsius");
    // This relies on degrees celsius being the second target for this source, as checked just
    // above.
    to->setCurrentRow(1);
    // Fahrenheit to Celsius needs an offset as well as a factor, so no single multiplier is shown.
    EXPECT_EQ(Child<QLabel>("lblFactor", conv)->text(), "Complex calculation");
    QTest::mouseClick(Child<QPushButton>("btnOK", conv), Qt::LeftButton);
    // Runs deferred deletions so the dialog closed by OK is destroyed before findChild looks for
    // it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(form->findChild<QDialog*>("ConvForm"), nullptr);
    EXPECT_TRUE(Action("acConvOpt")->isEnabled());
    EXPECT_EQ(Action("acConvert")->toolTip(), "temperature: degrees fahrenheit to degrees celsius");

    // 212 degrees Fahrenheit converts to 100 Celsius. Inverting then reads the shown 100 back as
    // Celsius and gives 212.
    Press("2 1 2");
    Trigger("acConvert");
    EXPECT_EQ(form->DisplayText(), "100");
    Trigger("acConvInv");
    EXPECT_EQ(form->Conversion().Special, 2);
    Trigger("acConvert");
    EXPECT_EQ(form->DisplayText(), "212");
}

TEST_F(CalcWindowTest, ApplyConvertsOnceAndInvertSwapsTheUnits) {
    Open();
    Trigger("acConvOpt");
    auto* conv = form->findChild<QDialog*>("ConvForm");
    ASSERT_NE(conv, nullptr);
    // Invert inside the dialog swaps source and target only there; the window's own conversion
    // stays as it was, as the check after Apply shows.
    QTest::mouseClick(Child<QPushButton>("btnInvert", conv), Qt::LeftButton);
    EXPECT_EQ(Child<QTreeWidget>("tvFrom", conv)->currentItem()->text(0), "inches");
    EXPECT_EQ(Child<QLabel>("lblFactor", conv)->text(), "Divide by 12");
    Press("2 4");
    // Apply converts the shown 24 with the dialog's inverted choice: 24 ÷ 12 = 2.
    QTest::mouseClick(Child<QPushButton>("btnApply", conv), Qt::LeftButton);
    EXPECT_EQ(form->DisplayText(), "2");
    EXPECT_EQ(form->Conversion(), CalcConversion()); // Apply keeps the current conversion
    QTest::mouseClick(Child<QPushButton>("btnCancel", conv), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(form->findChild<QDialog*>("ConvForm"), nullptr);

    // The main window's invert action swaps the saved units itself, and From, Operator and the
    // tooltip all follow.
    Trigger("acConvInv");
    EXPECT_EQ(form->Conversion().From, "inches");
    EXPECT_EQ(form->Conversion().Operator, 10);
    EXPECT_EQ(Action("acConvert")->toolTip(), "length: inches to feet");
}

TEST_F(CalcWindowTest, ADamagedTableDisablesConverting) {
    // The form is built by hand instead of through Open, so the conversion table can be replaced
    // before show.
    form = new TMainZezaVoveulatorForm();
    form->ConversionTable = [] { return QByteArray("a\r\nb\r\nlength\tfeet\r\n"); };
    form->show();
    // Exactly one message box is raised for the table, and its caption is the program's name.
    ASSERT_EQ(answers->messages().size(), 1u);
    EXPECT_TRUE(answers->messages()[0].text.startsWith(
        "The following error occurred while attempting to load Tape Calculator's conversion "
        "data"));
    EXPECT_EQ(answers->messages()[0].caption, "Tape Calculator");
    EXPECT_FALSE(Action("acConvert")->isEnabled());
    EXPECT_FALSE(Action("acConvOpt")->isEnabled());
    EXPECT_EQ(Action("acConvert")->toolTip(), "Conversion file corrupted");
}
