#include "platform/dataset/DataPacketKeys.h"

#include "platform/dataset/DataSetError.h"

#include <QHash>

namespace pavilo::data {
namespace {

[[noreturn]] void refuse(const QString& file, const QString& what) {
    throw DataPacketError(QStringLiteral("Cannot read data file \"%1\": %2").arg(file, what));
}

bool blank(const QVariant& value) {
    return value.isNull() ||
           (value.metaType() == QMetaType::fromType<QString>() && value.toString().isEmpty());
}

} // namespace

void checkPacketKeys(const DataPacket& packet, const PacketKeys& keys, const QString& sourceName) {
    for (const PacketKey& packetKey : keys) {
        const QStringList& key = packetKey.fields;
        std::vector<size_t> columns;
        for (const QString& name : key) {
            int found = -1;
            for (int c = 0; c < packet.fields.count() && found < 0; ++c) {
                if (packet.fields[c].name.compare(name, Qt::CaseInsensitive) == 0)
                    found = c;
            }
            if (found < 0)
                refuse(sourceName, QStringLiteral("the file has no field %1 of its key").arg(name));
            columns.push_back(static_cast<size_t>(found));
        }
        QHash<QString, int> placeOfKey; // the key's values as one text -> the row holding it
        placeOfKey.reserve(static_cast<qsizetype>(packet.rows.size()));
        int place = 0;
        for (const DataRowPtr& row : packet.rows) {
            ++place;
            QStringList values;
            bool whole = true;
            for (size_t i = 0; i < columns.size() && whole; ++i) {
                const size_t column = columns[i];
                const QVariant value =
                    column < row->values.size() ? row->values[column] : QVariant();
                whole = !blank(value);
                if (!whole && packetKey.primary)
                    refuse(sourceName, QStringLiteral("%1 has no value in its key field %2")
                                           .arg(describeRow(place, packet.fields, row->values),
                                                key[static_cast<qsizetype>(i)]));
                values << value.toString();
            }
            if (!whole)
                continue;
            const QString text = values.join(QChar(0x1F));
            if (const auto earlier = placeOfKey.constFind(text); earlier != placeOfKey.cend())
                refuse(sourceName,
                       QStringLiteral("%1 repeats the key %2 = %3 of row %4")
                           .arg(describeRow(place, packet.fields, row->values),
                                key.join(QLatin1Char(',')), values.join(QLatin1Char(',')))
                           .arg(earlier.value()));
            placeOfKey.insert(text, place);
        }
    }
}

} // namespace pavilo::data
