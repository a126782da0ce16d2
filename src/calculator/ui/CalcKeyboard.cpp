// The calculator's keyboard: every key-down of the calculator and tape windows passes
// through here before their controls see it.
#include "calculator/TapeKeyCode.h"
#include "calculator/ui/MainZezaVoveulatorForm.h"
#include "calculator/ui/TapeForm.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QStatusBar>
#include <QToolButton>

namespace {

// Lies outside the key codes, so FormKeyDown can tell it apart and send it to acConvert instead of
// searching actionCodes_.
constexpr int ConvertCommand = 1000; // the convert action, not a key code

// The action code of a key for exactly its modifier state; -1 when the key is not ours.
// Numeric-pad keys come with the keypad modifier; the Shift rows go by the typed character.
int KeyCodeOf(const QKeyEvent& event) {
    // The keypad flag is split off so the comparisons below test the other modifiers exactly;
    // Shift on a pad key is then still Shift.
    const bool keypad = event.modifiers() & Qt::KeypadModifier;
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    const int key = event.key();
    if (modifiers == Qt::NoModifier) {
        // Digits map to their own value, Key_7 giving 7, on the main row and on the pad alike.
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return key - Qt::Key_0;
        // A pad key not listed here returns -1; it does not fall through to the main table below.
        if (keypad) {
            switch (key) {
            case Qt::Key_Asterisk:
                return tkMultiply;
            case Qt::Key_Plus:
                return tkAdd;
            case Qt::Key_Minus:
                return tkSubtract;
            case Qt::Key_Slash:
                return tkDivide;
            case Qt::Key_Period:
            case Qt::Key_Comma:
                return tkDecimalPoint;
            case Qt::Key_Enter:
                return tkEqual;
            default:
                return -1;
            }
        }
        switch (key) {
        case Qt::Key_Backspace:
            return tkBackspace;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Equal:
            return tkEqual;
        case Qt::Key_Escape:
        case Qt::Key_C:
            return tkClearAll;
        case Qt::Key_Delete:
            return tkClearEntry;
        case Qt::Key_E:
            return tkExponent;
        case Qt::Key_R:
        case Qt::Key_F3:
            return tkReciprocal;
        case Qt::Key_F2:
            return tkSquareRoot;
        case Qt::Key_F4:
            return tkMemoryClear;
        case Qt::Key_F5:
            return tkMemoryRecall;
        case Qt::Key_F6:
            return tkMemoryStore;
        case Qt::Key_F7:
            return tkMemoryAdd;
        case Qt::Key_F8:
            return tkMemorySubtract;
        case Qt::Key_F9:
            return tkSignChange;
        case Qt::Key_Comma:
        case Qt::Key_Period:
            return tkDecimalPoint;
        case Qt::Key_Minus:
            return tkSubtract;
        case Qt::Key_Slash:
            return tkDivide;
        default:
            return -1;
        }
    }
    // With Shift held, symbols are matched by the typed text, so "*" or "+" work wherever the
    // layout puts them. C and E are matched by key, so Shift+C and Shift+E act like the plain
    // letters.
    if (modifiers == Qt::ShiftModifier) {
        const QString text = event.text();
        if (text == QLatin1String("*"))
            return tkMultiply;
        if (text == QLatin1String("@"))
            return tkSquareRoot;
        if (text == QLatin1String("%"))
            return tkPercent;
        if (text == QLatin1String("^"))
            return tkPower;
        if (text == QLatin1String("+"))
            return tkAdd;
        if (key == Qt::Key_C)
            return tkClearAll;
        if (key == Qt::Key_E)
            return tkExponent;
        return -1;
    }
    // Ctrl+T is the only combination that yields ConvertCommand rather than a calculator key.
    if (modifiers == Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_H:
            return tkBackspace;
        case Qt::Key_L:
            return tkMemoryClear;
        case Qt::Key_M:
            return tkMemoryStore;
        case Qt::Key_P:
            return tkMemoryAdd;
        case Qt::Key_R:
            return tkMemoryRecall;
        case Qt::Key_T:
            return ConvertCommand;
        default:
            return -1;
        }
    }
    // Alt, Meta and mixed modifiers such as Ctrl+Shift are never ours.
    return -1;
}

// The physical key, as the held-key rule compares it.
int KeyIdentity(const QKeyEvent& event) {
    // Folds the keypad flag into the key, so pad 5 and row 5 count as different keys. heldKey_
    // uses 0 for "no key held".
    return event.key() | ((event.modifiers() & Qt::KeypadModifier) ? 0x40000000 : 0);
}

} // namespace

bool TMainZezaVoveulatorForm::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Mouse moves are only read for the registered keypad panels, and they are never consumed.
    if (type == QEvent::MouseMove) {
        // A panel shows the hint of the button under the mouse, enabled or not.
        if (auto* panel = qobject_cast<QWidget*>(watched);
            panel && keypadPanels_.contains(panel)) {
            const QWidget* child =
                panel->childAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (child && !child->toolTip().isEmpty())
                statusBar()->showMessage(child->toolTip());
            else
                statusBar()->clearMessage();
        }
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Until the tape window exists, no key is handled here.
    if (!widget || !tapeForm_)
        return false;
    const QWidget* window = widget->window();
    // Keys typed into other windows, such as the options dialogs, pass through untouched.
    if (window != this && window != tapeForm_)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (type == QEvent::ShortcutOverride) {
        // Our keys are never taken by a shortcut (Ctrl+T is both), so each acts once.
        if (KeyCodeOf(*key) >= 0) {
            event->accept();
            return true;
        }
        return false;
    }
    if (type == QEvent::KeyRelease) {
        // Releases from auto-repeat are skipped; otherwise a held key would clear heldKey_ between
        // repeats and each repeat would act.
        if (!key->isAutoRepeat())
            FormKeyUp(key);
        return false;
    }
    // A press is consumed whenever FormKeyDown says so; the focused control then never sees it.
    return FormKeyDown(key);
}

bool TMainZezaVoveulatorForm::FormKeyDown(QKeyEvent* event) {
    // Set after dialogs and tape loads. Exactly one key-down is eaten, whatever it is, even one
    // that is not a calculator key.
    if (swallowNextKey_) {
        swallowNextKey_ = false;
        return true;
    }
    const int code = KeyCodeOf(*event);
    // Keys that are not calculator keys go on to the focused control.
    if (code < 0)
        return false;
    const int identity = KeyIdentity(*event);
    // Only backspace and digits repeat while held. Holding 5 enters 555…, but holding + adds once
    // until a key-up clears heldKey_.
    const bool repeats = code == tkBackspace || IsDigitKey(code);
    if (identity == heldKey_ && !repeats)
        return true;
    heldKey_ = identity;
    // The action is found by a linear search of actionCodes_ values; if several actions share a
    // code, the last one found wins.
    QAction* action = code == ConvertCommand ? acConvert : nullptr;
    if (!action)
        for (auto it = actionCodes_.cbegin(); it != actionCodes_.cend(); ++it)
            if (it.value() == code)
                action = it.key();
    // A calculator key whose action is missing or disabled is still consumed, so it does nothing
    // at all.
    if (action && action->isEnabled()) {
        action->trigger();
        ShowKeyPressed(code, true);
    }
    return true;
}

void TMainZezaVoveulatorForm::FormKeyUp(QKeyEvent*) {
    // Any release raises every key button, not only the one for the released key.
    heldKey_ = 0;
    for (QToolButton* button : buttonsByKey_)
        button->setDown(false);
}

void TMainZezaVoveulatorForm::ShowKeyPressed(int key, bool pressed) {
    if (QToolButton* button = ButtonForKey(key))
        button->setDown(pressed);
}
