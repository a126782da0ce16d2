/*
 * Binds a line edit to a field through a FieldLink and an InputGuard. showField puts the field's
 * text in the box and clears pending_. userEdited, fed by textEdited, checks the text with the
 * guard, puts the dataset in edit state and sets pending_. updateRecord writes pending text
 * through writeTypedText; it is reached from the link's record update, from Enter and from leaving
 * the box. showing_ marks text changes the code makes itself, and fitFigure shrinks the font of a
 * numeric value shown without focus until it fits.
 */
#include "platform/widgets/DBEdit.h"

#include "platform/dataset/DataSetError.h"
#include "platform/widgets/FigureFit.h"
#include "platform/widgets/TypedText.h"

#include <QFontInfo>
#include <QKeyEvent>

namespace pavilo::widgets {

DBEdit::DBEdit(QWidget* parent)
    : QLineEdit(parent), guard_(new InputGuard(*this, [this] { return fieldCaption(); })) {
    link_.onDataChange = [this] { showField(); };
    link_.onUpdateRecord = [this] { updateRecord(); };
    connect(this, &QLineEdit::textEdited, this, &DBEdit::userEdited);
    showField();
}

void DBEdit::setDataSource(data::DataSource* source) {
    link_.setDataSource(source);
    showField();
}

void DBEdit::setDataField(const QString& fieldName) {
    link_.setFieldName(fieldName);
}

QString DBEdit::fieldCaption() const {
    if (!caption_.isEmpty())
        return caption_;
    const data::Field* f = link_.field();
    return f ? f->displayLabel() : QString();
}

void DBEdit::setPictureMask(const QString& mask) {
    guard_->setPictureMask(mask);
}

void DBEdit::setReadOnlyControl() {
    readOnlyControl_ = true;
    setFocusPolicy(Qt::NoFocus);
    QPalette face = palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    setPalette(face);
    showField();
}

void DBEdit::showField() {
    const data::Field* f = link_.field();
    showing_ = true;
    // Showing the field drops any typing not yet written.
    pending_ = false;
    if (!f) {
        setText(QString());
        setReadOnly(true);
    } else {
        // Read-only also follows the link, so a dataset that cannot be modified gives a box that
        // takes no keys.
        setReadOnly(readOnlyControl_ || !link_.canModify());
        if (f->dataType() == data::FieldType::String && f->size() > 0)
            setMaxLength(f->size());
        guard_->setNumberEntry(data::isNumericType(f->dataType()));
        // The display form while looking (an amount in its format, a time to the second), the
        // plain value while typing.
        const bool shownFormed = !f->displayFormat.isEmpty() || data::isDateTimeType(f->dataType());
        setText(hasFocus() || !shownFormed ? f->editText() : f->displayText());
    }
    // Whatever is now shown becomes the guard's accepted text, the one it returns to on a refusal.
    guard_->accept();
    showing_ = false;
    fitFigure();
}

void DBEdit::fitFigure() {
    if (figureShrunk_) {
        setFont(fullFont_); // the box's own font again
        figureShrunk_ = false;
    }
    const data::Field* f = link_.field();
    // A box with focus, with unwritten text or with no text keeps its full font.
    if (!f || !data::isNumericType(f->dataType()) || hasFocus() || pending_ || text().isEmpty())
        return;
    // The edit would scroll the figure's leading digits out of sight: it shows smaller.
    constexpr int SmallestPixels = 5;
    QFont smaller = font();
    // Each pass takes one pixel off: a 12-pixel font is tried at 11, then 10 and so on, until the
    // text fits or 5 is reached. fullFont_ is saved only at the first shrink, so it keeps the
    // box's own font.
    while (!lineEditShowsWhole(*this, text())) {
        const int pixels = QFontInfo(smaller).pixelSize();
        if (pixels <= SmallestPixels)
            break;
        if (!figureShrunk_)
            fullFont_ = font();
        smaller.setPixelSize(pixels - 1);
        setFont(smaller);
        figureShrunk_ = true;
    }
    // The cursor at the start keeps the leading digits in sight when even 5 pixels do not fit.
    setCursorPosition(0);
}

int DBEdit::widthToShowWhole(const QStringList& texts) const {
    return lineEditWidthFor(*this, figureShrunk_ ? fullFont_ : font(), texts);
}

void DBEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    // A resize fits the figure again, except while typed text is pending or showField is running.
    if (!pending_ && !showing_)
        fitFigure();
}

void DBEdit::userEdited() {
    if (showing_ || !link_.field())
        return;
    if (!guard_->check())
        return;
    // Only the first keystroke after a show puts the dataset in edit state; later ones only mark
    // the text pending.
    if (!link_.editing()) {
        const QString typed = text();
        const int at = cursorPosition();
        try {
            link_.edit(); // the dataset's state change shows the field again ...
        } catch (...) {
            showField();
            throw;
        }
        showing_ = true; // ... so the typed text is put back
        setText(typed);
        setCursorPosition(at);
        // The typed text put back becomes the guard's accepted text, so the next check compares
        // against it.
        guard_->accept();
        showing_ = false;
    }
    pending_ = true;
}

void DBEdit::updateRecord() {
    data::Field* f = link_.field();
    if (!pending_ || !f)
        return;
    // Cleared before the write; when the write throws, the catch below shows the field again and
    // the typed text is gone.
    pending_ = false;
    link_.edit();
    try {
        link_.writeField([&] { writeTypedText(*f, text(), fieldCaption()); });
    } catch (...) {
        // A refused value is said once, and the edit shows the value the field kept.
        showField();
        throw;
    }
}

void DBEdit::discardTyping() {
    // A refusal kept from leaving the box is dropped too, so it is not shown after the typing is
    // thrown away.
    refusal_.drop();
    if (pending_)
        showField();
}

void DBEdit::keyPressEvent(QKeyEvent* event) {
    // Escape only puts the value back while typing is pending; otherwise it reaches QLineEdit.
    if (event->key() == Qt::Key_Escape && pending_) {
        showField();
        return;
    }
    // Enter writes first and still reaches QLineEdit, which emits returnPressed.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        updateRecord();
    QLineEdit::keyPressEvent(event);
}

void DBEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Gaining focus switches to the plain edit text unless typing is pending.
    if (!pending_)
        showField();
}

void DBEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    try {
        // The exception is kept here, so it never leaves the focus event.
        updateRecord();
    } catch (...) {
        // Said once the focus has moved on; the box shows the field's value again.
        refusal_.raise(std::current_exception());
    }
    // Without focus and without pending text, showField puts back the display form and fits the
    // figure.
    if (!pending_)
        showField();
}

} // namespace pavilo::widgets
