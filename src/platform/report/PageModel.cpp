#include "platform/report/PageModel.h"

namespace pavilo::report {

QFont FontSpec::toQFont(double deviceDpi) const {
    QFont font(family);
    // Qt turns point sizes into pixels with the device resolution; the painter draws in
    // points, so the font is sized to come out at `size` painter units.
    font.setPointSizeF(size * 72.0 / deviceDpi);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

QStringList Page::texts() const {
    QStringList result;
    for (const DrawOp& op : ops)
        if (const auto* text = std::get_if<TextOp>(&op.shape))
            result << text->text;
    return result;
}

std::vector<const TextOp*> Page::findTexts(const QString& text) const {
    std::vector<const TextOp*> result;
    for (const DrawOp& op : ops)
        if (const auto* t = std::get_if<TextOp>(&op.shape); t && t->text == text)
            result.push_back(t);
    return result;
}

QStringList Document::texts() const {
    QStringList result;
    for (const Page& page : pages)
        result << page.texts();
    return result;
}

} // namespace pavilo::report
