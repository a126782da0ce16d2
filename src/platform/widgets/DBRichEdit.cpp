/*
 * Binds a QTextEdit to a memo or blob field: it loads RTF or plain text through the rtf reader and
 * writes RTF back. Two flags carry the state. pending_ marks text that was typed but not yet
 * written, and showing_ marks a reload, so contentsChanged during a reload does not count as
 * typing. The first user change sets pending_ and puts the dataset in edit. updateRecord (called
 * through the link before a post, and on focus loss) writes the document into the field and clears
 * pending_; discardTyping reloads the field instead.
 */
#include "platform/widgets/DBRichEdit.h"

#include "platform/widgets/RichTextEditorDialog.h"
#include "platform/widgets/rtf/RtfReader.h"
#include "platform/widgets/rtf/RtfWriter.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocumentFragment>

namespace pavilo::widgets {

DBRichEdit::DBRichEdit(QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(true);
    // Tab goes on to the next box of the screen; it never writes a tab into the note.
    setTabChangesFocus(true);
    link_.onDataChange = [this] { showField(); };
    link_.onUpdateRecord = [this] { updateRecord(); };
    connect(document(), &QTextDocument::contentsChanged, this, &DBRichEdit::userChanged);
    // Run once at construction so that an unbound editor starts empty and read-only.
    showField();
}

void DBRichEdit::setDataSource(data::DataSource* source) {
    link_.setDataSource(source);
    showField();
}

void DBRichEdit::setDataField(const QString& fieldName) {
    link_.setFieldName(fieldName);
}

void DBRichEdit::showField() {
    if (pending_ && link_.editing())
        return; // keep what is being typed (the dataset's own state change arrives here too)
    const data::Field* f = link_.field();
    showing_ = true;
    pending_ = false;
    // With no field, the editor is cleared and made read-only, so nothing can be typed that has
    // nowhere to go.
    if (!f) {
        document()->clear();
        setReadOnly(true);
    } else {
        setReadOnly(!link_.canModify());
        // A blob field is read as UTF-8 bytes; any other type is read through its string form.
        const QString text = f->dataType() == data::FieldType::Blob
                                 ? QString::fromUtf8(f->asBytes())
                                 : f->asString();
        rtf::loadRichOrPlainText(text, *document());
    }
    showing_ = false;
}

void DBRichEdit::userChanged() {
    if (showing_ || pending_ || !link_.field())
        return;
    // Pending first: the state change that edit() sends must not reload the field.
    pending_ = true;
    // When the dataset is already editing, marking the text pending is all that is needed.
    if (link_.editing())
        return;
    try {
        link_.edit();
    } catch (...) {
        // If edit() throws, the flag is reset and the field is reloaded, so the typed change is
        // dropped before the error passes on.
        pending_ = false;
        showField();
        throw;
    }
}

void DBRichEdit::updateRecord() {
    data::Field* f = link_.field();
    if (!pending_ || !f)
        return;
    pending_ = false;
    link_.edit();
    // An empty document clears the field to null instead of writing an RTF body with no text.
    const bool empty = document()->isEmpty();
    // The RTF is built before writeField runs, so the lambda only stores it. A blob field receives
    // it as Latin-1 bytes.
    const QString rtf = empty ? QString() : rtf::writeRtf(*document());
    try {
        link_.writeField([&] {
            if (empty)
                f->clear();
            else if (f->dataType() == data::FieldType::Blob)
                f->setAsBytes(rtf.toLatin1());
            else
                f->setAsString(rtf);
        });
    } catch (...) {
        // A failed write sets pending_ again, so the typed text is kept and is written on the next
        // post or focus loss.
        pending_ = true;
        throw;
    }
}

void DBRichEdit::discardTyping() {
    if (!pending_)
        return;
    pending_ = false;
    showField();
}

void DBRichEdit::focusOutEvent(QFocusEvent* event) {
    QTextEdit::focusOutEvent(event);
    // The base handling runs first. The write-back then commits the text on leaving, without
    // waiting for a post.
    updateRecord();
}

void DBRichEdit::keyPressEvent(QKeyEvent* event) {
    // Only plain Ctrl (no Shift or Alt) on an editable editor is taken here. Everything else goes
    // to QTextEdit.
    if (event->modifiers() == Qt::ControlModifier && !isReadOnly()) {
        switch (event->key()) {
        case Qt::Key_B:
        case Qt::Key_I:
        case Qt::Key_U:
        case Qt::Key_L:
        case Qt::Key_E:
        case Qt::Key_R:
        case Qt::Key_J:
            toggleFormat(event->key());
            return;
        default:
            break;
        }
    }
    QTextEdit::keyPressEvent(event);
}

void DBRichEdit::toggleFormat(int key) {
    QTextCursor cursor = textCursor();
    const QTextCharFormat current = cursor.charFormat();
    QTextCharFormat change;
    QTextBlockFormat block;
    switch (key) {
    case Qt::Key_B:
        // A weight of DemiBold or more counts as bold, so a semibold selection switches to normal.
        change.setFontWeight(current.fontWeight() >= QFont::DemiBold ? QFont::Normal : QFont::Bold);
        break;
    case Qt::Key_I:
        change.setFontItalic(!current.fontItalic());
        break;
    case Qt::Key_U:
        change.setFontUnderline(!current.fontUnderline());
        break;
    case Qt::Key_L:
        block.setAlignment(Qt::AlignLeft);
        break;
    case Qt::Key_E:
        block.setAlignment(Qt::AlignHCenter);
        break;
    case Qt::Key_R:
        block.setAlignment(Qt::AlignRight);
        break;
    case Qt::Key_J:
        block.setAlignment(Qt::AlignJustify);
        break;
    }
    // An alignment key sets only the block format, which is merged into the cursor's paragraphs.
    // The other keys change the character format of the selection or of the typing position.
    if (block.hasProperty(QTextFormat::BlockAlignment))
        cursor.mergeBlockFormat(block);
    else
        mergeCurrentCharFormat(change);
}

void DBRichEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu(event->pos());
    menu->addSeparator();
    QAction* edit = menu->addAction(QStringLiteral("Edit..."));
    // Disabled while read-only, in the same way the shortcuts are ignored.
    edit->setEnabled(!isReadOnly());
    connect(edit, &QAction::triggered, this, &DBRichEdit::openEditorWindow);
    menu->exec(event->globalPos());
    // The menu is built for each request and deleted once exec returns.
    delete menu;
}

void DBRichEdit::openEditorWindow() {
    RichTextEditorDialog dialog(this);
    dialog.setWindowTitle(editorCaption_);
    // The dialog starts from the current document, including typing not yet written to the field.
    dialog.setRtf(rtf::writeRtf(*document()));
    // A cancelled dialog leaves both the document and the field untouched.
    if (dialog.exec() != QDialog::Accepted)
        return;
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    // Through the document, so the change counts as typed (edit state, write-back).
    QTextDocument edited;
    rtf::readRtf(dialog.rtf(), edited);
    all.insertFragment(QTextDocumentFragment(&edited));
}

} // namespace pavilo::widgets
