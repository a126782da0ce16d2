/*
 * Tests how window placement and string settings are kept in the program's settings file in the
 * configuration folder. The fixture builds the debug module with "/DEBUG" and publishes it through
 * DataModule_Debug, then builds the start-up module. It then removes any settings file and clears
 * the trace window. CommonFormPlacement writes and reads a window's size, position and centring
 * flag under a section named after the window's object name. CommonAppPropertiesStorage reads and
 * writes other sections of the same file. Dialogs are answered by ScriptedAnswers, which records
 * their text and buttons so a test can count the boxes shown.
 */
#include "common/CommonAppPropertiesStorage.h"
#include "common/CommonFormPlacement.h"
#include "common/ProgramFileNames.h"
#include "platform/dialogs/MessageDialogs.h"
#include "program/DataModuleApplicationStartup.h"
#include "program/ProgramFolders.h"
#include "trace/CallStack.h"
#include "trace/DataModuleDebug.h"
#include "trace/ZrvDebugBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The start-up module has set the folders; the trace window is shown.
struct SettingsFixture : ::testing::Test {
    // SetUp makes debug before startup, and TearDown releases them in reverse order while
    // DataModule_Debug still points at debug.
    std::unique_ptr<TDataModule_Debug> debug;
    std::unique_ptr<TDataModule_ApplicationStartup> startup;

    void SetUp() override {
        // Clears trace labels left on the stack by earlier tests.
        TraceLabelStack().Clear();
        debug = std::make_unique<TDataModule_Debug>(nullptr, QStringList{"pavilo", "/DEBUG"});
        DataModule_Debug = debug.get();
        startup = std::make_unique<TDataModule_ApplicationStartup>();
        // Each test starts without a settings file, so the file holds only what that test writes.
        QFile::remove(CommonFormPlacement::SettingsFileName());
        // Clearing the trace lets a test check the first trace line, as the placement test does
        // with the BEG entry.
        debug->zrvDebugBox1->Clear();
    }
    void TearDown() override {
        startup.reset();
        debug.reset();
    }

    // Returns the raw bytes, or an empty array when the file cannot be opened, such as when it
    // does not exist.
    static QByteArray settingsText() {
        QFile file(CommonFormPlacement::SettingsFileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Truncates, so the text replaces the whole file. An ASSERT failing here leaves only this
    // helper, not the calling test.
    static void writeSettings(const QByteArray& text) {
        QFile file(CommonFormPlacement::SettingsFileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    // Every test window gets the same object name, which is the section it is saved under, and a
    // 400 by 300 default size.
    static std::unique_ptr<QWidget> plainWindow() {
        auto window = std::make_unique<QWidget>();
        window->setObjectName("Form_Customer");
        window->resize(400, 300);
        return window;
    }
    // Centres the frame in the primary screen's available area. For example, a 1920 by 1040 area
    // at (0, 0) with a 400 by 300 frame gives (760, 370).
    static QPoint centredOrigin(const QWidget& window) {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        return {area.left() + (area.width() - window.frameGeometry().width()) / 2,
                area.top() + (area.height() - window.frameGeometry().height()) / 2};
    }
};

} // namespace

TEST_F(SettingsFixture, SettingsFileIsNamedAfterTheProgramInTheConfigurationFolder) {
    EXPECT_EQ(CommonFormPlacement::SettingsFileName(),
              ProgramConfigurationPath + ProgramFileNameWithExtension(".ini"));
    EXPECT_EQ(CommonAppPropertiesStorage::PropertiesFileName(),
              CommonFormPlacement::SettingsFileName());
}

// Centring is switched off first; otherwise the write stores Position=1 and the moved position
// means nothing. The keys come out in the order Height, Width, Left, Top, Position, each ended by
// "\n".
TEST_F(SettingsFixture, PlacementIsWrittenAndReadBackUnderTheWindowsSection) {
    auto window = plainWindow();
    CommonFormPlacement::SetPositionScreenCenter(window.get(), false);
    window->move(40, 30);
    window->resize(420, 310);
    CommonFormPlacement::WriteFormParameters(window.get());
    EXPECT_EQ(settingsText(), QByteArray("[Form_Customer]\n"
                                         "(TForm)_Height=310\n"
                                         "(TForm)_Width=420\n"
                                         "(TForm)_Left=40\n"
                                         "(TForm)_Top=30\n"
                                         "(TForm)_Position=0\n"));

    auto reopened = plainWindow();
    CommonFormPlacement::ReadFormParameters(reopened.get());
    EXPECT_EQ(reopened->size(), QSize(420, 310));
    EXPECT_EQ(reopened->pos(), QPoint(40, 30));
    EXPECT_FALSE(CommonFormPlacement::PositionScreenCenter(reopened.get()));
    // The first trace line must be the BEG entry of WriteFormParameters, since SetUp cleared the
    // trace.
    EXPECT_EQ(debug->zrvDebugBox1->Lines().first(),
              "BEG    CommonFormPlacement.WriteFormParameters");
}

// With no section for the window, it keeps its own size, opens at the screen centre and gets the
// centring flag.
TEST_F(SettingsFixture, WindowWithoutSectionOpensAtItsSizeCentred) {
    auto window = plainWindow();
    CommonFormPlacement::ReadFormParameters(window.get());
    EXPECT_EQ(window->size(), QSize(400, 300));
    EXPECT_EQ(window->pos(), centredOrigin(*window));
    EXPECT_TRUE(CommonFormPlacement::PositionScreenCenter(window.get()));
    // Written back, the position setting stays "centred".
    CommonFormPlacement::WriteFormParameters(window.get());
    EXPECT_TRUE(settingsText().contains("(TForm)_Position=1\n"));
}

TEST_F(SettingsFixture, ASettingsFileWithLatin1TextKeepsEverySectionAfterAPlacementWrite) {
    // A hand-edited file from an older desktop: a Latin-1 "ü" in a comment and in a value.
    const QByteArray handEdited("; Einstellungen f\xfcr die Messe\n"
                                "[Resources]\n"
                                "KeyText=the key text\n"
                                "\n"
                                "[MySQL]\n"
                                "HostAddress=m\xfcnchen.example.org\n"
                                "\n"
                                "[Form_Main]\n"
                                "(TForm)_Height=500\n");
    // A Latin-1 file is read without any box. Its values come back decoded, and after the write
    // the comment and every old section remain beside the new Form_Customer section.
    writeSettings(handEdited);
    pavilo::dialogs::ScriptedAnswers answers;
    auto window = plainWindow();
    CommonFormPlacement::WriteFormParameters(window.get());
    EXPECT_TRUE(answers.messages().empty());
    EXPECT_EQ(CommonAppPropertiesStorage::ReadStringParameter("Resources", "KeyText"),
              "the key text");
    EXPECT_EQ(CommonAppPropertiesStorage::ReadStringParameter("MySQL", "HostAddress"),
              QString::fromUtf8("m\u00fcnchen.example.org"));
    const QString text = QString::fromUtf8(settingsText());
    EXPECT_TRUE(text.startsWith(QString::fromUtf8("; Einstellungen f\u00fcr die Messe\n")))
        << text.toStdString();
    // 400 is the default width, written into the new section because nothing was read for it.
    for (const char* line : {"[Resources]", "[MySQL]", "[Form_Main]", "(TForm)_Height=500",
                             "[Form_Customer]", "(TForm)_Width=400"})
        EXPECT_TRUE(text.contains(QLatin1String(line))) << line;
    // The trace says how the file was read.
    const QStringList lines = debug->zrvDebugBox1->Lines();
    // The trace must name the settings file and say it was read as Latin-1.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& line) {
        return line.contains("read as Latin-1") &&
               line.contains(CommonFormPlacement::SettingsFileName());
    })) << lines.join('\n').toStdString();
}

// A settings file that cannot be read is renamed aside, one box and one trace line name both
// paths, and the window falls back to its defaults.
TEST_F(SettingsFixture, ASettingsFileThatCannotBeReadIsKeptAsideNamedInABoxAndTheTrace) {
    struct Case {
        const char* what;
        std::function<void()> plant;
    };
    QByteArray binary("[Form_Customer]\n(TForm)_Height=");
    binary.append('\0').append("\xff\xfe");
    // Two cases: bytes holding a NUL and two high bytes, and a folder standing where the file
    // should be.
    const std::vector<Case> cases{
        {"binary data", [&] { writeSettings(binary); }},
        {"a folder in its place",
         [] { QDir().mkpath(CommonFormPlacement::SettingsFileName() + "/inside"); }},
    };
    const QString settings = CommonFormPlacement::SettingsFileName();
    const QDir folder(ProgramConfigurationPath);
    // A kept copy takes the settings file's name plus ".unreadable-" and a suffix.
    const QString keptPattern = QFileInfo(settings).fileName() + ".unreadable-*";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Kept copies from the previous case are removed, whether files or folders, so exactly one
        // is found for each case.
        for (const QString& kept : folder.entryList({"*.unreadable-*"}, QDir::AllEntries)) {
            QDir(folder.filePath(kept)).removeRecursively();
            QFile::remove(folder.filePath(kept));
        }
        QFile::remove(settings);
        c.plant();
        // The trace is cleared after planting, so only the read's own lines are checked.
        debug->zrvDebugBox1->Clear();
        pavilo::dialogs::ScriptedAnswers answers;

        auto window = plainWindow();
        CommonFormPlacement::ReadFormParameters(window.get());
        EXPECT_EQ(window->size(), QSize(400, 300));
        EXPECT_EQ(window->pos(), centredOrigin(*window));

        const QStringList kept = folder.entryList({keptPattern}, QDir::AllEntries);
        ASSERT_EQ(kept.size(), 1) << folder.entryList().join(' ').toStdString();
        const QString keptPath = folder.filePath(kept.first());
        // Only the binary case leaves a plain file, and it must hold the planted bytes unchanged.
        // The folder case keeps a folder.
        if (QFileInfo(keptPath).isFile()) {
            QFile file(keptPath);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), binary);
        }
        ASSERT_EQ(answers.messages().size(), 1u);
        EXPECT_TRUE(answers.messages()[0].text.contains(settings));
        EXPECT_TRUE(answers.messages()[0].text.contains(keptPath));
        const QStringList lines = debug->zrvDebugBox1->Lines();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& line) {
            return line.startsWith("Settings file could not be read") && line.contains(keptPath);
        })) << lines.join('\n').toStdString();

        // The defaults are written to a new file; the one kept aside is not touched again.
        CommonFormPlacement::WriteFormParameters(window.get());
        // The defaults go to a fresh file. No second box appears, and the list of kept copies is
        // the same as before.
        EXPECT_TRUE(settingsText().contains("[Form_Customer]"));
        EXPECT_EQ(answers.messages().size(), 1u);
        EXPECT_EQ(folder.entryList({keptPattern}, QDir::AllEntries), kept);
    }
}

// When renaming fails, the unreadable file must survive reads and writes byte for byte.
TEST_F(SettingsFixture, ASettingsFileThatCanNeitherBeReadNorKeptAsideIsNeverWrittenOver) {
    // The file cannot be renamed: its name with the date added would be longer than a path
    // may be. (A folder without write permission does the same, but not for root.)
    const QString configuration = ProgramConfigurationPath;
    const QString fileName = QFileInfo(CommonFormPlacement::SettingsFileName()).fileName();
    constexpr int PathMax = 4095;                     // characters, without the closing NUL
    constexpr int LongestSettingsPath = PathMax - 10; // the date adds more than 10
    static int run = 0; // a path of its own for each run, as the report is made once a run
    const QString deep = configuration + "deep" + QString::number(++run);
    QString folder = deep;
    // The folder name grows one letter at a time, with a slash added whenever its length is a
    // multiple of 200. This keeps each part under the usual 255-byte limit for one name, until
    // folder, slash and file name reach LongestSettingsPath characters.
    while (folder.size() + 1 + fileName.size() < LongestSettingsPath)
        folder += (folder.size() % 200 == 0 ? "/" : "d");
    // ProgramConfigurationPath is global, so it is switched here and set back at the end of the
    // test.
    ProgramConfigurationPath = folder + "/";
    ASSERT_TRUE(QDir().mkpath(ProgramConfigurationPath));
    QByteArray binary("[Form_Customer]\n(TForm)_Height=");
    binary.append('\0').append("\xff\xfe");
    writeSettings(binary);
    pavilo::dialogs::ScriptedAnswers answers;

    // Read, write, read: the file stays as planted and the folder holds only it. Across all three
    // calls, exactly one box says the file could not be kept aside.
    auto window = plainWindow();
    CommonFormPlacement::ReadFormParameters(window.get());
    CommonFormPlacement::WriteFormParameters(window.get());
    CommonFormPlacement::ReadFormParameters(window.get());

    EXPECT_EQ(settingsText(), binary);
    EXPECT_EQ(QDir(ProgramConfigurationPath).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{fileName});
    const QStringList texts = answers.texts();
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [&](const QString& text) {
                                return text.contains("could not be kept aside") &&
                                       text.contains(CommonFormPlacement::SettingsFileName());
                            }),
              1)
        << texts.join('\n').toStdString();
    const QStringList lines = debug->zrvDebugBox1->Lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& line) {
        return line.startsWith("Settings file could not be read") &&
               line.contains(CommonFormPlacement::SettingsFileName());
    })) << lines.join('\n').toStdString();
    // Removes the whole deep tree and restores the global path for later tests.
    QDir(deep).removeRecursively();
    ProgramConfigurationPath = configuration;
}

// A line break would end the value early, and the text after it could start a new key or section.
// Both "\n" and "\r" are refused with an exception naming the key, and the file stays unchanged.
TEST_F(SettingsFixture, ALineBreakInAValueIsRefusedWithTheKeyNamedAndNothingWritten) {
    writeSettings("[MySQL]\nHostAddress=db.example.org\n");
    for (const QString& value :
         {QStringLiteral("evil\n[Resources]\nKeyText=x"), QStringLiteral("evil\rKeyText=x")}) {
        try {
            CommonAppPropertiesStorage::WriteStringParameter("MySQL", "HostAddress", value);
            ADD_FAILURE() << "a line break was written";
        } catch (const pavilo::Exception& error) {
            EXPECT_TRUE(error.message().contains("HostAddress")) << error.message().toStdString();
        }
    }
    EXPECT_EQ(settingsText(), QByteArray("[MySQL]\nHostAddress=db.example.org\n"));
}

TEST_F(SettingsFixture, WriteFailureShowsTheErrorBoxAndGoesOn) {
    // The configuration folder cannot be made: a plain file stands where a parent should be.
    QFile blocker(ProgramConfigurationPath + "blocker");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString configuration = ProgramConfigurationPath;
    // mkpath cannot succeed because "blocker" is a plain file, so creating the folder fails.
    ProgramConfigurationPath = blocker.fileName() + "/configuration/";
    pavilo::dialogs::ScriptedAnswers answers;
    auto window = plainWindow();
    CommonFormPlacement::WriteFormParameters(window.get());
    ASSERT_EQ(answers.messages().size(), 1u);
    // The box text is the fixed message followed by the full settings path, and the box shows a
    // single Ok button.
    EXPECT_EQ(answers.messages()[0].text,
              "Error writing to the following configuration file:\n\r\n\r" +
                  CommonFormPlacement::SettingsFileName());
    EXPECT_EQ(answers.messages()[0].buttons,
              QList<pavilo::dialogs::Button>{pavilo::dialogs::Button::Ok});
    // An empty current routine shows that the trace's routine stack was unwound, because the
    // failure was handled inside WriteFormParameters.
    EXPECT_EQ(DataModule_Debug->CurrentRoutine(), ""); // the routine was left normally
    ProgramConfigurationPath = configuration;
}

// A new section is appended after one blank line, with its keys in writing order. The comment and
// Form_Main are untouched, and a key in a missing section reads as empty.
TEST_F(SettingsFixture, StringParametersKeepOtherSections) {
    writeSettings("; kept\n[Form_Main]\n(TForm)_Height=500\n");
    CommonAppPropertiesStorage::WriteStringParameter("Blackfish", "HostAddress", "localhost");
    CommonAppPropertiesStorage::WriteStringParameter("Blackfish", "HostDatabaseFileName", "x.jds");
    EXPECT_EQ(CommonAppPropertiesStorage::ReadStringParameter("Blackfish", "HostDatabaseFileName"),
              "x.jds");
    EXPECT_TRUE(CommonAppPropertiesStorage::ReadStringParameter("MySQL", "HostAddress").isEmpty());
    EXPECT_EQ(settingsText(), QByteArray("; kept\n[Form_Main]\n(TForm)_Height=500\n\n"
                                         "[Blackfish]\nHostAddress=localhost\n"
                                         "HostDatabaseFileName=x.jds\n"));
}
