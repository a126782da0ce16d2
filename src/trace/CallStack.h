#pragma once

#include "platform/core/Exception.h"

#include <QStringList>

// Raised by every list operation of the label stack other than push, pop and clear.
PAVILO_DECLARE_EXCEPTION(EHiddenProc, pavilo::Exception)

// The stack of routine labels: the list of outer labels plus the label of the routine now
// running. Only Push and Pop change it, so the label of the innermost routine that was
// entered and not left is always known, also after an error skipped some TraceLeave calls.
class TCallStack {
public:
    void Push(const QString& label);
    void Pop();
    // The label of the innermost routine entered and not left; empty when none.
    const QString& Current() const { return current_; }
    // Outer labels, oldest first (the current label is not among them).
    const QStringList& Strings() const { return list_; }
    int Count() const { return static_cast<int>(list_.size()); }

    // Empties the list and the current label.
    void Clear();

    // The general list operations are closed: each raises EHiddenProc.
    [[noreturn]] int Add(const QString& text);
    [[noreturn]] void AddStrings(const QStringList& texts);
    [[noreturn]] void Delete(int index);
    [[noreturn]] void Exchange(int index1, int index2);
    [[noreturn]] void Insert(int index, const QString& text);
    [[noreturn]] void InsertObject(int index, const QString& text, void* object);
    [[noreturn]] void Move(int curIndex, int newIndex);

private:
    QStringList list_;
    QString current_;
};

// The one label stack of the program; it lives from start-up to shutdown, whether or not
// the trace module exists.
TCallStack& TraceLabelStack();
