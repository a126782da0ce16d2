#pragma once

#include "common/WizardWindow.h"

#include <QStringList>

class TFrame_CheckForUpdate_Page;

namespace pavilo::http {
class HttpGetFile;
}

// The update wizard: asks the maker's web server for the newest version, and when it is
// newer than this program downloads the installer with its detached signature, checks the
// signature against the maker's certificate and registers the installer to run once at the
// user's next login. Five pages, created by class name on first show and kept until the
// wizard closes.
class TForm_CheckForUpdate : public TWizardDialog {
    Q_OBJECT
public:
    explicit TForm_CheckForUpdate(QWidget* parent = nullptr);
    ~TForm_CheckForUpdate() override;

    pavilo::http::HttpGetFile* HTTPGetFile;

    int PageIndex() const { return pageIndex_; }
    const QString& CurrentFrameName() const { return currentFrameName_; }
    TFrame_CheckForUpdate_Page* CurrentFrame() const { return currentFrame_; }
    const QStringList& FrameList() const { return frameList_; }
    const QString& InstallerName() const { return installerName_; }
    // The private folder the downloads go to.
    const QString& DownloadFolder() const { return downloadFolder_; }

    void reject() override;

protected:
    void FormActivate() override;

private:
    void CreateControls();
    void FormCreate();
    void FormDestroy();
    void FrameController();
    void HideFrame(const QString& componentName);
    void ShowFrame(const QString& pageName);
    void BitBtn_NextClick();
    void BitBtn_BackClick();
    void BitBtn_CancelClick();
    void BitBtn_HelpClick();
    void SearchForUpdates();
    void RetrieveUpdates();
    void RetrieveSignature();
    void HTTPGetFileProgress(qint64 totalSize, qint64 bytesRead);
    void HTTPGetFileDoneFile(const QString& fileName, qint64 fileSize);
    void HTTPGetFileError(const QString& message);
    bool DetermineNeedToUpdate();
    void DownloadComplete();
    QString CheckInstaller();
    QString RunOnStartup();
    void AbandonInstaller(const QString& reason);
    void ShowStepError(const QString& message);
    void StartRequest(const QString& address, const QString& fileName);

    int pageIndex_ = 0;
    int updateFinished_ = 0;
    QString currentFrameName_;
    TFrame_CheckForUpdate_Page* currentFrame_ = nullptr;
    QStringList frameList_;
    QString versionFileName_;
    QString versionFileAddress_;
    QString installerName_;
    QString installerAddress_;
    QString downloadFolder_;
    bool fetchingSignature_ = false;
    bool closed_ = false;
};

extern TForm_CheckForUpdate* Form_CheckForUpdate;
