/*
 * Maps each field kind to the fieldtype and subtype attributes of a FIELD element, and maps those
 * attributes back to a kind. spell writes one spelling per kind. kindOf also accepts other
 * spellings and folds them into a near kind, so reading a packet and writing it again can change
 * them: a "ui4" field is read as LargeInt and written back as "i8".
 */
#include "platform/dataset/DataPacketFormat.h"

namespace pavilo::data::packet {

// Unknown falls through to an empty spelling, with both the type and the subtype empty.
TypeSpelling spell(const FieldDef& def) {
    switch (def.dataType) {
    case FieldType::String:
        return {QStringLiteral("string"), {}};
    case FieldType::SmallInt:
        return {QStringLiteral("i2"), {}};
    case FieldType::Integer:
        return {QStringLiteral("i4"), {}};
    case FieldType::LargeInt:
        return {QStringLiteral("i8"), {}};
    case FieldType::Boolean:
        return {QStringLiteral("boolean"), {}};
    case FieldType::Float:
        return {QStringLiteral("r8"), {}};
    case FieldType::Currency:
        // Currency shares "r8" with Float, so on reading only the subtype "Money" tells them
        // apart.
        return {QStringLiteral("r8"), QStringLiteral("Money")};
    case FieldType::Bcd:
        return {QStringLiteral("fixed"), {}};
    case FieldType::FmtBcd:
        return {QStringLiteral("fixedFMT"), {}};
    case FieldType::Date:
        return {QStringLiteral("date"), {}};
    case FieldType::Time:
        return {QStringLiteral("time"), {}};
    case FieldType::DateTime:
        return {QStringLiteral("dateTime"), {}};
    case FieldType::TimeStamp:
        return {QStringLiteral("SQLdateTime"), {}};
    case FieldType::Memo:
        return {QStringLiteral("bin.hex"), QStringLiteral("Text")};
    case FieldType::Blob:
        return {QStringLiteral("bin.hex"), QStringLiteral("Binary")};
    case FieldType::Unknown:
        break;
    }
    return {};
}

// Type names must match exactly, with case, while subtypes are compared without regard to case.
FieldType kindOf(QStringView t, QStringView sub) {
    if (t == u"string" || t == u"string.uni")
        return FieldType::String;
    // Each unsigned kind maps to the next wider signed kind, whose range holds all of its values.
    if (t == u"i2" || t == u"i1" || t == u"ui1")
        return FieldType::SmallInt;
    if (t == u"i4" || t == u"ui2")
        return FieldType::Integer;
    if (t == u"i8" || t == u"ui4")
        return FieldType::LargeInt;
    if (t == u"boolean")
        return FieldType::Boolean;
    // "r4" is read as Float and is written back as "r8".
    if (t == u"r8" || t == u"r4")
        return sub.compare(u"Money", Qt::CaseInsensitive) == 0 ? FieldType::Currency
                                                               : FieldType::Float;
    if (t == u"fixed")
        return FieldType::Bcd;
    if (t == u"fixedFMT")
        return FieldType::FmtBcd;
    if (t == u"date")
        return FieldType::Date;
    if (t == u"time")
        return FieldType::Time;
    if (t == u"dateTime")
        return FieldType::DateTime;
    if (t == u"SQLdateTime")
        return FieldType::TimeStamp;
    // Any subtype but Text or WideText, an empty one included, makes the field a Blob.
    if (t == u"bin.hex") {
        if (sub.compare(u"Text", Qt::CaseInsensitive) == 0 ||
            sub.compare(u"WideText", Qt::CaseInsensitive) == 0)
            return FieldType::Memo;
        return FieldType::Blob;
    }
    return FieldType::Unknown;
}

} // namespace pavilo::data::packet
