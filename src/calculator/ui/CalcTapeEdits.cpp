// The tape edits of the calculator window (new tape, roll back, change number, change
// operator, undo) and its tape files. Every edit cuts the key list at a line, puts back that
// line's snapshot and replays the keys that were cut.
#include "calculator/TapeFile.h"
#include "calculator/TapeKeyCode.h"
#include "calculator/ui/MainZezaVoveulatorForm.h"
#include "calculator/ui/TapeForm.h"
#include "platform/dialogs/MessageDialogs.h"

#include <QAction>
#include <QFileInfo>
#include <QToolButton>

namespace {
const QString Caption = QStringLiteral("Tape Calculator");
// Display colours of the number edit mode and the operator edit mode.
const QColor NumberEditColour(0, 255, 255);
const QColor OperatorEditColour(255, 0, 255);
} // namespace

// ---- tape files ----------------------------------------------------------------------------

void TMainZezaVoveulatorForm::LoadTapeFile(const QString& fileName) {
    // Read and checked whole before the tape is touched.
    const std::vector<int> keys = ReadTapeFile(fileName);
    // NewTape moves the old key list into undoKeys_ through CutKeys. Clearing it here keeps a
    // later UndoChange from replaying the previous tape.
    NewTape();
    undoKeys_.clear();
    // Replaying through ProcessKey rebuilds the tape lines and the state exactly as if the keys
    // had been typed.
    for (const int key : keys)
        ProcessKey(key, false);
    tapeForm_->SelectLastLine();
    // Drops the key that closed the file dialog.
    swallowNextKey_ = true;
    UpdateActions();
}

void TMainZezaVoveulatorForm::SaveTapeFile(const QString& fileName) {
    WriteTapeFile(fileName, keyList_);
}

void TMainZezaVoveulatorForm::SaveTapeText(const QString& fileName) {
    WriteTapeText(fileName, tapeForm_->TapeToText());
}

void TMainZezaVoveulatorForm::OpenTapeFileCommand() {
    // Without an open-file chooser installed, the command does nothing.
    if (!ChooseOpenFile)
        return;
    const QString fileName = ChooseOpenFile(settings_.TapeFolder);
    if (fileName.isEmpty())
        return;
    LoadTapeFile(fileName);
    // Stored as both names, so a later save offers the file that was opened.
    openFileName_ = saveFileName_ = fileName;
    settings_.TapeFolder = QFileInfo(fileName).absolutePath();
}

void TMainZezaVoveulatorForm::SaveTapeCommand() {
    if (!ChooseSaveFile)
        return;
    // The key that closed the dialog (Enter) must not reach the calculator, whether the
    // dialog was confirmed or not.
    struct Swallow {
        bool& flag;
        ~Swallow() { flag = true; }
    } swallow{swallowNextKey_};
    const auto chosen = ChooseSaveFile(settings_.TapeFolder, saveFileName_);
    if (!chosen)
        return;
    const QFileInfo info(chosen->first);
    // Choice 1 saves the tape text, with the extension replaced: "sum.tape" becomes "sum.txt".
    // This does not change the remembered file names.
    if (chosen->second == 1) {
        SaveTapeText(info.path() + QLatin1Char('/') + info.completeBaseName() +
                     QStringLiteral(".txt"));
        return;
    }
    // completeBaseName drops only the last suffix, so "a.b.txt" is saved as "a.b.tape".
    const QString fileName =
        info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".tape");
    SaveTapeFile(fileName);
    openFileName_ = saveFileName_ = fileName;
    settings_.TapeFolder = QFileInfo(fileName).absolutePath();
}

// ---- tape edits ----------------------------------------------------------------------------

void TMainZezaVoveulatorForm::NewTape() {
    currentState_.Reset();
    savedState_.Reset();
    SetDisplayColour(normalDisplayColour_);
    saveFileName_.clear();
    editLineIndex_ = tapeForm_->LineCount() - 1;
    // Moves every recorded key into undoKeys_ before keyList_ is emptied.
    CutKeys(0);
    ShowDisplay(QStringLiteral("0"));
    currentState_.Memory = 0;
    UpdateMemoryIndicator();
    ShowActiveOperator(tkNoOperation);
    tapeForm_->ClearTape();
    keyList_.clear();
    engine_.ClearFirstErrorText();
    UpdateLed();
}

// Moves the keys from position to the end into undoKeys_. With [1, +, 2, =] and position 2,
// undoKeys_ becomes [2, =] and keyList_ becomes [1, +]. A negative position counts as 0, and a
// position at or past the end leaves undoKeys_ empty.
void TMainZezaVoveulatorForm::CutKeys(int position) {
    undoKeys_.clear();
    if (position < 0)
        position = 0;
    if (position < static_cast<int>(keyList_.size())) {
        undoKeys_.assign(keyList_.begin() + position, keyList_.end());
        keyList_.erase(keyList_.begin() + position, keyList_.end());
    }
}

bool TMainZezaVoveulatorForm::BeginTapeEdit(bool skipOperators) {
    editLineIndex_ = tapeForm_->CurrentLine();
    // The last tape line cannot be edited, and nothing is done without a selected line.
    if (editLineIndex_ < 0 || editLineIndex_ >= tapeForm_->LineCount() - 1)
        return false;
    // The line's stored state becomes both the live state and savedState_, which UndoChange
    // returns to.
    currentState_ = tapeForm_->Line(editLineIndex_);
    savedState_ = currentState_;
    ShowDisplay(currentState_.Display);
    editKeyIndex_ = currentState_.KeyIndex;
    // Steps past the run of operator keys that follows the line's key. A later cut at
    // editKeyIndex_ then starts at the last of those operators, or at the line's own key when none
    // follows.
    if (skipOperators)
        while (editKeyIndex_ < static_cast<int>(keyList_.size()) - 1 &&
               IsOperatorKey(keyList_[static_cast<std::size_t>(editKeyIndex_ + 1)]))
            ++editKeyIndex_;
    UpdateMemoryIndicator();
    undoKeys_.clear();
    return true;
}

// Drops the edit line and every line after it; ReplayKeys writes them again.
void TMainZezaVoveulatorForm::TruncateTape() {
    engine_.ClearFirstErrorText();
    tapeForm_->RemoveLinesFrom(editLineIndex_);
}

// Runs each cut key through RunMachine and records it again. Without forced, the first error stops
// the replay and leaves only the keys before it recorded. With forced, every key is replayed and
// the display turns red if the state ends in error.
bool TMainZezaVoveulatorForm::ReplayKeys(bool forced) {
    for (const int key : undoKeys_) {
        bool refused = false;
        bool error = false;
        ShowDisplay(RunMachine(key, false, refused, error));
        if (error && !forced)
            return false;
        UpdateMemoryIndicator();
        keyList_.push_back(key);
    }
    SetDisplayColour(currentState_.State == stError ? QColor(Qt::red) : normalDisplayColour_);
    tapeForm_->SelectLineAlone(editLineIndex_);
    UpdateLed();
    return true;
}

void TMainZezaVoveulatorForm::RollbackTape() {
    if (!BeginTapeEdit(false))
        return;
    // Cuts every key after the line's key, so the tape ends at that line; the cut keys stay in
    // undoKeys_ for UndoChange.
    CutKeys(editKeyIndex_ + 1);
    editKeyIndex_ += 1;
    TruncateTape();
    ShowActiveOperator(currentState_.PendingOp);
    UpdateLed();
}

void TMainZezaVoveulatorForm::ChangeNumber() {
    if (!BeginTapeEdit(false))
        return;
    CutKeys(editKeyIndex_ + 1);
    editKeyIndex_ += 1;
    // The keys after the line stay cut until AcceptNumberChange replays them behind the new
    // number.
    EnterNumberEditMode();
    UpdateLed();
}

void TMainZezaVoveulatorForm::AcceptNumberChange() {
    LeaveNumberEditMode();
    TruncateTape();
    // An error during the replay undoes the whole change, so the tape never keeps a result that
    // fails.
    if (!ReplayKeys(false)) {
        pavilo::dialogs::information(
            QStringLiteral("The change you just made resulted in an error condition. Tape "
                           "Calculator will now undo that change."),
            Caption);
        UndoChange();
    }
    UpdateLed();
}

void TMainZezaVoveulatorForm::ChangeOperator() {
    if (!BeginTapeEdit(true))
        return;
    CutKeys(editKeyIndex_);
    // Lights the operator that is about to be replaced.
    if (!undoKeys_.empty())
        ShowActiveOperator(undoKeys_.front());
    EnterOperatorEditMode();
}

void TMainZezaVoveulatorForm::AcceptOperatorChange(int newOperator) {
    LeaveOperatorEditMode();
    TruncateTape();
    if (undoKeys_.empty())
        return;
    const int oldOperator = undoKeys_.front();
    // The new operator stands in only for this replay. The old one is put back afterwards so
    // undoKeys_ still holds the original keys for UndoChange.
    undoKeys_.front() = newOperator;
    if (ReplayKeys(false)) {
        ShowActiveOperator(currentState_.PendingOp);
        undoKeys_.front() = oldOperator;
    } else {
        pavilo::dialogs::information(QStringLiteral("This change caused an error; undoing"),
                                     Caption);
        undoKeys_.front() = oldOperator;
        UndoChange();
    }
}

void TMainZezaVoveulatorForm::UndoChange() {
    if (undoKeys_.empty())
        return;
    // Goes back to the line's snapshot and drops every key recorded from editKeyIndex_ on, whether
    // it came from the edit or from a partial replay.
    currentState_ = savedState_;
    TruncateTape();
    while (!keyList_.empty() && static_cast<int>(keyList_.size()) - 1 >= editKeyIndex_)
        keyList_.pop_back();
    // The original keys are replayed with forced, so an error that was already on the tape is
    // reproduced instead of stopping the replay.
    ReplayKeys(true);
    undoKeys_.clear();
    ShowActiveOperator(currentState_.PendingOp);
}

// Switches an edit mode on or off, with its window title and display colour. The tape list is
// disabled while an edit is open, so the edited line cannot change.
void TMainZezaVoveulatorForm::SetEditMode(bool& mode, bool on, const QString& caption,
                                          const QColor& colour) {
    mode = on;
    setWindowTitle(caption);
    // Replacing the normal colour makes ReplayKeys and NewTape use the edit colour while an edit
    // mode is on.
    normalDisplayColour_ = colour;
    SetDisplayColour(normalDisplayColour_);
    tapeForm_->SetListEnabled(!on);
}

void TMainZezaVoveulatorForm::EnterNumberEditMode() {
    acEqual->setText(QStringLiteral("OK"));
    acEqual->setToolTip(QStringLiteral("Accept change (= or Enter)"));
    SetEditMode(numberEditMode_, true, QStringLiteral("Tape Calculator - change number, press OK"),
                NumberEditColour);
}

void TMainZezaVoveulatorForm::LeaveNumberEditMode() {
    acEqual->setText(QStringLiteral("="));
    acEqual->setToolTip(QStringLiteral("Equal (= or Enter)"));
    SetEditMode(numberEditMode_, false, Caption, defaultDisplayColour_);
}

void TMainZezaVoveulatorForm::EnterOperatorEditMode() {
    SetEditMode(operatorEditMode_, true, QStringLiteral("Tape Calculator - press new operator"),
                OperatorEditColour);
}

void TMainZezaVoveulatorForm::LeaveOperatorEditMode() {
    SetEditMode(operatorEditMode_, false, Caption, defaultDisplayColour_);
}
