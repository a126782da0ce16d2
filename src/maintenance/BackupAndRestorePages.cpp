/*
 * Builds the three wizard pages (options, progress and result) on a common base frame that traces
 * its resizes and the keyboard focus entering or leaving it, and registers each page by its class
 * name. The base calls the virtual FrameResize on each resize event, and each page lays its
 * controls out there at fixed pixel positions. The options page keeps the folder list, the shown
 * folder text and the remembered choice in step. A list entry without data opens the folder
 * dialog, and a cancelled dialog puts the list back to the last choice. The compression slider is
 * set by clicking its captions and is raised to maximum when mailing is ticked.
 */
#include "maintenance/BackupAndRestorePages.h"

#include "common/FrameClassRegistry.h"
#include "maintenance/BackupFolders.h"
#include "platform/dialogs/MessageDialogs.h"
#include "platform/widgets/NamedWidget.h"
#include "trace/TraceScope.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QSlider>

using pavilo::widgets::named;

namespace {

// Labels wrap and sit at the top left by default; callers turn wrapping off for one-line labels
// whose size comes from their text.
QLabel* textLabel(QWidget* parent, const char* name, const QString& text,
                  Qt::TextFormat format = Qt::PlainText) {
    auto* label = named(new QLabel(text, parent), name);
    label->setTextFormat(format);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// Each bar runs from 0 to 100 and starts empty.
QProgressBar* progressBar(QWidget* parent, const char* name) {
    auto* bar = named(new QProgressBar(parent), name);
    bar->setRange(0, 100);
    bar->setValue(0);
    return bar;
}

// Centres a widget in its parent's width (left := width div 2 - widget width div 2).
void centre(QWidget* widget, int width) {
    // Example: a page 400 wide and a widget 260 wide gives a left edge of 200 - 130 = 70; the
    // vertical position is kept.
    widget->move(width / 2 - widget->width() / 2, widget->y());
}

} // namespace

// ---- shared ---------------------------------------------------------------------------------

void TClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // A click counts only when the left button is released inside the label, so pressing, dragging
    // off the label and releasing there clicks nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

TFrame_BackupAndRestore_Page::TFrame_BackupAndRestore_Page(QWidget* parent, const char* className)
    : QFrame(parent), className_(QString::fromLatin1(className)) {
    // Follows the application-wide focus change. Focus moving from outside the page into it or any
    // of its children traces an entry, and the reverse traces an exit; moves within the page, or
    // entirely outside it, trace nothing.
    focusFollowing_ =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
            const bool wasInside = old && isAncestorOf(old);
            const bool isInside = now && isAncestorOf(now);
            if (isInside && !wasInside)
                FrameEnter();
            else if (wasInside && !isInside)
                FrameExit();
        });
}

TFrame_BackupAndRestore_Page::~TFrame_BackupAndRestore_Page() {
    disconnect(focusFollowing_);
}

void TFrame_BackupAndRestore_Page::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // FrameResize is virtual, so each page's own layout runs on every resize.
    FrameResize();
}

void TFrame_BackupAndRestore_Page::FrameResize() {
    Trace::Scope trace(className_ + QStringLiteral(".FrameResize"));
}

void TFrame_BackupAndRestore_Page::FrameEnter() {
    Trace::Scope trace(className_ + QStringLiteral(".FrameEnter"));
}

void TFrame_BackupAndRestore_Page::FrameExit() {
    Trace::Scope trace(className_ + QStringLiteral(".FrameExit"));
}

// ---- page 0: options ------------------------------------------------------------------------

const QString TFrame_BackupAndRestore_0_Page::OtherFolderEntry = QStringLiteral("Other folder...");

TFrame_BackupAndRestore_0_Page::TFrame_BackupAndRestore_0_Page(QWidget* parent)
    : TFrame_BackupAndRestore_Page(parent, "TFrame_BackupAndRestore_0_Page") {
    Label_SelectedDrive = textLabel(this, "Label_SelectedDrive", QStringLiteral("Selected Drive"));
    StaticText_Drive = textLabel(this, "StaticText_Drive", QString());
    QFont bold = StaticText_Drive->font();
    bold.setBold(true);
    StaticText_Drive->setFont(bold);
    // The chosen folder stays on one line, without wrapping.
    StaticText_Drive->setWordWrap(false);
    Label_AvailableDrives =
        textLabel(this, "Label_AvailableDrives", QStringLiteral("Available Drives"));
    DriveComboBox = named(new QComboBox(this), "DriveComboBox");
    Label_CompressionLevel =
        textLabel(this, "Label_CompressionLevel", QStringLiteral("Compression Level"));
    TrackBar_CompressLevel = named(new QSlider(Qt::Vertical, this), "TrackBar_CompressLevel");
    // There are three levels: 0 none, 1 medium and 2 maximum. The captions and the mail box set
    // these same values.
    TrackBar_CompressLevel->setRange(0, 2);
    TrackBar_CompressLevel->setPageStep(1);
    TrackBar_CompressLevel->setSingleStep(1);
    TrackBar_CompressLevel->setTickPosition(QSlider::TicksLeft);
    // The lowest level stands at the top, beside its caption.
    TrackBar_CompressLevel->setInvertedAppearance(true);
    // Keyboard and wheel are inverted along with the look, so their direction matches the reversed
    // scale.
    TrackBar_CompressLevel->setInvertedControls(true);
    const auto levelLabel = [this](const char* name, const QString& text) {
        auto* label = named(new TClickableLabel(text, this), name);
        QFont italic = label->font();
        italic.setItalic(true);
        label->setFont(italic);
        label->setCursor(Qt::PointingHandCursor);
        // The captions are sized to their text here because FrameResize only moves them and never
        // sizes them.
        label->adjustSize();
        return label;
    };
    Label_CLNone = levelLabel("Label_CLNone", QStringLiteral("None (default)"));
    Label_CLMedium = levelLabel("Label_CLMedium", QStringLiteral("Medium"));
    Label_CLMaximum = levelLabel("Label_CLMaximum", QStringLiteral("Maximum"));
    CheckBox_GenerateLogFile =
        named(new QCheckBox(QStringLiteral("Produce log file of activity"), this),
              "CheckBox_GenerateLogFile");
    CheckBox_Email =
        named(new QCheckBox(QStringLiteral("E-mail backup file"), this), "CheckBox_Email");
    Label_Footing =
        textLabel(this, "Label_Footing", QStringLiteral("Click <b>Next</b> to start the process."),
                  Qt::RichText);

    connect(DriveComboBox, &QComboBox::currentIndexChanged, this,
            &TFrame_BackupAndRestore_0_Page::DriveComboBoxChange);
    connect(CheckBox_Email, &QCheckBox::toggled, this,
            &TFrame_BackupAndRestore_0_Page::CheckBox_EmailClick);
    // Each caption is paired with the slider value its click sets.
    const std::pair<TClickableLabel*, int> levels[] = {
        {Label_CLNone, 0}, {Label_CLMedium, 1}, {Label_CLMaximum, 2}};
    for (const auto& entry : levels) {
        TClickableLabel* const label = entry.first;
        const int level = entry.second;
        // The label and level are captured by value, so each lambda keeps its own pair after the
        // loop moves on.
        connect(label, &TClickableLabel::clicked, this, [this, label, level] {
            Trace::Scope trace(ClassName() + QLatin1Char('.') + label->objectName() +
                               QStringLiteral("Click"));
            TrackBar_CompressLevel->setValue(level);
        });
    }
    // This runs after the connections so that the preselection in FillDriveList passes through
    // DriveComboBoxChange, which fills StaticText_Drive and sets chosenIndex_.
    FillDriveList(BackupFolders::RemovableMedia(), BackupFolders::HomeFolder());
}

void TFrame_BackupAndRestore_0_Page::FillDriveList(const QStringList& media,
                                                   const QString& homeFolder) {
    {
        // Signals are blocked while the list is rebuilt, so clearing and adding entries neither
        // changes the selection through the handlers nor opens the folder dialog.
        const QSignalBlocker quiet(DriveComboBox);
        DriveComboBox->clear();
        for (const QString& folder : media)
            DriveComboBox->addItem(folder, folder);
        DriveComboBox->addItem(homeFolder, homeFolder);
        // The dialog entry has no item data, and that is the test DriveComboBoxChange uses to
        // recognise it.
        DriveComboBox->addItem(OtherFolderEntry);
        // Adding to an empty list makes entry 0 current on its own. Resetting to -1 makes the
        // setCurrentIndex(0) below a real change, so it emits. Example: with no media, the list is
        // home then "Other folder...", and the home folder is preselected.
        DriveComboBox->setCurrentIndex(-1);
    }
    // The list preselects its first entry: the first medium, else the home folder.
    DriveComboBox->setCurrentIndex(0);
}

void TFrame_BackupAndRestore_0_Page::SetOperation(int opType) {
    // Any operation other than 1 is treated as a backup.
    const bool backup = opType != 1;
    // A restore hides the compression and mail controls; the log box stays visible for both
    // operations.
    for (QWidget* control : std::initializer_list<QWidget*>{
             Label_CompressionLevel, TrackBar_CompressLevel, Label_CLNone, Label_CLMedium,
             Label_CLMaximum, CheckBox_Email})
        control->setVisible(backup);
}

void TFrame_BackupAndRestore_0_Page::DriveComboBoxChange(int index) {
    Trace::Scope trace(ClassName() + QStringLiteral(".DriveComboBoxChange"));
    // An index of -1 means no current entry, and nothing is selected.
    if (index < 0)
        return;
    // Only the dialog entry has empty data.
    if (DriveComboBox->itemData(index).toString().isEmpty())
        ChooseOtherFolder();
    else
        SelectDrive(index);
}

void TFrame_BackupAndRestore_0_Page::ChooseOtherFolder() {
    // The dialog opens at the folder currently shown.
    const QString chosen = pavilo::dialogs::chooseExistingFolder(
        {QStringLiteral("Folder of the backup file"), StaticText_Drive->text()});
    // Blocked so that resetting the index below does not re-enter DriveComboBoxChange and reopen
    // the dialog.
    const QSignalBlocker quiet(DriveComboBox);
    if (chosen.isEmpty()) {
        // On cancel the list returns to the last chosen entry, and the shown folder stays as it
        // was.
        DriveComboBox->setCurrentIndex(chosenIndex_);
        return;
    }
    // The trailing slash matches the form of the listed entries, so findData can find a folder
    // that is already listed.
    const QString folder = BackupFolders::WithTrailingSlash(chosen);
    int index = DriveComboBox->findData(folder);
    if (index < 0) {
        // A new folder goes just before the last entry, which keeps the dialog entry last.
        // Example: with three entries it is inserted at index 2.
        index = DriveComboBox->count() - 1;
        DriveComboBox->insertItem(index, folder, folder);
    }
    DriveComboBox->setCurrentIndex(index);
    // Called directly because signals are blocked, so the index change alone does not reach
    // SelectDrive.
    SelectDrive(index);
}

void TFrame_BackupAndRestore_0_Page::SelectDrive(int index) {
    // Remembered so that a cancelled folder dialog can return to this entry.
    chosenIndex_ = index;
    StaticText_Drive->setText(DriveComboBox->itemData(index).toString());
    Trace::Write(QStringLiteral("SelectedDrive = ") + StaticText_Drive->text());
}

void TFrame_BackupAndRestore_0_Page::CheckBox_EmailClick(bool checked) {
    Trace::Scope trace(ClassName() + QStringLiteral(".CheckBox_EmailClick"));
    // A mailed archive is made as small as it can be; the user may lower the level again.
    if (checked)
        TrackBar_CompressLevel->setValue(2);
}

void TFrame_BackupAndRestore_0_Page::FrameResize() {
    Trace::Scope trace(ClassName() + QStringLiteral(".FrameResize"));
    const int w = width();
    // The list is at most 260 wide and is centred. Its left edge fixes the column for the other
    // controls, which span symmetrically to w - left. Example: w = 400 gives left 70, right 330
    // and a column 260 wide. A page narrower than 260 gives left 0 and the full width.
    DriveComboBox->setGeometry(0, 78, std::min(w, 260), DriveComboBox->sizeHint().height());
    centre(DriveComboBox, w);
    const int left = DriveComboBox->x();
    const int right = w - left;
    Label_SelectedDrive->setGeometry(left, 0, right - left, 18);
    StaticText_Drive->setGeometry(left, 20, right - left, 18);
    Label_AvailableDrives->setGeometry(left, 58, right - left, 18);
    Label_CompressionLevel->setGeometry(left, 112, right - left, 18);
    TrackBar_CompressLevel->setGeometry(left, 130, 24, 62);
    // geometry().right() is x + width - 1, so the captions start two pixels past the slider's last
    // column. Example: left 70 gives 70 + 24 - 1 + 2 = 95.
    const int levelLeft = TrackBar_CompressLevel->geometry().right() + 1 + 1;
    // The captions are 22 pixels apart beside the 62-pixel slider, none at the top, matching the
    // inverted scale.
    Label_CLNone->move(levelLeft, 130);
    Label_CLMedium->move(levelLeft, 152);
    Label_CLMaximum->move(levelLeft, 174);
    CheckBox_GenerateLogFile->move(left, 198);
    CheckBox_Email->move(left, 218);
    // The footing is pinned to the bottom 18 pixels across the full width.
    Label_Footing->setGeometry(0, height() - 18, w, 18);
}

// ---- page 1: progress -----------------------------------------------------------------------

TFrame_BackupAndRestore_1_Page::TFrame_BackupAndRestore_1_Page(QWidget* parent)
    : TFrame_BackupAndRestore_Page(parent, "TFrame_BackupAndRestore_1_Page") {
    // The progress controls live in Panel1, which FrameResize sizes to fill the page.
    Panel1 = named(new QFrame(this), "Panel1");
    Label_Heading = textLabel(Panel1, "Label_Heading", QString());
    QFont larger = Label_Heading->font();
    larger.setBold(true);
    Label_Heading->setFont(larger);
    Label_FileProgress = textLabel(Panel1, "Label_FileProgress", QStringLiteral("File Progress"));
    Label_FileProgress->setWordWrap(false);
    // Sized to its text so that centre uses the real text width.
    Label_FileProgress->adjustSize();
    Label_FileName = textLabel(Panel1, "Label_FileName", QStringLiteral("---File---"));
    Label_FileName->setWordWrap(false);
    Label_FileName->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    fcProgressBar_FileProgress = progressBar(Panel1, "fcProgressBar_FileProgress");
    Label_OverallProgress =
        textLabel(Panel1, "Label_OverallProgress", QStringLiteral("Overall Progress"));
    Label_OverallProgress->setWordWrap(false);
    Label_OverallProgress->adjustSize();
    fcProgressBar_OverallProgress = progressBar(Panel1, "fcProgressBar_OverallProgress");
    Label_Footing = textLabel(Panel1, "Label_Footing",
                              QStringLiteral("This could take a few minutes.  Please be patient."));
}

void TFrame_BackupAndRestore_1_Page::PrepareRun(int opType, const QString& productTitle) {
    Label_FileName->clear();
    // Example: operation 1 gives "<title> data is being restored."; any other operation gives
    // "backed up.".
    Label_Heading->setText(
        productTitle + QStringLiteral(" data is being") +
        (opType == 1 ? QStringLiteral(" restored.") : QStringLiteral(" backed up.")));
    // A restore hides the file caption and bar, but Label_FileName stays visible.
    Label_FileProgress->setVisible(opType != 1);
    fcProgressBar_FileProgress->setVisible(opType != 1);
}

void TFrame_BackupAndRestore_1_Page::FrameResize() {
    Trace::Scope trace(ClassName() + QStringLiteral(".FrameResize"));
    const int w = width();
    Panel1->setGeometry(0, 0, w, height());
    Label_Heading->setGeometry(0, 0, w, 50);
    Label_FileProgress->move(0, 62);
    Label_FileName->setGeometry(0, 82, w, 18);
    fcProgressBar_FileProgress->setGeometry(0, 102, w, 20);
    Label_OverallProgress->move(0, 142);
    fcProgressBar_OverallProgress->setGeometry(0, 162, w, 20);
    Label_Footing->setGeometry(0, height() - 36, w, 36);
    // The captions are centred after they are moved, since centre keeps their y and uses their
    // adjusted width.
    centre(Label_OverallProgress, w);
    centre(Label_FileProgress, w);
}

// ---- page 2: result -------------------------------------------------------------------------

TFrame_BackupAndRestore_2_Page::TFrame_BackupAndRestore_2_Page(QWidget* parent)
    : TFrame_BackupAndRestore_Page(parent, "TFrame_BackupAndRestore_2_Page"),
      firstLine_(QStringLiteral("Process completed")) {
    // The heading shows the first line alone until ShowResult adds the outcome.
    Label_Heading = textLabel(this, "Label_Heading", firstLine_);
    QFont larger = Label_Heading->font();
    larger.setBold(true);
    Label_Heading->setFont(larger);
}

// An empty result text means success: "Process completed Success.". Any other text follows "in
// error state.".
void TFrame_BackupAndRestore_2_Page::ShowResult(const QString& resultText) {
    // A line feed and then a carriage return part the outcome from the failure text.
    Label_Heading->setText(resultText.isEmpty() ? firstLine_ + QStringLiteral(" Success.")
                                                : firstLine_ + QStringLiteral(" in error state.") +
                                                      QStringLiteral("\n\r") + resultText);
}

void TFrame_BackupAndRestore_2_Page::FrameResize() {
    Trace::Scope trace(ClassName() + QStringLiteral(".FrameResize"));
    // The heading fills the page and wraps, so a long failure text uses the whole page.
    Label_Heading->setGeometry(0, 0, width(), height());
}

// The registered names match the class names each page passes to its base, which the trace and the
// creation by name rely on.
void RegisterBackupAndRestorePages() {
    using FrameClassRegistry::RegisterClass;
    RegisterClass<TFrame_BackupAndRestore_0_Page>(QStringLiteral("TFrame_BackupAndRestore_0_Page"));
    RegisterClass<TFrame_BackupAndRestore_1_Page>(QStringLiteral("TFrame_BackupAndRestore_1_Page"));
    RegisterClass<TFrame_BackupAndRestore_2_Page>(QStringLiteral("TFrame_BackupAndRestore_2_Page"));
}
