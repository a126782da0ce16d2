// The update wizard: pages, requests, version comparison, installer check and the run-once
// entry.
#include "shell/update/FormCheckForUpdate.h"

#include "common/WizardWindow.h"
#include "platform/cipher/SignatureCheck.h"
#include "platform/dialogs/MessageDialogs.h"
#include "platform/http/HttpGetFile.h"
#include "program/ProductConstants.h"
#include "program/ProgramFolders.h"
#include "program/ScreenCodes.h"
#include "program/VersionInformation.h"
#include "shell/update/AutostartEntry.h"
#include "shell/update/CheckForUpdatePages.h"
#include "shell/update/UpdateSettings.h"
#include "shell/update/UpdateVersion.h"
#include "trace/TraceCalls.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

TForm_CheckForUpdate* Form_CheckForUpdate = nullptr;

namespace {

const QString ClassLabel = QStringLiteral("TForm_CheckForUpdate.");
// Prefix of both fetched file names: PVCheckVersion.txt and PVUpdate.exe.
const QString ProductInitials = QStringLiteral("PV");
// Also names the autostart entry, so its file is "<product title> Update.desktop".
const QString RunOnceName = ProductTitle + QStringLiteral(" Update");

} // namespace

TForm_CheckForUpdate::TForm_CheckForUpdate(QWidget* parent)
    : TWizardDialog(parent, QStringLiteral("Form_CheckForUpdate"),
                    QStringLiteral("Check For Update")) {
    // Controls and connections exist before FormCreate sets the starting state.
    CreateControls();
    FormCreate();
}

TForm_CheckForUpdate::~TForm_CheckForUpdate() {
    FormDestroy();
}

void TForm_CheckForUpdate::CreateControls() {
    // One downloader, parented to the wizard, fetches the version file, the installer and the
    // signature in turn.
    HTTPGetFile = new pavilo::http::HttpGetFile(this);
    HTTPGetFile->setObjectName(QStringLiteral("HTTPGetFile"));

    connect(BitBtn_Next, &QPushButton::clicked, this, &TForm_CheckForUpdate::BitBtn_NextClick);
    connect(BitBtn_Back, &QPushButton::clicked, this, &TForm_CheckForUpdate::BitBtn_BackClick);
    connect(BitBtn_Cancel, &QPushButton::clicked, this, &TForm_CheckForUpdate::BitBtn_CancelClick);
    connect(BitBtn_Help, &QPushButton::clicked, this, &TForm_CheckForUpdate::BitBtn_HelpClick);
    connect(HTTPGetFile, &pavilo::http::HttpGetFile::progress, this,
            &TForm_CheckForUpdate::HTTPGetFileProgress);
    connect(HTTPGetFile, &pavilo::http::HttpGetFile::doneFile, this,
            &TForm_CheckForUpdate::HTTPGetFileDoneFile);
    connect(HTTPGetFile, &pavilo::http::HttpGetFile::error, this,
            &TForm_CheckForUpdate::HTTPGetFileError);
}

// ---- creation, activation, destruction ------------------------------------------------------

void TForm_CheckForUpdate::FormCreate() {
    Trace::Enter(ClassLabel + QStringLiteral("FormCreate"));
    // Run on the program's own file; DetermineNeedToUpdate later compares against
    // VersionInfo.FileVersion.
    VersionInformation::FileVersionInformation(QCoreApplication::applicationFilePath());
    pageIndex_ = 0;
    updateFinished_ = 0;
    currentFrameName_.clear();
    frameList_.clear();
    currentFrame_ = nullptr;
    QString base = UpdateSettings::BaseAddress();
    // The slash lets the file name join cleanly: base srv/upd gives srv/upd/PVCheckVersion.txt.
    if (!base.isEmpty() && !base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    versionFileName_ = ProductInitials + QStringLiteral("CheckVersion.txt");
    // Empty when no base is set, and SearchForUpdates then reports the problem instead of sending
    // a request.
    versionFileAddress_ = base.isEmpty() ? QString() : base + versionFileName_;
    // The installer name and address stay empty until DetermineNeedToUpdate finds a newer version.
    installerName_.clear();
    installerAddress_.clear();
    downloadFolder_ = UpdateSettings::DownloadFolder();
    Trace::Leave();
}

void TForm_CheckForUpdate::FormActivate() {
    Trace::Enter(ClassLabel + QStringLiteral("FormActivate"));
    FrameController();
    Trace::Leave();
}

void TForm_CheckForUpdate::FormDestroy() {
    Trace::Enter(ClassLabel + QStringLiteral("FormDestroy"));
    // Nothing of a running request outlives the wizard.
    HTTPGetFile->abort();
    frameList_.clear();
    // Resets the shared screen code to 0 when the wizard goes.
    ActiveScreenCode = 0;
    Trace::Leave();
}

// ---- pages ----------------------------------------------------------------------------------

void TForm_CheckForUpdate::FrameController() {
    Trace::Enter(ClassLabel + QStringLiteral("FrameController"));
    // The old page is hidden first, so only one page shows; on the first call the name is still
    // empty.
    HideFrame(currentFrameName_);
    switch (pageIndex_) {
    case 0:
        ShowFrame(QStringLiteral("Frame_CheckForUpdate_0_Page"));
        break;
    case 1:
        ShowFrame(QStringLiteral("Frame_CheckForUpdate_1_Page"));
        break;
    case 2:
        // Page 2 has two forms: Continue when a newer version was found, Finished once
        // updateFinished_ is 1.
        ShowFrame(updateFinished_ == 0 ? QStringLiteral("Frame_CheckForUpdate_2_Continue_Page")
                                       : QStringLiteral("Frame_CheckForUpdate_2_Finished_Page"));
        break;
    case 3:
        ShowFrame(QStringLiteral("Frame_CheckForUpdate_3_Page"));
        break;
    case 4:
        ShowFrame(QStringLiteral("Frame_CheckForUpdate_4_Page"));
        break;
    // Indices past 4 show no page.
    default:
        break;
    }
    Trace::Leave();
}

void TForm_CheckForUpdate::HideFrame(const QString& componentName) {
    Trace::Enter(ClassLabel + QStringLiteral("HideFrame"));
    HidePage(componentName);
    Trace::Leave();
}

void TForm_CheckForUpdate::ShowFrame(const QString& pageName) {
    Trace::Enter(ClassLabel + QStringLiteral("ShowFrame"));
    Trace::Write(QStringLiteral("FrameName = ") + pageName);
    // An existing page is found by its component name, the page name followed by 1. Only when none
    // exists is the page created, so its heading is written once.
    const QString componentName = pageName + QStringLiteral("1");
    auto* frame = findChild<TFrame_CheckForUpdate_Page*>(componentName, Qt::FindDirectChildrenOnly);
    if (!frame) {
        frame = CreatePage<TFrame_CheckForUpdate_Page>(pageName, frameList_);
        frame->WriteHeading(ProductTitle);
    }
    // The name is taken from the frame itself, so HideFrame and the progress handler later find
    // the same object.
    currentFrameName_ = frame->objectName();
    currentFrame_ = frame;
    frame->setVisible(true);
    // Raised above the other pages sharing the wizard's page area.
    frame->raise();
    Trace::Leave();
}

// ---- buttons --------------------------------------------------------------------------------

void TForm_CheckForUpdate::BitBtn_NextClick() {
    Trace::Enter(ClassLabel + QStringLiteral("BitBtn_NextClick"));
    Trace::Write(QStringLiteral("ProcessPage  = ") + QString::number(pageIndex_));
    // Next closes the wizard on the Finished form of page 2 and on page 4, where its caption reads
    // Finished.
    if ((pageIndex_ == 2 && updateFinished_ == 1) || pageIndex_ == 4) {
        BitBtn_CancelClick();
    } else {
        ++pageIndex_;
        // The page is shown before its request starts, so progress and errors already find it as
        // the current frame.
        FrameController();
        // Page 1 begins the version search and page 3 the download; the moves from 1 to 2 and from
        // 3 to 4 come from HTTPGetFileDoneFile.
        if (pageIndex_ == 1)
            SearchForUpdates();
        else if (pageIndex_ == 3)
            RetrieveUpdates();
    }
    Trace::Leave();
}

void TForm_CheckForUpdate::BitBtn_BackClick() {
    Trace::Enter(ClassLabel + QStringLiteral("BitBtn_BackClick"));
    Trace::Leave();
}

void TForm_CheckForUpdate::BitBtn_CancelClick() {
    Trace::Enter(ClassLabel + QStringLiteral("BitBtn_CancelClick"));
    // The running request stops first: no event of it reaches the closed wizard.
    HTTPGetFile->abort();
    // closed_ keeps reject() from running this again and keeps the download handler from moving
    // on.
    closed_ = true;
    // The base reject is called directly, because the override would route back here.
    QDialog::reject();
    Trace::Leave();
}

void TForm_CheckForUpdate::reject() {
    // Escape and the window's close button arrive here and take the same cancel path, only once.
    if (!closed_)
        BitBtn_CancelClick();
}

void TForm_CheckForUpdate::BitBtn_HelpClick() {
    Trace::Enter(ClassLabel + QStringLiteral("BitBtn_HelpClick"));
    Trace::Leave();
}

// ---- requests -------------------------------------------------------------------------------

void TForm_CheckForUpdate::StartRequest(const QString& address, const QString& fileName) {
    // Address and target file are set before start; each call replaces the values of the previous
    // request.
    HTTPGetFile->url = QUrl(address);
    HTTPGetFile->fileName = fileName;
    HTTPGetFile->start();
}

void TForm_CheckForUpdate::SearchForUpdates() {
    Trace::Enter(ClassLabel + QStringLiteral("SearchForUpdates"));
    // Next stays off until the version answer arrives or an error is shown.
    BitBtn_Next->setEnabled(false);
    // Two preconditions are reported on the page instead of sending a request: no base address, or
    // no download folder.
    if (versionFileAddress_.isEmpty()) {
        ShowStepError(QStringLiteral("No update address is set: the setting \"%1\" of section "
                                     "\"%2\" in the settings file is empty.")
                          .arg(UpdateSettings::BaseAddressKey, UpdateSettings::Section));
    } else if (downloadFolder_.isEmpty()) {
        ShowStepError(QStringLiteral("The update cannot be downloaded: no private download "
                                     "folder can be made."));
    } else {
        // Folder and name are joined directly, with no separator added here.
        const QString fileName = downloadFolder_ + versionFileName_;
        Trace::Write(QStringLiteral("URL=") + versionFileAddress_);
        Trace::Write(QStringLiteral("FileName=") + fileName);
        StartRequest(versionFileAddress_, fileName);
    }
    Trace::Leave();
}

void TForm_CheckForUpdate::RetrieveUpdates() {
    Trace::Enter(ClassLabel + QStringLiteral("RetrieveUpdates"));
    BitBtn_Next->setEnabled(false);
    // Cleared so that the first finished file on page 3 is taken as the installer, not the
    // signature.
    fetchingSignature_ = false;
    const QString fileName = downloadFolder_ + installerName_;
    Trace::Write(QStringLiteral("       Remote File URL  =") + installerAddress_);
    Trace::Write(QStringLiteral("       Remote File name =") + fileName);
    StartRequest(installerAddress_, fileName);
    Trace::Leave();
}

void TForm_CheckForUpdate::RetrieveSignature() {
    Trace::Enter(ClassLabel + QStringLiteral("RetrieveSignature"));
    // The installer's detached signature lies beside it under its name + ".sig".
    fetchingSignature_ = true;
    const QString address = installerAddress_ + QStringLiteral(".sig");
    const QString fileName = downloadFolder_ + installerName_ + QStringLiteral(".sig");
    Trace::Write(QStringLiteral("       Remote File URL  =") + address);
    Trace::Write(QStringLiteral("       Remote File name =") + fileName);
    StartRequest(address, fileName);
    Trace::Leave();
}

void TForm_CheckForUpdate::HTTPGetFileProgress(qint64 totalSize, qint64 bytesRead) {
    Trace::Enter(ClassLabel + QStringLiteral("HTTPGetFileProgress"));
    Trace::Write(QStringLiteral("HTTPGetFileProgress TotalSize=") + QString::number(totalSize) +
                 QStringLiteral("   --  ") + QStringLiteral("HTTPGetFileProgress Readed=") +
                 QString::number(bytesRead));
    // Only the search and download pages have a bar; progress on other pages is only traced.
    if (pageIndex_ == 1 || pageIndex_ == 3) {
        Trace::Enter(pageIndex_ == 1 ? QStringLiteral("LookForUpdatesProgress")
                                     : QStringLiteral("DownloadProgress"));
        auto* page = qobject_cast<TFrame_CheckForUpdate_ProgressPage*>(
            findChild<QWidget*>(currentFrameName_, Qt::FindDirectChildrenOnly));
        if (page) {
            QProgressBar* bar = page->fcProgressBar_Lookup;
            // Without an announced size the bar shows that work goes on.
            const int total = totalSize > 0 ? int(std::min<qint64>(totalSize, INT_MAX)) : 0;
            // Example: 5000000 bytes announced and 1200000 read give maximum 5000000 and value
            // 1200000. A size over INT_MAX is capped, and a maximum of 0 puts the bar in its busy
            // state.
            if (bar->maximum() != total)
                bar->setMaximum(total);
            // The value never exceeds the maximum, even when more bytes arrive than were
            // announced.
            bar->setValue(total > 0 ? int(std::min<qint64>(bytesRead, total)) : 0);
        }
        Trace::Leave();
    }
    Trace::Leave();
}

void TForm_CheckForUpdate::HTTPGetFileDoneFile(const QString& fileName, qint64 fileSize) {
    Trace::Enter(ClassLabel + QStringLiteral("HTTPGetFileDoneFile"));
    Trace::Write(QStringLiteral("HTTPGetFileDoneFile Filename=") + fileName +
                 QStringLiteral("  --  ") + QStringLiteral("HTTPGetFileDoneFile FileSize=") +
                 QString::number(fileSize));
    bool next = false;
    // On page 1, a readable version answer moves on to page 2 by itself.
    if (pageIndex_ == 1) {
        next = DetermineNeedToUpdate();
    } else if (pageIndex_ == 3) {
        // Page 3 finishes twice. The installer finishes first and starts the signature request;
        // the signature finishes second and leads to the check.
        if (!fetchingSignature_) {
            RetrieveSignature();
        } else {
            DownloadComplete();
            // No advance once AbandonInstaller has closed the wizard.
            next = !closed_;
        }
    }
    if (next)
        BitBtn_NextClick();
    Trace::Leave();
}

void TForm_CheckForUpdate::HTTPGetFileError(const QString& message) {
    Trace::Enter(ClassLabel + QStringLiteral("HTTPGetFileError"));
    Trace::Write(QStringLiteral("HTTPGetFileError ") + message);
    // A failed signature request on page 3 ends the update and removes the installer; any other
    // failure stays shown on the page.
    if (pageIndex_ == 3 && fetchingSignature_)
        AbandonInstaller(QStringLiteral("The update cannot be installed: its signature is "
                                        "missing. ") +
                         message);
    else
        ShowStepError(message);
    Trace::Leave();
}

void TForm_CheckForUpdate::ShowStepError(const QString& message) {
    // The page says what went wrong; Cancel stays the way out.
    if (currentFrame_)
        currentFrame_->ShowError(message);
    // Only progress pages have a bar to reset; qobject_cast gives null for the rest.
    if (auto* page = qobject_cast<TFrame_CheckForUpdate_ProgressPage*>(currentFrame_))
        page->fcProgressBar_Lookup->setValue(0);
    BitBtn_Next->setEnabled(false);
    // Cancel is turned on whatever its state was, so the user always has a way out.
    BitBtn_Cancel->setEnabled(true);
}

// ---- the version --------------------------------------------------------------------------

bool TForm_CheckForUpdate::DetermineNeedToUpdate() {
    Trace::Enter(ClassLabel + QStringLiteral("DetermineNeedToUpdate"));
    const QString fileName = downloadFolder_ + versionFileName_;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        ShowStepError(QStringLiteral("The version file \"%1\" cannot be read: %2.")
                          .arg(fileName, file.errorString()));
        Trace::Leave();
        return false;
    }
    // Only the first line counts, read as at most 4096 bytes; text mode turns \r\n into \n, which
    // is then removed.
    const QString line = QString::fromUtf8(file.readLine(4096)).remove(QLatin1Char('\n'));
    file.close();
    // The version file is removed once read, whatever its content.
    QFile::remove(fileName);
    // programVersion only goes to the trace; the comparison works on VersionParts.
    const QString programVersion = UpdateVersion::FormatVersionNumber(VersionInfo.FileVersion);
    Trace::Write(QStringLiteral("       Web File Version Content =") + line);
    Trace::Write(QStringLiteral("       Parsed Program Version   =") + programVersion);
    const std::optional<QList<int>> offered = UpdateVersion::ParseVersionLine(line);
    if (!offered) {
        ShowStepError(QStringLiteral("The answer of %1 is no version number (its first line is "
                                     "\"%2\"). No update is offered.")
                          .arg(versionFileAddress_, line.left(80)));
        Trace::Leave();
        return false;
    }
    // Compared part by part as numbers: 1.0.10 is newer than 1.0.9.
    if (UpdateVersion::CompareVersions(*offered,
                                       UpdateVersion::VersionParts(VersionInfo.FileVersion)) > 0) {
        // The installer sits in the same remote folder as the version file. Example:
        // srv/upd/PVCheckVersion.txt gives srv/upd/PVUpdate.exe.
        installerName_ = ProductInitials + QStringLiteral("Update.exe");
        installerAddress_ =
            versionFileAddress_.left(versionFileAddress_.size() - versionFileName_.size()) +
            installerName_;
    } else {
        // Same or older: the wizard switches to its Finished state, so page 2 shows the Finished
        // form and Next closes the wizard.
        updateFinished_ = 1;
        BitBtn_Cancel->setEnabled(false);
        BitBtn_Next->setText(QStringLiteral("Finished"));
    }
    BitBtn_Next->setEnabled(true);
    Trace::Leave();
    // Both outcomes return true, so the wizard moves on to page 2 either way.
    return true;
}

// ---- the installer --------------------------------------------------------------------------

void TForm_CheckForUpdate::DownloadComplete() {
    Trace::Enter(ClassLabel + QStringLiteral("DownloadComplete"));
    // The signature is checked before anything else touches the installer.
    const QString failure = CheckInstaller();
    if (!failure.isEmpty()) {
        AbandonInstaller(QStringLiteral("The update cannot be installed: ") + failure +
                         QLatin1Char('.'));
        Trace::Leave();
        return;
    }
    const QString installer = downloadFolder_ + installerName_;
    // Made executable only once its signature has been found good.
    QFile::setPermissions(installer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                         QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    // The entry is written only after the installer has passed its check and been made executable.
    const QString entryFailure = RunOnStartup();
    if (!entryFailure.isEmpty()) {
        AbandonInstaller(QStringLiteral("The update was downloaded but cannot be set to run at "
                                        "the next login: ") +
                         entryFailure + QLatin1Char('.'));
        Trace::Leave();
        return;
    }
    // Success gives the Finished state; the Next click that follows in HTTPGetFileDoneFile shows
    // page 4.
    updateFinished_ = 1;
    BitBtn_Cancel->setEnabled(false);
    BitBtn_Next->setText(QStringLiteral("Finished"));
    BitBtn_Next->setEnabled(true);
    Trace::Leave();
}

QString TForm_CheckForUpdate::CheckInstaller() {
    Trace::Enter(ClassLabel + QStringLiteral("CheckInstaller"));
    const QString certificate = UpdateSettings::CertificateFile();
    QString failure;
    // An empty result means the installer passed, so without a certificate setting it never
    // passes.
    if (certificate.isEmpty())
        failure = QStringLiteral("no signing certificate is set (setting \"%1\" of section "
                                 "\"%2\")")
                      .arg(UpdateSettings::CertificateKey, UpdateSettings::Section);
    else
        failure = pavilo::cipher::VerifyDetachedSignature(downloadFolder_ + installerName_,
                                                          downloadFolder_ + installerName_ + ".sig",
                                                          certificate);
    Trace::Leave();
    return failure;
}

QString TForm_CheckForUpdate::RunOnStartup() {
    Trace::Enter(ClassLabel + QStringLiteral("RunOnStartup"));
    const QString commandLine = downloadFolder_ + installerName_;
    // This quoted form only goes to the trace. The entry gets the arguments as a list, and
    // AutostartEntry quotes a path with spaces itself: /DIR=/opt/my app becomes "/DIR=/opt/my
    // app".
    const QString parameters = QStringLiteral(" /SP /SILENT /LOG /DIR=") + QLatin1Char('"') +
                               ProgramPath + QLatin1Char('"');
    Trace::Write(QStringLiteral("       WindowTitle = ") + RunOnceName);
    Trace::Write(QStringLiteral("       CommandLn = ") + commandLine);
    Trace::Write(QStringLiteral("       CommandLnParm = ") + parameters);
    const QString failure =
        AutostartEntry::Write(RunOnceName, commandLine,
                              {QStringLiteral("/SP"), QStringLiteral("/SILENT"),
                               QStringLiteral("/LOG"), QStringLiteral("/DIR=") + ProgramPath});
    Trace::Leave();
    return failure;
}

void TForm_CheckForUpdate::AbandonInstaller(const QString& message) {
    Trace::Enter(ClassLabel + QStringLiteral("AbandonInstaller"));
    // The request stops before the files go, so no further event arrives for them.
    HTTPGetFile->abort();
    // Both the installer and its signature are removed, whether or not each was downloaded.
    QFile::remove(downloadFolder_ + installerName_);
    QFile::remove(downloadFolder_ + installerName_ + QStringLiteral(".sig"));
    pavilo::dialogs::error(message);
    // Set before reject, so HTTPGetFileDoneFile does not move on and reject() does not run the
    // cancel path.
    closed_ = true;
    QDialog::reject();
    Trace::Leave();
}
