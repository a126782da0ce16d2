/*
 * Translates between the dataset's field kinds and the SQL layer's column kinds, both ways. The
 * two mappings are not inverses: several field kinds share one column kind, so a round trip turns
 * Boolean into SmallInt, FmtBcd into Bcd and TimeStamp into DateTime.
 */
#include "platform/dataset/Provider.h"

namespace pavilo::data {

sql::ColumnType columnTypeOf(FieldType type) {
    switch (type) {
    case FieldType::String:
        return sql::ColumnType::String;
    case FieldType::SmallInt:
    case FieldType::Boolean: // stored as 0 or 1
        return sql::ColumnType::SmallInt;
    case FieldType::Integer:
        return sql::ColumnType::Integer;
    case FieldType::LargeInt:
        return sql::ColumnType::LargeInt;
    case FieldType::Float:
        return sql::ColumnType::Float;
    case FieldType::Currency:
        return sql::ColumnType::Currency;
    case FieldType::Bcd:
    case FieldType::FmtBcd:
        return sql::ColumnType::Bcd;
    case FieldType::Date:
        return sql::ColumnType::Date;
    case FieldType::Time:
        return sql::ColumnType::Time;
    case FieldType::DateTime:
    case FieldType::TimeStamp:
        return sql::ColumnType::DateTime;
    case FieldType::Memo:
        return sql::ColumnType::Memo;
    case FieldType::Blob:
        return sql::ColumnType::Blob;
    // Unknown has no column kind of its own and falls to the String default below, as does any
    // value outside the listed cases.
    case FieldType::Unknown:
        break;
    }
    return sql::ColumnType::String;
}

// Each column kind maps back to one field kind, so Bcd and DateTime come back as the plain kinds
// and never as FmtBcd or TimeStamp.
FieldType fieldTypeOf(sql::ColumnType type) {
    switch (type) {
    case sql::ColumnType::String:
        return FieldType::String;
    case sql::ColumnType::SmallInt:
        return FieldType::SmallInt;
    case sql::ColumnType::Integer:
        return FieldType::Integer;
    case sql::ColumnType::LargeInt:
        return FieldType::LargeInt;
    case sql::ColumnType::Float:
        return FieldType::Float;
    case sql::ColumnType::Currency:
        return FieldType::Currency;
    case sql::ColumnType::Bcd:
        return FieldType::Bcd;
    case sql::ColumnType::Date:
        return FieldType::Date;
    case sql::ColumnType::Time:
        return FieldType::Time;
    case sql::ColumnType::DateTime:
        return FieldType::DateTime;
    case sql::ColumnType::Memo:
        return FieldType::Memo;
    case sql::ColumnType::Blob:
        return FieldType::Blob;
    }
    // Reached only for a value outside the listed cases, which reads as String.
    return FieldType::String;
}

} // namespace pavilo::data
