#include "common/CommonAppPropertiesStorage.h"
#include "common/CommonFormPlacement.h"
#include "common/ProgramFileNames.h"
#include "platform/dialogs/MessageDialogs.h"
#include "shell/ApplicationGlobal.h"
#include "shell/DataModuleApplicationStartup.h"
#include "trace/CallStack.h"
#include "trace/DataModuleDebug.h"
#include "trace/ZrvDebugBox.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The start-up module has set the folders; the trace window is shown.
struct SettingsFixture : ::testing::Test {
    std::unique_ptr<TDataModule_Debug> debug;
    std::unique_ptr<TDataModule_ApplicationStartup> startup;

    void SetUp() override {
        TraceLabelStack().Clear();
        debug = std::make_unique<TDataModule_Debug>(nullptr, QStringList{"pavilo", "/DEBUG"});
        DataModule_Debug = debug.get();
        startup = std::make_unique<TDataModule_ApplicationStartup>();
        QFile::remove(CommonFormPlacement::SettingsFileName());
        debug->zrvDebugBox1->Clear();
    }
    void TearDown() override {
        startup.reset();
        debug.reset();
    }

    static QByteArray settingsText() {
        QFile file(CommonFormPlacement::SettingsFileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void writeSettings(const QByteArray& text) {
        QFile file(CommonFormPlacement::SettingsFileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    static std::unique_ptr<QWidget> plainWindow() {
        auto window = std::make_unique<QWidget>();
        window->setObjectName("Form_Customer");
        window->resize(400, 300);
        return window;
    }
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
    EXPECT_EQ(debug->zrvDebugBox1->Lines().first(),
              "BEG    CommonFormPlacement.WriteFormParameters");
}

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

TEST_F(SettingsFixture, CorruptSettingsFileGivesDefaultsAndATraceLine) {
    QByteArray corrupt("[Form_Customer]\n(TForm)_Height=");
    corrupt.append('\0').append("\xff\xfe");
    writeSettings(corrupt);
    auto window = plainWindow();
    CommonFormPlacement::ReadFormParameters(window.get());
    EXPECT_EQ(window->size(), QSize(400, 300));
    EXPECT_EQ(window->pos(), centredOrigin(*window));
    const QStringList lines = debug->zrvDebugBox1->Lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& line) {
        return line.startsWith("Settings file could not be read");
    })) << lines.join('\n').toStdString();
    EXPECT_TRUE(CommonAppPropertiesStorage::ReadStringParameter("MySQL", "HostAddress").isEmpty());
}

TEST_F(SettingsFixture, UnreadableSettingsFileGivesDefaults) {
    QDir().mkpath(CommonFormPlacement::SettingsFileName()); // a folder in its place
    auto window = plainWindow();
    CommonFormPlacement::ReadFormParameters(window.get());
    EXPECT_EQ(window->size(), QSize(400, 300));
    QDir(CommonFormPlacement::SettingsFileName()).removeRecursively();
}

TEST_F(SettingsFixture, WriteFailureShowsTheErrorBoxAndGoesOn) {
    QDir().mkpath(CommonFormPlacement::SettingsFileName());
    pavilo::dialogs::ScriptedAnswers answers;
    auto window = plainWindow();
    CommonFormPlacement::WriteFormParameters(window.get());
    ASSERT_EQ(answers.messages().size(), 1u);
    EXPECT_EQ(answers.messages()[0].text,
              "Error writing to the following configuration file:\n\r\n\r" +
                  CommonFormPlacement::SettingsFileName());
    EXPECT_EQ(answers.messages()[0].buttons,
              QList<pavilo::dialogs::Button>{pavilo::dialogs::Button::Ok});
    EXPECT_EQ(DataModule_Debug->CurrentRoutine(), ""); // the routine was left normally
    QDir(CommonFormPlacement::SettingsFileName()).removeRecursively();
}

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
