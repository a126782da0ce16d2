#pragma once

#include <QString>

namespace pavilo::data {

// The value kinds a field can hold. Values travel as QVariant:
//   String, Memo  QString          SmallInt, Integer  int      LargeInt  qlonglong
//   Boolean       bool             Float              double   Currency  pavilo::Currency
//   Bcd, FmtBcd   QString holding the exact decimal text with "." ("-12.345")
//   Date QDate    Time QTime       DateTime, TimeStamp QDateTime (local, no zone)
//   Blob          QByteArray
// A null value is an invalid QVariant.
enum class FieldType {
    Unknown,
    String,
    SmallInt,
    Integer,
    LargeInt,
    Boolean,
    Float,
    Currency,
    Bcd,
    FmtBcd,
    Date,
    Time,
    DateTime,
    TimeStamp,
    Memo,
    Blob,
};

// "ftString", "ftInteger", ... as the class library names its types.
QString fieldTypeName(FieldType type);

bool isBlobType(FieldType type);    // Memo, Blob
bool isIntegerType(FieldType type); // SmallInt, Integer, LargeInt
bool isNumericType(FieldType type); // integers, Float, Currency, Bcd, FmtBcd
bool isDateTimeType(FieldType type);

// The bytes a value of the kind takes in storage, as the class library reports a field's data
// size: a string its length plus one, 0 for memos and blobs.
int storageSize(FieldType type, int size);

} // namespace pavilo::data
