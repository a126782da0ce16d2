#pragma once

#include "calculator/CalcEngine.h"
#include "calculator/CalcSettings.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QActionGroup;
class QFrame;
class QLabel;
class QMenu;
class QStatusBar;
class QTimer;
class QToolButton;
class TConvForm;
class TConvertList;
class TTapeForm;

// The tape calculator's main window: display, keypad, menus, keyboard and clipboard, and the
// owner of the calculator's data (live state, key list, conversions, settings). Every key
// goes through ProcessKey into the engine's Machine; the key list rebuilds any tape.
// Created by the host as a window of its own (not modal); closing it destroys it with its
// tape window, which writes their settings.
class TMainZezaVoveulatorForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainZezaVoveulatorForm(QWidget* parent = nullptr);
    ~TMainZezaVoveulatorForm() override;

    // Replaceable for tests and for the host: the file and font choosers, the error
    // handler (the host's), and help by context (0: contents).
    std::function<QString(const QString& folder)> ChooseOpenFile;
    // The chosen name and filter (0 tape file, 1 text file); nothing when cancelled.
    std::function<std::optional<std::pair<QString, int>>(const QString& folder,
                                                         const QString& proposed)>
        ChooseSaveFile;
    std::function<std::optional<QFont>(const QFont& current)> ChooseFont;
    std::function<void(const std::exception&)> ErrorHandler;
    std::function<void(int context)> HelpRequest;
    // The program's command line; a first parameter naming a file loads it as a tape.
    QStringList Arguments;
    // The conversion table read at the first activation (the built-in one).
    std::function<QByteArray()> ConversionTable;

    // The one road of a key into the engine.
    void ProcessKey(int key, bool selectNew);
    QString FormatDisplayNumber(long double value) const;
    std::vector<int> TextToKeys(const QString& text) const;
    QToolButton* ButtonForKey(int key) const;
    void ShowActiveOperator(int key);
    void UpdateLed();
    void UpdateMemoryIndicator();

    // Tape files (errors are thrown; the tape stays as it was).
    void LoadTapeFile(const QString& fileName);
    void SaveTapeFile(const QString& fileName);
    void SaveTapeText(const QString& fileName);

    // Tape edits.
    void NewTape();
    void RollbackTape();
    void ChangeNumber();
    void AcceptNumberChange();
    void ChangeOperator();
    void AcceptOperatorChange(int newOperator);
    void UndoChange();

    // Clipboard.
    void CopySelection();
    void Paste();
    void CopyResult();

    // Conversions.
    void ApplyConversion(int special, int operatorKey, const QString& factor);
    void TakeConversionOptions(const CalcConversion& conversion);
    void CloseConversionOptions();
    void Convert();
    void InvertConversion();
    void OpenConversionOptions();

    void OpenPasteOptions();
    void SetDisplayMode(int mode);

    // Recomputes every action's enabled state; called whenever what it depends on changes.
    void UpdateActions();

    const TCalcState& CurrentState() const { return currentState_; }
    const std::vector<int>& KeyList() const { return keyList_; }
    const std::vector<int>& UndoKeys() const { return undoKeys_; }
    TTapeForm* TapeForm() const { return tapeForm_; }
    const TConvertList* ConversionList() const { return conversionList_.get(); }
    const CalcSettings& Settings() const { return settings_; }
    const CalcConversion& Conversion() const { return settings_.Conversion; }
    int DisplayMode() const { return engine_.DisplayMode(); }
    bool NumberEditMode() const { return numberEditMode_; }
    bool OperatorEditMode() const { return operatorEditMode_; }
    QString DisplayText() const;
    QColor DisplayColour() const;
    const CalcLocale& Locale() const { return engine_.NumberFormat().Locale; }
    bool SwallowsNextKey() const { return swallowNextKey_; }
    void SetTapeVisible(bool visible);

    // The key handling shared with the tape window; true when the key was consumed.
    bool FormKeyDown(QKeyEvent* event);
    void FormKeyUp(QKeyEvent* event);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    friend class TTapeForm;
    void BuildActions();
    void BuildKeypad(QWidget* keypad);
    void BuildMenus();
    QAction* MakeAction(const char* name, const QString& caption, const QString& hint,
                        const QKeySequence& shortcut = {});
    void FormActivate();
    void CloseForQuit();
    void LoadFormPlacementFromSettings();
    void OpenTapeFileCommand();
    void SaveTapeCommand();
    void CloseWindowCommand();
    void ChooseTapeFontCommand();
    void DefaultTapeFontCommand();
    void HelpCommand();
    void ShowKeyPressed(int key, bool pressed);
    void ReadSettings();
    void WriteSettings();
    void ShowDisplay(const QString& text);
    void SetDisplayColour(const QColor& colour);
    void AcEventExecute(int key);
    void ReportError(const std::exception& error);
    template <typename Step> void Guarded(Step step);
    QString RunMachine(int key, bool selectNew, bool& refused, bool& error);

    void CutKeys(int position);
    bool BeginTapeEdit(bool skipOperators);
    void TruncateTape();
    bool ReplayKeys(bool forced);
    void SetEditMode(bool& mode, bool on, const QString& caption, const QColor& colour);
    void EnterNumberEditMode();
    void LeaveNumberEditMode();
    void EnterOperatorEditMode();
    void LeaveOperatorEditMode();
    void ShowKeyList();

    TCalcEngine engine_;
    TCalcState currentState_;
    TCalcState savedState_;
    std::vector<int> keyList_;
    std::vector<int> undoKeys_;
    CalcSettings settings_;
    std::unique_ptr<TConvertList> conversionList_;
    QPointer<TConvForm> convForm_;
    TTapeForm* tapeForm_ = nullptr;

    QColor defaultDisplayColour_;
    QColor normalDisplayColour_;
    QColor displayColour_;
    int heldKey_ = 0;
    bool swallowNextKey_ = false;
    bool firstActivation_ = true;
    std::optional<bool> ledEditable_;
    bool numberEditMode_ = false;
    bool operatorEditMode_ = false;
    int editLineIndex_ = -1;
    int editKeyIndex_ = 0;
    QString openFileName_; // what the open dialog proposes
    QString saveFileName_; // what the save dialog proposes
    bool settingsWritten_ = false;

    // Components.
    QFrame* pnlDisplay_ = nullptr;
    QLabel* lblDisp_ = nullptr;
    QLabel* imgLED_ = nullptr;
    QLabel* stMem_ = nullptr;
    QStatusBar* sbMain_ = nullptr;
    QTimer* btnTimer_ = nullptr;
    QHash<QString, QToolButton*> buttonsByKey_; // "%.04d" of the action code
    std::vector<QToolButton*> operatorButtons_;
    QList<QWidget*> keypadPanels_;
    QHash<QAction*, int> actionCodes_;
    QActionGroup* displayModes_ = nullptr;
    QMenu* pmDisp_ = nullptr;
    QMenu* pmCon_ = nullptr;

public:
    // Actions named by their objectName; the keypad's hold their key code.
    QAction *acDig[10] = {}, *acBpDiv = nullptr, *acBpMul = nullptr, *acBpSub = nullptr,
            *acBpAdd = nullptr, *acBpPow = nullptr, *acUpRev = nullptr, *acUpSqt = nullptr,
            *acUpInv = nullptr, *acSamCE = nullptr, *acSamCA = nullptr, *acSamMC = nullptr,
            *acSamMS = nullptr, *acSamMP = nullptr, *acSamMM = nullptr, *acEqual = nullptr,
            *acXSciE = nullptr, *acXBkSp = nullptr, *acXPcnt = nullptr, *acXMemR = nullptr,
            *acXDPnt = nullptr;
    QAction *acFilNew = nullptr, *acFilOpen = nullptr, *acFilSave = nullptr, *acFilExit = nullptr,
            *acEdCopy = nullptr, *acEdPaste = nullptr, *acEdResult = nullptr,
            *acEdOptions = nullptr, *acConvOpt = nullptr, *acVuFloat = nullptr, *acVu2Dec = nullptr,
            *acVu3Dec = nullptr, *acVu4Dec = nullptr, *acVuCurr = nullptr, *acVuVisible = nullptr,
            *acVuFont = nullptr, *acTpDefFont = nullptr, *acTpRollback = nullptr,
            *acTpNum = nullptr, *acTpOp = nullptr, *acTpUndo = nullptr, *acHelpHelp = nullptr,
            *acConvInv = nullptr, *acConvert = nullptr;
};

// The calculator's private clipboard format.
inline constexpr const char* PrivateClipboardFormat = "Tape Calculator clipboard format";
