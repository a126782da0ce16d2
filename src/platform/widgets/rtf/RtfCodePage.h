#pragma once

#include <QByteArray>
#include <QString>

namespace pavilo::rtf {

// The Windows code page that an RTF font charset (\fcharsetN) stands for; 0 when the charset
// names none (symbol fonts, unknown numbers).
int codePageOfCharset(int charset);

// Decodes bytes written in a Windows code page (\'hh escapes); unknown pages read as
// Windows-1252, the default of the rich editor.
QString decodeCodePage(const QByteArray& bytes, int codePage);

} // namespace pavilo::rtf
