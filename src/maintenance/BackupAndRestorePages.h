#pragma once

#include <QFrame>
#include <QLabel>

class QCheckBox;
class QComboBox;
class QProgressBar;
class QSlider;

// The three pages of the backup and restore wizard, created by class name ("T" + page name)
// on first show and kept until the wizard closes.

// A label that says when it is clicked (the compression level captions).
class TClickableLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// What every page shares: its class name for the trace, and the traced entry and exit of
// the keyboard focus.
class TFrame_BackupAndRestore_Page : public QFrame {
    Q_OBJECT
public:
    const QString& ClassName() const { return className_; }

protected:
    TFrame_BackupAndRestore_Page(QWidget* parent, const char* className);
    // Stops following the focus before the controls go: their going moves the focus, and the
    // page, half gone by then, must not trace an exit.
    ~TFrame_BackupAndRestore_Page() override;
    void resizeEvent(QResizeEvent* event) override;
    virtual void FrameResize();
    void FrameEnter();
    void FrameExit();

private:
    QString className_;
    QMetaObject::Connection focusFollowing_;
};

// Page 0, the options: the folder (the "drive"), the compression level, the log and the mail.
class TFrame_BackupAndRestore_0_Page : public TFrame_BackupAndRestore_Page {
    Q_OBJECT
public:
    explicit TFrame_BackupAndRestore_0_Page(QWidget* parent);

    QLabel* Label_SelectedDrive;
    QLabel* StaticText_Drive;
    QLabel* Label_AvailableDrives;
    QComboBox* DriveComboBox;
    QLabel* Label_CompressionLevel;
    QSlider* TrackBar_CompressLevel;
    TClickableLabel* Label_CLNone;
    TClickableLabel* Label_CLMedium;
    TClickableLabel* Label_CLMaximum;
    QCheckBox* CheckBox_GenerateLogFile;
    QCheckBox* CheckBox_Email;
    QLabel* Label_Footing;

    // The text of the entry that opens the folder dialog.
    static const QString OtherFolderEntry;

    // Fills the folder list: the mounted removable media, the home folder and the entry
    // that opens the folder dialog; the first medium is chosen, else the home folder.
    void FillDriveList(const QStringList& media, const QString& homeFolder);
    // Shows the controls of a backup (operation 0) or of a restore (1).
    void SetOperation(int opType);

protected:
    void FrameResize() override;

private:
    void DriveComboBoxChange(int index);
    void ChooseOtherFolder();
    void CheckBox_EmailClick(bool checked);
    void SelectDrive(int index);

    int chosenIndex_ = -1;
};

// Page 1, the progress of the run; the engine writes the file name and moves the bars.
class TFrame_BackupAndRestore_1_Page : public TFrame_BackupAndRestore_Page {
    Q_OBJECT
public:
    explicit TFrame_BackupAndRestore_1_Page(QWidget* parent);

    QFrame* Panel1;
    QLabel* Label_Heading;
    QLabel* Label_FileProgress;
    QLabel* Label_FileName;
    QProgressBar* fcProgressBar_FileProgress;
    QLabel* Label_OverallProgress;
    QProgressBar* fcProgressBar_OverallProgress;
    QLabel* Label_Footing;

    // Empties the file name, writes the heading and for a restore hides the file bar.
    void PrepareRun(int opType, const QString& productTitle);

protected:
    void FrameResize() override;
};

// Page 2, the result.
class TFrame_BackupAndRestore_2_Page : public TFrame_BackupAndRestore_Page {
    Q_OBJECT
public:
    explicit TFrame_BackupAndRestore_2_Page(QWidget* parent);

    QLabel* Label_Heading;

    // The heading's first line: "Process completed" and then the outcome.
    void ShowResult(const QString& resultText);

protected:
    void FrameResize() override;

private:
    QString firstLine_;
};

// Registers the three page classes by name (once, at start).
void RegisterBackupAndRestorePages();
