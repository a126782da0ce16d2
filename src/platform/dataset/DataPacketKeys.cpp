#include "platform/dataset/DataPacketKeys.h"

#include "platform/dataset/DataSetError.h"

#include <QHash>
#include <algorithm>
#include <charconv>

namespace pavilo::data {
namespace {

[[noreturn]] void refuse(const QString& file, const QString& what) {
    throw DataPacketError(QStringLiteral("Cannot read data file \"%1\": %2").arg(file, what));
}

bool blank(const QVariant& value) {
    return value.isNull() ||
           (value.metaType() == QMetaType::fromType<QString>() && value.toString().isEmpty());
}
bool blank(const Cell& value) {
    return value.isNull() || (value.kind() == Cell::Kind::String && value.text().isEmpty());
}

// Keys are compared as the texts of their values joined by this character.
constexpr char16_t KeySeparator = 0x1F;

// The rows checked, with their fields.
struct KeyedRows {
    const FieldDefs& fields;
    const std::vector<DataRowPtr>& rows;
};

std::vector<size_t> keyColumns(const KeyedRows& table, const QStringList& key,
                               const QString& sourceName) {
    std::vector<size_t> columns;
    for (const QString& name : key) {
        int found = -1;
        for (int c = 0; c < table.fields.count() && found < 0; ++c) {
            if (table.fields[c].name.compare(name, Qt::CaseInsensitive) == 0)
                found = c;
        }
        if (found < 0)
            refuse(sourceName, QStringLiteral("the file has no field %1 of its key").arg(name));
        columns.push_back(static_cast<size_t>(found));
    }
    return columns;
}

QVariant keyValue(const DataRow& row, size_t column) {
    return column < row.values.size() ? row.values[column].toVariant() : QVariant();
}

[[noreturn]] void refuseBlank(const KeyedRows& table, const PacketKey& packetKey, int place,
                              const DataRow& row, size_t keyField, const QString& sourceName) {
    refuse(sourceName, QStringLiteral("%1 has no value in its key field %2")
                           .arg(describeRow(place, table.fields, row.values),
                                packetKey.fields[static_cast<qsizetype>(keyField)]));
}

// The check by the keys' texts themselves, which names the first row that breaks the key.
void checkKeyByText(const KeyedRows& table, const PacketKey& packetKey,
                    const std::vector<size_t>& columns, const QString& sourceName) {
    const QStringList& key = packetKey.fields;
    QHash<QString, int> placeOfKey; // the key's values as one text -> the row holding it
    placeOfKey.reserve(static_cast<qsizetype>(table.rows.size()));
    int place = 0;
    for (const DataRowPtr& row : table.rows) {
        ++place;
        QStringList values;
        bool whole = true;
        for (size_t i = 0; i < columns.size() && whole; ++i) {
            const QVariant value = keyValue(*row, columns[i]);
            whole = !blank(value);
            if (!whole && packetKey.primary)
                refuseBlank(table, packetKey, place, *row, i, sourceName);
            values << value.toString();
        }
        if (!whole)
            continue;
        const QString text = values.join(QChar(KeySeparator));
        if (const auto earlier = placeOfKey.constFind(text); earlier != placeOfKey.cend())
            refuse(sourceName, QStringLiteral("%1 repeats the key %2 = %3 of row %4")
                                   .arg(describeRow(place, table.fields, row->values),
                                        key.join(QLatin1Char(',')), values.join(QLatin1Char(',')),
                                        QString::number(earlier.value())));
        placeOfKey.insert(text, place);
    }
}

// A 64-bit hash of a key's text, taken unit by unit as the text is spelled, so that rows
// whose texts are equal hash alike without the text being built.
class KeyTextHash {
public:
    void add(char16_t unit) { hash_ = (hash_ ^ unit) * 0x100000001B3ULL; }
    void add(QStringView text) {
        for (const QChar c : text)
            add(c.unicode());
    }
    // The value's text as QVariant::toString spells it; numbers without an allocation.
    void addTextOf(const QVariant& value) {
        const int type = value.metaType().id();
        if (type == QMetaType::QString) {
            add(QStringView(*static_cast<const QString*>(value.constData())));
        } else if (type == QMetaType::Int) {
            addDigitsOf(*static_cast<const int*>(value.constData()));
        } else if (type == QMetaType::LongLong) {
            addDigitsOf(*static_cast<const qlonglong*>(value.constData()));
        } else {
            add(QStringView(value.toString()));
        }
    }
    // The same for a stored value, read in place where its kind allows.
    void addTextOf(const Cell& value) {
        if (value.kind() == Cell::Kind::String)
            add(value.text());
        else if (value.kind() == Cell::Kind::Int || value.kind() == Cell::Kind::LongLong)
            addDigitsOf(value.integer());
        else
            addTextOf(value.toVariant());
    }
    quint64 value() const { return hash_; }

private:
    void addDigitsOf(qlonglong number) {
        char digits[24];
        const char* const end = std::to_chars(digits, digits + sizeof digits, number).ptr;
        for (const char* d = digits; d != end; ++d)
            add(static_cast<char16_t>(*d));
    }

    quint64 hash_ = 0xCBF29CE484222325ULL;
};

// Whether the rows may break the key by a repeat: two of them hash alike. A row without a
// value in a primary key field is refused here when no row before it may repeat a key, as
// the check by text would. `everyRowWhole` tells whether every row holds the whole key.
bool mayRepeat(const KeyedRows& table, const PacketKey& packetKey,
               const std::vector<size_t>& columns, const QString& sourceName, bool& everyRowWhole) {
    std::vector<quint64> hashes;
    hashes.reserve(table.rows.size());
    int place = 0;
    const DataRow* blankRow = nullptr;
    size_t blankField = 0;
    const Cell absent;
    for (const DataRowPtr& row : table.rows) {
        ++place;
        KeyTextHash hash;
        bool whole = true;
        for (size_t i = 0; i < columns.size() && whole; ++i) {
            const Cell& value = columns[i] < row->values.size() ? row->values[columns[i]] : absent;
            whole = !blank(value);
            if (i > 0)
                hash.add(KeySeparator);
            hash.addTextOf(value);
            if (!whole && packetKey.primary) {
                blankRow = row.get();
                blankField = i;
            }
        }
        if (blankRow)
            break;
        if (whole)
            hashes.push_back(hash.value());
    }
    everyRowWhole = !blankRow && hashes.size() == table.rows.size();
    std::sort(hashes.begin(), hashes.end());
    if (std::adjacent_find(hashes.begin(), hashes.end()) != hashes.end())
        return true;
    if (blankRow)
        refuseBlank(table, packetKey, place, *blankRow, blankField, sourceName);
    return false;
}

} // namespace

void checkPacketKeys(const DataPacket& packet, const PacketKeys& keys, const QString& sourceName,
                     QList<QStringList>* wholeKeys) {
    checkRowKeys(packet.fields, packet.rows, keys, sourceName, wholeKeys);
}

void checkRowKeys(const FieldDefs& fields, const std::vector<DataRowPtr>& rows,
                  const PacketKeys& keys, const QString& sourceName,
                  QList<QStringList>* wholeKeys) {
    const KeyedRows table{fields, rows};
    for (const PacketKey& packetKey : keys) {
        const std::vector<size_t> columns = keyColumns(table, packetKey.fields, sourceName);
        // Most files repeat no key: hashing shows it without a text per row. Any two rows
        // that hash alike are checked by their texts, which name the rows.
        bool everyRowWhole = false;
        if (mayRepeat(table, packetKey, columns, sourceName, everyRowWhole))
            checkKeyByText(table, packetKey, columns, sourceName);
        if (everyRowWhole && wholeKeys)
            *wholeKeys << packetKey.fields;
    }
}

} // namespace pavilo::data
