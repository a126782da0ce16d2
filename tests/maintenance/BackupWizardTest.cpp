// The backup and restore wizard through the main window's actions: its pages, options and
// folder list, the questions it asks before a run and the result page.
#include "BackupWizardFixture.h"
#include "common/FrameClassRegistry.h"
#include "maintenance/BackupAndRestorePages.h"
#include "maintenance/BackupFolders.h"
#include "maintenance/DataModuleBackupAndRestore.h"
#include "maintenance/FormBackupAndRestore.h"
#include "program/ProductConstants.h"
#include "program/ScreenCodes.h"
#include "shell/MainForm.h"
#include "support/TestSandbox.h"
#include "trace/DataModuleDebug.h"
#include "trace/ZrvDebugBox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTest>

using namespace pavilo::test;
using pavilo::dialogs::Kind;

namespace {

// Compared exactly, including its spacing.
const QString NoArchiveText =
    QStringLiteral("Backup file not found on the choosen drive...  Select a different drive or "
                   "insert media with a valid backup file in it.");

// Files only, hidden ones included and sorted by name, so two listings compare with equality.
QStringList filesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// Every page test runs on the briefcase files.
class BackupWizardPages : public BackupWizardTest {
protected:
    void SetUp() override {
        BackupWizardTest::SetUp();
        startOn(StoreKind::Briefcase);
    }
};

// A page that goes while one of its controls holds the focus runs none of its own handlers
// as the focus leaves it: the page is no longer there to trace its exit.
TEST_F(BackupWizardPages, APageGoingWithTheFocusRunsNoHandlerOfItsOwn) {
    QWidget window;
    // The page is built on its own inside a plain window, without the wizard around it.
    auto* page = new TFrame_BackupAndRestore_0_Page(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    page->DriveComboBox->setFocus();
    // Focus arrives through the window system, so the test waits for it for up to 5000 ms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->DriveComboBox->hasFocus(); }, 5000));
    const QStringList before = traceLines();

    // The page is deleted while its list still holds the focus.
    delete page;

    EXPECT_EQ(traceLines(), before);
}

TEST_F(BackupWizardPages, EachActionOpensTheWizardForItsOperationOnTheOptionsPage) {
    struct Case {
        QAction* action;
        QString caption;
        QString driveCaption;
        bool backupControls;
    };
    const QList<Case> cases{
        {mainWindow().Action_FormBackup, "Backup", "Drive where backup file will be located", true},
        {mainWindow().Action_FormRestore, "Restore", "Drive where backup file is located", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        // A trace line written before the wizard opens.
        DataModule_Debug->zrvDebugBox1->Write(QStringLiteral("an earlier line"));
        QStringList earlier;
        const bool shown = runWizard(c.action, [&](TForm_BackupAndRestore& wizard) {
            // The trace the wizard sees no longer holds the earlier line, so opening the wizard
            // starts a fresh trace.
            earlier = traceLines().filter(QStringLiteral("an earlier line"));
            EXPECT_TRUE(wizard.isModal());
            EXPECT_EQ(wizard.windowTitle(), c.caption);
            EXPECT_EQ(wizard.size(), QSize(492, 342));
            EXPECT_EQ(wizard.PageIndex(), 0);
            // The current frame's name carries a suffix. FrameList shows the class-level names
            // instead.
            EXPECT_EQ(wizard.CurrentFrameName(), "Frame_BackupAndRestore_0_Page1");
            EXPECT_EQ(wizard.FrameList(), QStringList{"Frame_BackupAndRestore_0_Page"});
            EXPECT_FALSE(wizard.BitBtn_Back->isEnabled());
            EXPECT_TRUE(wizard.BitBtn_Next->isDefault());
            EXPECT_EQ(wizard.BitBtn_Next->text(), "&Next >");
            // The page stands right of the picture, as high as the picture.
            EXPECT_EQ(wizard.CurrentFrame()->geometry(), QRect(160, 23, 312, 257));
            TFrame_BackupAndRestore_0_Page* page = optionsPage(wizard);
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->Label_SelectedDrive->text(), c.driveCaption);
            EXPECT_EQ(page->Label_AvailableDrives->text(), "Available Drives");
            EXPECT_EQ(page->CheckBox_GenerateLogFile->text(), "Produce log file of activity");
            EXPECT_TRUE(page->CheckBox_GenerateLogFile->isVisible());
            EXPECT_EQ(page->Label_Footing->text(), "Click <b>Next</b> to start the process.");
            // These controls show only for a backup.
            for (QWidget* control : std::initializer_list<QWidget*>{
                     page->Label_CompressionLevel, page->TrackBar_CompressLevel, page->Label_CLNone,
                     page->Label_CLMedium, page->Label_CLMaximum, page->CheckBox_Email})
                EXPECT_EQ(control->isVisible(), c.backupControls)
                    << control->objectName().toStdString();
            // The compression level starts at 0.
            EXPECT_EQ(page->TrackBar_CompressLevel->value(), 0);
            QTest::mouseClick(wizard.BitBtn_Cancel, Qt::LeftButton);
            EXPECT_FALSE(wizard.isVisible());
            EXPECT_FALSE(DataModule_BackupAndRestore->ProcessStarted());
        });
        EXPECT_TRUE(shown);
        EXPECT_TRUE(earlier.isEmpty());
        // Once the wizard has closed, the form and module globals are null again and no screen
        // code stays active.
        EXPECT_EQ(Form_BackupAndRestore, nullptr);
        EXPECT_EQ(DataModule_BackupAndRestore, nullptr);
        EXPECT_EQ(ActiveScreenCode, 0);
    }
}

TEST_F(BackupWizardPages, TheMailBoxAndTheLevelCaptionsSetTheCompression) {
    runBackup([&](TForm_BackupAndRestore& wizard) {
        TFrame_BackupAndRestore_0_Page* page = optionsPage(wizard);
        QSlider* level = page->TrackBar_CompressLevel;
        EXPECT_EQ(page->Label_CLNone->text(), "None (default)");
        EXPECT_EQ(page->Label_CLMedium->text(), "Medium");
        EXPECT_EQ(page->Label_CLMaximum->text(), "Maximum");
        EXPECT_EQ(page->CheckBox_Email->text(), "E-mail backup file");
        EXPECT_EQ(page->Label_CompressionLevel->text(), "Compression Level");
        EXPECT_TRUE(page->Label_CLNone->font().italic());
        // The level captions stand 1 pixel right of the track bar.
        EXPECT_EQ(page->Label_CLMedium->x(), page->TrackBar_CompressLevel->geometry().right() + 2);
        // Ticking the mail box moves the level straight to 2.
        QTest::mouseClick(page->CheckBox_Email, Qt::LeftButton);
        EXPECT_EQ(level->value(), 2);
        // The user may lower it again; clearing the box changes nothing.
        QTest::mouseClick(page->Label_CLMedium, Qt::LeftButton);
        EXPECT_EQ(level->value(), 1);
        QTest::mouseClick(page->CheckBox_Email, Qt::LeftButton);
        EXPECT_EQ(level->value(), 1);
        QTest::mouseClick(page->Label_CLNone, Qt::LeftButton);
        EXPECT_EQ(level->value(), 0);
        QTest::mouseClick(page->Label_CLMaximum, Qt::LeftButton);
        EXPECT_EQ(level->value(), 2);
    });
}

TEST_F(BackupWizardPages, TheFolderListOffersTheHomeFolderAndAFolderDialog) {
    runBackup([&](TForm_BackupAndRestore& wizard) {
        TFrame_BackupAndRestore_0_Page* page = optionsPage(wizard);
        QComboBox* list = page->DriveComboBox;
        // No medium is mounted here: the home folder is chosen.
        const QString home = QDir::homePath() + QLatin1Char('/');
        EXPECT_EQ(list->currentText(), home);
        EXPECT_EQ(page->StaticText_Drive->text(), home);
        EXPECT_TRUE(page->StaticText_Drive->font().bold());
        EXPECT_EQ(list->itemText(list->count() - 1),
                  TFrame_BackupAndRestore_0_Page::OtherFolderEntry);

        // A chosen folder keeps its case and gets its "/".
        const QString chosen = newFolder(QStringLiteral("Stick Of The Show"));
        // The "/" is cut off so the test sees the wizard add it back.
        chooseFolder(wizard, chosen.chopped(1));
        ASSERT_EQ(answers.folderRequests().size(), 1u);
        // The dialog opens at the folder chosen before, here the home folder.
        EXPECT_EQ(answers.folderRequests().front().directory, home);
        EXPECT_EQ(page->StaticText_Drive->text(), chosen);
        EXPECT_EQ(list->currentText(), chosen);
        // After the choice the list holds three entries.
        EXPECT_EQ(list->count(), 3);

        // A cancelled dialog leaves the choice as it was.
        chooseFolder(wizard, QString());
        EXPECT_EQ(page->StaticText_Drive->text(), chosen);
        EXPECT_EQ(list->currentText(), chosen);
        EXPECT_EQ(list->count(), 3);
    });
}

TEST(BackupFolders, OnlyMountedFoldersBelowTheMediaRootsAreMedia) {
    const QString root = sandboxPath() + QStringLiteral("/media-roots");
    QDir(root).removeRecursively();
    // Two folders are listed as mounted below. "Empty" is not mounted, and ".hidden" is mounted
    // but hidden.
    for (const char* folder :
         {"media/me/USB STICK", "media/me/Empty", "run/media/me/Card", "run/media/me/.hidden"})
        QDir().mkpath(root + QLatin1Char('/') + QLatin1String(folder));
    // A root that does not exist is skipped. "/" is mounted but lies below no root.
    const QStringList media = BackupFolders::RemovableMedia(
        {root + "/media/me", root + "/run/media/me", root + "/missing"},
        {"/", root + "/media/me/USB STICK", root + "/run/media/me/Card/",
         root + "/run/media/me/.hidden"});
    // Only the visible mounted folders come back, each ending in "/", whether or not its mount
    // entry had one.
    EXPECT_EQ(media, (QStringList{root + "/media/me/USB STICK/", root + "/run/media/me/Card/"}));
    // Repeated trailing slashes shrink to one, and "/" stays as it is.
    EXPECT_EQ(BackupFolders::WithTrailingSlash(QStringLiteral("/a/B//")), "/a/B/");
    EXPECT_EQ(BackupFolders::WithTrailingSlash(QStringLiteral("/")), "/");
}

TEST_F(BackupWizardPages, TheFirstMediumIsChosenElseTheHomeFolder) {
    runBackup([&](TForm_BackupAndRestore& wizard) {
        TFrame_BackupAndRestore_0_Page* page = optionsPage(wizard);
        // Two media and the home folder. With the other-folder entry that makes four entries, and
        // the first medium is chosen.
        page->FillDriveList({"/media/me/STICK/", "/media/me/Card/"}, "/home/me/");
        EXPECT_EQ(page->StaticText_Drive->text(), "/media/me/STICK/");
        EXPECT_EQ(page->DriveComboBox->count(), 4);
        // Index 2 is the home folder, which follows the two media.
        page->DriveComboBox->setCurrentIndex(2);
        EXPECT_EQ(page->StaticText_Drive->text(), "/home/me/");
        // With no media the home folder is chosen.
        page->FillDriveList({}, "/home/me/");
        EXPECT_EQ(page->StaticText_Drive->text(), "/home/me/");
    });
}

TEST_F(BackupWizardPages, ARestoreFromAFolderWithoutTheArchiveStaysOnTheOptionsPage) {
    const QString folder = newFolder(QStringLiteral("Without"));
    // The name is looked for exactly: another case is another file.
    QFile other(folder + BackupArchiveBaseName.toUpper());
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    runRestore([&](TForm_BackupAndRestore& wizard) {
        chooseFolderAndRun(wizard, folder);
        EXPECT_EQ(wizard.PageIndex(), 0);
        EXPECT_EQ(wizard.CurrentFrameName(), "Frame_BackupAndRestore_0_Page1");
        EXPECT_FALSE(DataModule_BackupAndRestore->ProcessStarted());
        ASSERT_EQ(answers.messages().size(), 1u);
        EXPECT_EQ(answers.messages().back().text, NoArchiveText);
        EXPECT_EQ(answers.messages().back().kind, Kind::Error);
        EXPECT_EQ(answers.messages().back().buttons, QList{pavilo::dialogs::Button::Ok});
        // The trace names the exact path that was looked for.
        EXPECT_TRUE(traceLines().contains(" Looking for >" + folder + BackupArchiveBaseName +
                                          "< but not found"));
    });
}

TEST_F(BackupWizardPages, TheDataFolderAndFoldersInsideItAreRefusedAsTheArchiveFolder) {
    const QString inside = dataFolder() + QStringLiteral("inner/");
    QDir().mkpath(inside);
    const QStringList before = filesOf(dataFolder());
    // Both actions with both folders make four runs. answers is cleared before each so every run
    // shows exactly one message.
    for (QAction* action : {mainWindow().Action_FormBackup, mainWindow().Action_FormRestore}) {
        for (const QString& folder : {dataFolder(), inside}) {
            SCOPED_TRACE((action->objectName() + " " + folder).toStdString());
            answers.clear();
            runWizard(action, [&](TForm_BackupAndRestore& wizard) {
                chooseFolderAndRun(wizard, folder);
                EXPECT_EQ(wizard.PageIndex(), 0);
                EXPECT_FALSE(DataModule_BackupAndRestore->ProcessStarted());
                ASSERT_EQ(answers.messages().size(), 1u);
                EXPECT_EQ(answers.messages().back().kind, Kind::Error);
                EXPECT_EQ(answers.messages().back().text,
                          TDataModule_BackupAndRestore::DestinationRefusal(folder));
            });
        }
    }
    // The refusals wrote nothing into the data folder or the folder inside it.
    EXPECT_EQ(filesOf(dataFolder()), before);
    EXPECT_TRUE(filesOf(inside).isEmpty());
}

TEST_F(BackupWizardPages, AFailedRunShowsTheEnginesTextOnANewLineOfTheResultPage) {
    const QString folder = newFolder(QStringLiteral("Damaged"));
    QFile damaged(folder + BackupArchiveBaseName);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // Bytes that are not an archive, so the restore fails while reading it.
    damaged.write("this is no archive");
    damaged.close();
    QString heading;
    int returnCode = 0;
    // Started opposite to the expected values, so the checks prove the callback set them.
    bool nextEnabled = false;
    bool cancelEnabled = true;
    QString nextCaption;
    runRestore([&](TForm_BackupAndRestore& wizard) {
        chooseFolderAndRun(wizard, folder);
        EXPECT_EQ(wizard.PageIndex(), 2);
        ASSERT_NE(resultPage(wizard), nullptr);
        heading = resultPage(wizard)->Label_Heading->text();
        returnCode = DataModule_BackupAndRestore->ReturnCode();
        nextEnabled = wizard.BitBtn_Next->isEnabled();
        nextCaption = wizard.BitBtn_Next->text();
        cancelEnabled = wizard.BitBtn_Cancel->isEnabled();
        // All three pages have now been built.
        EXPECT_EQ(wizard.FrameList(),
                  (QStringList{"Frame_BackupAndRestore_0_Page", "Frame_BackupAndRestore_1_Page",
                               "Frame_BackupAndRestore_2_Page"}));
        QTest::mouseClick(wizard.BitBtn_Next, Qt::LeftButton);
        EXPECT_FALSE(wizard.isVisible());
    });
    EXPECT_NE(returnCode, 0);
    // The code's text, then on a line of its own what was wrong with which archive.
    const QString codeLine = "Process completed in error state.\n\r" +
                             TDataModule_BackupAndRestore::ReturnCodeMessage(returnCode) + '\n';
    EXPECT_TRUE(heading.startsWith(codeLine)) << heading.toStdString();
    // Whatever follows the code's line must name the archive.
    EXPECT_TRUE(heading.mid(codeLine.size()).contains(BackupArchiveBaseName))
        << heading.toStdString();
    EXPECT_TRUE(nextEnabled);
    EXPECT_EQ(nextCaption, "Finished");
    // Cancel is off on the result page, leaving Finished as the only way out.
    EXPECT_FALSE(cancelEnabled);
    // Closing with Finished also clears the form global.
    EXPECT_EQ(Form_BackupAndRestore, nullptr);
}

TEST(BackupWizardRegistry, TheThreePagesAreRegisteredByName) {
    // Registering is enough for the three pages to be found by class name, without a running
    // program.
    RegisterBackupAndRestorePages();
    for (const char* name : {"TFrame_BackupAndRestore_0_Page", "TFrame_BackupAndRestore_1_Page",
                             "TFrame_BackupAndRestore_2_Page"})
        EXPECT_TRUE(FrameClassRegistry::IsRegistered(QString::fromLatin1(name))) << name;
}
