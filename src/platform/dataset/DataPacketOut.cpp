#include "platform/dataset/DataPacketOut.h"

#include "platform/dataset/DataSetError.h"

#include <algorithm>
#include <array>
#include <bit>
#include <fcntl.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace pavilo::data::packet {

[[noreturn]] void failWrite(const QString& path, const QString& reason) {
    throw DataPacketError(QStringLiteral("Cannot write data file \"%1\": %2").arg(path, reason));
}

// ---- the buffer -----------------------------------------------------------------------------

ByteOut::ByteOut(qsizetype expected, QByteArray room) : bytes_(std::move(room)) {
    resize(std::max({expected, bytes_.capacity(), qsizetype(4096)}));
}

ByteOut::ByteOut(QSaveFile& file, const QString& path) : file_(&file), path_(&path) {
    resize(256 * 1024);
}

void ByteOut::resize(qsizetype size) {
    bytes_.resize(size);
    data_ = bytes_.data();
    size_ = bytes_.size();
}

void ByteOut::makeRoom(qsizetype count) {
    if (file_)
        flush();
    if (used_ + count > size_)
        resize(std::max(size_ * 2, used_ + count));
}

QByteArray ByteOut::take() {
    bytes_.truncate(used_);
    return std::move(bytes_);
}

void ByteOut::appendPiece(QByteArrayView piece) {
    if (!file_ || piece.size() < size_ / 2) {
        append(piece.data(), piece.size());
        return;
    }
    flush();
    if (file_->write(piece.data(), piece.size()) != piece.size())
        failWrite(*path_, file_->errorString());
    flushed_ += piece.size();
    startWriteBack();
}

void ByteOut::flush() {
    if (used_ > 0 && file_->write(data_, used_) != used_)
        failWrite(*path_, file_->errorString());
    flushed_ += used_;
    used_ = 0;
    startWriteBack();
}

// The disk begins writing what the file was handed while the rest is being made, so that the
// flush of the commit finds little left to write. Advice only: the commit flushes it all.
void ByteOut::startWriteBack() {
    constexpr qsizetype piece = 1024 * 1024;
    if (flushed_ - writingBack_ < piece)
        return;
    ::sync_file_range(file_->handle(), writingBack_, flushed_ - writingBack_,
                      SYNC_FILE_RANGE_WRITE);
    writingBack_ = flushed_;
}

// ---- numbers, dates and times ---------------------------------------------------------------

namespace {

// "00" to "99", two characters each.
constexpr std::array<char, 200> twoDigits = [] {
    std::array<char, 200> digits{};
    for (int i = 0; i < 100; ++i) {
        digits[static_cast<size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        digits[static_cast<size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return digits;
}();

// Two digits of a value 0 to 99.
char* putTwoDigits(char* at, unsigned value) {
    std::memcpy(at, twoDigits.data() + 2 * value, 2);
    return at + 2;
}

// The Julian days of 0001-01-01 and 9999-12-31.
constexpr qint64 FirstDay = 1721426;
constexpr qint64 LastDay = 5373484;

} // namespace

bool appendDate(ByteOut& out, const QDate& date) {
    // An invalid date has a Julian day far outside the years.
    const qint64 julianDay = date.toJulianDay();
    if (julianDay < FirstDay || julianDay > LastDay)
        return false;
    // The Gregorian date of a day count (H. Hinnant's days-to-civil), here of days since
    // 0000-03-01, a non-negative count: much cheaper than the calendar's general road.
    const auto days = static_cast<unsigned>(julianDay - FirstDay + 306);
    const unsigned era = days / 146097;
    const unsigned dayOfEra = days - era * 146097;
    const unsigned yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned monthFromMarch = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
    const unsigned month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
    const unsigned year = era * 400 + yearOfEra + (month <= 2 ? 1 : 0);
    char* at = out.room(8);
    at = putTwoDigits(at, year / 100);
    at = putTwoDigits(at, year % 100);
    at = putTwoDigits(at, month);
    out.done(putTwoDigits(at, day));
    return true;
}

void appendTime(ByteOut& out, const QTime& time) {
    const auto msecs = static_cast<unsigned>(time.msecsSinceStartOfDay());
    const unsigned seconds = msecs / 1000;
    const unsigned millis = msecs % 1000;
    char* at = out.room(11);
    at = putTwoDigits(at, seconds / 3600);
    *at++ = ':';
    at = putTwoDigits(at, seconds / 60 % 60);
    *at++ = ':';
    at = putTwoDigits(at, seconds % 60);
    *at++ = static_cast<char>('0' + millis / 100);
    out.done(putTwoDigits(at, millis % 100));
}

void appendCurrency(ByteOut& out, pavilo::Currency money) {
    const qint64 raw = money.raw();
    const quint64 magnitude = raw < 0 ? 0 - static_cast<quint64>(raw) : static_cast<quint64>(raw);
    if (raw < 0)
        out.append('-');
    appendInteger(out, magnitude / 10000);
    quint64 fraction = magnitude % 10000;
    if (fraction == 0)
        return;
    char digits[4];
    for (int i = 3; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    int length = 4;
    while (digits[length - 1] == '0')
        --length;
    out.append('.');
    out.append(digits, length);
}

// Plain decimals unless the exponent form is shorter, "-0" as "0", exponents of at least two
// digits. The shortest digits come from the scientific form, taken apart in place.
void appendDouble(ByteOut& out, double value) {
    char scientific[32];
    const char* const end = std::to_chars(scientific, scientific + sizeof scientific, value,
                                          std::chars_format::scientific)
                                .ptr;
    const bool negative = scientific[0] == '-';
    const char* p = scientific + (negative ? 1 : 0);
    char digits[20];
    int count = 0;
    digits[count++] = *p++;
    if (*p == '.') {
        for (++p; *p != 'e'; ++p)
            digits[count++] = *p;
    }
    const bool negativeExponent = p[1] == '-';
    int magnitude = 0; // of the exponent
    for (p += 2; p < end; ++p)
        magnitude = magnitude * 10 + (*p - '0');
    if (count == 1 && digits[0] == '0') {
        out.append('0');
        return;
    }
    const int exponent = negativeExponent ? -magnitude : magnitude;
    const int point = exponent + 1; // digits before the decimal point
    const int plainLength = point <= 0 ? 2 - point + count : point >= count ? point : count + 1;
    const int exponentLength = count + (count > 1 ? 1 : 0) + 2 + (magnitude >= 100 ? 3 : 2);
    char* at = out.room(std::min(plainLength, exponentLength) + 1);
    if (negative)
        *at++ = '-';
    if (plainLength <= exponentLength) {
        if (point <= 0) {
            *at++ = '0';
            *at++ = '.';
            at = std::fill_n(at, -point, '0');
            at = std::copy_n(digits, count, at);
        } else if (point >= count) {
            at = std::copy_n(digits, count, at);
            at = std::fill_n(at, point - count, '0');
        } else {
            at = std::copy_n(digits, point, at);
            *at++ = '.';
            at = std::copy_n(digits + point, count - point, at);
        }
    } else {
        *at++ = digits[0];
        if (count > 1) {
            *at++ = '.';
            at = std::copy_n(digits + 1, count - 1, at);
        }
        *at++ = 'e';
        *at++ = negativeExponent ? '-' : '+';
        if (magnitude >= 100)
            *at++ = static_cast<char>('0' + magnitude / 100);
        at = putTwoDigits(at, static_cast<unsigned>(magnitude % 100));
    }
    out.done(at);
}

// ---- texts ----------------------------------------------------------------------------------

namespace {

// The ASCII characters a value holds as they are: all printable ones but the four that XML
// escapes in an attribute. Looked up, most texts being nothing else.
constexpr std::array<bool, 128> asTheyAre = [] {
    std::array<bool, 128> plain{};
    for (int c = 0x20; c < 0x80; ++c)
        plain[static_cast<size_t>(c)] = c != '&' && c != '<' && c != '>' && c != '"';
    return plain;
}();

// One character beyond ASCII at chars[i] (two units for a surrogate pair, then i moves on to
// the second); nothing (nullptr) for half of a pair alone.
char* appendUtf8(char* at, const char16_t* chars, qsizetype& i, qsizetype length) {
    const char32_t c = chars[i];
    if (c < 0x800) {
        *at++ = static_cast<char>(0xC0 | (c >> 6));
        *at++ = static_cast<char>(0x80 | (c & 0x3F));
        return at;
    }
    if (c < 0xD800 || c > 0xDFFF) {
        *at++ = static_cast<char>(0xE0 | (c >> 12));
        *at++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *at++ = static_cast<char>(0x80 | (c & 0x3F));
        return at;
    }
    if (c <= 0xDBFF && i + 1 < length && chars[i + 1] >= 0xDC00 && chars[i + 1] <= 0xDFFF) {
        const char32_t point = 0x10000 + ((c - 0xD800) << 10) + (chars[++i] - 0xDC00);
        *at++ = static_cast<char>(0xF0 | (point >> 18));
        *at++ = static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        *at++ = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        *at++ = static_cast<char>(0x80 | (point & 0x3F));
        return at;
    }
    return nullptr;
}

// The escape of an ASCII character that is not written as it is; nothing for a control
// character XML cannot hold.
QByteArrayView escapeOf(char16_t c) {
    switch (c) {
    case u'&':
        return "&amp;";
    case u'<':
        return "&lt;";
    case u'>':
        return "&gt;";
    case u'"':
        return "&quot;";
    case u'\n':
        return "&#10;";
    case u'\r':
        return "&#13;";
    case u'\t':
        return "&#9;";
    default:
        return {};
    }
}

#ifdef __SSE2__
// Of the eight UTF-16 units at `chars`, those written as they are (asTheyAre), a bit each from
// the lowest; most texts are made of them alone, eight looked at in one step.
unsigned asTheyAreOfEight(const char16_t* chars) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars));
    const __m128i fromSpace = _mm_sub_epi16(units, _mm_set1_epi16(0x20));
    // 0x20 to 0x7F: the units less 0x20 are 0 to 0x5F, as signed numbers too.
    const __m128i printable = _mm_and_si128(_mm_cmpgt_epi16(fromSpace, _mm_set1_epi16(-1)),
                                            _mm_cmplt_epi16(fromSpace, _mm_set1_epi16(0x60)));
    const __m128i escaped = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16('&')),
                                                      _mm_cmpeq_epi16(units, _mm_set1_epi16('<'))),
                                         _mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16('>')),
                                                      _mm_cmpeq_epi16(units, _mm_set1_epi16('"'))));
    const __m128i plain = _mm_andnot_si128(escaped, printable);
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(plain, plain))) & 0xFFu;
}

// The eight units at `chars`, all ASCII, as bytes.
void narrowEight(const char16_t* chars, char* at) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(at), _mm_packus_epi16(units, units));
}
#endif

} // namespace

Unwritable appendEscaped(ByteOut& out, QStringView text) {
    // An escape takes at most six bytes, a UTF-16 unit at most three of UTF-8 (a pair four).
    char* at = out.room(text.size() * 6 + 8);
    const char16_t* chars = text.utf16();
    const qsizetype length = text.size();
    qsizetype i = 0;
    while (i < length) {
#ifdef __SSE2__
        if (length - i >= 8) {
            // The units written as they are before the next that is not, up to eight at once
            // (the bytes beyond them are written over next).
            const int run = std::countr_one(asTheyAreOfEight(chars + i));
            narrowEight(chars + i, at);
            at += run;
            i += run;
            if (run == 8)
                continue;
        }
#endif
        const char16_t c = chars[i];
        if (c < 0x80 && asTheyAre[c]) {
            *at++ = static_cast<char>(c);
        } else if (c >= 0x80) {
            if (c >= 0xFFFE)
                return {Unwritable::Control, c};
            char* const next = appendUtf8(at, chars, i, length);
            if (!next)
                return {Unwritable::HalfPair, c};
            at = next;
        } else {
            const QByteArrayView escape = escapeOf(c);
            if (escape.isEmpty())
                return {Unwritable::Control, c};
            at = std::copy(escape.begin(), escape.end(), at);
        }
        ++i;
    }
    out.done(at);
    return {};
}

} // namespace pavilo::data::packet
