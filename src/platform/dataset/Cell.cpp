/*
 * Cell holds one value in a compact form: a kind tag, a payload union, and for texts and bytes a
 * size, an offset and an empty flag. Numbers, currency, dates and times sit in the payload itself.
 * QString and QByteArray keep a counted share of the text's own Qt array memory, so copies share
 * it. Anything else, and null variants, go into a heap QVariant of kind Boxed. set() picks the
 * form, and toVariant(), typeId() and text() read it back. Copy, move and clear() keep each form's
 * reference count or allocation balanced.
 */
#include "platform/dataset/Cell.h"

#include "platform/core/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cstring>
#include <new>
#include <type_traits>

namespace pavilo::data {
namespace {

// Dates and times are kept in place; a date and a time are plain numbers inside.
static_assert(sizeof(QDate) <= 8 && std::is_trivially_copyable_v<QDate>);
static_assert(sizeof(QTime) <= 8 && std::is_trivially_copyable_v<QTime>);
// QDateTime is not required to be trivially copyable, so it is copy-constructed in copyFrom and
// destroyed explicitly in clear.
static_assert(sizeof(QDateTime) <= 8 && alignof(QDateTime) <= 8);
static_assert(sizeof(pavilo::Currency) == 8 && std::is_trivially_copyable_v<pavilo::Currency>);

// Reads the QVariant's stored value as T; the caller has already matched typeId.
template <typename T> const T& held(const QVariant& value) {
    return *static_cast<const T*>(value.constData());
}

template <typename T> T& inPlace(unsigned char* object) {
    // std::launder is used because the object was made by placement new in the payload's bytes.
    return *std::launder(reinterpret_cast<T*>(object));
}
template <typename T> const T& inPlace(const unsigned char* object) {
    return *std::launder(reinterpret_cast<const T*>(object));
}

} // namespace

// ---- texts and bytes: a share of their own memory ---------------------------------------

template <typename Text> void Cell::setShared(const Text& text, Kind kind) {
    // The text's memory: its header, and its data at some distance after it.
    auto& pointer = const_cast<Text&>(text).data_ptr();
    QArrayData* const header = pointer.d_ptr();
    // No header means the text has no allocated block of its own, as when it is null, empty or
    // points at static data.
    if (!header) {
        if (text.isEmpty()) {
            kind_ = kind;
            payload_.memory = nullptr;
            // With no memory, empty_ tells a null text (0) from an empty one (1).
            empty_ = text.isNull() ? 0 : 1;
            return;
        }
        // Data not of its own (a literal's): a copy of its own is kept.
        setShared(Text(text.constData(), text.size()), kind);
        return;
    }
    const auto offset =
        reinterpret_cast<const char*>(pointer.data()) - reinterpret_cast<const char*>(header);
    // The offset must fit 16 bits and the size 32 bits; otherwise the whole text is boxed in a
    // QVariant instead.
    if (offset < 0 || offset > UINT16_MAX || text.size() > static_cast<qsizetype>(UINT32_MAX)) {
        payload_.boxed = new QVariant(text);
        kind_ = Kind::Boxed;
        return;
    }
    // The cell holds one reference for as long as it keeps the share, and clear() gives it back.
    header->ref();
    payload_.memory = header;
    size_ = static_cast<std::uint32_t>(text.size());
    offset_ = static_cast<std::uint16_t>(offset);
    kind_ = kind;
}

template <typename Text> Text Cell::shared() const {
    using Pointer = typename Text::DataPointer;
    using Char = std::remove_pointer_t<decltype(std::declval<Pointer&>().data())>;
    if (!payload_.memory) {
        if (!empty_)
            return Text();
        // Returns an empty text that is not null, as against Text() for a null one.
        if constexpr (std::is_same_v<Text, QString>)
            return QString(QLatin1StringView(""));
        else
            return QByteArray("");
    }
    auto* const header =
        static_cast<QTypedArrayData<Char>*>(static_cast<QArrayData*>(payload_.memory));
    // The Pointer built below adopts a reference, so one is added to keep the cell's own.
    header->ref();
    return Text(Pointer(
        header, reinterpret_cast<Char*>(static_cast<char*>(payload_.memory) + offset_), size_));
}

namespace {

// Gives back the share a cell holds of a text's or bytes' memory.
template <typename Text>
void releaseShared(void* memory, std::uint16_t offset, std::uint32_t size) {
    using Pointer = typename Text::DataPointer;
    using Char = std::remove_pointer_t<decltype(std::declval<Pointer&>().data())>;
    // Building a Pointer that adopts the cell's reference and letting it go drops that reference,
    // which frees the memory with the right element type when it was the last.
    const Pointer going(static_cast<QTypedArrayData<Char>*>(static_cast<QArrayData*>(memory)),
                        reinterpret_cast<Char*>(static_cast<char*>(memory) + offset), size);
}

} // namespace

// ---- life ---------------------------------------------------------------------------------

Cell::Cell(const Cell& other) : Cell() {
    // Delegating to Cell() first leaves every field in the cleared state that copyFrom expects.
    copyFrom(other);
}

Cell::Cell(Cell&& other) noexcept {
    // Every kind may move by its bytes: a date-time is relocatable, shares and boxes are
    // pointers.
    std::memcpy(static_cast<void*>(this), static_cast<const void*>(&other), sizeof(Cell));
    // Marking the source Invalid makes its destructor release nothing that the new cell now owns.
    other.kind_ = Kind::Invalid;
}

Cell& Cell::operator=(const Cell& other) {
    // Without this check, clear() would give back the share or box before copyFrom reads it.
    if (this != &other) {
        clear();
        copyFrom(other);
    }
    return *this;
}

Cell& Cell::operator=(Cell&& other) noexcept {
    if (this != &other) {
        clear();
        std::memcpy(static_cast<void*>(this), static_cast<const void*>(&other), sizeof(Cell));
        other.kind_ = Kind::Invalid;
    }
    return *this;
}

void Cell::copyFrom(const Cell& other) {
    switch (other.kind_) {
    case Kind::DateTime:
        new (payload_.object) QDateTime(inPlace<QDateTime>(other.payload_.object));
        break;
    case Kind::String:
    case Kind::Bytes:
        // Each copy takes one more reference to the shared memory; a null pointer, meaning a null
        // or empty text, needs none.
        if (other.payload_.memory)
            static_cast<QArrayData*>(other.payload_.memory)->ref();
        payload_ = other.payload_;
        break;
    case Kind::Boxed:
        // A box is copied into a box of its own, so each cell deletes only its own.
        payload_.boxed = new QVariant(*other.payload_.boxed);
        break;
    default:
        payload_ = other.payload_;
        break;
    }
    size_ = other.size_;
    offset_ = other.offset_;
    empty_ = other.empty_;
    kind_ = other.kind_;
}

void Cell::clear() noexcept {
    switch (kind_) {
    case Kind::DateTime:
        inPlace<QDateTime>(payload_.object).~QDateTime();
        break;
    case Kind::String:
        if (payload_.memory)
            releaseShared<QString>(payload_.memory, offset_, size_);
        break;
    case Kind::Bytes:
        if (payload_.memory)
            releaseShared<QByteArray>(payload_.memory, offset_, size_);
        break;
    case Kind::Boxed:
        delete payload_.boxed;
        break;
    default:
        break;
    }
    // Resetting to Invalid and zeros makes a second clear() do nothing.
    kind_ = Kind::Invalid;
    payload_.integer = 0;
    size_ = 0;
    offset_ = 0;
    empty_ = 0;
}

// ---- values in and out ----------------------------------------------------------------------

void Cell::set(const QVariant& value) {
    clear();
    if (!value.isValid())
        return;
    // A typed null keeps its type only in a QVariant.
    if (value.isNull()) {
        // A null variant that is still valid goes into a box, so typeId() keeps its type and
        // isNull() reports true.
        payload_.boxed = new QVariant(value);
        kind_ = Kind::Boxed;
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        payload_.boolean = held<bool>(value);
        kind_ = Kind::Bool;
        return;
    case QMetaType::Int:
        payload_.integer = held<int>(value);
        kind_ = Kind::Int;
        return;
    case QMetaType::UInt:
        payload_.unsignedInteger = held<uint>(value);
        kind_ = Kind::UInt;
        return;
    case QMetaType::LongLong:
        payload_.integer = held<qlonglong>(value);
        kind_ = Kind::LongLong;
        return;
    case QMetaType::ULongLong:
        payload_.unsignedInteger = held<qulonglong>(value);
        kind_ = Kind::ULongLong;
        return;
    case QMetaType::Double:
        payload_.real = held<double>(value);
        kind_ = Kind::Double;
        return;
    case QMetaType::QDate:
        new (payload_.object) QDate(held<QDate>(value));
        kind_ = Kind::Date;
        return;
    case QMetaType::QTime:
        new (payload_.object) QTime(held<QTime>(value));
        kind_ = Kind::Time;
        return;
    case QMetaType::QDateTime:
        new (payload_.object) QDateTime(held<QDateTime>(value));
        kind_ = Kind::DateTime;
        return;
    case QMetaType::QString:
        setShared(held<QString>(value), Kind::String);
        return;
    case QMetaType::QByteArray:
        setShared(held<QByteArray>(value), Kind::Bytes);
        return;
    default:
        break;
    }
    // The currency type's id is not a QMetaType constant, so it is checked after the switch, and
    // the value is kept as its raw count.
    if (value.typeId() == qMetaTypeId<pavilo::Currency>()) {
        payload_.integer = held<pavilo::Currency>(value).raw();
        kind_ = Kind::Currency;
        return;
    }
    payload_.boxed = new QVariant(value);
    kind_ = Kind::Boxed;
}

QVariant Cell::toVariant() const {
    switch (kind_) {
    case Kind::Invalid:
        return QVariant();
    case Kind::Bool:
        return QVariant(payload_.boolean);
    case Kind::Int:
        // Int and LongLong share the integer field; the kind says which type to rebuild.
        return QVariant(static_cast<int>(payload_.integer));
    case Kind::UInt:
        return QVariant(static_cast<uint>(payload_.unsignedInteger));
    case Kind::LongLong:
        return QVariant(static_cast<qlonglong>(payload_.integer));
    case Kind::ULongLong:
        return QVariant(static_cast<qulonglong>(payload_.unsignedInteger));
    case Kind::Double:
        return QVariant(payload_.real);
    case Kind::Currency:
        return QVariant::fromValue(pavilo::Currency::fromRaw(payload_.integer));
    case Kind::Date:
        return QVariant(inPlace<QDate>(payload_.object));
    case Kind::Time:
        return QVariant(inPlace<QTime>(payload_.object));
    case Kind::DateTime:
        return QVariant(inPlace<QDateTime>(payload_.object));
    case Kind::String:
        // Each text rebuilt takes its own reference through shared().
        return QVariant(shared<QString>());
    case Kind::Bytes:
        return QVariant(shared<QByteArray>());
    case Kind::Boxed:
        return *payload_.boxed;
    }
    return QVariant();
}

bool Cell::isNull() const {
    // Only an Invalid cell or a boxed null counts as null.
    return kind_ == Kind::Invalid || (kind_ == Kind::Boxed && payload_.boxed->isNull());
}

int Cell::typeId() const {
    switch (kind_) {
    case Kind::Invalid:
        return QMetaType::UnknownType;
    case Kind::Bool:
        return QMetaType::Bool;
    case Kind::Int:
        return QMetaType::Int;
    case Kind::UInt:
        return QMetaType::UInt;
    case Kind::LongLong:
        return QMetaType::LongLong;
    case Kind::ULongLong:
        return QMetaType::ULongLong;
    case Kind::Double:
        return QMetaType::Double;
    case Kind::Currency:
        return qMetaTypeId<pavilo::Currency>();
    case Kind::Date:
        return QMetaType::QDate;
    case Kind::Time:
        return QMetaType::QTime;
    case Kind::DateTime:
        return QMetaType::QDateTime;
    case Kind::String:
        return QMetaType::QString;
    case Kind::Bytes:
        return QMetaType::QByteArray;
    case Kind::Boxed:
        return payload_.boxed->typeId();
    }
    return QMetaType::UnknownType;
}

// Gives a view straight into the shared memory without taking a reference, so it stays valid only
// while the cell keeps that text. It is empty for any other kind or for an empty text.
QStringView Cell::text() const {
    if (kind_ != Kind::String || !payload_.memory)
        return {};
    return QStringView(
        reinterpret_cast<const char16_t*>(static_cast<const char*>(payload_.memory) + offset_),
        static_cast<qsizetype>(size_));
}

} // namespace pavilo::data
