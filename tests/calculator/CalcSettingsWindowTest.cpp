// The calculator's settings with its windows: defaults without a file, placement kept
// between runs, the tape folder, a corrupt file, an unreadable file opened by the host, a
// failed write, and the paste options.
#include "CalcWindowFixture.h"
#include "calculator/ui/CalculatorRegistration.h"
#include "calculator/ui/OptForm.h"
#include "common/CommonPopupDisplay.h"
#include "support/TestSandbox.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

using namespace pavilo::test;

// With no file the form is centred in the primary screen's available area, x = left + (width −
// form width) / 2; e.g. an area 1920 wide from 0 and a form 300 wide give x = 810.
TEST_F(CalcWindowTest, WithoutASettingsFileTheDefaultsHold) {
    Open();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(form->x(), area.left() + (area.width() - form->width()) / 2);
    EXPECT_EQ(form->y(), area.top() + (area.height() - form->height()) / 2);
    EXPECT_TRUE(Action("acVuFloat")->isChecked());
    EXPECT_EQ(form->DisplayMode(), 0);
    TTapeForm* tape = form->TapeForm();
    // 160 wide unless its tool bar needs more; right of the calculator (give or take the
    // frame the platform adds when the windows are shown), at the same top.
    EXPECT_EQ(tape->width(), std::max(160, tape->minimumWidth()));
    // The tolerance of 8 allows for the frame the platform adds.
    EXPECT_NEAR(tape->x(), form->frameGeometry().right() + 1, 8);
    EXPECT_NEAR(tape->y(), form->y(), 8);
    EXPECT_EQ(tape->TapeFont().family(), "MS Sans Serif");
    EXPECT_EQ(tape->TapeFont().pointSize(), 8);
    EXPECT_EQ(form->Conversion(), CalcConversion());
    // Without a file, the tape folder is the platform's documents location.
    EXPECT_EQ(form->Settings().TapeFolder,
              QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

TEST_F(CalcWindowTest, PlacementAndFontComeBackInTheNextRun) {
    Open();
    const QSize designed = form->size();
    TTapeForm* tape = form->TapeForm();
    tape->move(300, 120);
    tape->resize(240, 410);
    form->move(40, 50);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(12);
    tape->SetTapeFont(font);
    // The acVu4Dec choice is stored as FixFloat=3, as the next check shows.
    Trigger("acVu4Dec");
    CloseWindow();
    EXPECT_TRUE(IniText().contains("[TapeForm Settings]"));
    EXPECT_TRUE(IniText().contains("FixFloat=3"));

    Open();
    EXPECT_EQ(QRect(form->TapeForm()->pos(), form->TapeForm()->size()), QRect(300, 120, 240, 410));
    EXPECT_EQ(form->pos(), QPoint(40, 50));
    // The form's position is restored but its size stays as designed.
    EXPECT_EQ(form->size(), designed);
    EXPECT_EQ(form->TapeForm()->TapeFont().family(), "DejaVu Sans");
    EXPECT_EQ(form->TapeForm()->TapeFont().pointSize(), 12);
    EXPECT_TRUE(Action("acVu4Dec")->isChecked());
}

TEST_F(CalcWindowTest, ARectangleOffEveryScreenMovesIntoTheWorkArea) {
    // Off-screen edges give 200 wide (−8800 − −9000) and 400 tall (−8600 − −9000); the size is
    // kept and only the position moves into the work area.
    WriteSettings("[TapeForm Settings]\nLeft=-9000\nTop=-9000\nRight=-8800\nBottom=-8600\n");
    Open();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(area.contains(form->TapeForm()->geometry())) << form->TapeForm()->x();
    EXPECT_EQ(form->TapeForm()->size(), QSize(200, 400));
}

TEST_F(CalcWindowTest, SavingToAnotherFolderMakesItTheNextRunsFolder) {
    Open();
    Press("1 +");
    const QString folder = sandboxPath() + "/tapes";
    QDir().mkpath(folder);
    QString offered;
    // The save dialog is replaced by a lambda that records the folder offered and picks a file in
    // a new folder.
    form->ChooseSaveFile = [&](const QString& start, const QString&) {
        offered = start;
        return std::optional<std::pair<QString, int>>({folder + "/one.tape", 0});
    };
    Trigger("acFilSave");
    CloseWindow();
    Open();
    EXPECT_EQ(form->Settings().TapeFolder, folder);
    form->ChooseOpenFile = [&](const QString& start) {
        offered = start;
        // The empty name is returned after the offered folder is recorded; that folder is all the
        // test checks.
        return QString();
    };
    Trigger("acFilOpen");
    EXPECT_EQ(offered, folder);
}

TEST_F(CalcWindowTest, ACorruptFileGivesTheDefaults) {
    WriteSettings(QString());
    QFile file(iniFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The length 48 is passed because building from a plain char pointer would stop at the
    // embedded NUL byte.
    file.write(QByteArray("[Settings]\nFixFloat=3\n\0\xff[Conversion]\nCategory=x", 48));
    file.close();
    Open();
    // FixFloat=3 comes before the damage yet is not taken: the whole file is rejected, not read up
    // to the bad bytes.
    EXPECT_EQ(form->DisplayMode(), 0);
    EXPECT_EQ(form->Conversion(), CalcConversion());
}

// Opened through the host, as the program opens it: the file that cannot be read is kept
// aside once under its name and the date, one box names it, and the close writes the
// settings anew, so that the next run neither asks again nor loses what was set.
TEST_F(CalcWindowTest, AnUnreadableFileOpenedByTheHostIsKeptAsideOnceAndWrittenAnew) {
    WriteSettings(QString());
    const QByteArray damaged("[Settings]\nFixFloat=3\n\0\xff[Conversion]\nCategory=x", 48);
    QFile file(iniFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(damaged);
    file.close();
    // The first callback runs on each form the host opens, routing its errors into the list; the
    // second names the ini file, so the host reads the sandbox file.
    RegisterTapeCalculator(
        [this](TMainZezaVoveulatorForm& opened) {
            opened.ErrorHandler = [this](const std::exception& error) {
                errors << QString::fromUtf8(error.what());
            };
        },
        [this] { return iniFile; });

    // Run 1 meets the damaged file and sets acVu2Dec; run 2 must read what run 1 wrote at close
    // and show DisplayMode 1 again.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        CommonPopupDisplay::DisplayCalculator();
        // The host opens the form itself, so the test finds it among top-level windows by object
        // name.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == "MainZezaVoveulatorForm")
                form = qobject_cast<TMainZezaVoveulatorForm*>(window);
        ASSERT_FALSE(form.isNull());
        if (run == 1)
            Trigger("acVu2Dec");
        EXPECT_EQ(form->DisplayMode(), 1);
        CloseWindow();
    }
    // The registration and reader hook are cleared so they do not outlast this test.
    CommonPopupDisplay::RegisterCalculator({});
    CalcIniFileReader = nullptr;

    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    // One message over both runs shows the second run asked nothing.
    ASSERT_EQ(answers->messages().size(), 1u) << answers->texts().join("\n").toStdString();
    EXPECT_TRUE(answers->texts().front().contains(iniFile));
    const QStringList kept = QFileInfo(iniFile).dir().entryList(
        {QFileInfo(iniFile).fileName() + ".unreadable-*"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    QFile keptFile(QFileInfo(iniFile).dir().filePath(kept.front()));
    ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(keptFile.readAll(), damaged);
    EXPECT_TRUE(IniText().contains("FixFloat=1")) << IniText().toStdString();
}

TEST_F(CalcWindowTest, OutOfRangeValuesAndUnknownUnitsReadAsDefaults) {
    // The lowercase category and unknown unit make the conversion fall back, and the default's
    // hint becomes the tool tip.
    WriteSettings("[Settings]\nFixFloat=7\nPasteAddWhere=5\nPasteAddWhat=-2\n"
                  "[Conversion]\nCategory=length\nFrom=leagues\nTo=feet\nFactor=3\n");
    Open();
    EXPECT_EQ(form->DisplayMode(), 0);
    EXPECT_EQ(form->Settings().PasteAddWhere, 0);
    EXPECT_EQ(form->Settings().PasteAddWhat, 0);
    EXPECT_EQ(form->Conversion(), CalcConversion());
    EXPECT_EQ(Action("acConvert")->toolTip(), "length: feet to inches");
}

TEST_F(CalcWindowTest, TheFileLandsInTheConfigurationFolderOnly) {
    // With the name empty, the form chooses where the file goes.
    CalcIniFileName.clear(); // as the program body leaves it before the host names it
    Open();
    CloseWindow();
    const QString expected =
        CalcIniFileNameIn(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                          "/Corvane PC Services/Pavilo");
    EXPECT_TRUE(QFileInfo::exists(expected)) << expected.toStdString();
    const QDir programFolder(QCoreApplication::applicationDirPath());
    // No INI file may appear beside the executable.
    EXPECT_TRUE(programFolder.entryList({"*.INI", "*.ini"}, QDir::Files).isEmpty());
    // The file lies outside the sandbox, so the test removes it itself.
    QFile::remove(expected);
}

TEST_F(CalcWindowTest, AFailedWriteReachesTheErrorHandler) {
    // A plain file where a folder is needed makes the write at close fail.
    const QString blocker = writeFile("notafolder", "x");
    iniFile = blocker + "/Calculator/PAVILO.INI";
    CalcIniFileName = iniFile;
    Open();
    CloseWindow();
    // More than one error may be reported; only the first one's text is checked.
    ASSERT_GE(errors.size(), 1);
    EXPECT_TRUE(errors.front().startsWith("Error writing to the following configuration file:"));
}

TEST_F(CalcWindowTest, PasteOptionsDialogMarksAndReturnsItsValues) {
    WriteSettings("[Settings]\nPasteAddWhere=1\nPasteAddWhat=2\n");
    Open();
    // Trigger blocks in the modal dialog's event loop, so this zero timer, queued beforehand, runs
    // inside that loop and drives the dialog; an ASSERT here leaves only the lambda.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TOptForm*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Paste options");
        // The stored values 1 and 2 mark rgWhere1 and rgWhat2: each button's number matches the
        // value stored.
        EXPECT_TRUE(dialog->findChild<QRadioButton*>("rgWhere1")->isChecked());
        EXPECT_TRUE(dialog->findChild<QRadioButton*>("rgWhat2")->isChecked());
        dialog->findChild<QRadioButton*>("rgWhere2")->click();
        dialog->findChild<QRadioButton*>("rgWhat3")->click();
        dialog->findChild<QPushButton*>("btnOK")->click();
    });
    Trigger("acEdOptions");
    EXPECT_EQ(form->Settings().PasteAddWhere, 2);
    EXPECT_EQ(form->Settings().PasteAddWhat, 3);
    EXPECT_TRUE(form->SwallowsNextKey());
    CloseWindow();
    EXPECT_TRUE(IniText().contains("PasteAddWhere=2"));
    EXPECT_TRUE(IniText().contains("PasteAddWhat=3"));
}
