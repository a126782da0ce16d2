/*
 * Checks that detaching a form's own handlers silences both its handler of the edit's signal and
 * its key filter on the edit, while a handler that another object connected to the same signal
 * still runs.
 */
#include "platform/dialogs/FormTeardown.h"

#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// A form that handles its edit's signal and watches its keys, counting both.
class CountingForm : public QDialog {
public:
    CountingForm() : edit(new QLineEdit(this)) {
        connect(edit, &QLineEdit::editingFinished, this, [this] { ++handled; });
        edit->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress)
            ++filtered;
        return false;
    }
    QLineEdit* edit;
    int handled = 0;
    int filtered = 0;
};

} // namespace

TEST(FormTeardown, CutsTheFormsOwnHandlersAndLeavesOthers) {
    CountingForm form;
    int outside = 0;
    QObject witness;
    // The witness is not the form, so its connection is one that detaching has to leave in place.
    QObject::connect(form.edit, &QLineEdit::editingFinished, &witness, [&] { ++outside; });
    pavilo::dialogs::detachOwnHandlers(form);
    emit form.edit->editingFinished();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(form.edit, &key);
    EXPECT_EQ(form.handled, 0);
    EXPECT_EQ(form.filtered, 0);
    // Only the witness's handler ran, once for the one emit.
    EXPECT_EQ(outside, 1);
}
