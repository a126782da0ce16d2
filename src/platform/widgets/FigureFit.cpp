/*
 * Measures line edits for the text they must show. One function takes a width from the widest text
 * plus margins and slack, passed through the style so the frame is included; the other tests
 * whether the present content box fits a text. frameOption builds the style option that both hand
 * to the style, and widestMaskText turns a picture mask into the text to measure.
 */
#include "platform/widgets/FigureFit.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

namespace pavilo::widgets {

namespace {

// What a line edit keeps free beside its text inside its contents: two pixels each side
// (Qt's own margin) and one for the cursor and the glyphs' overhang.
constexpr int TextSlack = 2 * 2 + 2;

QStyleOptionFrame frameOption(const QLineEdit& edit) {
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.rect = edit.contentsRect();
    option.lineWidth = edit.hasFrame()
                           ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit)
                           : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    if (edit.isReadOnly())
        option.state |= QStyle::State_ReadOnly;
    option.features = QStyleOptionFrame::None;
    return option;
}

} // namespace

int lineEditWidthFor(const QLineEdit& edit, const QFont& font, const QStringList& texts) {
    const QFontMetrics metrics(font, &edit);
    int widest = 0;
    for (const QString& text : texts)
        widest = std::max(widest, metrics.horizontalAdvance(text));
    const QMargins text = edit.textMargins();
    const QMargins contents = edit.contentsMargins();
    // Height is the font's line height; the style adds the frame around this content size.
    const QSize inner(widest + TextSlack + text.left() + text.right() + contents.left() +
                          contents.right(),
                      metrics.height());
    const QStyleOptionFrame option = frameOption(edit);
    return edit.style()->sizeFromContents(QStyle::CT_LineEdit, &option, inner, &edit).width();
}

bool lineEditShowsWhole(const QLineEdit& edit, const QString& text) {
    const QStyleOptionFrame option = frameOption(edit);
    const QRect inner = edit.style()
                            ->subElementRect(QStyle::SE_LineEditContents, &option, &edit)
                            .marginsRemoved(edit.textMargins());
    // The same TextSlack as in lineEditWidthFor is kept free here.
    return edit.fontMetrics().horizontalAdvance(text) + TextSlack <= inner.width();
}

QString widestMaskText(const QString& mask) {
    QString widest;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        // ';' escapes the next character, which is kept as a literal; a ';' at the very end falls
        // through and is kept as is. E.g. "#[#];.#" gives "99.9".
        if (c == u';' && i + 1 < mask.size())
            widest += mask.at(++i); // a literal
        else if (c == u'#')
            widest += u'9';
        else if (c != u'[' && c != u']')
            widest += c;
    }
    return widest;
}

} // namespace pavilo::widgets
