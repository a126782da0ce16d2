#include "platform/widgets/InputGuard.h"

#include "platform/widgets/ErrorDelivery.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QSignalBlocker>
#include <QStatusTipEvent>
#include <QToolTip>
#include <algorithm>

namespace pavilo::widgets {

namespace {

bool refusedCharacter(QChar c) {
    const char16_t u = c.unicode();
    return (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0x7F;
}

bool printable(const QString& text) {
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

// True when `after` holds characters that `before` did not have at that place, so the change
// was more than one deletion.
bool inserts(const QString& before, const QString& after) {
    qsizetype prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    return after.size() - prefix - suffix > 0;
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
    accept();
}

void InputGuard::setPictureMask(const QString& mask) {
    mask_ = PictureMask(mask);
    refusing_ = false;
}

void InputGuard::setNumberEntry(bool numbers) {
    numberEntry_ = numbers;
}

QString InputGuard::skippedSeparator() const {
    if (!numberEntry_)
        return QString();
    const QLocale locale;
    const QString separator = locale.groupSeparator();
    if (separator.size() != 1 || separator == locale.decimalPoint() ||
        mask_.takesLiteral(separator.at(0)))
        return QString();
    return separator;
}

QString InputGuard::withoutSkippedSeparators(const QString& text) const {
    const QString separator = skippedSeparator();
    return separator.isEmpty() ? text : QString(text).remove(separator);
}

void InputGuard::dropSkippedSeparators() {
    const QString separator = skippedSeparator();
    const QString text = edit_.text();
    if (separator.isEmpty() || !text.contains(separator))
        return;
    const int cursor = edit_.cursorPosition();
    const int before = static_cast<int>(text.left(cursor).count(separator));
    const bool modified = edit_.isModified();
    const QSignalBlocker quiet(&edit_);
    edit_.setText(withoutSkippedSeparators(text));
    edit_.setModified(modified);
    edit_.setCursorPosition(cursor - before);
}

void InputGuard::accept() {
    accepted_ = edit_.text();
    cursor_ = edit_.cursorPosition();
    refusing_ = false;
    matched_.reset();
}

QString InputGuard::caption() const {
    const QString text = caption_ ? caption_() : QString();
    return text.isEmpty() ? QStringLiteral("this box") : text;
}

QString InputGuard::sentenceCaption() const {
    QString text = caption();
    text[0] = text[0].toUpper();
    return text;
}

QString InputGuard::takesText() const {
    return QStringLiteral("%1 takes %2").arg(sentenceCaption(), mask_.describe());
}

QString InputGuard::withInserted(const QString& inserted) const {
    const QString text = edit_.text();
    qsizetype from = edit_.cursorPosition();
    qsizetype to = from;
    if (edit_.hasSelectedText()) {
        from = edit_.selectionStart();
        to = from + edit_.selectedText().size();
    }
    return text.left(from) + inserted + text.mid(to);
}

void InputGuard::refuseKey(const QString& key) {
    QString message;
    if (refusing_)
        message = QStringLiteral("%1. Nothing more is taken after a refused key: delete or move "
                                 "the cursor to go on typing.")
                      .arg(takesText());
    else if (key.isEmpty())
        message = QStringLiteral("%1: that change was not taken.").arg(takesText());
    else
        message = QStringLiteral("%1: \"%2\" was not taken.").arg(takesText(), key);
    refusing_ = true;
    QApplication::beep();
    QToolTip::showText(edit_.mapToGlobal(QPoint(0, edit_.height())), message, &edit_);
    // The screen's status line shows it as well.
    QStatusTipEvent tip(message);
    QCoreApplication::sendEvent(&edit_, &tip);
    emit refused(message);
}

void InputGuard::refusePaste() {
    refusing_ = false;
    const QString message =
        QStringLiteral("The text pasted into %1 does not fit: it takes %2. %3 keeps its earlier "
                       "value.")
            .arg(caption(), mask_.describe(), sentenceCaption());
    emit refused(message);
    raiseFromEventLoop(std::make_exception_ptr(InputRefused(message)));
}

void InputGuard::putBack() {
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
        if (key->matches(QKeySequence::Paste)) {
            refusing_ = false;
            if (!mask_.isEmpty()) {
                const QString pasted =
                    withInserted(withoutSkippedSeparators(QGuiApplication::clipboard()->text()));
                if (mask_.match(pasted) == PictureMask::Match::Invalid) {
                    refusePaste();
                    return true;
                }
                matched_ = pasted;
            }
            return false;
        }
        const bool typing =
            printable(key->text()) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (!typing) {
            if (!isModifierKey(key->key()))
                refusing_ = false;
            return false;
        }
        if (const QString separator = skippedSeparator();
            !separator.isEmpty() && key->text() == separator)
            return true;
        if (!mask_.isEmpty()) {
            const QString typed = withInserted(key->text());
            if (refusing_ || mask_.match(typed) == PictureMask::Match::Invalid) {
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
    dropSkippedSeparators(); // a paste or a drop brought them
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
    // What the keys could not bring: a deletion, the context menu's paste, a drop.
    if (!mask_.isEmpty() && typed != matched_ &&
        mask_.match(typed) == PictureMask::Match::Invalid) {
        const bool pasted = inserts(accepted_, typed);
        putBack();
        if (pasted)
            refusePaste();
        else
            refuseKey(QString());
        return false;
    }
    accept();
    return true;
}

InputGuard* InputGuard::of(const QLineEdit& edit) {
    return edit.findChild<InputGuard*>(QStringLiteral("InputGuard"), Qt::FindDirectChildrenOnly);
}

} // namespace pavilo::widgets
