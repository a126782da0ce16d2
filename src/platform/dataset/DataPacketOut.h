#pragma once

// The bytes of a data packet as the writer makes them: UTF-8 straight into one buffer, each
// number, date and text spelled in place, with no text of the whole file in UTF-16 and no
// conversion pass afterwards. Internal to the writer.
#include "platform/core/Currency.h"

#include <QByteArray>
#include <QDate>
#include <QSaveFile>
#include <QStringView>
#include <QTime>
#include <charconv>
#include <cstring>

namespace pavilo::data::packet {

// Raises DataPacketError: the file at `path` cannot be written for `reason`.
[[noreturn]] void failWrite(const QString& path, const QString& reason);

class ByteOut {
public:
    // Into memory; `expected` bytes are made room for at once, in `room` when it holds as much
    // (a buffer used before: its memory is in place already).
    explicit ByteOut(qsizetype expected, QByteArray room = {});
    // Into a file: the buffer is a small window that goes to the file whenever it fills, so
    // that the bytes stay in the processor's cache. A failed write raises DataPacketError
    // naming `path`.
    ByteOut(QSaveFile& file, const QString& path);

    // At least `count` free bytes at the returned position; hand back the new end to done().
    char* room(qsizetype count) {
        if (used_ + count > size_)
            makeRoom(count);
        return data_ + used_;
    }
    void done(const char* end) { used_ = end - data_; }

    void append(char c) { *room(1) = c, ++used_; }
    void append(const char* text, qsizetype length) {
        std::memcpy(room(length), text, static_cast<size_t>(length));
        used_ += length;
    }
    template <size_t N> void append(const char (&literal)[N]) { append(literal, N - 1); }
    void append(const QByteArray& text) { append(text.constData(), text.size()); }
    // A large piece: straight to the file when there is one, without going through the buffer.
    void appendPiece(QByteArrayView piece);

    QByteArray take();
    // Hands what is buffered to the file.
    void flush();
    // The bytes written so far.
    qsizetype written() const { return flushed_ + used_; }

private:
    void makeRoom(qsizetype count);
    // The buffer of `size` bytes at least.
    void resize(qsizetype size);
    void startWriteBack();

    QByteArray bytes_;
    char* data_ = nullptr; // the buffer's bytes, looked up once for each size
    qsizetype size_ = 0;
    qsizetype used_ = 0;
    qsizetype flushed_ = 0;
    qsizetype writingBack_ = 0; // the file's bytes up to here are on their way to the disk
    QSaveFile* file_ = nullptr;
    const QString* path_ = nullptr;
};

template <typename Integer> void appendInteger(ByteOut& out, Integer value) {
    char* at = out.room(24);
    out.done(std::to_chars(at, at + 24, value).ptr);
}

// "yyyymmdd"; false (nothing written) for a date outside the years 1 to 9999 a file holds,
// an invalid date included.
bool appendDate(ByteOut& out, const QDate& date);
// "hh:mm:sszzz".
void appendTime(ByteOut& out, const QTime& time);
// The shortest exact decimal text of money: "-12.34", "7".
void appendCurrency(ByteOut& out, pavilo::Currency money);
// A finite double in its shortest exact digits, laid out as Qt's 'g' format with the
// shortest precision lays it out (the form the files have always had).
void appendDouble(ByteOut& out, double value);

// What keeps a text out of an XML attribute: a control character, U+FFFE or U+FFFF, or half
// of a surrogate pair alone.
struct Unwritable {
    enum Kind { None, Control, HalfPair } kind = None;
    char16_t character = 0;
};
// A text as an attribute value, escaped, in UTF-8; on an Unwritable character the text is
// not written whole and what it met is returned.
Unwritable appendEscaped(ByteOut& out, QStringView text);

} // namespace pavilo::data::packet
