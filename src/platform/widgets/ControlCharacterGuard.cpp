/*
 * Guards a line edit against new control characters. The constructor records the shown text and
 * cursor as the accepted state. check then compares how many refused characters the current text
 * holds with how many the accepted text held. It either takes the new text as accepted, or puts
 * the accepted text and cursor back with signals blocked and hands an InputRefused to
 * raiseFromEventLoop. The guard is a child of its edit, with an object name by which of finds it
 * again.
 */
#include "platform/widgets/ControlCharacterGuard.h"

#include "platform/widgets/ErrorDelivery.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>

namespace pavilo::widgets {

namespace {

// Refused are code units below 0x20 other than tab, line feed and carriage return, and 0x7F; every
// code unit above 0x7F passes.
bool refused(QChar c) {
    const char16_t u = c.unicode();
    return (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0x7F;
}

// %2 receives the UTF-16 code unit as a decimal number, so a code unit of 0x1B shows as 27.
QString refusalText(const QString& caption, QChar character) {
    return QStringLiteral("The text typed or pasted into %1 holds the control character %2, "
                          "which cannot be stored. The field keeps its earlier text.")
        .arg(caption)
        .arg(character.unicode());
}

} // namespace

int refusedControlCharacters(const QString& text) {
    return static_cast<int>(std::count_if(text.begin(), text.end(), refused));
}

ControlCharacterGuard::ControlCharacterGuard(QLineEdit& edit, std::function<QString()> caption)
    : QObject(&edit), edit_(edit), caption_(std::move(caption)) {
    setObjectName(QStringLiteral("ControlCharacterGuard"));
    accept();
}

void ControlCharacterGuard::accept() {
    accepted_ = edit_.text();
    cursor_ = edit_.cursorPosition();
}

bool ControlCharacterGuard::check() {
    const QString typed = edit_.text();
    // A stored value that already holds one may still be edited; only new ones are refused.
    if (refusedControlCharacters(typed) <= refusedControlCharacters(accepted_)) {
        accept();
        return true;
    }
    // The count test above leaves at least one refused character in the new text, so the first of
    // them names the refusal.
    const auto first = std::find_if(typed.begin(), typed.end(), refused);
    {
        // Blocking signals keeps the restore from reaching the edit's textChanged listeners.
        const QSignalBlocker quiet(&edit_);
        edit_.setText(accepted_);
        edit_.setCursorPosition(cursor_);
    }
    // A missing or empty caption becomes "this field" in the message.
    const QString caption = caption_ ? caption_() : QString();
    raiseFromEventLoop(std::make_exception_ptr(
        InputRefused(refusalText(caption.isEmpty() ? QStringLiteral("this field") : caption,
                                 first == typed.end() ? QChar() : *first))));
    return false;
}

ControlCharacterGuard* ControlCharacterGuard::of(const QLineEdit& edit) {
    // Only direct children are searched, by the object name the constructor sets, so a guard on a
    // nested edit is not found for its parent.
    return edit.findChild<ControlCharacterGuard*>(QStringLiteral("ControlCharacterGuard"),
                                                  Qt::FindDirectChildrenOnly);
}

} // namespace pavilo::widgets
