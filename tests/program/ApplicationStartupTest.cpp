#include "program/ApplicationGlobal.h"
#include "program/DataModuleApplicationStartup.h"
#include "program/VersionInformation.h"
#include "support/TestSandbox.h"
#include "trace/CallStack.h"
#include "trace/DataModuleDebug.h"
#include "trace/ZrvDebugBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Runs the start-up module with the trace window shown, as the program body does.
struct Startup : ::testing::Test {
    std::unique_ptr<TDataModule_Debug> debug;

    void SetUp() override {
        TraceLabelStack().Clear();
        debug = std::make_unique<TDataModule_Debug>(nullptr, QStringList{"pavilo", "/DEBUG"});
        DataModule_Debug = debug.get();
    }
    void TearDown() override {
        debug.reset();
        ClearApplicationGlobal();
        VersionInformation::ClearVersionInfo();
    }
    QStringList lines() const { return debug->zrvDebugBox1->Lines(); }
};

const QString kLevels = QStringLiteral("/Corvane PC Services/Pavilo/");

} // namespace

TEST_F(Startup, FillsTheFoldersInTheirLinuxForm) {
    TDataModule_ApplicationStartup module(nullptr,
                                          QLocale(QLocale::English, QLocale::UnitedStates));
    const QString programFolder = QCoreApplication::applicationDirPath() + "/";
    EXPECT_EQ(ProgramPath, programFolder);
    EXPECT_EQ(ProgramReportPath, programFolder + "REPORT/");
    EXPECT_EQ(ProgramHelpPath, programFolder + "HELP/");
    const QString version = QStringLiteral(PAVILO_TEST_PRODUCT_VERSION);
    ASSERT_FALSE(version.isEmpty());
    EXPECT_EQ(VersionInfo.ProductVersion, version);
    EXPECT_EQ(ProgramDataPath, pavilo::test::dataHome() + kLevels + version + "/");
    EXPECT_EQ(ProgramConfigurationPath, pavilo::test::configHome() + kLevels + version + "/");
    EXPECT_TRUE(ProgramTempPath.endsWith('/'));
    EXPECT_EQ(QDir(ProgramTempPath).absolutePath(), QDir::temp().absolutePath());
}

TEST_F(Startup, ATempVariableNamingNoFolderLeavesTheLogsInTmpNotAtTheRoot) {
    for (const QByteArray& tmpdir :
         {QByteArray("/no/such/folder"), pavilo::test::writeFile("not-a-folder", "x").toUtf8()}) {
        SCOPED_TRACE(tmpdir.toStdString());
        const bool wasSet = qEnvironmentVariableIsSet("TMPDIR");
        const QByteArray kept = qgetenv("TMPDIR");
        qputenv("TMPDIR", tmpdir);
        TDataModule_ApplicationStartup module;
        if (wasSet)
            qputenv("TMPDIR", kept);
        else
            qunsetenv("TMPDIR");
        EXPECT_EQ(ProgramTempPath, "/tmp/");
    }
}

TEST_F(Startup, CreatesTheConfigurationFolderButNotTheDataFolder) {
    ASSERT_FALSE(QDir(pavilo::test::configHome() + "/Corvane PC Services").exists());
    TDataModule_ApplicationStartup module;
    EXPECT_TRUE(QDir(ProgramConfigurationPath).exists());
    EXPECT_FALSE(QDir(ProgramDataPath).exists());
    const QStringList expected{
        "BEG    TDataModule_ApplicationStartup.DataModuleCreate",
        "BEG    VERSIONINFORMATION.FileVersionInformation",
        "END    VERSIONINFORMATION.FileVersionInformation",
        "BEG    TDataModule_ApplicationStartup.GetSpecialFolderPath",
        "END    TDataModule_ApplicationStartup.GetSpecialFolderPath",
        "BEG    TDataModule_ApplicationStartup.GetSpecialFolderPath",
        "END    TDataModule_ApplicationStartup.GetSpecialFolderPath",
        "Configuration Path does not exist",
        ProgramConfigurationPath,
        ProgramConfigurationPath + " path built successfully",
        "END    TDataModule_ApplicationStartup.DataModuleCreate",
    };
    EXPECT_EQ(lines(), expected);

    // The second time the folder exists and nothing is said about it.
    debug->zrvDebugBox1->Clear();
    TDataModule_ApplicationStartup again;
    EXPECT_FALSE(lines().contains("Configuration Path does not exist"));
}

TEST_F(Startup, ReportsAConfigurationFolderThatCannotBeMade) {
    // A file where a parent folder should be.
    pavilo::test::writeFile("config/Corvane PC Services", "not a folder");
    TDataModule_ApplicationStartup module;
    EXPECT_TRUE(lines().contains(ProgramConfigurationPath + " path force build failed"));
}

TEST_F(Startup, LocaleGivesDateOrderDecimalCharacterMeasureAndMasks) {
    struct Case {
        QLocale locale;
        QString shortDate;
        QString decimal;
        QString measure;
    };
    const std::vector<Case> cases{
        {QLocale(QLocale::English, QLocale::UnitedStates), "mm/dd/yyyy", ".", "US"},
        {QLocale(QLocale::German, QLocale::Germany), "dd/mm/yyyy", ",", "Metric"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "dd/mm/yyyy", ".", "Metric"},
        {QLocale(QLocale::Chinese, QLocale::China), "yyyy/mm/dd", ".", "Metric"},
    };
    for (const Case& c : cases) {
        FormatSettings = TFormatSettings{};
        TDataModule_ApplicationStartup module(nullptr, c.locale);
        const std::string name = c.locale.name().toStdString();
        EXPECT_EQ(FormatSettings.ShortDateFormat, c.shortDate) << name;
        EXPECT_EQ(FormatSettings.DateSeparator, "/") << name;
        EXPECT_EQ(DecimalCharacter, c.decimal) << name;
        EXPECT_EQ(BaseMeasure, c.measure) << name;
        const QString d = c.decimal;
        // The point and its decimals form one optional part: no decimal before the point.
        EXPECT_EQ(MaskDecimal3x2, "#[#][#][;" + d + "[#][#]]") << name;
        EXPECT_EQ(MaskDecimal3x3, "#[#][#][;" + d + "[#][#][#]]") << name;
        EXPECT_EQ(MaskDecimal7x2, "#[#][#][#][#][#][#][;" + d + "[#][#]]") << name;
        EXPECT_EQ(MaskDecimal7x4, "#[#][#][#][#][#][#][;" + d + "[#][#][#][#]]") << name;
        EXPECT_EQ(MaskInteger9, "#[#][#][#][#][#][#][#][#]") << name;
    }
}

TEST(ApplicationGlobal, ConstantsAndStartValues) {
    EXPECT_EQ(ProductTitle, "Pavilo");
    EXPECT_EQ(BackupArchiveBaseName, "Pavilo v1_Backup");
    EXPECT_EQ(BackupComment, "PV v1 full backup");
    EXPECT_EQ(StoreConvertBlackfish, 7u);
    EXPECT_EQ(ScreenCodeConnectionMalfunction, 9927);
    EXPECT_EQ(DataStoreMode, StoreNone);
    EXPECT_EQ(ActiveScreenCode, 0);
    EXPECT_EQ(dbpwItemUnit, 0);
}

TEST(VersionInformation, OnlyTheProgramFileHasAVersionBlock) {
    VersionInformation::FileVersionInformation(QCoreApplication::applicationFilePath());
    EXPECT_EQ(VersionInfo.ProductName, "Pavilo");
    EXPECT_EQ(VersionInfo.FileVersion.count('.'), 3);
    EXPECT_TRUE(VersionInfo.FileVersion.startsWith(VersionInfo.ProductVersion));
    VersionInformation::FileVersionInformation("/no/such/file");
    EXPECT_TRUE(VersionInfo.ProductVersion.isEmpty());
    EXPECT_TRUE(VersionInfo.CompanyName.isEmpty());
}
