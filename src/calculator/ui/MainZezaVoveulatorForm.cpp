/*
 * The main calculator window. It builds the keypad actions, buttons, display panel and menus, then
 * sends every keypad key through ProcessKey and RunMachine into the engine, together with
 * currentState_ and the tape window. The constructor reads the settings and the window placement.
 * The first show then loads the conversion list, installs an application-wide event filter and
 * opens a tape named on the command line. WriteSettings saves at most once, from whichever of
 * close, quit or destruction comes first. Every guarded command ends in UpdateActions, which
 * recomputes which actions are enabled from the edit modes, the tape and the clipboard.
 */
#include "calculator/ui/MainZezaVoveulatorForm.h"

#include "calculator/CalcTextKeys.h"
#include "calculator/ConvertList.h"
#include "calculator/ConvertTable.h"
#include "calculator/ui/ConvForm.h"
#include "calculator/ui/FormPlacement.h"
#include "calculator/ui/TapeForm.h"
#include "platform/dialogs/MessageDialogs.h"
#include "platform/ini/IniFile.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The display colour while the calculator works normally; ErrorColour replaces it while the state
// is stError and during the short flash for a refused key.
const QColor NormalColour(128, 255, 128);
const QColor ErrorColour(Qt::red);
const QString Caption = QStringLiteral("Tape Calculator");

// Entry, decimal and exponent are the states in which the number on display can still be typed
// into; both the LED and the "Change number" command test this.
bool IsEditableNumberState(int state) {
    return state == stEntry || state == stDecimal || state == stExponent;
}

// Draws a 12 pixel circle with a dark grey outline on a transparent 14 by 14 pixmap, so the LED
// keeps one size whatever its colour.
QPixmap LedPixmap(const QColor& colour) {
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(QColor(40, 40, 40));
    painter.drawEllipse(1, 1, 12, 12);
    return pixmap;
}

// Calls back when the application is asked to quit, before it closes its windows.
class QuitWatcher : public QObject {
public:
    // The filter is installed on the application object itself, so it sees the Quit event before
    // any window is asked to close; being a child of parent, it is deleted with it.
    QuitWatcher(std::function<void()> onQuit, QObject* parent)
        : QObject(parent), onQuit_(std::move(onQuit)) {
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == qApp && event->type() == QEvent::Quit)
            onQuit_();
        // Returning false never consumes the event, so the quit goes on after the callback has
        // run.
        return false;
    }

private:
    std::function<void()> onQuit_;
};

// Falls back to the home folder when the platform reports no writable Documents location.
QString DefaultTapeFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

} // namespace

// The engine takes its number format from the current QLocale when the window is made.
TMainZezaVoveulatorForm::TMainZezaVoveulatorForm(QWidget* parent)
    : QMainWindow(parent), engine_(CalcLocale::FromQLocale(QLocale())) {
    setObjectName(QStringLiteral("MainZezaVoveulatorForm"));
    setWindowTitle(Caption);
    setAttribute(Qt::WA_DeleteOnClose);
    // There is no maximize hint, in keeping with the fixed size set later in the constructor.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The wait cursor stays until restoreOverrideCursor at the end of the constructor.
    QApplication::setOverrideCursor(Qt::WaitCursor);

    // Shows the library exception's own message when the error is a pavilo::Exception, and
    // otherwise the UTF-8 text of what().
    ErrorHandler = [](const std::exception& error) {
        const auto* own = dynamic_cast<const pavilo::Exception*>(&error);
        pavilo::dialogs::error(own ? own->message() : QString::fromUtf8(error.what()), Caption);
    };
    // Returns the chosen path, or an empty string when the dialog is cancelled; the last opened
    // tape is preselected when there is one.
    ChooseOpenFile = [this](const QString& folder) {
        QFileDialog dialog(this, QStringLiteral("Open saved tape"), folder,
                           QStringLiteral("Ombrix tape file (*.tape)"));
        dialog.setDefaultSuffix(QStringLiteral("tape"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (!openFileName_.isEmpty())
            dialog.selectFile(openFileName_);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    // Returns the chosen path with the index of the chosen filter in filters: 0 for a tape file, 1
    // for a text file, or -1 when indexOf finds no match; cancelling, or accepting with no file,
    // gives nullopt.
    ChooseSaveFile = [this](const QString& folder,
                            const QString& proposed) -> std::optional<std::pair<QString, int>> {
        const QStringList filters{QStringLiteral("Ombrix tape file (*.tape)"),
                                  QStringLiteral("Text file (*.txt)")};
        QFileDialog dialog(this, QStringLiteral("Save tape"), folder);
        dialog.setNameFilters(filters);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("tape"));
        if (!proposed.isEmpty())
            dialog.selectFile(proposed);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return std::make_pair(dialog.selectedFiles().front(),
                              static_cast<int>(filters.indexOf(dialog.selectedNameFilter())));
    };
    // Only the family of the chosen font is kept, so bold or italic are dropped, and its point
    // size is clamped to 8 to 16; a 20 point choice comes back as 16.
    ChooseFont = [this](const QFont& current) -> std::optional<QFont> {
        QFontDialog dialog(current, this);
        dialog.setOption(QFontDialog::ScalableFonts, true);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        QFont chosen(dialog.selectedFont().family());
        chosen.setPointSize(std::clamp(dialog.selectedFont().pointSize(), 8, 16));
        return chosen;
    };

    // Both colours start equal; the timer and ProcessKey restore normalDisplayColour_ after an
    // error flash.
    defaultDisplayColour_ = NormalColour;
    normalDisplayColour_ = NormalColour;
    // FormActivate reads the first argument after the program name as a tape file to open.
    Arguments = QCoreApplication::arguments();
    // A refused key turns the display red and starts this single-shot 100 ms timer; on timeout the
    // display goes back to its normal colour, or stays red if the state is now stError.
    btnTimer_ = new QTimer(this);
    btnTimer_->setObjectName(QStringLiteral("btnTimer"));
    btnTimer_->setInterval(100);
    btnTimer_->setSingleShot(true);
    connect(btnTimer_, &QTimer::timeout, this, [this] {
        SetDisplayColour(currentState_.State == stError ? ErrorColour : normalDisplayColour_);
    });

    // Must come before BuildKeypad and BuildMenus, which place the action pointers it fills in and
    // connect to acConvert.
    BuildActions();
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(6, 6, 6, 6);

    // A sunken panel with a black background that holds the LED, the memory mark and the display
    // text.
    pnlDisplay_ = new QFrame(central);
    pnlDisplay_->setObjectName(QStringLiteral("pnlDisplay"));
    pnlDisplay_->setFrameShape(QFrame::Panel);
    pnlDisplay_->setFrameShadow(QFrame::Sunken);
    pnlDisplay_->setAutoFillBackground(true);
    QPalette black = pnlDisplay_->palette();
    black.setColor(QPalette::Window, Qt::black);
    pnlDisplay_->setPalette(black);
    auto* displayRow = new QHBoxLayout(pnlDisplay_);
    displayRow->setContentsMargins(4, 2, 6, 2);
    imgLED_ = new QLabel(pnlDisplay_);
    imgLED_->setObjectName(QStringLiteral("imgLED"));
    imgLED_->setToolTip(QStringLiteral("When green, display is editable"));
    stMem_ = new QLabel(QStringLiteral("M"), pnlDisplay_);
    stMem_->setObjectName(QStringLiteral("stMem"));
    lblDisp_ = new QLabel(QStringLiteral("0"), pnlDisplay_);
    lblDisp_->setObjectName(QStringLiteral("lblDisp"));
    lblDisp_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont displayFont(QStringLiteral("Arial"));
    displayFont.setStyleHint(QFont::SansSerif);
    displayFont.setBold(true);
    displayFont.setPointSize(14);
    lblDisp_->setFont(displayFont);
    lblDisp_->setMinimumWidth(230);
    // Right-clicking the display opens pmDisp_, which holds only "Copy result".
    lblDisp_->setContextMenuPolicy(Qt::CustomContextMenu);
    QPalette memoryPalette = stMem_->palette();
    memoryPalette.setColor(QPalette::WindowText, Qt::yellow);
    // The disabled colour is what dims the M mark, because UpdateMemoryIndicator disables the
    // label while memory is zero.
    memoryPalette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(60, 60, 60));
    stMem_->setPalette(memoryPalette);
    displayRow->addWidget(imgLED_);
    displayRow->addWidget(stMem_);
    displayRow->addWidget(lblDisp_, 1);
    layout->addWidget(pnlDisplay_);

    auto* keypad = new QWidget(central);
    BuildKeypad(keypad);
    layout->addWidget(keypad);
    setCentralWidget(central);

    sbMain_ = new QStatusBar(this);
    sbMain_->setObjectName(QStringLiteral("sbMain"));
    setStatusBar(sbMain_);
    // Needs displayModes_ from BuildActions, because the Options menu lists its actions.
    BuildMenus();

    pmDisp_ = new QMenu(this);
    pmDisp_->setObjectName(QStringLiteral("pmDisp"));
    pmDisp_->addAction(acEdResult);
    connect(lblDisp_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmDisp_->popup(lblDisp_->mapToGlobal(at)); });

    // Sets the label palette before anything else colours the display.
    SetDisplayColour(normalDisplayColour_);
    // Needs acVuVisible, displayModes_ and acConvert to exist, because it checks and labels them
    // from the stored settings.
    ReadSettings();
    currentState_.Reset();
    savedState_.Reset();
    // This text stays until FormActivate replaces it with the state's own display once the
    // conversions are loaded.
    ShowDisplay(QStringLiteral("Loading conversions..."));
    ShowActiveOperator(tkNoOperation);
    UpdateLed();
    UpdateMemoryIndicator();

    // The keypad is fixed: the window has its designed size.
    adjustSize();
    // Fixes the window at its laid-out size before the placement is applied; the placement is
    // loaded as not sizable, so only the position comes from the file.
    setFixedSize(sizeHint());
    LoadFormPlacementFromSettings();

    // Made hidden; FormActivate decides on the first show whether it appears, following the stored
    // visibility.
    tapeForm_ = new TTapeForm(this);
    tapeForm_->setVisible(false);
    // Writes the settings and puts the tape away before the application starts closing windows.
    new QuitWatcher([this] { CloseForQuit(); }, this);
    // Recomputes the Paste action whenever the clipboard content changes.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &TMainZezaVoveulatorForm::UpdateActions);
    // The first UpdateActions call that gets past its early return, because tapeForm_ has only
    // just been made.
    UpdateActions();
    QApplication::restoreOverrideCursor();
}

// WriteSettings does nothing here if close or quit already wrote. Deleting a convForm_ that is
// already gone deletes a null pointer, which does nothing.
TMainZezaVoveulatorForm::~TMainZezaVoveulatorForm() {
    WriteSettings();
    // The tape window writes its own settings; it goes first, while this window is whole.
    delete convForm_.data();
    delete tapeForm_;
    // Clearing the pointer makes UpdateActions and SetTapeVisible skip the tape window from here
    // on.
    tapeForm_ = nullptr;
}

// The hint is split at the first '|': the text before it becomes the tooltip and the text after it
// the status tip, so "Clear all (Esc or C)|Clear all pending operations; not memory (Esc or C)"
// gets the short and long forms. A hint without '|' is used for both.
QAction* TMainZezaVoveulatorForm::MakeAction(const char* name, const QString& caption,
                                             const QString& hint, const QKeySequence& shortcut) {
    auto* action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    const QString shortHint = hint.section(QLatin1Char('|'), 0, 0);
    action->setToolTip(shortHint);
    action->setStatusTip(hint.contains(QLatin1Char('|')) ? hint.section(QLatin1Char('|'), 1)
                                                         : shortHint);
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        // Adding the action to the window makes its shortcut work in the whole window even when no
        // menu or button shows it.
        action->setShortcutContext(Qt::WindowShortcut);
    }
    addAction(action);
    return action;
}

void TMainZezaVoveulatorForm::BuildActions() {
    struct KeyAction {
        const char* name;
        int code;
        const char* caption;
        const char* hint;
    };
    // keys and targets are parallel arrays of twenty entries; the i-th action is stored through
    // the i-th pointer, so both lists must keep the same order.
    static const KeyAction keys[] = {
        {"acBpDiv", tkDivide, "/", "Divide"},
        {"acBpMul", tkMultiply, "*", "Multiply"},
        {"acBpSub", tkSubtract, "-", "Subtract"},
        {"acBpAdd", tkAdd, "+", "Add"},
        {"acBpPow", tkPower, "^", "Power"},
        {"acUpRev", tkSignChange, "±", "Plus/minus toggle (F9)"},
        {"acUpSqt", tkSquareRoot, "√", "Square root (@ or F2)"},
        {"acUpInv", tkReciprocal, "1/x", "Reciprocal (r or F3)"},
        {"acSamCE", tkClearEntry, "CE", "Clear entry (Delete)"},
        {"acSamCA", tkClearAll, "C",
         "Clear all (Esc or C)|Clear all pending operations; not memory (Esc or C)"},
        {"acSamMC", tkMemoryClear, "MC", "Memory clear (Ctrl+L or F4)"},
        {"acSamMS", tkMemoryStore, "MS", "Store in memory (Ctrl+M or F6)"},
        {"acSamMP", tkMemoryAdd, "M+", "Add to memory (Ctrl+P or F7)"},
        {"acSamMM", tkMemorySubtract, "M-", "Subtract from memory (F8)"},
        {"acXMemR", tkMemoryRecall, "MR", "Memory recall (Ctrl+R or F5)"},
        {"acEqual", tkEqual, "=", "Equal (= or Enter)"},
        {"acXBkSp", tkBackspace, "←", "Backspace"},
        {"acXPcnt", tkPercent, "%", "Percent"},
        {"acXDPnt", tkDecimalPoint, ".", "Decimal point (. or ,)"},
        {"acXSciE", tkExponent, "E", "Exponent (for scientific notation)"},
    };
    QAction** targets[] = {&acBpDiv, &acBpMul, &acBpSub, &acBpAdd, &acBpPow, &acUpRev, &acUpSqt,
                           &acUpInv, &acSamCE, &acSamCA, &acSamMC, &acSamMS, &acSamMP, &acSamMM,
                           &acXMemR, &acEqual, &acXBkSp, &acXPcnt, &acXDPnt, &acXSciE};
    // Records each key code in actionCodes_, which BuildKeypad uses to index its buttons, and
    // sends every trigger to AcEventExecute with that code.
    const auto bind = [this](QAction* action, int code) {
        actionCodes_.insert(action, code);
        connect(action, &QAction::triggered, this, [this, code] { AcEventExecute(code); });
    };
    // Digit actions are named acDig00 to acDig09, use the digit itself as the key code, and show
    // the digit as both caption and hint.
    for (int digit = 0; digit <= 9; ++digit) {
        const QString text = QString::number(digit);
        acDig[digit] = MakeAction(
            QStringLiteral("acDig%1").arg(digit, 2, 10, QLatin1Char('0')).toLatin1().constData(),
            text, text);
        bind(acDig[digit], digit);
    }
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        QAction* action = MakeAction(keys[i].name, QString::fromUtf8(keys[i].caption),
                                     QString::fromUtf8(keys[i].hint));
        *targets[i] = action;
        bind(action, keys[i].code);
    }

    // Menu commands have no hint, so the tooltip is the caption without its '&' ("&New tape" gives
    // "New tape"). An empty shortcut string makes an empty sequence, and MakeAction then sets no
    // shortcut. Each slot runs under Guarded, so its exceptions are reported and the enabling is
    // refreshed afterwards.
    const auto command = [this](const char* name, const char* caption, const char* shortcut,
                                auto slot) {
        QAction* action = MakeAction(name, QString::fromUtf8(caption), QString(),
                                     QKeySequence(QString::fromLatin1(shortcut)));
        action->setToolTip(action->text().remove(QLatin1Char('&')));
        connect(action, &QAction::triggered, this,
                [this, slot] { Guarded([&] { (this->*slot)(); }); });
        return action;
    };
    using F = TMainZezaVoveulatorForm;
    acFilNew = command("acFilNew", "&New tape", "Ctrl+N", &F::NewTape);
    acFilOpen = command("acFilOpen", "&Open saved tape...", "Ctrl+O", &F::OpenTapeFileCommand);
    acFilSave = command("acFilSave", "&Save tape...", "Ctrl+S", &F::SaveTapeCommand);
    acFilExit = command("acFilExit", "E&xit", "Ctrl+F4", &F::CloseWindowCommand);
    acEdCopy = command("acEdCopy", "&Copy", "Ctrl+C", &F::CopySelection);
    acEdPaste = command("acEdPaste", "&Paste", "Ctrl+V", &F::Paste);
    acEdResult = command("acEdResult", "Copy &result", "Ctrl+Shift+C", &F::CopyResult);
    acEdOptions = command("acEdOptions", "&Paste options...", "Ctrl+Shift+V", &F::OpenPasteOptions);
    acConvOpt =
        command("acConvOpt", "Convert &options...", "Ctrl+Shift+T", &F::OpenConversionOptions);
    acConvInv = command("acConvInv", "&Invert conversion", "Ctrl+Shift+I", &F::InvertConversion);
    acConvert = command("acConvert", "Conver&t", "Ctrl+T", &F::Convert);
    acVuFont = command("acVuFont", "Tape &font...", "", &F::ChooseTapeFontCommand);
    acTpDefFont = command("acTpDefFont", "&Default font", "", &F::DefaultTapeFontCommand);
    acTpRollback = command("acTpRollback", "&Roll back tape", "Ctrl+Shift+Up", &F::RollbackTape);
    acTpNum = command("acTpNum", "Change &number", "Ctrl+Shift+Left", &F::ChangeNumber);
    acTpOp = command("acTpOp", "Change &operator", "Ctrl+Shift+Right", &F::ChangeOperator);
    acTpUndo = command("acTpUndo", "&Undo change", "Ctrl+Z", &F::UndoChange);
    acHelpHelp = command("acHelpHelp", "&Help topics...", "F1", &F::HelpCommand);

    // Both V and Shift+V toggle the tape; the toggle calls SetTapeVisible directly, without
    // Guarded.
    acVuVisible = MakeAction("acVuVisible", QStringLiteral("Tape &visible"), QString());
    acVuVisible->setShortcuts(
        {QKeySequence(QStringLiteral("V")), QKeySequence(QStringLiteral("Shift+V"))});
    acVuVisible->setCheckable(true);
    connect(acVuVisible, &QAction::triggered, this,
            [this](bool checked) { SetTapeVisible(checked); });

    // The five modes are exclusive. The tag stored in each action's data is the display mode
    // number, and ReadSettings and SetDisplayMode check actions by that position, so this order
    // must match the engine's mode numbers.
    displayModes_ = new QActionGroup(this);
    displayModes_->setExclusive(true);
    const std::pair<const char*, const char*> modes[] = {
        {"acVuFloat", "&Floating point"},
        {"acVu2Dec", "Fixed - rounded to &2 decimals"},
        {"acVu3Dec", "Fixed - rounded to &3 decimals"},
        {"acVu4Dec", "Fixed - rounded to &4 decimals"},
        {"acVuCurr", "&Currency - rounded"}};
    QAction** modeSlots[] = {&acVuFloat, &acVu2Dec, &acVu3Dec, &acVu4Dec, &acVuCurr};
    for (int tag = 0; tag < 5; ++tag) {
        QAction* action =
            MakeAction(modes[tag].first, QString::fromUtf8(modes[tag].second), QString());
        action->setCheckable(true);
        action->setData(tag);
        displayModes_->addAction(action);
        *modeSlots[tag] = action;
        connect(action, &QAction::triggered, this, [this, tag] { SetDisplayMode(tag); });
    }
}

void TMainZezaVoveulatorForm::BuildKeypad(QWidget* keypad) {
    auto* grid = new QGridLayout(keypad);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(6);
    const auto panel = [keypad](const char* name) {
        auto* frame = new QFrame(keypad);
        frame->setObjectName(QString::fromLatin1(name));
        frame->setFrameShape(QFrame::StyledPanel);
        auto* layout = new QGridLayout(frame);
        layout->setContentsMargins(3, 3, 3, 3);
        layout->setSpacing(3);
        return frame;
    };
    // Each button takes focus-less 40 by 30 form, so keyboard focus stays with the window. A
    // button whose action has a key code is also recorded in buttonsByKey_ under that code as four
    // zero-padded digits: code 7 becomes "0007".
    const auto button = [this](QFrame* frame, const char* name, QAction* action, int row,
                               int column) {
        auto* tool = new QToolButton(frame);
        tool->setObjectName(QString::fromLatin1(name));
        tool->setFocusPolicy(Qt::NoFocus);
        tool->setDefaultAction(action);
        tool->setFixedSize(40, 30);
        static_cast<QGridLayout*>(frame->layout())->addWidget(tool, row, column);
        if (actionCodes_.contains(action))
            buttonsByKey_.insert(
                QStringLiteral("%1").arg(actionCodes_.value(action), 4, 10, QLatin1Char('0')),
                tool);
        return tool;
    };
    QFrame* pnlMem = panel("pnlMem");
    button(pnlMem, "btnMC", acSamMC, 0, 0);
    button(pnlMem, "btnMR", acXMemR, 0, 1);
    button(pnlMem, "btnMS", acSamMS, 0, 2);
    button(pnlMem, "btnMP", acSamMP, 0, 3);
    button(pnlMem, "btnMM", acSamMM, 0, 4);
    QFrame* pnlClear = panel("pnlClear");
    button(pnlClear, "btnClrBk", acXBkSp, 0, 0);
    button(pnlClear, "btnClrE", acSamCE, 0, 1);
    button(pnlClear, "btnClrA", acSamCA, 0, 2);
    QFrame* pnlDigits = panel("pnlDigits");
    // Digits are placed with 7 8 9 on the top row, 1 2 3 on the third row, and 0 at the bottom
    // left beside the point and E buttons.
    const int digitRow[] = {3, 2, 2, 2, 1, 1, 1, 0, 0, 0};
    const int digitColumn[] = {0, 0, 1, 2, 0, 1, 2, 0, 1, 2};
    for (int digit = 0; digit <= 9; ++digit)
        button(
            pnlDigits,
            QStringLiteral("btnDig%1").arg(digit, 2, 10, QLatin1Char('0')).toLatin1().constData(),
            acDig[digit], digitRow[digit], digitColumn[digit]);
    button(pnlDigits, "btnDigPt", acXDPnt, 3, 1);
    button(pnlDigits, "btnDigE", acXSciE, 3, 2);
    QFrame* pnlBinOp = panel("pnlBinOp");
    // The convert button has no default action. It triggers acConvert when clicked, copies the
    // action's enabled state and tooltip whenever the action changes, and opens pmCon_ on
    // right-click.
    auto* btnConv = new QToolButton(pnlBinOp);
    btnConv->setObjectName(QStringLiteral("btnConv"));
    btnConv->setText(QStringLiteral("«"));
    btnConv->setFocusPolicy(Qt::NoFocus);
    btnConv->setFixedSize(40, 30);
    btnConv->setContextMenuPolicy(Qt::CustomContextMenu);
    static_cast<QGridLayout*>(pnlBinOp->layout())->addWidget(btnConv, 0, 0);
    connect(btnConv, &QToolButton::clicked, acConvert, &QAction::trigger);
    connect(acConvert, &QAction::changed, btnConv, [this, btnConv] {
        btnConv->setEnabled(acConvert->isEnabled());
        btnConv->setToolTip(acConvert->toolTip());
    });
    pmCon_ = new QMenu(this);
    pmCon_->setObjectName(QStringLiteral("pmCon"));
    pmCon_->addActions({acConvOpt, acConvInv, acConvert});
    connect(btnConv, &QWidget::customContextMenuRequested, this,
            [this, btnConv](const QPoint& at) { pmCon_->popup(btnConv->mapToGlobal(at)); });
    button(pnlBinOp, "btnBpPow", acBpPow, 1, 0);
    // ShowActiveOperator walks this list. The power button made just above is appended through its
    // key code, so the list holds five operator buttons.
    operatorButtons_ = {
        button(pnlBinOp, "btnBpAdd", acBpAdd, 0, 1), button(pnlBinOp, "btnBpSub", acBpSub, 1, 1),
        button(pnlBinOp, "btnBpMul", acBpMul, 2, 1), button(pnlBinOp, "btnBpDiv", acBpDiv, 2, 0)};
    operatorButtons_.push_back(ButtonForKey(tkPower));
    QFrame* pnlUnOp = panel("pnlUnOp");
    button(pnlUnOp, "btnUpRev", acUpRev, 0, 0);
    button(pnlUnOp, "btnUpSqt", acUpSqt, 1, 0);
    button(pnlUnOp, "btnUpInv", acUpInv, 2, 0);
    button(pnlUnOp, "btnUpPer", acXPcnt, 3, 0);
    QFrame* pnlEqual = panel("pnlEqual");
    QToolButton* equal = button(pnlEqual, "btnEqual", acEqual, 0, 0);
    // Four 30 pixel rows plus the three 3 pixel gaps between them give 129, so the equal button is
    // as tall as a four-row panel.
    equal->setFixedSize(40, 30 * 4 + 9);

    // The memory and clear panels each span two columns of the top row; the four key panels fill
    // the second row.
    grid->addWidget(pnlMem, 0, 0, 1, 2);
    grid->addWidget(pnlClear, 0, 2, 1, 2);
    grid->addWidget(pnlDigits, 1, 0);
    grid->addWidget(pnlBinOp, 1, 1);
    grid->addWidget(pnlUnOp, 1, 2);
    grid->addWidget(pnlEqual, 1, 3);
    // Hints of disabled buttons still reach the status bar through their panel.
    for (QFrame* frame : {pnlMem, pnlClear, pnlDigits, pnlBinOp, pnlUnOp, pnlEqual}) {
        frame->setMouseTracking(true);
        frame->installEventFilter(this);
        keypadPanels_ << frame;
    }
}

// Not every action is on a menu: Convert and Invert conversion are reached through pmCon_ and
// their shortcuts, and Help through F1, because every action was added to the window.
void TMainZezaVoveulatorForm::BuildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->addActions({acFilNew, acFilOpen, acFilSave});
    file->addSeparator();
    file->addAction(acFilExit);
    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->addActions({acEdCopy, acEdPaste, acEdResult});
    QMenu* options = bar->addMenu(QStringLiteral("&Options"));
    options->addActions({acEdOptions, acConvOpt});
    options->addSeparator();
    options->addActions(displayModes_->actions());
    QMenu* tape = bar->addMenu(QStringLiteral("&Tape"));
    tape->addActions({acVuVisible, acVuFont, acTpDefFont});
    tape->addSeparator();
    tape->addActions({acTpRollback, acTpNum, acTpOp, acTpUndo});
}

void TMainZezaVoveulatorForm::ReadSettings() {
    // A file that cannot be read gives every setting its default.
    const pavilo::ini::IniFile file = LoadCalcIniFile();
    settings_.Read(file, Locale(), DefaultTapeFolder());
    acVuVisible->setChecked(settings_.TapeVisible);
    engine_.SetDisplayMode(settings_.DisplayMode);
    // The stored mode is used directly as an index into the group's actions, so it has to lie in 0
    // to 4.
    displayModes_->actions().at(settings_.DisplayMode)->setChecked(true);
    acConvert->setToolTip(settings_.Conversion.Hint());
}

void TMainZezaVoveulatorForm::LoadFormPlacementFromSettings() {
    // false keeps the fixed size set in the constructor and applies only the stored position.
    LoadFormPlacement(LoadCalcIniFile(), this, false);
}

void TMainZezaVoveulatorForm::WriteSettings() {
    // settingsWritten_ makes this run once, so closeEvent, CloseForQuit and the destructor
    // together write the file a single time, with the values from the first call.
    if (settingsWritten_)
        return;
    settingsWritten_ = true;
    // The tape check and the display mode are copied back from the UI, because they can change
    // without going through settings_.
    settings_.TapeVisible = acVuVisible->isChecked();
    settings_.DisplayMode = DisplayMode();
    try {
        UpdateCalcIniFile([this](pavilo::ini::IniFile& file) {
            SaveFormPlacement(file, this, false);
            settings_.Write(file);
        });
    } catch (const std::exception& error) {
        ReportError(error);
    }
}

void TMainZezaVoveulatorForm::ReportError(const std::exception& error) {
    // Errors are dropped silently when no ErrorHandler is set.
    if (ErrorHandler)
        ErrorHandler(error);
}

// Any std::exception from the step is reported instead of propagating. UpdateActions runs
// afterwards either way, so enabling follows whatever state the step left behind.
template <typename Step> void TMainZezaVoveulatorForm::Guarded(Step step) {
    try {
        step();
    } catch (const std::exception& error) {
        ReportError(error);
    }
    UpdateActions();
}

void TMainZezaVoveulatorForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // FormActivate clears firstActivation_, so later shows, for example after a minimize, do
    // nothing more.
    if (firstActivation_)
        FormActivate();
}

void TMainZezaVoveulatorForm::FormActivate() {
    firstActivation_ = false;
    tapeForm_->ShowFirstTime(acVuVisible->isChecked());
    // The ConversionTable hook supplies the table when set, and the built-in resource otherwise.
    // Messages from loading are shown as error or information boxes, according to IsError.
    conversionList_ =
        std::make_unique<TConvertList>(ConversionTable ? ConversionTable() : ConvertTableResource(),
                                       Locale(), [](const ConvertListMessage& message) {
                                           pavilo::dialogs::Message box;
                                           box.kind = message.IsError
                                                          ? pavilo::dialogs::Kind::Error
                                                          : pavilo::dialogs::Kind::Information;
                                           box.caption = Caption;
                                           box.text = message.Text;
                                           pavilo::dialogs::show(box);
                                       });
    // A list that failed to load disables Convert through UpdateActions. A loaded list checks the
    // stored conversion against it before its hint is shown.
    if (!conversionList_->Loaded()) {
        acConvert->setToolTip(QStringLiteral("Conversion file corrupted"));
    } else {
        settings_.Conversion = CheckedConversion(settings_.Conversion, *conversionList_);
        acConvert->setToolTip(settings_.Conversion.Hint());
    }
    // The keyboard reaches the calculator from now on, through the calculator and tape
    // windows alike.
    qApp->installEventFilter(this);
    // value(1) is empty when no argument was given. A path that is not an existing file is
    // ignored, and a load that fails is reported by Guarded.
    const QString first = Arguments.value(1);
    if (!first.isEmpty() && QFileInfo(first).isFile())
        Guarded([&] { LoadTapeFile(first); });
    // Replaces the "Loading conversions..." text with the display of the current state.
    ShowDisplay(currentState_.Display);
    UpdateActions();
}

void TMainZezaVoveulatorForm::closeEvent(QCloseEvent* event) {
    event->accept();
    // Closing destroys the window. Its settings are written now, and it gives up its name
    // at once, so that the host's next call makes a new calculator instead of finding this
    // one on its way out.
    WriteSettings();
    setObjectName(QString());
}

void TMainZezaVoveulatorForm::CloseForQuit() {
    // A quit closes the windows one by one and is called off by the first that refuses; the
    // tape's close refuses (it only hides the tape, and takes its check away). So both
    // windows go here first, with their settings as they are on screen.
    WriteSettings();
    if (tapeForm_)
        tapeForm_->PutAwayForQuit();
    close();
}

// ---- the one road into the engine ----------------------------------------------------------

QString TMainZezaVoveulatorForm::RunMachine(int key, bool selectNew, bool& refused, bool& error) {
    // The engine updates currentState_ in place and writes to the tape window. It receives the
    // number of keys recorded so far, which is the position this key will take in keyList_ if
    // accepted.
    return engine_.Machine(key, currentState_, refused, error, *tapeForm_,
                           static_cast<int>(keyList_.size()), selectNew);
}

void TMainZezaVoveulatorForm::ProcessKey(int key, bool selectNew) {
    // Any ordinary key forgets the undo keys of an earlier tape change; keys that come while a
    // change is being edited keep them.
    if (!numberEditMode_ && !operatorEditMode_)
        undoKeys_.clear();
    // Kept so the operator hints are rewritten only when the pending operator has changed.
    const int pending = currentState_.PendingOp;
    bool refused = false;
    bool error = false;
    ShowDisplay(RunMachine(key, selectNew, refused, error));
    // A key that leads to stError counts as accepted and is recorded even if the engine refused
    // it, so the key list replays the error.
    bool accepted = !refused;
    if (currentState_.State == stError) {
        SetDisplayColour(ErrorColour);
        accepted = true;
    } else {
        SetDisplayColour(normalDisplayColour_);
    }
    UpdateMemoryIndicator();
    if (accepted) {
        keyList_.push_back(key);
    } else {
        SetDisplayColour(ErrorColour);
        btnTimer_->start();
    }
    if (pending != currentState_.PendingOp)
        ShowActiveOperator(currentState_.PendingOp);
    UpdateLed();
    UpdateActions();
}

// While a number is being changed, '=' accepts the change. While an operator is being changed, any
// operator key accepts the change with that operator. Every other key goes to the engine with
// selectNew true.
void TMainZezaVoveulatorForm::AcEventExecute(int key) {
    Guarded([&] {
        if (numberEditMode_ && key == tkEqual)
            AcceptNumberChange();
        else if (operatorEditMode_ && IsOperatorKey(key))
            AcceptOperatorChange(key);
        else
            ProcessKey(key, true);
    });
}

QString TMainZezaVoveulatorForm::FormatDisplayNumber(long double value) const {
    return engine_.FormatDisplayNumber(value);
}

std::vector<int> TMainZezaVoveulatorForm::TextToKeys(const QString& text) const {
    // Pasted text is read with the locale's decimal separator, so "1,5" is one number where the
    // comma is that separator.
    return ::TextToKeys(text, Locale().DecimalSeparator);
}

QToolButton* TMainZezaVoveulatorForm::ButtonForKey(int key) const {
    // Uses the same four-digit key that BuildKeypad stores; a code with no button gives a null
    // pointer.
    return buttonsByKey_.value(QStringLiteral("%1").arg(key, 4, 10, QLatin1Char('0')));
}

// The " - active" suffix is first stripped from every operator tooltip, then added only to the
// pending operator's button, so "Add" reads "Add - active" while addition is pending.
// tkNoOperation clears all of them.
void TMainZezaVoveulatorForm::ShowActiveOperator(int key) {
    const QString active = QStringLiteral(" - active");
    for (QToolButton* button : operatorButtons_) {
        QAction* action = button->defaultAction();
        QString hint = action->toolTip();
        const qsizetype at = hint.indexOf(active);
        if (at >= 0)
            hint.truncate(at);
        if (key != tkNoOperation && button == ButtonForKey(key))
            hint += active;
        action->setToolTip(hint);
    }
}

void TMainZezaVoveulatorForm::UpdateLed() {
    const bool editable = IsEditableNumberState(currentState_.State);
    // ledEditable_ caches the last drawn state, so the pixmap is redrawn only when editability
    // changes.
    if (ledEditable_ == editable)
        return;
    ledEditable_ = editable;
    imgLED_->setPixmap(LedPixmap(editable ? QColor(0, 220, 0) : QColor(128, 128, 128)));
    // The dynamic "editable" property mirrors the LED colour.
    imgLED_->setProperty("editable", editable);
}

void TMainZezaVoveulatorForm::UpdateMemoryIndicator() {
    // Any nonzero memory value lights the M mark; the tooltip and status tip then give the value
    // in the current display mode.
    const bool filled = currentState_.Memory != 0;
    stMem_->setEnabled(filled);
    const QString hint =
        filled ? QStringLiteral("Memory = %1").arg(FormatDisplayNumber(currentState_.Memory))
               : QStringLiteral("Memory empty");
    stMem_->setToolTip(hint);
    stMem_->setStatusTip(hint);
}

void TMainZezaVoveulatorForm::ShowDisplay(const QString& text) {
    lblDisp_->setText(text);
}

QString TMainZezaVoveulatorForm::DisplayText() const {
    return lblDisp_->text();
}

void TMainZezaVoveulatorForm::SetDisplayColour(const QColor& colour) {
    // Skips the palette update when the colour is unchanged; displayColour_ is what DisplayColour
    // reports.
    if (displayColour_ == colour)
        return;
    displayColour_ = colour;
    QPalette palette = lblDisp_->palette();
    palette.setColor(QPalette::WindowText, colour);
    lblDisp_->setPalette(palette);
}

QColor TMainZezaVoveulatorForm::DisplayColour() const {
    return displayColour_;
}

void TMainZezaVoveulatorForm::SetDisplayMode(int mode) {
    engine_.SetDisplayMode(mode);
    // The engine gets the mode as given, but the menu check is clamped to 0 to 4. The tape is
    // redrawn and the display shows X again in the new format, replacing any half-typed text.
    displayModes_->actions().at(std::clamp(mode, 0, 4))->setChecked(true);
    tapeForm_->Redraw();
    ShowDisplay(FormatDisplayNumber(currentState_.X));
    UpdateMemoryIndicator();
}

void TMainZezaVoveulatorForm::SetTapeVisible(bool visible) {
    acVuVisible->setChecked(visible);
    // The check is kept in step even before the tape window exists or after it is gone.
    if (tapeForm_)
        tapeForm_->setVisible(visible);
}

void TMainZezaVoveulatorForm::CloseWindowCommand() {
    close();
}

void TMainZezaVoveulatorForm::HelpCommand() {
    // The help context passed on is 8 when the conversion window is active, 3 when the tape is
    // active, and 0 otherwise.
    int context = 0;
    QWidget* active = QApplication::activeWindow();
    if (active && active == convForm_.data())
        context = 8;
    else if (active && active == tapeForm_)
        context = 3;
    if (HelpRequest)
        HelpRequest(context);
}

void TMainZezaVoveulatorForm::ChooseTapeFontCommand() {
    if (!ChooseFont)
        return;
    // A cancelled dialog leaves the tape font as it is.
    if (const std::optional<QFont> font = ChooseFont(tapeForm_->TapeFont()))
        tapeForm_->SetTapeFont(*font);
}

void TMainZezaVoveulatorForm::DefaultTapeFontCommand() {
    tapeForm_->SetTapeFont(tapeForm_->DefaultTapeFont());
}

// ---- enabling ------------------------------------------------------------------------------

void TMainZezaVoveulatorForm::UpdateActions() {
    // Returns early when the tape window does not exist, that is during construction before it is
    // made and after the destructor has cleared it.
    if (!tapeForm_)
        return;
    // Changing a tape number or operator blocks every file and clipboard command, so nothing
    // replaces the tape mid-edit.
    const bool editing = numberEditMode_ || operatorEditMode_;
    const int lines = tapeForm_->LineCount();
    acFilNew->setEnabled(!editing);
    acFilOpen->setEnabled(!editing);
    acFilSave->setEnabled(!editing && lines > 0);
    acEdCopy->setEnabled(!editing && lines > 0);
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    // Paste is offered for plain text or for the calculator's own clipboard format.
    const bool pasteable =
        clip && (clip->hasText() || clip->hasFormat(QString::fromLatin1(PrivateClipboardFormat)));
    acEdPaste->setEnabled(!editing && pasteable);

    const int current = tapeForm_->CurrentLine();
    const bool candidate =
        !editing && current >= 0 && current < lines - 1 && tapeForm_->SelectedCount() <= 1;
    acTpRollback->setEnabled(candidate);
    // A number can be changed only on a line whose state was still editable, and an operator only
    // on a line that ended with an operator key.
    acTpNum->setEnabled(candidate && IsEditableNumberState(tapeForm_->Line(current).State));
    acTpOp->setEnabled(candidate && IsOperatorKey(tapeForm_->Line(current).LastKey));
    acTpUndo->setEnabled(!editing && !undoKeys_.empty());

    // Before FormActivate there is no list, so Convert stays enabled and its options disabled. The
    // options also stay disabled while the conversion window is open.
    const bool listFailed = conversionList_ && !conversionList_->Loaded();
    acConvert->setEnabled(!editing && !listFailed);
    acConvOpt->setEnabled(conversionList_ && conversionList_->Loaded() && !convForm_);

    // In number edit mode operators are disabled; in operator edit mode the digit and entry keys
    // are disabled; the remaining keys are disabled in either mode.
    for (QAction* action : {acBpAdd, acBpSub, acBpMul, acBpDiv, acBpPow})
        action->setEnabled(!numberEditMode_);
    for (QAction* action : {acXSciE, acXDPnt, acUpRev, acSamCE, acEqual, acXBkSp})
        action->setEnabled(!operatorEditMode_);
    for (QAction* action : acDig)
        action->setEnabled(!operatorEditMode_);
    for (QAction* action :
         {acUpSqt, acUpInv, acSamCA, acSamMC, acSamMS, acSamMP, acSamMM, acXMemR, acXPcnt})
        action->setEnabled(!editing);
}

// ---- key list view -------------------------------------------------------------------------

void TMainZezaVoveulatorForm::mouseDoubleClickEvent(QMouseEvent* event) {
    QMainWindow::mouseDoubleClickEvent(event);
    // Double-clicking the window shows the recorded key list.
    ShowKeyList();
}

void TMainZezaVoveulatorForm::ShowKeyList() {
    QString text;
    int line = 0;
    for (std::size_t position = 0; position < keyList_.size(); ++position) {
        const int key = keyList_[position];
        const QString pos = QStringLiteral("%1").arg(position, 2, 10, QLatin1Char('0'));
        const QString code = QStringLiteral("%1").arg(key, 2, 16, QLatin1Char('0'));
        if (line < tapeForm_->LineCount() &&
            tapeForm_->Line(line).KeyIndex == static_cast<int>(position)) {
            text += QStringLiteral("#%1 %2 - Tape %3\r\n").arg(pos, code).arg(line);
            ++line;
        } else {
            text += QStringLiteral("#%1 %2\r\n").arg(pos, code);
        }
    }
    // The whole list is shown in one information box, with a line per key.
    pavilo::dialogs::information(text, Caption);
}
