/*
 * Gives each FieldType its class-library name, sorts the kinds into blob, integer, numeric and
 * date-time groups, and reports how many bytes a value of each kind takes in storage. Every
 * function is a pure lookup on the enum and its size, with no shared state.
 */
#include "platform/dataset/FieldType.h"

namespace pavilo::data {

QString fieldTypeName(FieldType type) {
    // Each enumerator has its own case. The return after the switch handles only a value outside
    // the enumerators, which reads as "ftUnknown".
    switch (type) {
    case FieldType::Unknown:
        return QStringLiteral("ftUnknown");
    case FieldType::String:
        return QStringLiteral("ftString");
    case FieldType::SmallInt:
        return QStringLiteral("ftSmallint");
    case FieldType::Integer:
        return QStringLiteral("ftInteger");
    case FieldType::LargeInt:
        return QStringLiteral("ftLargeint");
    case FieldType::Boolean:
        return QStringLiteral("ftBoolean");
    case FieldType::Float:
        return QStringLiteral("ftFloat");
    case FieldType::Currency:
        return QStringLiteral("ftCurrency");
    case FieldType::Bcd:
        return QStringLiteral("ftBCD");
    case FieldType::FmtBcd:
        return QStringLiteral("ftFMTBcd");
    case FieldType::Date:
        return QStringLiteral("ftDate");
    case FieldType::Time:
        return QStringLiteral("ftTime");
    case FieldType::DateTime:
        return QStringLiteral("ftDateTime");
    case FieldType::TimeStamp:
        return QStringLiteral("ftTimeStamp");
    case FieldType::Memo:
        return QStringLiteral("ftMemo");
    case FieldType::Blob:
        return QStringLiteral("ftBlob");
    }
    return QStringLiteral("ftUnknown");
}

bool isBlobType(FieldType type) {
    return type == FieldType::Memo || type == FieldType::Blob;
}

// SmallInt, Integer and LargeInt count as integers. isNumericType adds Float, Currency and both
// decimal kinds to them, but never Boolean.
bool isIntegerType(FieldType type) {
    return type == FieldType::SmallInt || type == FieldType::Integer || type == FieldType::LargeInt;
}

bool isNumericType(FieldType type) {
    return isIntegerType(type) || type == FieldType::Float || type == FieldType::Currency ||
           type == FieldType::Bcd || type == FieldType::FmtBcd;
}

// Time counts here as well, so a caller that tests this group receives pure times along with
// dates.
bool isDateTimeType(FieldType type) {
    return type == FieldType::Date || type == FieldType::Time || type == FieldType::DateTime ||
           type == FieldType::TimeStamp;
}

// For String, size is the declared length; every other kind ignores size.
int storageSize(FieldType type, int size) {
    switch (type) {
    case FieldType::String:
        // One extra byte goes to the terminator: a String of size 20 reports 21.
        return size + 1;
    case FieldType::SmallInt:
    case FieldType::Boolean:
        return 2;
    case FieldType::Integer:
    case FieldType::Date:
    case FieldType::Time:
        return 4;
    case FieldType::LargeInt:
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::DateTime:
        return 8;
    case FieldType::TimeStamp:
        return 16;
    case FieldType::Bcd:
    case FieldType::FmtBcd:
        // Both decimal kinds report the same fixed 34 bytes, whatever their digits and decimals.
        return 34;
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::Unknown:
        // Memo and Blob values are kept out of line, so they report 0, as Unknown does.
        return 0;
    }
    return 0;
}

} // namespace pavilo::data
