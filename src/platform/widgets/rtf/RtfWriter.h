#pragma once

#include <QString>

class QTextDocument;

namespace pavilo::rtf {

// The document as RTF in the form the class library's rich editor writes: a font table, a
// colour table, one \pard...\par per paragraph, and every character outside printable ASCII
// as \uN? (so the text itself is plain ASCII and survives any storage).
QString writeRtf(const QTextDocument& document);

} // namespace pavilo::rtf
