#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <cstdint>

namespace pavilo::data {

// One stored value of a row in sixteen bytes, half of what a QVariant takes: a large table is
// kept in memory at about the size of its file. The values a table holds are kept by kind (whole
// numbers, floats, amounts, dates, times, date-times, texts and bytes, a text or bytes as a
// share of their own memory, as a QString shares it); any other value stands in a QVariant of
// its own. What goes in comes out alike: the same type, value and nullness.
class Cell {
public:
    enum class Kind : std::uint8_t {
        Invalid, // QVariant()
        Bool,
        Int,
        UInt,
        LongLong,
        ULongLong,
        Double,
        Currency,
        Date,
        Time,
        DateTime,
        String,
        Bytes,
        Boxed, // any other value, in a QVariant of its own
    };

    Cell() noexcept { payload_.integer = 0; }
    explicit Cell(const QVariant& value) : Cell() { set(value); }
    Cell(const Cell& other);
    Cell(Cell&& other) noexcept;
    Cell& operator=(const Cell& other);
    Cell& operator=(Cell&& other) noexcept;
    ~Cell() { clear(); }

    Cell& operator=(const QVariant& value) {
        set(value);
        return *this;
    }
    void set(const QVariant& value);
    // The value as a QVariant; a stored row reads as its values.
    QVariant toVariant() const;
    operator QVariant() const { return toVariant(); }
    // Read as its QVariant reads.
    QString toString() const { return toVariant().toString(); }
    int toInt() const { return toVariant().toInt(); }
    double toDouble() const { return toVariant().toDouble(); }
    // Invalid again.
    void clear() noexcept;

    Kind kind() const { return kind_; }
    // As QVariant tells them of the value.
    bool isValid() const { return kind_ != Kind::Invalid; }
    bool isNull() const;
    int typeId() const;

    // The held value of a kind, read in place (only for that kind).
    bool boolean() const { return payload_.boolean; }
    qint64 integer() const { return payload_.integer; }
    quint64 unsignedInteger() const { return payload_.unsignedInteger; }
    double real() const { return payload_.real; }
    QStringView text() const;
    const QVariant& boxed() const { return *payload_.boxed; }

private:
    template <typename Text> void setShared(const Text& text, Kind kind);
    template <typename Text> Text shared() const;
    void copyFrom(const Cell& other);

    union Payload {
        qint64 integer;
        quint64 unsignedInteger;
        double real;
        bool boolean;
        void* memory;                       // of a text or bytes: their header, as QArrayData
        QVariant* boxed;                    // of Kind::Boxed
        alignas(8) unsigned char object[8]; // a date, a time or a date-time in place
    } payload_;
    std::uint32_t size_ = 0;   // of a text or bytes
    std::uint16_t offset_ = 0; // where a text's or bytes' data begin after their header
    Kind kind_ = Kind::Invalid;
    std::uint8_t empty_ = 0; // a text or bytes without memory: 0 null, 1 empty
};

static_assert(sizeof(Cell) == 16, "a cell is half a QVariant");

} // namespace pavilo::data
