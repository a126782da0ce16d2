// The tape window and the tape edits driven offscreen: tape files saved and loaded, damaged
// files refused with the tape left as it was, new tape, roll back, change number and
// operator with undo, and the enabling of the edit commands.
#include "BadTapeFiles.h"
#include "CalcWindowFixture.h"
#include "calculator/TapeFile.h"
#include "support/TestSandbox.h"

#include <QAction>
#include <QFile>
#include <QListView>
#include <QTest>

using namespace pavilo::test;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file fails the comparison
// instead of throwing.
QByteArray ReadAll(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(CalcWindowTest, SavedTapeIsNineBytesAndLoadsBackItsLines) {
    Open();
    Press("7 + 2 =");
    const QString name = sandboxPath() + QStringLiteral("/sum");
    form->ChooseSaveFile = [&](const QString&, const QString&) {
        return std::optional<std::pair<QString, int>>({name, 0});
    };
    Trigger("acFilSave");
    // With filter 0 the bare name gains ".tape", and the binary file must be exactly these nine
    // bytes for "7 + 2 =".
    EXPECT_EQ(ReadAll(name + ".tape"), QByteArray("tape\x2a\x07\x0d\x02\x28", 9));
    form->ChooseSaveFile = [&](const QString&, const QString&) {
        // Filter 1 writes a text file: the ".tape" given is replaced by ".txt".
        return std::optional<std::pair<QString, int>>({name + ".tape", 1});
    };
    Trigger("acFilSave");
    // The text form puts each line's value and symbol apart by a tab and ends every line with CR
    // LF.
    EXPECT_EQ(ReadAll(name + ".txt"), QByteArray("7\t+\r\n2\t=\r\n9\tT\r\n"));

    Trigger("acFilNew");
    EXPECT_EQ(Tape(), "");
    form->ChooseOpenFile = [&](const QString&) { return name + ".tape"; };
    Trigger("acFilOpen");
    EXPECT_EQ(Tape(), "7 +|2 =|9 T");
    EXPECT_EQ(form->DisplayText(), "9");
    EXPECT_TRUE(form->UndoKeys().empty()); // a loaded tape cannot be undone to the old one
    EXPECT_TRUE(form->SwallowsNextKey());
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(CalcWindowTest, TheFirstParameterLoadsATapeWhenItNamesAFile) {
    const QString file = writeFile("start.tape", QByteArray("tape*\x07\x0d\x02\x28", 9));
    for (const QStringList& arguments :
         {QStringList{"pavilo", "/DEBUG"}, QStringList{"pavilo", sandboxPath()},
          QStringList{"pavilo", file}}) {
        // Arguments is set before show(), and the tape is checked right after it: a switch or a
        // folder leaves it empty, and only an existing file loads.
        form = new TMainZezaVoveulatorForm();
        form->Arguments = arguments;
        form->show();
        EXPECT_EQ(Tape(), arguments.value(1) == file ? "7 +|2 =|9 T" : "")
            << arguments.join(' ').toStdString();
        // Each pass deletes its form so the next pass starts from a fresh one.
        delete form.data();
    }
}

TEST_F(CalcWindowTest, AHeaderOnlyFileIsAnEmptyTape) {
    Open();
    Press("4 +");
    // A file holding only the header loads as an empty tape and replaces the keys typed before.
    form->LoadTapeFile(writeFile("empty.tape", QByteArray("tape*")));
    EXPECT_EQ(form->TapeForm()->LineCount(), 0);
    EXPECT_TRUE(form->KeyList().empty());
}

// Each damaged file gives its error and leaves the key list and the lines as they were.
TEST_F(CalcWindowTest, DamagedTapeFilesLeaveTheTapeAsItWas) {
    Open();
    Press("7 - 2 = 3 +");
    const std::vector<int> keys = form->KeyList();
    const QString tape = Tape();
    // Each bad file must give exactly one error naming both the message and the file, while the
    // key list and tape stay equal to the copies taken before.
    for (const BadTapeFile& bad : MakeBadTapeFiles()) {
        // Cleared each pass so the count of one holds per file.
        errors.clear();
        form->ChooseOpenFile = [&](const QString&) { return bad.FileName; };
        Trigger("acFilOpen");
        ASSERT_EQ(errors.size(), 1) << bad.Label.toStdString();
        EXPECT_TRUE(errors.front().contains(bad.Message)) << errors.front().toStdString();
        EXPECT_TRUE(errors.front().contains(bad.FileName)) << bad.Label.toStdString();
        EXPECT_EQ(form->KeyList(), keys) << bad.Label.toStdString();
        EXPECT_EQ(Tape(), tape) << bad.Label.toStdString();
    }
}

TEST_F(CalcWindowTest, AFailedSaveReachesTheErrorHandler) {
    Open();
    Press("7 +");
    // A plain file stands where a folder is needed, so the save under it fails and the error names
    // that path.
    const QString blocker = writeFile("blocker", "a file, not a folder");
    form->ChooseSaveFile = [&](const QString&, const QString&) {
        return std::optional<std::pair<QString, int>>({blocker + "/x.tape", 0});
    };
    Trigger("acFilSave");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.front().contains(blocker));
}

TEST_F(CalcWindowTest, UndoAfterNewTapeBringsTheWholeTapeBack) {
    Open();
    Press("7 - 2 = 3 +");
    const QString tape = Tape();
    const std::vector<int> keys = form->KeyList();
    Trigger("acFilNew");
    EXPECT_EQ(form->DisplayText(), "0");
    EXPECT_TRUE(form->KeyList().empty());
    // New tape leaves one undo step; once used, nothing remains to undo.
    Trigger("acTpUndo");
    EXPECT_EQ(Tape(), tape);
    EXPECT_EQ(form->KeyList(), keys);
    EXPECT_FALSE(Action("acTpUndo")->isEnabled());
}

TEST_F(CalcWindowTest, ChangeNumberRecalculatesAndUndoRestores) {
    Open();
    Press("7 - 2 =");
    const std::vector<int> before = form->KeyList();
    // The file bytes are kept so undo can be checked down to what a save would write.
    const QByteArray fileBefore = TapeFileBytes(before);
    SelectLines({0});
    Trigger("acTpNum");
    EXPECT_TRUE(form->NumberEditMode());
    EXPECT_EQ(form->windowTitle(), "Tape Calculator - change number, press OK");
    EXPECT_EQ(Action("acEqual")->text(), "OK");
    EXPECT_FALSE(form->TapeForm()->List()->isEnabled());
    for (const char* name :
         {"acBpAdd", "acUpSqt", "acSamCA", "acFilNew", "acEdCopy", "acTpUndo", "acConvert"})
        EXPECT_FALSE(Action(name)->isEnabled()) << name;
    // CE clears the 7 being changed, 9 is typed and = (shown as OK) ends the edit: 9 − 2 = 7.
    Press("CE 9 =");
    EXPECT_FALSE(form->NumberEditMode());
    EXPECT_EQ(form->windowTitle(), "Tape Calculator");
    EXPECT_EQ(form->DisplayText(), "7");
    EXPECT_EQ(Tape(), "9 -|2 =|7 T");
    Trigger("acTpUndo");
    EXPECT_EQ(form->DisplayText(), "5");
    EXPECT_EQ(Tape(), "7 -|2 =|5 T");
    EXPECT_EQ(form->KeyList(), before);
    EXPECT_EQ(TapeFileBytes(form->KeyList()), fileBefore);
}

// Changing the 2 to 0 makes 5 / 0, an error, so one message appears and the tape goes back to 5 /
// 2 = 2.5.
TEST_F(CalcWindowTest, AChangeThatErrsIsUndone) {
    Open();
    Press("5 / 2 =");
    SelectLines({1});
    Trigger("acTpNum");
    Press("CE 0 =");
    ASSERT_EQ(answers->messages().size(), 1u);
    EXPECT_EQ(answers->messages()[0].text,
              "The change you just made resulted in an error condition. Tape Calculator will now "
              "undo that change.");
    EXPECT_EQ(Tape(), "5 /|2 =|2.5 T");
    EXPECT_EQ(form->DisplayText(), "2.5");
}

TEST_F(CalcWindowTest, ChangeOperatorCutsAtTheLinesLastOperator) {
    Open();
    // The − replaces the + on the tape line, yet the key list keeps both keys.
    Press("7 + - 2 =");
    EXPECT_EQ(Tape(), "7 -|2 =|5 T");
    SelectLines({0});
    Trigger("acTpOp");
    EXPECT_TRUE(form->OperatorEditMode());
    EXPECT_EQ(form->windowTitle(), "Tape Calculator - press new operator");
    // UndoKeys holds the keys from the line's last operator on, so pressing * replaces only that
    // key: {7, 13, 11, 2, 40}.
    EXPECT_EQ(form->UndoKeys(), (std::vector<int>{12, 2, 40}));
    // While an operator is awaited, digits, =, the decimal point and CE are disabled.
    for (const char* name : {"acDig05", "acEqual", "acXDPnt", "acSamCE"})
        EXPECT_FALSE(Action(name)->isEnabled()) << name;
    Press("*");
    EXPECT_FALSE(form->OperatorEditMode());
    EXPECT_EQ(Tape(), "7 *|2 =|14 T");
    EXPECT_EQ(form->KeyList(), (std::vector<int>{7, 13, 11, 2, 40}));
    Trigger("acTpUndo");
    EXPECT_EQ(Tape(), "7 -|2 =|5 T");
    EXPECT_EQ(form->KeyList(), (std::vector<int>{7, 13, 12, 2, 40}));
}

TEST_F(CalcWindowTest, RollBackRemovesTheLineAndWhatFollows) {
    Open();
    Press("7 + 2 = * 3 =");
    EXPECT_EQ(Tape(), "7 +|2 =|9 T|9 *|3 =|27 T");
    SelectLines({3});
    Trigger("acTpRollback");
    EXPECT_EQ(Tape(), "7 +|2 =|9 T");
    EXPECT_EQ(form->DisplayText(), "9");
    Press("- 4 =");
    EXPECT_EQ(Tape(), "7 +|2 =|9 T|9 -|4 =|5 T");
}

TEST_F(CalcWindowTest, EditCommandsFollowTheCurrentLine) {
    Open();
    Press("7 + 2 =");
    // Rollback needs exactly one selected line that is not the last; change operator also needs a
    // line that ends in an operator.
    const auto enabled = [this](const char* name) { return Action(name)->isEnabled(); };
    SelectLines({2}); // the last line is never a candidate
    EXPECT_FALSE(enabled("acTpRollback"));
    SelectLines({0});
    EXPECT_TRUE(enabled("acTpRollback"));
    EXPECT_TRUE(enabled("acTpNum"));
    EXPECT_TRUE(enabled("acTpOp"));
    SelectLines({1}); // "2 =": a number, no operator
    EXPECT_TRUE(enabled("acTpNum"));
    EXPECT_FALSE(enabled("acTpOp"));
    SelectLines({0, 1}); // more than one line
    EXPECT_FALSE(enabled("acTpRollback"));
}

TEST_F(CalcWindowTest, TapeRowsHaveOneFixedHeight) {
    Open();
    Press("1 + 2 + 3 =");
    QListView* list = form->TapeForm()->List();
    // Uniform item sizes give every row the same height, ItemHeight.
    EXPECT_TRUE(list->uniformItemSizes());
    EXPECT_EQ(list->sizeHintForRow(0), list->sizeHintForRow(3));
    EXPECT_EQ(list->sizeHintForRow(0), form->TapeForm()->ItemHeight());
}

TEST_F(CalcWindowTest, ClosingTheTapeHidesItAndUnchecksTheMenu) {
    Open();
    ASSERT_TRUE(form->TapeForm()->isVisible());
    // Closing the tape window only hides it and unchecks acVuVisible; triggering the action shows
    // it again.
    form->TapeForm()->close();
    EXPECT_FALSE(form->TapeForm()->isVisible());
    EXPECT_FALSE(Action("acVuVisible")->isChecked());
    Trigger("acVuVisible");
    EXPECT_TRUE(form->TapeForm()->isVisible());
}
