#pragma once

#include <QStringView>

class QTextDocument;

// Rich text as the class library's rich editor stores it: RTF with paragraphs, alignment,
// bold, italic, underline, font name and size, colour and Unicode text.
namespace pavilo::rtf {

// True when the text is RTF (it begins with "{\rtf", leading white space allowed).
bool isRtf(QStringView text);

// Replaces the document's content with the RTF text. Returns false when the text is not
// well-formed RTF (no RTF header, braces that do not balance, nesting too deep); the
// document then holds the text as plain text, so nothing of it is hidden.
bool readRtf(QStringView rtf, QTextDocument& document);

// RTF opens as rich text, anything else as plain text.
void loadRichOrPlainText(QStringView text, QTextDocument& document);

} // namespace pavilo::rtf
