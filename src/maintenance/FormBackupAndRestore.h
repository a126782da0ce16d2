#pragma once

#include "common/WizardWindow.h"

#include <QStringList>

class TFrame_BackupAndRestore_Page;

// The backup and restore wizard: page 0 takes the folder and the options, page 1 shows the
// run's progress, page 2 its result. The main window sets the operation (0 backup, 1
// restore) before it shows the wizard. The wizard owns the engine module while it is open,
// closes the shared database connection around the run, and after a good backup records
// its date and can hand the archive to the desktop's mail composer.
class TForm_BackupAndRestore : public TWizardDialog {
    Q_OBJECT
public:
    explicit TForm_BackupAndRestore(QWidget* parent = nullptr);
    ~TForm_BackupAndRestore() override;

    void SetOperation(int opType);

    int OpType() const { return opType_; }
    int PageIndex() const { return pageIndex_; }
    const QString& CurrentFrameName() const { return currentFrameName_; }
    TFrame_BackupAndRestore_Page* CurrentFrame() const { return currentFrame_; }
    const QStringList& FrameList() const { return frameList_; }
    const QString& DriveStr() const { return driveStr_; }
    int CompressionLevel() const { return compressionLevel_; }

    void reject() override;

protected:
    void FormActivate() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FormDestroy();
    void FrameController();
    void HideFrame(const QString& componentName);
    void ShowFrame(const QString& pageName);
    bool CanAdvance();
    void BitBtn_NextClick();
    void BitBtn_BackClick();
    void BitBtn_CancelClick();
    void BitBtn_HelpClick();
    void BeginProcess();
    void MailBackupFile();

    int pageIndex_ = 0;
    int opType_ = 0;
    QString currentFrameName_;
    TFrame_BackupAndRestore_Page* currentFrame_ = nullptr;
    QStringList frameList_;
    QString driveStr_;
    bool generateLog_ = false;
    bool sendMail_ = false;
    int compressionLevel_ = 0;
    QString resultText_;
    bool runInProgress_ = false;
    bool closed_ = false;
};

extern TForm_BackupAndRestore* Form_BackupAndRestore;
