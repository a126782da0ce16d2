/*
 * Keeps the current label apart from the list of outer labels. Push saves the current label before
 * taking the new one, and Pop restores the newest saved one.
 */
#include "trace/CallStack.h"

namespace {

[[noreturn]] void raiseHidden() {
    throw EHiddenProc(QStringLiteral("Error - use only push & pop to access stack"));
}

} // namespace

void TCallStack::Push(const QString& label) {
    list_.append(current_);
    current_ = label;
}

void TCallStack::Pop() {
    // Popping more often than pushing, for example after Clear, leaves an empty current label
    // instead of raising.
    if (list_.isEmpty()) {
        current_.clear();
        return;
    }
    current_ = list_.takeLast();
}

void TCallStack::Clear() {
    list_.clear();
    current_.clear();
}

int TCallStack::Add(const QString&) {
    raiseHidden();
}
void TCallStack::AddStrings(const QStringList&) {
    raiseHidden();
}
void TCallStack::Delete(int) {
    raiseHidden();
}
void TCallStack::Exchange(int, int) {
    raiseHidden();
}
void TCallStack::Insert(int, const QString&) {
    raiseHidden();
}
void TCallStack::InsertObject(int, const QString&, void*) {
    raiseHidden();
}
void TCallStack::Move(int, int) {
    raiseHidden();
}

// Built on first call and kept until exit, apart from the trace module.
TCallStack& TraceLabelStack() {
    static TCallStack stack;
    return stack;
}
