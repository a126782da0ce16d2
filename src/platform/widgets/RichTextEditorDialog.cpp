/*
 * A dialog for editing rich text: setRtf loads text into a QTextEdit's document, and rtf() writes
 * that document back out as RTF. The bold, italic, underline, font, size and colour controls all
 * go through mergeFormat, which applies the format at the cursor or to the selection and then
 * returns the focus to the text. Alignment acts on the edit directly. showFormat runs the other
 * way, copying the cursor's format into the font and size boxes whenever that format changes; OK
 * and Cancel close the dialog.
 */
#include "platform/widgets/RichTextEditorDialog.h"

#include "platform/dialogs/FormTeardown.h"
#include "platform/widgets/rtf/RtfReader.h"
#include "platform/widgets/rtf/RtfWriter.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace pavilo::widgets {

RichTextEditorDialog::RichTextEditorDialog(QWidget* parent)
    : QDialog(parent), edit_(new QTextEdit(this)), font_(new QFontComboBox(this)),
      size_(new QDoubleSpinBox(this)) {
    setObjectName(QStringLiteral("RichTextEditorDialog"));
    resize(640, 420);
    auto* bar = new QToolBar(this);
    auto addToggle = [&](const QString& text, const QString& name, auto apply) {
        QAction* action = bar->addAction(text);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, apply);
        return action;
    };
    addToggle(QStringLiteral("B"), QStringLiteral("actionBold"), [this] {
        QTextCharFormat f;
        // Any weight of DemiBold or heavier counts as bold, so a click on such text makes it
        // normal, and on lighter text makes it bold.
        f.setFontWeight(edit_->fontWeight() >= QFont::DemiBold ? QFont::Normal : QFont::Bold);
        mergeFormat(f);
    });
    addToggle(QStringLiteral("I"), QStringLiteral("actionItalic"), [this] {
        QTextCharFormat f;
        // The toggle reads the format at the cursor, so it flips whatever style the cursor
        // currently has.
        f.setFontItalic(!edit_->fontItalic());
        mergeFormat(f);
    });
    addToggle(QStringLiteral("U"), QStringLiteral("actionUnderline"), [this] {
        QTextCharFormat f;
        f.setFontUnderline(!edit_->fontUnderline());
        mergeFormat(f);
    });
    bar->addSeparator();
    bar->addWidget(font_);
    // Sizes are points from 4 to 96 in tenths; the arrows move a whole point.
    size_->setRange(4, 96);
    size_->setDecimals(1);
    size_->setSingleStep(1);
    bar->addWidget(size_);
    addToggle(QStringLiteral("Colour..."), QStringLiteral("actionColour"), [this] {
        const QColor color = QColorDialog::getColor(edit_->textColor(), this);
        // An invalid colour means the colour dialog was cancelled, so the format stays as it was.
        if (!color.isValid())
            return;
        QTextCharFormat f;
        f.setForeground(color);
        mergeFormat(f);
    });
    bar->addSeparator();
    addToggle(QStringLiteral("Left"), QStringLiteral("actionAlignLeft"),
              [this] { edit_->setAlignment(Qt::AlignLeft); });
    addToggle(QStringLiteral("Centre"), QStringLiteral("actionAlignCentre"),
              [this] { edit_->setAlignment(Qt::AlignHCenter); });
    addToggle(QStringLiteral("Right"), QStringLiteral("actionAlignRight"),
              [this] { edit_->setAlignment(Qt::AlignRight); });

    connect(font_, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
        QTextCharFormat f;
        f.setFontFamilies({font.family()});
        mergeFormat(f);
    });
    connect(size_, &QDoubleSpinBox::valueChanged, this, [this](double points) {
        QTextCharFormat f;
        f.setFontPointSize(points);
        mergeFormat(f);
    });
    // Moving the cursor or changing its format updates the font and size boxes.
    connect(edit_, &QTextEdit::currentCharFormatChanged, this, &RichTextEditorDialog::showFormat);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(edit_);
    layout->addWidget(buttons);
}

RichTextEditorDialog::~RichTextEditorDialog() {
    // The size box leaves the focus as the tool bar goes, after the text it formats.
    dialogs::detachOwnHandlers(*this);
}

void RichTextEditorDialog::setRtf(const QString& rtf) {
    rtf::loadRichOrPlainText(rtf, *edit_->document());
    // After loading, the boxes show the format at the cursor of the new text.
    showFormat();
}

QString RichTextEditorDialog::rtf() const {
    return rtf::writeRtf(*edit_->document());
}

void RichTextEditorDialog::mergeFormat(const QTextCharFormat& format) {
    edit_->mergeCurrentCharFormat(format);
    // Clicking a tool bar control takes the focus; giving it back lets typing go on in the text.
    edit_->setFocus();
}

void RichTextEditorDialog::showFormat() {
    // With the boxes' signals blocked, the values shown here are not merged back into the text as
    // a format change.
    const QSignalBlocker fontBlock(font_);
    const QSignalBlocker sizeBlock(size_);
    // Properties the character format leaves unset are filled from the document's default font.
    const QFont font = edit_->currentCharFormat().font().resolve(edit_->document()->defaultFont());
    font_->setCurrentFont(font);
    // A font sized in pixels has no point size (pointSizeF gives -1), so the box shows 10 instead.
    size_->setValue(font.pointSizeF() > 0 ? font.pointSizeF() : 10);
}

} // namespace pavilo::widgets
