// Reading the rows of a data packet straight from its UTF-8 bytes, each value decoded on its
// own, for files in the plain form this program writes; any other form is left to the XML
// reader, so that a file means the same by either way.
#include "platform/dataset/DataPacketReading.h"
#include "platform/dataset/DataPacketXml.h"
#include "platform/dataset/DataSetError.h"

#include <QHash>
#include <QStringDecoder>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <cstring>

namespace pavilo::data::packet {
namespace {

// Where the rows begin: after the first <ROWDATA> tag (at the end when there is none). The
// XML reader takes the bytes before, the scanner those after.
qsizetype rowsStart(QByteArrayView bytes) {
    const qsizetype rows = bytes.indexOf("<ROWDATA");
    const qsizetype end = rows < 0 ? -1 : bytes.indexOf('>', rows);
    return end < 0 ? bytes.size() : end + 1;
}

// Bytes by what the scanner does at them, looked up rather than compared one by one.
using ByteClass = std::array<bool, 256>;
constexpr ByteClass classOf(bool (*test)(unsigned char)) {
    ByteClass classes{};
    for (int c = 0; c < 256; ++c)
        classes[static_cast<size_t>(c)] = test(static_cast<unsigned char>(c));
    return classes;
}
// Where a value's plain ASCII run stops: its closing quote, or a byte to look at closer.
bool needsALook(char c) {
    static constexpr ByteClass classes = classOf([](unsigned char b) {
        return b < 0x20 || b >= 0x80 || b == '<' || b == '&' || b == '"' || b == '\'';
    });
    return classes[static_cast<unsigned char>(c)];
}
bool endsName(char c) {
    static constexpr ByteClass classes = classOf([](unsigned char b) {
        return b == '=' || b == ' ' || b == '\t' || b == '\n' || b == '\r' || b == '/' ||
               b == '>' || b == '<';
    });
    return classes[static_cast<unsigned char>(c)];
}
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A name the scanner takes as the XML reader reads it: ASCII, a letter or '_' and then
// letters, digits, '_', '-' and '.', not the namespace declaration "xmlns", and well within
// the XML reader's length for a name. Any other is left to the XML reader.
bool isPlainName(QByteArrayView name) {
    constexpr qsizetype longest = 1024;
    if (name.isEmpty() || name.size() > longest || name == "xmlns")
        return false;
    const auto letter = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    };
    if (!letter(name.front()))
        return false;
    return std::all_of(name.begin(), name.end(), [&](char c) {
        return letter(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
    });
}

// Text from UTF-8 bytes known to be valid, a leading U+FEFF kept: QString::fromUtf8 takes
// it for a byte-order mark and drops it, where in a value it is a character like any other.
QString textOf(QByteArrayView utf8) {
    const bool markFirst =
        utf8.size() >= 3 && utf8[0] == '\xEF' && utf8[1] == '\xBB' && utf8[2] == '\xBF';
    if (!markFirst)
        return QString::fromUtf8(utf8);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(utf8);
}

int digitValue(char16_t c, int base) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (base == 16 && c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (base == 16 && c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// "#x" and hex digits or "#" and decimal digits, naming a character XML allows. The XML
// reader reads a few other spellings and refuses others; they are left to it.
char32_t characterReference(QStringView entity) {
    const int base = entity.startsWith(u"#x") ? 16 : 10;
    const QStringView digits = entity.sliced(base == 16 ? 2 : 1);
    if (digits.isEmpty() || digits.size() > 8)
        throw NotPlain();
    char32_t code = 0;
    for (const QChar c : digits) {
        const int digit = digitValue(c.unicode(), base);
        if (digit < 0)
            throw NotPlain();
        code = code * static_cast<char32_t>(base) + static_cast<char32_t>(digit);
    }
    const bool allowed = code == 0x9 || code == 0xA || code == 0xD ||
                         (code >= 0x20 && code <= 0xD7FF) || (code >= 0xE000 && code <= 0xFFFD) ||
                         (code >= 0x10000 && code <= 0x10FFFF);
    if (!allowed)
        throw NotPlain();
    return code;
}

// A value with the five named entities and character references resolved; written straight
// into its text, never longer than the value as escaped.
QString unescaped(QStringView raw) {
    QString out(raw.size(), Qt::Uninitialized);
    char16_t* const begin = reinterpret_cast<char16_t*>(out.data());
    char16_t* at = begin;
    const char16_t* const units = raw.utf16();
    for (qsizetype i = 0;;) {
        const qsizetype escape = raw.indexOf(u'&', i);
        const qsizetype runEnd = escape < 0 ? raw.size() : escape;
        at = std::copy(units + i, units + runEnd, at);
        if (escape < 0)
            break;
        const qsizetype end = raw.indexOf(u';', escape);
        if (end < 0)
            throw NotPlain();
        const QStringView entity = raw.sliced(escape + 1, end - escape - 1);
        if (entity == u"amp") {
            *at++ = u'&';
        } else if (entity == u"lt") {
            *at++ = u'<';
        } else if (entity == u"gt") {
            *at++ = u'>';
        } else if (entity == u"quot") {
            *at++ = u'"';
        } else if (entity == u"apos") {
            *at++ = u'\'';
        } else if (entity.startsWith(u'#')) {
            const auto character = QChar::fromUcs4(characterReference(entity));
            at = std::copy(character.begin(), character.end(), at);
        } else {
            throw NotPlain();
        }
        i = end + 1;
    }
    out.truncate(at - begin);
    out.squeeze(); // holds no more than its characters, as the memory budget counts it
    return out;
}

// The raw bytes of one attribute value, as found between its quotes.
struct PlainValue {
    QByteArrayView bytes;
    bool escaped = false; // holds an entity or character reference
    bool ascii = true;
};

// A value's text, entities resolved, holding no more room than its characters (decoding
// makes room for a character a byte).
QString decodedText(const PlainValue& raw) {
    if (raw.escaped)
        return unescaped(textOf(raw.bytes));
    QString text = textOf(raw.bytes);
    if (!raw.ascii)
        text.squeeze();
    return text;
}

// A cursor over the rows' bytes; whatever is not in the plain form raises NotPlain.
struct PlainScan {
    const char* pos;
    const char* end;

    bool atEnd() const { return pos == end; }
    bool at(char c) const { return pos != end && *pos == c; }
    bool atBlank() const { return pos != end && isBlank(*pos); }
    // Skips white space; whether there was any.
    bool skipBlanks() {
        const char* const from = pos;
        while (atBlank())
            ++pos;
        return pos != from;
    }
    template <size_t N> bool take(const char (&literal)[N]) {
        constexpr qsizetype size = N - 1;
        if (end - pos < size || std::memcmp(pos, literal, size) != 0)
            return false;
        pos += size;
        return true;
    }
    QByteArrayView name() {
        const char* const from = pos;
        while (pos != end && !endsName(*pos))
            ++pos;
        return {from, pos - from};
    }
    // ="value" or ='value': the value's bytes, which must be characters XML allows in an
    // attribute as written (no controls, no '<', no U+FFFE or U+FFFF) and valid UTF-8.
    PlainValue value() {
        if (end - pos < 2 || pos[0] != '=' || (pos[1] != '"' && pos[1] != '\''))
            throw NotPlain();
        const char quote = pos[1];
        pos += 2;
        const char* const from = pos;
        PlainValue raw;
        for (;; ++pos) {
            while (pos != end && !needsALook(*pos))
                ++pos;
            if (pos == end || *pos == quote)
                break;
            const auto c = static_cast<unsigned char>(*pos);
            if (c < 0x20 || c == '<')
                throw NotPlain();
            if (c == '&') {
                raw.escaped = true;
            } else if (c >= 0x80) {
                raw.ascii = false;
                if (c == 0xEF && end - pos >= 3 && static_cast<unsigned char>(pos[1]) == 0xBF &&
                    (static_cast<unsigned char>(pos[2]) & 0xFE) == 0xBE)
                    throw NotPlain();
            }
        }
        if (pos == end)
            throw NotPlain();
        raw.bytes = QByteArrayView(from, pos - from);
        ++pos;
        if (!raw.ascii && !raw.bytes.isValidUtf8())
            throw NotPlain();
        return raw;
    }
};

class RowScanner {
public:
    RowScanner(PacketRows& rows, QByteArrayView bytes) : rows_(rows), bytes_(bytes) {
        const FieldDefs& fields = rows_.fields();
        for (int c = 0; c < fields.count(); ++c) {
            QByteArray name = fields[c].name.toUtf8();
            plainName_.push_back(isPlainName(name));
            if (fields.count() > FewFields)
                byName_.insert(name, c);
            names_.push_back(std::move(name));
        }
        recent_.resize(names_.size());
        allPlain_ =
            std::all_of(plainName_.begin(), plainName_.end(), [](bool plain) { return plain; });
    }

    // Each <ROW name="value" .../> with plain or entity-escaped values, then </ROWDATA> and
    // </DATAPACKET>. Anything else (comments, child elements, white space inside values,
    // which XML turns into blanks, names with a prefix) is not plain.
    void scan() {
        PlainScan in{bytes_.begin(), bytes_.end()};
        const size_t stateSlot = names_.size();
        const bool manyFields = stateSlot + 1 > size_t(MostAttributesInAnElement);
        std::vector<bool> given;
        for (;;) {
            in.skipBlanks();
            if (in.take("</ROWDATA>"))
                break;
            if (!in.take("<ROW") || !(in.atBlank() || in.at('/') || in.at('>')))
                throw NotPlain();
            DataRowPtr row = rows_.newRow();
            given.assign(stateSlot + 1, false);
            int rowState = 0;
            int guess = 0;
            int attributes = 0;
            for (;;) {
                const bool parted = in.skipBlanks(); // attributes are parted by white space
                if (in.take("/>") || in.take("></ROW>"))
                    break;
                const QByteArrayView name = in.name();
                if (!parted || name.isEmpty())
                    throw NotPlain();
                // Each attribute names another field or the state: only a row of a packet of
                // very many fields can hold more than an element may.
                if (manyFields && ++attributes > MostAttributesInAnElement)
                    throw NotPlain();
                const PlainValue raw = in.value();
                const size_t column =
                    name == "RowState" ? stateSlot : static_cast<size_t>(columnOf(name, guess));
                if (given[column])
                    throw NotPlain(); // repeated: the XML reader says so
                given[column] = true;
                if (column == stateSlot) {
                    rowState = rows_.rowStateOf(asText(raw));
                    continue;
                }
                guess = static_cast<int>(column) + 1;
                rows_.valueComing(raw.bytes.size());
                const RecentValue& value = recentValueOf(column, raw);
                rows_.store(*row, static_cast<int>(column), QVariant(value.value), value.held);
            }
            rows_.addRow(std::move(row), rowState);
        }
        in.skipBlanks();
        if (!in.take("</DATAPACKET>"))
            throw NotPlain();
        in.skipBlanks();
        if (!in.atEnd())
            throw NotPlain();
    }

private:
    // The field a row's attribute names, as the XML reader finds it; a name that is not plain
    // or names no field is not plain (the XML reader refuses it or reads it otherwise).
    int columnOf(QByteArrayView name, int guess) const {
        // Most rows name their fields in order, skipping those without a value: the search
        // begins at the field after the last one named. A table of few fields is searched
        // through, faster than a hash; one of many by the hash, so that a row costs no more
        // than its values.
        const int count = static_cast<int>(names_.size());
        if (guess < count && QByteArrayView(names_[static_cast<size_t>(guess)]) == name)
            return plainField(guess);
        const int searched = count <= FewFields ? count : std::min(count, 4);
        for (int i = 0, c = guess; i < searched; ++i, ++c) {
            if (c >= count)
                c = 0;
            if (QByteArrayView(names_[static_cast<size_t>(c)]) == name)
                return plainField(c);
        }
        if (count > FewFields) {
            const auto spelled =
                byName_.constFind(QByteArray::fromRawData(name.data(), name.size()));
            if (spelled != byName_.cend())
                return plainField(spelled.value());
        }
        if (!isPlainName(name))
            throw NotPlain();
        const int column = rows_.fields().indexOf(QString::fromLatin1(name));
        if (column < 0)
            throw NotPlain();
        return column;
    }

    int plainField(int column) const {
        if (!allPlain_ && !plainName_[static_cast<size_t>(column)])
            throw NotPlain();
        return column;
    }

    // A value as text: a plain ASCII value widened into `buffer` (no allocation for a short
    // one), any other decoded; entities resolved.
    QStringView asText(const PlainValue& raw) {
        textBuffer_.clear();
        if (raw.escaped || !raw.ascii) {
            const QString text = decodedText(raw);
            textBuffer_.append(reinterpret_cast<const char16_t*>(text.constData()), text.size());
            return {textBuffer_.constData(), textBuffer_.size()};
        }
        textBuffer_.resize(raw.bytes.size());
        for (qsizetype i = 0; i < raw.bytes.size(); ++i)
            textBuffer_[i] = static_cast<char16_t>(raw.bytes[i]);
        return {textBuffer_.constData(), textBuffer_.size()};
    }

    QVariant valueOf(size_t column, const PlainValue& raw) {
        const FieldDef& def = rows_.fields()[static_cast<int>(column)];
        if (def.dataType == FieldType::String || def.dataType == FieldType::Memo)
            return decodedText(raw);
        QVariant value = rows_.valueOf(def, asText(raw));
        // The room a long text needed goes with it: the budget counted it for this value.
        if (textBuffer_.capacity() > LongText) {
            textBuffer_.clear();
            textBuffer_.squeeze();
        }
        return value;
    }

    struct RecentValue {
        QByteArrayView bytes; // in the file, which outlives the reading
        QVariant value;
        qsizetype held = 0; // the memory the value holds, counted for each row that holds it
    };

    // A field's value from its bytes; the same bytes as one of the field's last few values
    // give that value again, shared rather than decoded anew (columns repeat their values
    // often: sessions, dates, amounts), which saves most of the allocations of a large file.
    const RecentValue& recentValueOf(size_t column, const PlainValue& raw) {
        RecentValues& recent = recent_[column];
        for (const RecentValue& seen : recent.values) {
            if (seen.bytes.size() == raw.bytes.size() && !seen.bytes.isNull() &&
                std::memcmp(seen.bytes.data(), raw.bytes.data(),
                            static_cast<size_t>(raw.bytes.size())) == 0)
                return seen;
        }
        RecentValue& kept = recent.values[recent.next];
        recent.next = (recent.next + 1) % recent.values.size();
        kept.value = valueOf(column, raw);
        kept.bytes = raw.bytes;
        kept.held = rows_.heldBy(static_cast<int>(column), kept.value);
        return kept;
    }
    struct RecentValues {
        std::array<RecentValue, 4> values;
        size_t next = 0;
    };

public:
    // What the scanner keeps for each field: its name in UTF-8 (at most three bytes a
    // character), its entry in the look-up by name, its last values and a flag.
    static qsizetype memoryPerField(qsizetype nameLength) {
        return qsizetype(sizeof(QByteArray)) + heldBytesMemory(3 * nameLength) +
               2 * qsizetype(sizeof(QByteArray) + sizeof(int)) + AllocationOverhead +
               qsizetype(sizeof(RecentValues)) + 1;
    }

private:
    static constexpr int FewFields = 32;
    static constexpr qsizetype LongText = 4096;

    PacketRows& rows_;
    QByteArrayView bytes_;
    std::vector<QByteArray> names_; // the fields' names in UTF-8
    std::vector<bool> plainName_;
    bool allPlain_ = true;
    QHash<QByteArray, int> byName_;
    std::vector<RecentValues> recent_;
    QVarLengthArray<char16_t, 64> textBuffer_;
};

} // namespace

qsizetype scanningMemoryPerField(qsizetype nameLength) {
    return RowScanner::memoryPerField(nameLength);
}

std::optional<DataPacket> readByScanning(const QByteArray& bytes, const QString& source) {
    const QByteArrayView file(bytes);
    const qsizetype rowsAt = rowsStart(file);
    const QByteArrayView head = file.first(rowsAt);
    // The XML reader would read bytes with a zero as UTF-16 or UTF-32, and refuse them in
    // UTF-8; its costs are held to their limits as on its own.
    if (!head.isValidUtf8() || head.contains('\0') || costBeyondLimits(head, file.size()))
        return std::nullopt;
    try {
        PacketRows rows(file.size());
        // Over the file's own bytes: no copy of them.
        XmlPacketReader(QByteArray::fromRawData(head.data(), head.size()), source, rows)
            .readUpToRows();
        RowScanner(rows, file.sliced(rowsAt)).scan();
        return rows.finish();
    } catch (const NotPlain&) {
    } catch (const ContentProblem&) {
    } catch (const BudgetSpent&) {
    } catch (const DataPacketError&) {
    }
    return std::nullopt;
}

} // namespace pavilo::data::packet
