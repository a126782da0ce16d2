#include "platform/dataset/DataPacketLimits.h"

#include "platform/dataset/DataPacketReading.h"
#include "platform/dataset/DataRow.h"
#include "platform/dataset/RowArena.h"

#include <QXmlStreamReader>
#include <algorithm>
#include <cstring>
#include <limits>
#include <unistd.h>
#include <vector>

namespace pavilo::data::packet {
namespace {

constexpr qsizetype MB = 1024 * 1024;

qsizetype physicalMemory() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return std::numeric_limits<qsizetype>::max();
    return static_cast<qsizetype>(pages) * pageSize;
}

// What any one file may take at most, whatever its size.
qsizetype mostForAnyFile() {
    static const qsizetype most = physicalMemory() / 2;
    return most;
}

qsizetype saturatingProduct(qsizetype a, qsizetype b) {
    qsizetype product = 0;
    return __builtin_mul_overflow(a, b, &product) ? std::numeric_limits<qsizetype>::max() : product;
}

QString megabytes(qsizetype bytes) {
    return QString::number((bytes + MB - 1) / MB);
}

QString lineOf(QByteArrayView text, qsizetype offset) {
    return QString::number(std::count(text.begin(), text.begin() + offset, '\n') + 1);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A cursor over UTF-8 bytes for the counts below.
struct Cursor {
    const char* pos;
    const char* end;

    bool atEnd() const { return pos == end; }
    bool at(char c) const { return pos != end && *pos == c; }
    bool startsWith(const char* literal) const {
        const size_t length = std::strlen(literal);
        return static_cast<size_t>(end - pos) >= length && std::memcmp(pos, literal, length) == 0;
    }
    void skipBlanks() {
        while (pos != end && isBlank(*pos))
            ++pos;
    }
    // Moves past `literal`; false (at the end) when it does not come.
    bool skipPast(const char* literal) {
        const size_t length = std::strlen(literal);
        const QByteArrayView rest(pos, end - pos);
        const qsizetype found = rest.indexOf(QByteArrayView(literal, qsizetype(length)));
        pos = found < 0 ? end : pos + found + qsizetype(length);
        return found >= 0;
    }
};

// Whether the prolog (before the first element) holds a document type declaration.
bool hasDocumentType(QByteArrayView utf8) {
    Cursor in{utf8.begin(), utf8.end()};
    if (in.startsWith("\xEF\xBB\xBF"))
        in.pos += 3;
    for (;;) {
        in.skipBlanks();
        if (in.startsWith("<?")) {
            in.skipPast("?>");
        } else if (in.startsWith("<!--")) {
            in.skipPast("-->");
        } else {
            return in.startsWith("<!DOCTYPE");
        }
    }
}

// A start tag as far as it is well-formed (the XML reader refuses a tag at its first fault,
// before it compares the attributes): how many attributes it holds (counted no further than
// one past `most`), how many of them declare a namespace ("xmlns" or "xmlns:" and a prefix),
// whether it closes itself.
struct StartTag {
    int attributes = 0;
    int declarations = 0;
    bool empty = false;
};

StartTag readStartTag(Cursor& in, int most) {
    StartTag tag;
    while (!in.atEnd() && !isBlank(*in.pos) && *in.pos != '/' && *in.pos != '>' && *in.pos != '<')
        ++in.pos;
    while (tag.attributes <= most) {
        in.skipBlanks();
        const char* const name = in.pos;
        while (!in.atEnd() && !isBlank(*in.pos) && *in.pos != '=' && *in.pos != '/' &&
               *in.pos != '>' && *in.pos != '<')
            ++in.pos;
        if (in.pos == name) {
            tag.empty = in.startsWith("/>");
            break;
        }
        const QByteArrayView attribute(name, in.pos - name);
        const bool declaration = attribute == "xmlns" || attribute.startsWith("xmlns:");
        in.skipBlanks();
        if (!in.at('='))
            break;
        ++in.pos;
        in.skipBlanks();
        if (!in.at('"') && !in.at('\''))
            break;
        const char quote = *in.pos++;
        const auto* close = static_cast<const char*>(std::memchr(in.pos, quote, in.end - in.pos));
        // A value never holds '<': where one comes first, the tag is not well-formed.
        if (!close || std::memchr(in.pos, '<', close - in.pos))
            break;
        in.pos = close + 1;
        ++tag.attributes;
        tag.declarations += declaration ? 1 : 0;
    }
    return tag;
}

bool startsAName(char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b == '_' || b == ':' || b >= 0x80;
}

// References to entities other than the five of XML, and parameter-entity references: each
// expands to at most the XML reader's limit for one entity.
qsizetype possibleEntityReferences(QByteArrayView utf8) {
    qsizetype references = std::count(utf8.begin(), utf8.end(), '%');
    for (qsizetype at = utf8.indexOf('&'); at >= 0; at = utf8.indexOf('&', at + 1)) {
        const QByteArrayView after = utf8.sliced(at + 1);
        const bool predefined = after.startsWith("#") || after.startsWith("amp;") ||
                                after.startsWith("lt;") || after.startsWith("gt;") ||
                                after.startsWith("quot;") || after.startsWith("apos;");
        references += predefined ? 0 : 1;
    }
    return references;
}

} // namespace

qsizetype fileMemory(qsizetype fileSize) {
    return saturatingProduct(fileSize, 7);
}

qsizetype rowMemory(int fields) {
    // The row in one piece with its values, in a block of rows; its place in the list of rows,
    // which holds its old and its new room at once while it grows.
    return qsizetype(RowArena::rowBytes(static_cast<size_t>(fields))) +
           3 * qsizetype(sizeof(DataRowPtr));
}

qsizetype originalValuesMemory(int fields) {
    return qsizetype(fields) * qsizetype(sizeof(QVariant)) + AllocationOverhead;
}

qsizetype fieldMemory(qsizetype nameLength) {
    // The definition (twice, as its list grows), its name and the name as it is looked up by,
    // and the row scanner's look-up of it.
    return 2 * qsizetype(sizeof(FieldDef)) + 2 * heldTextMemory(nameLength) +
           qsizetype(sizeof(QString) + sizeof(int)) + AllocationOverhead +
           scanningMemoryPerField(nameLength);
}

qsizetype readerWorkingMemory() {
    constexpr qsizetype openElement = 256; // its names and bookkeeping
    // Besides, the block of rows being filled, made whole before its rows.
    return MostAttributesInAnElement *
               (qsizetype(sizeof(QXmlStreamAttribute)) + AllocationOverhead) +
           MostDepth * openElement + qsizetype(RowArena::largestBlock());
}

qsizetype allowedExpansion(qsizetype fileSize) {
    return std::min(mostForAnyFile(),
                    saturatingProduct(fileSize, ExpansionPerFileByte) + ExpansionFloor);
}

MemoryBudget::MemoryBudget(qsizetype fileSize)
    : fileSize_(fileSize), allowed_(allowedExpansion(fileSize)),
      taken_(readerWorkingMemory() + fileMemory(fileSize)) {}

void MemoryBudget::refuse() const {
    if (allowed_ == mostForAnyFile())
        throw BudgetSpent{QStringLiteral("the file would take more than %1 MB of memory once "
                                         "read, more than half of this computer's memory")
                              .arg(megabytes(allowed_))};
    throw BudgetSpent{QStringLiteral("the file would take more than %1 MB of memory once read, "
                                     "more than a file of its size (%2 KB) may take")
                          .arg(megabytes(allowed_), QString::number((fileSize_ + 1023) / 1024))};
}

qsizetype possibleEntityExpansion(QByteArrayView utf8) {
    if (!hasDocumentType(utf8))
        return 0;
    return saturatingProduct(possibleEntityReferences(utf8),
                             2 * QXmlStreamReader().entityExpansionLimit());
}

std::optional<QString> tooLargeToRead(qsizetype fileSize) {
    if (readerWorkingMemory() + fileMemory(fileSize) <= allowedExpansion(fileSize))
        return std::nullopt;
    return QStringLiteral("at %1 MB it is too large to read in this computer's memory")
        .arg(QString::number(fileSize / MB));
}

std::optional<QString> costBeyondLimits(QByteArrayView utf8, qsizetype fileSize) {
    if (std::optional<QString> tooLarge = tooLargeToRead(fileSize))
        return tooLarge;
    Cursor in{utf8.begin(), utf8.end()};
    // The namespace declarations of each open element: the XML reader looks a prefix up
    // through all that are in force.
    std::vector<int> declaredByOpenElements;
    qsizetype inForce = 0;
    const auto where = [&](const char* at) { return lineOf(utf8, at - utf8.begin()); };
    while (!in.atEnd()) {
        const auto* open = static_cast<const char*>(std::memchr(in.pos, '<', in.end - in.pos));
        if (!open)
            break;
        in.pos = open + 1;
        // What a comment, a section of character data or an instruction holds is no markup.
        if (in.startsWith("!--")) {
            in.skipPast("-->");
            continue;
        }
        if (in.startsWith("![CDATA[")) {
            in.skipPast("]]>");
            continue;
        }
        if (in.at('?')) {
            in.skipPast("?>");
            continue;
        }
        if (in.at('/') && !declaredByOpenElements.empty()) {
            inForce -= declaredByOpenElements.back();
            declaredByOpenElements.pop_back();
        }
        if (in.atEnd() || !startsAName(*in.pos))
            continue; // an end tag, a declaration
        const StartTag tag = readStartTag(in, MostAttributesInAnElement);
        if (tag.attributes > MostAttributesInAnElement)
            return QStringLiteral("an element holds more than %1 attributes (line %2)")
                .arg(QString::number(MostAttributesInAnElement), where(open));
        if (!tag.empty) {
            declaredByOpenElements.push_back(tag.declarations);
            inForce += tag.declarations;
        }
        if (declaredByOpenElements.size() > size_t(MostDepth))
            return QStringLiteral("its elements are nested more than %1 deep (line %2)")
                .arg(QString::number(MostDepth), where(open));
        if (inForce > MostAttributesInAnElement)
            return QStringLiteral("more than %1 XML namespaces are declared at once (line %2)")
                .arg(QString::number(MostAttributesInAnElement), where(open));
    }
    if (possibleEntityExpansion(utf8) > allowedExpansion(fileSize))
        return QStringLiteral("its entity references could expand to more than %1 MB, more "
                              "than a file of its size may take")
            .arg(megabytes(allowedExpansion(fileSize)));
    return std::nullopt;
}

std::optional<QString> documentTypeBeyondLimits(const QXmlStreamReader& xml, QByteArrayView rest,
                                                qsizetype fileSize) {
    for (const QXmlStreamEntityDeclaration& entity : xml.entityDeclarations()) {
        if (entity.value().contains(u'<'))
            return QStringLiteral("its document type declares the entity '%1' holding markup, "
                                  "which a data packet never holds")
                .arg(entity.name());
    }
    // Every attribute definition has a default of its own: a quoted value or a "#" keyword.
    const QStringView declared = xml.text();
    const qsizetype definitions =
        declared.count(u'#') + declared.count(u'"') / 2 + declared.count(u'\'') / 2;
    const qsizetype tagsAndAttributes =
        std::count(rest.begin(), rest.end(), '<') + std::count(rest.begin(), rest.end(), '=');
    if (saturatingProduct(definitions, tagsAndAttributes) > allowedExpansion(fileSize))
        return QStringLiteral("its document type declares more attribute definitions than a "
                              "file of its size can be read with");
    return std::nullopt;
}

} // namespace pavilo::data::packet
