/*
 * Guards a line edit's typing against a picture mask and, for number boxes, the desktop's digit
 * grouping. The event filter checks each typed key and paste before the edit applies it, refusing
 * with a beep, tooltip, status tip and the refused signal. check(), called by the owner after each
 * edit, catches what keys could not bring (deletions, menu pastes, drops, control characters),
 * puts back the last accepted text and raises the refusal. accept() records the text and cursor
 * that putBack restores.
 */
#include "platform/widgets/InputGuard.h"

#include "platform/widgets/ErrorDelivery.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStatusTipEvent>
#include <QToolTip>
#include <algorithm>

namespace pavilo::widgets {

namespace {

bool refusedCharacter(QChar c) {
    const char16_t u = c.unicode();
    // Tab, newline and carriage return are allowed; other C0 controls and DEL are refused.
    return (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0x7F;
}

bool printable(const QString& text) {
    // Unlike refusedCharacter, tab and newline also make a text unprintable, so keys such as Tab
    // are not treated as typing.
    return !text.isEmpty() && std::none_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() < 0x20 || c.unicode() == 0x7F;
    });
}

bool isModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

// The characters `after` holds that `before` did not have at that place; empty when the change
// was a deletion only.
QString insertedPart(const QString& before, const QString& after) {
    qsizetype prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    // The common prefix and suffix are stripped, and the suffix never overlaps the prefix. E.g.
    // before "12", after "1x2": prefix 1, suffix 1, result "x".
    return after.mid(prefix, after.size() - prefix - suffix);
}

QString controlCharacterText(const QString& caption, QChar character) {
    return QStringLiteral("The text typed or pasted into %1 holds the control character %2, "
                          "which cannot be stored. The field keeps its earlier text.")
        .arg(caption, QString::number(character.unicode()));
}

// The number of control characters in the text that a field may not hold.
int refusedControlCharacters(const QString& text) {
    return static_cast<int>(std::count_if(text.begin(), text.end(), refusedCharacter));
}

} // namespace

InputGuard::InputGuard(QLineEdit& edit, std::function<QString()> caption)
    : QObject(&edit), edit_(edit), caption_(std::move(caption)) {
    setObjectName(QStringLiteral("InputGuard"));
    edit_.installEventFilter(this);
    // Records the edit's present text as the first accepted state, so check() compares against it.
    accept();
}

void InputGuard::setPictureMask(const QString& mask) {
    mask_ = PictureMask(mask);
    refusing_ = false;
}

void InputGuard::setNumberEntry(bool numbers) {
    numberEntry_ = numbers;
}

NumberGrouping InputGuard::grouping() const {
    if (!numberEntry_)
        return NumberGrouping();
    const NumberGrouping desktop = NumberGrouping::desktop();
    // When the mask takes the desktop separator as a literal, grouping is switched off so that the
    // separator is checked only by the mask.
    if (desktop.takesSeparators() && mask_.takesLiteral(desktop.separator()))
        return NumberGrouping();
    return desktop;
}

bool InputGuard::fitsTyping(const QString& text) const {
    const NumberGrouping numbers = grouping();
    const int wanted = numbers.digitsWanted(text);
    // A negative count from digitsWanted refuses the text outright.
    if (wanted < 0)
        return false;
    // The digits a separator still waits for come at the end of the whole part, which is the
    // end of the text: the mask must leave room for them.
    return mask_.isEmpty() ||
           mask_.match(numbers.withoutSeparators(text) + QString(wanted, QLatin1Char('9'))) !=
               PictureMask::Match::Invalid;
}

bool InputGuard::fitsPaste(const QString& text, bool bringsSeparator) const {
    // A pasted separator must also sit where grouping places separators.
    if (bringsSeparator && !grouping().separatorsInPlace(text))
        return false;
    return fitsTyping(text);
}

void InputGuard::accept() {
    accepted_ = edit_.text();
    cursor_ = edit_.cursorPosition();
    refusing_ = false;
    matched_.reset();
}

QString InputGuard::caption() const {
    const QString text = caption_ ? caption_() : QString();
    // An empty or missing caption falls back to a generic name.
    return text.isEmpty() ? QStringLiteral("this box") : text;
}

QString InputGuard::sentenceCaption() const {
    QString text = caption();
    // Capitalises the first letter for the start of a sentence; caption() is never empty, so
    // text[0] exists.
    text[0] = text[0].toUpper();
    return text;
}

QString InputGuard::taken() const {
    // Only a box of numbers is checked without a mask.
    return mask_.isEmpty() ? QStringLiteral("a number") : mask_.describe();
}

QString InputGuard::takesText() const {
    return QStringLiteral("%1 takes %2").arg(sentenceCaption(), taken());
}

QString InputGuard::withInserted(const QString& inserted) const {
    const QString text = edit_.text();
    qsizetype from = edit_.cursorPosition();
    qsizetype to = from;
    if (edit_.hasSelectedText()) {
        from = edit_.selectionStart();
        to = from + edit_.selectedText().size();
    }
    // Builds the text the edit would hold if inserted replaced the selection or went in at the
    // cursor. E.g. text "1234" with a selection from 1 of length 2 and inserted "9" gives "194".
    return text.left(from) + inserted + text.mid(to);
}

void InputGuard::refuseKey(const QString& key) {
    QString message;
    // Once a key is refused, every later typed key is refused too, until refusing_ is cleared by a
    // non-modifier key that is not typing, a click, a focus change or a paste.
    if (refusing_)
        message = QStringLiteral("%1. Nothing more is taken after a refused key: delete or move "
                                 "the cursor to go on typing.")
                      .arg(takesText());
    else if (key.isEmpty())
        message = QStringLiteral("%1: that change was not taken.").arg(takesText());
    else
        message = QStringLiteral("%1: \"%2\" was not taken.").arg(takesText(), key);
    const NumberGrouping numbers = grouping();
    // A refused single separator gets the grouping's hint about where separators go.
    if (key.size() == 1 && numbers.isSeparator(key.at(0)))
        message += QLatin1Char(' ') + numbers.placeText() + QLatin1Char('.');
    refusing_ = true;
    QApplication::beep();
    QToolTip::showText(edit_.mapToGlobal(QPoint(0, edit_.height())), message, &edit_);
    // The screen's status line shows it as well.
    QStatusTipEvent tip(message);
    QCoreApplication::sendEvent(&edit_, &tip);
    emit refused(message);
}

void InputGuard::refusePaste(bool separatorOutOfPlace) {
    // A paste ends the refusing run; its message is raised from the event loop as InputRefused
    // rather than shown as a tooltip.
    refusing_ = false;
    const QString where = separatorOutOfPlace
                              ? QLatin1Char(' ') + grouping().placeText() + QLatin1Char('.')
                              : QString();
    const QString message =
        QStringLiteral("The text pasted into %1 does not fit: it takes %2.%3 %4 keeps its earlier "
                       "value.")
            .arg(caption(), taken(), where, sentenceCaption());
    emit refused(message);
    raiseFromEventLoop(std::make_exception_ptr(InputRefused(message)));
}

void InputGuard::putBack() {
    // Signals are blocked so that restoring the text sends no change signals to listeners.
    const QSignalBlocker quiet(&edit_);
    edit_.setText(accepted_);
    edit_.setCursorPosition(cursor_);
}

bool InputGuard::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &edit_)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        if (edit_.isReadOnly())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const NumberGrouping numbers = grouping();
        // Without a mask or grouping nothing is checked here; check() still looks for control
        // characters.
        const bool checked = !mask_.isEmpty() || numbers.takesSeparators();
        if (key->matches(QKeySequence::Paste)) {
            refusing_ = false;
            if (checked) {
                const QString clip = QGuiApplication::clipboard()->text();
                const QString pasted = withInserted(clip);
                const bool bringsSeparator = numbers.holdsSeparator(clip);
                if (!fitsPaste(pasted, bringsSeparator)) {
                    refusePaste(bringsSeparator && !numbers.separatorsInPlace(pasted));
                    return true;
                }
                // matched_ remembers the text this key or paste was approved to produce, so
                // check() can skip rechecking it.
                matched_ = pasted;
            }
            return false;
        }
        const bool typing =
            printable(key->text()) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (!typing) {
            // Modifier keys alone keep a refusing run alive, so pressing Shift before a further
            // character does not reset it.
            if (!isModifierKey(key->key()))
                refusing_ = false;
            return false;
        }
        if (checked) {
            const QString typed = withInserted(key->text());
            if (refusing_ || !fitsTyping(typed)) {
                refuseKey(key->text());
                return true;
            }
            matched_ = typed;
        }
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        refusing_ = false;
        return false;
    default:
        return false;
    }
}

bool InputGuard::check() {
    const QString typed = edit_.text();
    // A stored value that already holds one may still be edited; only new ones are refused.
    if (refusedControlCharacters(typed) > refusedControlCharacters(accepted_)) {
        const auto first = std::find_if(typed.begin(), typed.end(), refusedCharacter);
        putBack();
        const QString text =
            controlCharacterText(caption(), first == typed.end() ? QChar() : *first);
        raiseFromEventLoop(std::make_exception_ptr(InputRefused(text)));
        return false;
    }
    // What the keys could not bring: a deletion, the context menu's paste, a drop. A deletion
    // may leave a separator waiting for its digits; the field refuses it if it stays so.
    const NumberGrouping numbers = grouping();
    if ((!mask_.isEmpty() || numbers.takesSeparators()) && typed != matched_) {
        const QString brought = insertedPart(accepted_, typed);
        const bool bringsSeparator = numbers.holdsSeparator(brought);
        // Inserted text is checked as a paste; a pure deletion only needs the text without
        // separators not to be Invalid for the mask, with no room kept for waiting digits.
        const bool fits = !brought.isEmpty() ? fitsPaste(typed, bringsSeparator)
                                             : mask_.match(numbers.withoutSeparators(typed)) !=
                                                   PictureMask::Match::Invalid;
        if (!fits) {
            putBack();
            if (!brought.isEmpty())
                refusePaste(bringsSeparator && !numbers.separatorsInPlace(typed));
            else
                refuseKey(QString());
            return false;
        }
    }
    // A passing change becomes the new accepted text and cursor, and clears matched_.
    accept();
    return true;
}

InputGuard* InputGuard::of(const QLineEdit& edit) {
    // Found by the object name set in the constructor, among the edit's direct children only.
    return edit.findChild<InputGuard*>(QStringLiteral("InputGuard"), Qt::FindDirectChildrenOnly);
}

} // namespace pavilo::widgets
