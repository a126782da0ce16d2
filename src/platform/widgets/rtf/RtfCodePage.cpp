/*
 * Maps RTF charset numbers to Windows code page numbers and decodes escaped bytes with Qt's string
 * decoder. The RTF reader calls the first to pick a page for each font and the second each time it
 * flushes a run of \'hh bytes.
 */
#include "platform/widgets/rtf/RtfCodePage.h"

#include <QStringDecoder>

namespace pavilo::rtf {

int codePageOfCharset(int charset) {
    switch (charset) {
    case 0:
        return 1252;
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    // Unlisted charsets give 0, which the reader treats as "use the document's \ansicpg page".
    default:
        return 0;
    }
}

QString decodeCodePage(const QByteArray& bytes, int codePage) {
    // Zero or negative pages, as an unknown charset yields, read as 1252.
    if (codePage <= 0)
        codePage = 1252;
    const QByteArray name = codePage == 10000
                                ? QByteArrayLiteral("macintosh")
                                : QByteArrayLiteral("windows-") + QByteArray::number(codePage);
    QStringDecoder decoder(name.constData());
    // Decoders are tried in order: the named page, then windows-1252, then plain Latin-1 when Qt
    // has neither codec.
    if (!decoder.isValid())
        decoder = QStringDecoder("windows-1252");
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

} // namespace pavilo::rtf
