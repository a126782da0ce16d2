#include "platform/dataset/OrderSort.h"

#include "platform/core/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

namespace pavilo::data {

namespace {

// The bytes of every row's key, one after another. Each column's bytes are prefix-free (fixed
// width, or text ended by a zero byte), so comparing two rows' bytes compares their columns
// in turn, as compareByKey does.
class KeyBytes {
public:
    // Appends one stored value's bytes; false when the value has none that compare as it does.
    bool append(const Cell& value, FieldType type, bool descending, bool caseInsensitive) {
        const size_t start = bytes_.size();
        const bool made = appendValue(value, type, caseInsensitive);
        if (made && descending) {
            for (size_t i = start; i < bytes_.size(); ++i)
                bytes_[i] = static_cast<char>(~static_cast<unsigned char>(bytes_[i]));
        }
        return made;
    }
    size_t size() const { return bytes_.size(); }
    const unsigned char* data() const {
        return reinterpret_cast<const unsigned char*>(bytes_.data());
    }
    void reserve(size_t bytes) { bytes_.reserve(bytes); }

private:
    // A stored value as the QVariant it reads as would append, the kinds keys hold most read in
    // place.
    bool appendValue(const Cell& value, FieldType type, bool caseInsensitive) {
        if (value.isNull()) {
            bytes_.push_back('\0');
        } else if (value.kind() == Cell::Kind::String &&
                   (type == FieldType::String || type == FieldType::Memo ||
                    type == FieldType::Unknown)) {
            bytes_.push_back('\1');
            appendText(value.text(), caseInsensitive);
        } else if ((value.kind() == Cell::Kind::Int || value.kind() == Cell::Kind::LongLong) &&
                   (type == FieldType::SmallInt || type == FieldType::Integer ||
                    type == FieldType::LargeInt)) {
            bytes_.push_back('\1');
            appendSigned(value.integer());
        } else if (value.kind() == Cell::Kind::Currency && type == FieldType::Currency) {
            bytes_.push_back('\1');
            appendSigned(value.integer());
        } else {
            return appendValue(value.toVariant(), type, caseInsensitive);
        }
        return true;
    }

    bool appendValue(const QVariant& value, FieldType type, bool caseInsensitive) {
        // A null sorts before everything.
        if (!value.isValid() || value.isNull()) {
            bytes_.push_back('\0');
            return true;
        }
        bytes_.push_back('\1');
        switch (type) {
        case FieldType::String:
        case FieldType::Memo:
        case FieldType::Unknown:
            if (value.typeId() == QMetaType::QString)
                appendText(*static_cast<const QString*>(value.constData()), caseInsensitive);
            else
                appendText(value.toString(), caseInsensitive);
            return true;
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::LargeInt:
            appendSigned(value.toLongLong());
            return true;
        case FieldType::Boolean:
            bytes_.push_back(value.toBool() ? '\1' : '\0');
            return true;
        case FieldType::Float:
            return appendDouble(value.toDouble());
        case FieldType::Currency:
            // Two amounts compare as amounts; anything else held here compares as decimal text.
            if (value.typeId() != qMetaTypeId<pavilo::Currency>())
                return false;
            appendSigned(value.value<pavilo::Currency>().raw());
            return true;
        case FieldType::Date:
            return appendDate(value.toDate());
        case FieldType::Time:
            return appendTime(value.toTime());
        case FieldType::DateTime:
        case FieldType::TimeStamp: {
            const QDateTime at = value.toDateTime();
            return appendDate(at.date()) && appendTime(at.time());
        }
        case FieldType::Bcd:
        case FieldType::FmtBcd:
        case FieldType::Blob:
            return false;
        }
        return false;
    }

    void appendBigEndian(std::uint64_t bits, int count) {
        for (int i = count - 1; i >= 0; --i)
            bytes_.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
    }

    // The sign bit flipped: negative numbers before positive ones, each in order.
    void appendSigned(std::int64_t number) {
        appendBigEndian(static_cast<std::uint64_t>(number) ^ (std::uint64_t{1} << 63), 8);
    }

    bool appendDouble(double number) {
        if (std::isnan(number))
            return false;
        if (number == 0)
            number = 0; // -0 and 0 are alike
        std::uint64_t bits = std::bit_cast<std::uint64_t>(number);
        bits = (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t{1} << 63);
        appendBigEndian(bits, 8);
        return true;
    }

    bool appendDate(const QDate& date) {
        if (!date.isValid())
            return false;
        appendSigned(date.toJulianDay());
        return true;
    }

    bool appendTime(const QTime& time) {
        if (!time.isValid())
            return false;
        appendBigEndian(static_cast<std::uint32_t>(time.msecsSinceStartOfDay()), 4);
        return true;
    }

    // One UTF-16 unit (or, ignoring case, one folded character) as 1 to 4 bytes whose order
    // is the order of the numbers; `number` is at least 1, so that no unit is a zero byte.
    void appendUnit(char32_t number) {
        if (number < 0x80) {
            bytes_.push_back(static_cast<char>(number));
        } else if (number < 0x800) {
            bytes_.push_back(static_cast<char>(0xC0 | (number >> 6)));
            bytes_.push_back(static_cast<char>(0x80 | (number & 0x3F)));
        } else if (number < 0x10000) {
            bytes_.push_back(static_cast<char>(0xE0 | (number >> 12)));
            bytes_.push_back(static_cast<char>(0x80 | ((number >> 6) & 0x3F)));
            bytes_.push_back(static_cast<char>(0x80 | (number & 0x3F)));
        } else {
            bytes_.push_back(static_cast<char>(0xF0 | (number >> 18)));
            bytes_.push_back(static_cast<char>(0x80 | ((number >> 12) & 0x3F)));
            bytes_.push_back(static_cast<char>(0x80 | ((number >> 6) & 0x3F)));
            bytes_.push_back(static_cast<char>(0x80 | (number & 0x3F)));
        }
    }

    // Text compares unit by unit, a shorter text before a longer one that begins with it.
    // Ignoring case, each unit is folded as QString's case-blind comparison folds it: a low
    // surrogate after a high one stands for the folded character the two make.
    void appendText(QStringView text, bool caseInsensitive) {
        if (!caseInsensitive) {
            for (const QChar c : text)
                appendUnit(char32_t{c.unicode()} + 1);
        } else {
            char32_t last = 0;
            for (const QChar c : text) {
                const char16_t unit = c.unicode();
                char32_t character = unit;
                if (QChar::isLowSurrogate(unit) && QChar::isHighSurrogate(last))
                    character = QChar::surrogateToUcs4(static_cast<char16_t>(last), unit);
                last = unit;
                if (character < 0x80)
                    character = character >= 'A' && character <= 'Z' ? character + 32 : character;
                else
                    character = QChar::toCaseFolded(character);
                appendUnit(character + 1);
            }
        }
        bytes_.push_back('\0');
    }

    std::string bytes_;
};

// A row with where its key stands, and the key's first eight bytes as a number that orders
// most rows without reading further.
struct KeyedRow {
    std::uint64_t head;
    std::uint32_t offset;
    std::uint32_t length;
    DataRow* row;
};

std::optional<std::vector<KeyedRow>> keyRows(const std::vector<DataRow*>& rows, const OrderKey& key,
                                             KeyBytes& bytes) {
    std::vector<KeyedRow> keyed;
    keyed.reserve(rows.size());
    bytes.reserve(rows.size() * 16 * key.columnSlots.size());
    for (DataRow* row : rows) {
        const size_t offset = bytes.size();
        for (size_t i = 0; i < key.columnSlots.size(); ++i) {
            const Cell& value = row->values[static_cast<size_t>(key.columnSlots[i])];
            if (!bytes.append(value, key.types[i], key.descending[i], key.caseInsensitive[i]))
                return std::nullopt;
        }
        if (bytes.size() > std::numeric_limits<std::uint32_t>::max())
            return std::nullopt;
        keyed.push_back(KeyedRow{0, static_cast<std::uint32_t>(offset),
                                 static_cast<std::uint32_t>(bytes.size() - offset), row});
    }
    // The heads are read once the bytes no longer move.
    for (KeyedRow& k : keyed) {
        std::uint64_t head = 0;
        const unsigned char* at = bytes.data() + k.offset;
        for (std::uint32_t i = 0; i < 8; ++i)
            head = (head << 8) | (i < k.length ? at[i] : 0);
        k.head = head;
    }
    return keyed;
}

// Items in the reverse of an order, put in that order as a stable sort would: the whole run
// reversed, then each run of equal items back in the order they came in.
template <typename T, typename Before>
void reverseKeepingTies(std::vector<T>& items, Before before) {
    std::reverse(items.begin(), items.end());
    auto tie = items.begin();
    while (tie != items.end()) {
        auto next = tie + 1;
        while (next != items.end() && !before(*(next - 1), *next))
            ++next;
        std::reverse(tie, next);
        tie = next;
    }
}

// Puts items in order as a stable sort would. Items already in the order, or in its reverse
// (a descending index over rows kept in the order they were added), are seen in one pass.
template <typename T, typename Before> void sortStably(std::vector<T>& items, Before before) {
    const auto after = [&before](const T& a, const T& b) { return before(b, a); };
    if (std::is_sorted(items.begin(), items.end(), after))
        reverseKeepingTies(items, before);
    else
        std::stable_sort(items.begin(), items.end(), before);
}

} // namespace

namespace {

void sortByKeys(std::vector<DataRow*>& rows, const OrderKey& key);

} // namespace

void sortRowsStably(std::vector<DataRow*>& rows, const OrderKey& key) {
    if (key.isEmpty() || rows.size() < 2)
        return;
    // Rows are mostly read in the order of their index (or its reverse), and rows posted since
    // stand after them: one pass over their values sees that, without making a key for every
    // row, and only the rows after the ordered ones are sorted, then merged in.
    const auto before = [&key](const DataRow* a, const DataRow* b) {
        return compareByKey(a->values, b->values, key) < 0;
    };
    const auto after = [&before](const DataRow* a, const DataRow* b) { return before(b, a); };
    const auto ordered = std::is_sorted_until(rows.begin(), rows.end(), before);
    if (ordered == rows.end())
        return;
    if (std::is_sorted(rows.begin(), rows.end(), after)) {
        reverseKeepingTies(rows, before);
        return;
    }
    const auto firstUnordered = ordered - rows.begin();
    if (static_cast<size_t>(firstUnordered) >= rows.size() / 2) {
        std::vector<DataRow*> rest(ordered, rows.end());
        sortRowsStably(rest, key);
        std::copy(rest.begin(), rest.end(), rows.begin() + firstUnordered);
        // Equal keys keep the rows before them first, as a stable sort of all does.
        std::inplace_merge(rows.begin(), rows.begin() + firstUnordered, rows.end(), before);
        return;
    }
    sortByKeys(rows, key);
}

namespace {

// Sorts on each row's key made once as bytes, where every value of the key has them.
void sortByKeys(std::vector<DataRow*>& rows, const OrderKey& key) {
    const auto before = [&key](const DataRow* a, const DataRow* b) {
        return compareByKey(a->values, b->values, key) < 0;
    };
    KeyBytes bytes;
    if (std::optional<std::vector<KeyedRow>> keyed = keyRows(rows, key, bytes)) {
        const unsigned char* base = bytes.data();
        sortStably(*keyed, [base](const KeyedRow& a, const KeyedRow& b) {
            if (a.head != b.head)
                return a.head < b.head;
            const int c =
                std::memcmp(base + a.offset, base + b.offset, std::min(a.length, b.length));
            return c != 0 ? c < 0 : a.length < b.length;
        });
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i] = (*keyed)[i].row;
        return;
    }
    sortStably(rows, before);
}

} // namespace

} // namespace pavilo::data
