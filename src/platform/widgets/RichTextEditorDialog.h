#pragma once

#include <QDialog>

class QTextEdit;
class QFontComboBox;
class QDoubleSpinBox;
class QTextCharFormat;

namespace pavilo::widgets {

// The larger editor window of a rich-text box: the text with a tool bar for bold, italic,
// underline, font, size, colour and alignment; OK keeps the changes.
class RichTextEditorDialog : public QDialog {
    Q_OBJECT
public:
    explicit RichTextEditorDialog(QWidget* parent = nullptr);
    ~RichTextEditorDialog() override;

    void setRtf(const QString& rtf);
    QString rtf() const;
    QTextEdit* editor() const { return edit_; }

private:
    void mergeFormat(const QTextCharFormat& format);
    void showFormat();

    QTextEdit* edit_;
    QFontComboBox* font_;
    QDoubleSpinBox* size_;
};

} // namespace pavilo::widgets
