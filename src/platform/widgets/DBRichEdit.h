#pragma once

#include "platform/widgets/FieldLink.h"

#include <QTextEdit>

namespace pavilo::widgets {

// A rich-text editor bound to a memo or blob field that holds RTF (plain text in the field
// opens as plain text). The first change puts the dataset in edit state; the text is written
// back as RTF when the dataset posts and when the focus leaves. Ctrl+B, Ctrl+I and Ctrl+U
// switch bold, italic and underline; Ctrl+L, Ctrl+E, Ctrl+R and Ctrl+J align the paragraph.
class DBRichEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit DBRichEdit(QWidget* parent = nullptr);

    void setDataSource(data::DataSource* source);
    data::DataSource* dataSource() const { return link_.dataSource(); }
    void setDataField(const QString& fieldName);
    const QString& dataField() const { return link_.fieldName(); }

    // The caption of the larger editor window (opened from the context menu).
    void setEditorCaption(const QString& caption) { editorCaption_ = caption; }
    const QString& editorCaption() const { return editorCaption_; }

    // Writes pending changes into the field (done by itself on post and on leaving).
    void updateRecord();
    // Throws pending changes away: the editor shows its field again.
    void discardTyping();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void showField();
    void userChanged();
    void toggleFormat(int key);
    void openEditorWindow();

    FieldLink link_;
    QString editorCaption_ = QStringLiteral("Edit Rich Text");
    bool pending_ = false;
    bool showing_ = false;
};

} // namespace pavilo::widgets
