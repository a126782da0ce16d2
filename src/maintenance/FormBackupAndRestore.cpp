// The backup and restore wizard: pages, the run, the backup date and the mail step.
#include "maintenance/FormBackupAndRestore.h"

#include "maintenance/AppStartActivity.h"
#include "maintenance/BackupAndRestorePages.h"
#include "maintenance/BackupMail.h"
#include "maintenance/DataModuleBackupAndRestore.h"
#include "platform/dialogs/MessageDialogs.h"
#include "program/ApplicationObject.h"
#include "program/ProductConstants.h"
#include "program/ScreenCodes.h"
#include "trace/DataModuleDebug.h"
#include "trace/TraceScope.h"
#include "trace/ZrvDebugBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

// Starts empty; nothing in this file assigns it.
TForm_BackupAndRestore* Form_BackupAndRestore = nullptr;

namespace {

// Prefix for trace scope names, so FormCreate traces as "TForm_BackupAndRestore.FormCreate".
const QString ClassLabel = QStringLiteral("TForm_BackupAndRestore.");
// Base names of the three pages. ShowFrame and CanAdvance look a page up under its base name +
// "1", for example "Frame_BackupAndRestore_0_Page1".
const QString OptionsPage = QStringLiteral("Frame_BackupAndRestore_0_Page");
const QString ProgressPage = QStringLiteral("Frame_BackupAndRestore_1_Page");
const QString ResultPage = QStringLiteral("Frame_BackupAndRestore_2_Page");

// Spells a flag as "True" or "False" for the trace lines written in HideFrame.
QString trueFalse(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

TForm_BackupAndRestore::TForm_BackupAndRestore(QWidget* parent)
    : TWizardDialog(parent, QStringLiteral("Form_BackupAndRestore"),
                    QStringLiteral("Set from code")) {
    // The four buttons are wired before FormCreate, which makes the engine module the run will
    // need.
    connect(BitBtn_Next, &QPushButton::clicked, this, &TForm_BackupAndRestore::BitBtn_NextClick);
    connect(BitBtn_Back, &QPushButton::clicked, this, &TForm_BackupAndRestore::BitBtn_BackClick);
    connect(BitBtn_Cancel, &QPushButton::clicked, this,
            &TForm_BackupAndRestore::BitBtn_CancelClick);
    connect(BitBtn_Help, &QPushButton::clicked, this, &TForm_BackupAndRestore::BitBtn_HelpClick);
    FormCreate();
}

// The engine module is deleted here, so it lives exactly as long as the wizard.
TForm_BackupAndRestore::~TForm_BackupAndRestore() {
    FormDestroy();
}

// Must be called before the first page is shown: ShowFrame passes opType_ to the options and
// progress pages, and FormActivate uses it for the title.
void TForm_BackupAndRestore::SetOperation(int opType) {
    const Trace::Scope trace(ClassLabel + QStringLiteral("SetOperation"));
    opType_ = opType;
}

// ---- creation, activation, closing ----------------------------------------------------------

void TForm_BackupAndRestore::FormCreate() {
    const Trace::Scope trace(ClassLabel + QStringLiteral("FormCreate"));
    pageIndex_ = 0;
    currentFrameName_.clear();
    frameList_.clear();
    currentFrame_ = nullptr;
    // Parented to the application object, yet FormDestroy deletes it and clears the global;
    // deleting a QObject takes it out of its parent's child list.
    DataModule_BackupAndRestore = new TDataModule_BackupAndRestore(QCoreApplication::instance());
}

void TForm_BackupAndRestore::FormActivate() {
    const Trace::Scope trace(ClassLabel + QStringLiteral("FormActivate"));
    // Only opType_ 1 counts as a restore; any other value is titled as a backup.
    setWindowTitle(opType_ == 1 ? QStringLiteral("Restore") : QStringLiteral("Backup"));
    FrameController();
}

void TForm_BackupAndRestore::FormDestroy() {
    const Trace::Scope trace(ClassLabel + QStringLiteral("FormDestroy"));
    Trace::Write(QStringLiteral(" *** 1 *** "));
    // The engine goes first, and the global is emptied so a late BitBtn_CancelClick sees no engine
    // and only closes.
    delete DataModule_BackupAndRestore;
    DataModule_BackupAndRestore = nullptr;
    Trace::Write(QStringLiteral(" *** 2 *** "));
    frameList_.clear();
    ActiveScreenCode = 0;
    Trace::Write(QStringLiteral(" *** 3 *** "));
    // The trace log is written only when the debug module exists.
    if (DataModule_Debug)
        DataModule_Debug->SaveTraceLog(QStringLiteral("QELMDeBugFile.txt"));
    Trace::Write(QStringLiteral(" *** 4 *** "));
}

void TForm_BackupAndRestore::closeEvent(QCloseEvent* event) {
    // Closing the window while the run goes on asks the run to stop, as Cancel does; the
    // wizard then shows the result.
    if (runInProgress_) {
        // The event is refused because BeginProcess is still on the stack below it; Cancel asks
        // the engine to stop, and the run then ends on the result page.
        event->ignore();
        BitBtn_CancelClick();
        return;
    }
    const Trace::Scope trace(ClassLabel + QStringLiteral("FormClose"));
    QDialog::closeEvent(event);
}

// Escape and other rejections go through Cancel; once Cancel has closed the dialog, closed_ makes
// further calls do nothing.
void TForm_BackupAndRestore::reject() {
    if (!closed_)
        BitBtn_CancelClick();
}

// ---- pages ----------------------------------------------------------------------------------

void TForm_BackupAndRestore::FrameController() {
    const Trace::Scope trace(ClassLabel + QStringLiteral("FrameController"));
    // The current page is hidden first, so leaving page 0 copies its options into the wizard
    // before page 1 appears. An index of 3 or more shows nothing.
    HideFrame(currentFrameName_);
    switch (pageIndex_) {
    case 0:
        ShowFrame(OptionsPage);
        break;
    case 1:
        ShowFrame(ProgressPage);
        break;
    case 2:
        ShowFrame(ResultPage);
        break;
    default:
        break;
    }
    // Lets the new page paint before BitBtn_NextClick starts a long run on this same thread.
    QCoreApplication::processEvents();
}

void TForm_BackupAndRestore::HideFrame(const QString& componentName) {
    const Trace::Scope trace(ClassLabel + QStringLiteral("HideFrame"));
    if (componentName.isEmpty())
        return;
    auto* frame = findChild<QWidget*>(componentName, Qt::FindDirectChildrenOnly);
    if (!frame)
        return;
    // This is the only place where page 0's choices reach driveStr_, generateLog_, sendMail_ and
    // compressionLevel_, so BeginProcess uses the values held when Next left page 0.
    if (auto* options = qobject_cast<TFrame_BackupAndRestore_0_Page*>(frame)) {
        driveStr_ = options->StaticText_Drive->text();
        generateLog_ = options->CheckBox_GenerateLogFile->isChecked();
        sendMail_ = options->CheckBox_Email->isChecked();
        compressionLevel_ = options->TrackBar_CompressLevel->value();
        Trace::Write(QStringLiteral("SelectedDriveStr = ") + driveStr_);
        Trace::Write(QStringLiteral("GenerateLogFile= ") + trueFalse(generateLog_));
        Trace::Write(QStringLiteral("SendEmail= ") + trueFalse(sendMail_));
        Trace::Write(QStringLiteral("CompressLevel= ") + QString::number(compressionLevel_));
    }
    HidePage(componentName);
}

void TForm_BackupAndRestore::ShowFrame(const QString& pageName) {
    const Trace::Scope trace(ClassLabel + QStringLiteral("ShowFrame"));
    // A page already made is reused, so going Back shows the same options page. Otherwise
    // CreatePage makes one, with frameList_ passed along.
    auto* frame = findChild<TFrame_BackupAndRestore_Page*>(pageName + QStringLiteral("1"),
                                                           Qt::FindDirectChildrenOnly);
    if (!frame) {
        frame = CreatePage<TFrame_BackupAndRestore_Page>(pageName, frameList_);
    }
    if (auto* options = qobject_cast<TFrame_BackupAndRestore_0_Page*>(frame)) {
        options->Label_SelectedDrive->setText(
            opType_ == 1 ? QStringLiteral("Drive where backup file is located")
                         : QStringLiteral("Drive where backup file will be located"));
        options->SetOperation(opType_);
    } else if (auto* progress = qobject_cast<TFrame_BackupAndRestore_1_Page*>(frame)) {
        // The progress page is prepared before the run starts, because BeginProcess hands
        // currentFrame_ to the engine as its progress page.
        progress->PrepareRun(opType_, ProductTitle);
    } else if (auto* result = qobject_cast<TFrame_BackupAndRestore_2_Page*>(frame)) {
        // Once the result shows, Next reads "Finished" and the next click moves to index 3, which
        // closes the wizard. Cancel is disabled because the run is over.
        BitBtn_Next->setText(QStringLiteral("Finished"));
        BitBtn_Cancel->setEnabled(false);
        result->ShowResult(resultText_);
    }
    // BeginProcess passes this frame to the engine, so page 1 must be shown before the run begins.
    currentFrameName_ = frame->objectName();
    currentFrame_ = frame;
    frame->setVisible(true);
    frame->raise();
}

// ---- buttons --------------------------------------------------------------------------------

bool TForm_BackupAndRestore::CanAdvance() {
    // Only the options page has checks; the other pages always advance.
    if (pageIndex_ != 0)
        return true;
    const Trace::Scope trace(ClassLabel + QStringLiteral("CanAdvance"));
    auto* options = findChild<TFrame_BackupAndRestore_0_Page*>(OptionsPage + QStringLiteral("1"),
                                                               Qt::FindDirectChildrenOnly);
    // With no options page the folder is empty and is checked like any other.
    const QString folder = options ? options->StaticText_Drive->text() : QString();
    // An archive inside the data folder would be part of what it backs up, and a restore
    // replaces that folder.
    if (TDataModule_BackupAndRestore::DestinationInsideDataFolder(folder)) {
        pavilo::dialogs::show({pavilo::dialogs::Kind::Error, QString(),
                               TDataModule_BackupAndRestore::DestinationRefusal(folder)});
        return false;
    }
    // A backup needs no more. A restore also needs the archive to exist in the chosen folder.
    if (opType_ != 1)
        return true;
    // Paths keep their case: the name is looked for exactly as it is written.
    const QString archive = folder + BackupArchiveBaseName;
    if (QFileInfo(archive).isFile())
        return true;
    Trace::Write(QStringLiteral(" Looking for >") + archive + QStringLiteral("< but not found"));
    pavilo::dialogs::show({pavilo::dialogs::Kind::Error, QString(),
                           QStringLiteral("Backup file not found on the choosen drive...  Select "
                                          "a different drive or insert media with a valid backup "
                                          "file in it.")});
    return false;
}

void TForm_BackupAndRestore::BitBtn_NextClick() {
    const Trace::Scope trace(ClassLabel + QStringLiteral("BitBtn_NextClick"));
    Trace::Write(QStringLiteral("ProcessPage  = ") + QString::number(pageIndex_));
    if (CanAdvance()) {
        // For example, 0 → 1 disables Next and starts the run. When the run returns, BeginProcess
        // calls this again: 1 → 2 shows the result with Next enabled, and 2 → 3 closes through
        // Cancel.
        ++pageIndex_;
        BitBtn_Next->setEnabled(pageIndex_ != 1);
        FrameController();
        if (pageIndex_ == 1)
            BeginProcess();
        else if (pageIndex_ == 3)
            BitBtn_CancelClick();
    }
    QCoreApplication::processEvents();
}

void TForm_BackupAndRestore::BitBtn_BackClick() {
    const Trace::Scope trace(ClassLabel + QStringLiteral("BitBtn_BackClick"));
    // Back is enabled only above page 0, and each step re-shows the page below.
    if (pageIndex_ > 0) {
        --pageIndex_;
        BitBtn_Back->setEnabled(pageIndex_ > 0);
        FrameController();
    }
}

void TForm_BackupAndRestore::BitBtn_CancelClick() {
    const Trace::Scope trace(ClassLabel + QStringLiteral("BitBtn_CancelClick"));
    TDataModule_BackupAndRestore* engine = DataModule_BackupAndRestore;
    // With no engine, a finished run or none started, Cancel closes. During a run it only requests
    // the stop: the run ends with code 12, and its text goes to the result page like any other
    // failure.
    if (!engine || engine->ProcessDone() || !engine->ProcessStarted()) {
        // A run that has not returned yet keeps the window: it is still on the stack.
        if (runInProgress_)
            return;
        closed_ = true;
        QDialog::reject();
    } else {
        engine->TerminateProcess();
    }
}

void TForm_BackupAndRestore::BitBtn_HelpClick() {
    // No help is shown; only the trace scope is written.
    const Trace::Scope trace(ClassLabel + QStringLiteral("BitBtn_HelpClick"));
}

// ---- the run --------------------------------------------------------------------------------

void TForm_BackupAndRestore::BeginProcess() {
    const Trace::Scope trace(ClassLabel + QStringLiteral("BeginProcess"));
    TDataModule_BackupAndRestore& engine = *DataModule_BackupAndRestore;
    Trace::Write(QStringLiteral(" *** AAAA *** "));
    // Set before the connection is closed, so Close and Cancel cannot destroy the dialog while the
    // run's frames are on the stack.
    runInProgress_ = true;
    try {
        engine.IB_disconnect();
        Trace::Write(QStringLiteral(" *** BBBB *** "));
        QString result;
        // IB_connect runs whether the run returns or throws. The inner catch reconnects, then
        // passes the exception on to the outer handler.
        try {
            engine.BeginDatabaseProcess(opType_, driveStr_, result, currentFrame_,
                                        compressionLevel_, generateLog_);
            // An empty result means success. Any other text is the engine's failure message, shown
            // on page 2.
            resultText_ = result;
        } catch (...) {
            engine.IB_connect();
            throw;
        }
        engine.IB_connect();
        Trace::Write(QStringLiteral(" *** CCCC *** "));
        runInProgress_ = false;
        // The last-backup date is recorded, and the mail is offered, only after a successful
        // backup.
        if (opType_ == 0 && resultText_.isEmpty()) {
            AppStartActivity::UpdateLastDate();
            if (sendMail_)
                MailBackupFile();
        }
        // After a successful restore, the date of the restored archive is handed on, even when it
        // is invalid because the archive's comment did not give it.
        if (opType_ == 1 && resultText_.isEmpty())
            AppStartActivity::RaiseLastDate(engine.RestoredArchiveDate());
    } catch (const std::exception& error) {
        // The wizard stays on the progress page; Cancel closes it.
        runInProgress_ = false;
        // The engine raises a database service error only after the run has finished, so
        // ProcessDone is true and Cancel takes the closing branch.
        TApplicationObject::HandleError(this, error);
        return;
    }
    Trace::Write(QStringLiteral(" *** DDDD *** "));
    // Advances from the progress page to the result page.
    BitBtn_NextClick();
}

void TForm_BackupAndRestore::MailBackupFile() {
    const Trace::Scope trace(ClassLabel + QStringLiteral("MailBackupFile"));
    // The composer shows the prepared mail; the user checks and sends it.
    MailBackupArchive(DataModule_BackupAndRestore->GetBackupFileName());
}
