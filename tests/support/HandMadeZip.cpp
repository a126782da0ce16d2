/*
 * Builds zip archives in memory, byte by byte, so a test can give an extractor entries that no
 * archive writer would produce. For each entry, handMadeZip writes a local header and the stored
 * or raw-deflated bytes into one buffer, and a matching central record into a second buffer. After
 * the last entry it appends that directory and closes the archive with an end record that points
 * back to it. Every multi-byte field goes through put16/put32, and a size of 0xffffffff or more
 * switches an entry to the Zip64 form.
 */
#include "support/HandMadeZip.h"

#include <QtEndian>
#include <zlib.h>

namespace pavilo::test {

namespace {

// Writes the low 16 bits least significant byte first, as zip lays out its fields, so 0x0800
// becomes the bytes 00 08.
void put16(QByteArray& out, std::uint32_t value) {
    out.append(static_cast<char>(value & 0xff));
    out.append(static_cast<char>((value >> 8) & 0xff));
}

void put32(QByteArray& out, std::uint32_t value) {
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

QByteArray deflated(const QByteArray& data) {
    z_stream stream{};
    // Window bits of -15 give raw deflate without the zlib header and trailer, which is the form a
    // zip entry holds.
    deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    // deflateBound makes the buffer large enough for the single Z_FINISH call to finish in one go,
    // and the resize below trims it to the bytes produced.
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream, data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// The sizes go in 32 bits; a claimed size past that is written with a Zip64 extra field.
constexpr std::uint64_t Max32 = 0xffffffffu;

// The Zip64 extra field is header ID 1 with 16 bytes of data: the unpacked and then the packed
// size, each as 64 bits with the low half first.
QByteArray zip64Extra(std::uint64_t size, std::uint64_t packed) {
    QByteArray extra;
    put16(extra, 0x0001);
    put16(extra, 16);
    put32(extra, static_cast<std::uint32_t>(size));
    put32(extra, static_cast<std::uint32_t>(size >> 32));
    put32(extra, static_cast<std::uint32_t>(packed));
    put32(extra, static_cast<std::uint32_t>(packed >> 32));
    return extra;
}

} // namespace

QByteArray handMadeZip(const QList<HandMadeEntry>& entries) {
    QByteArray zip;
    QByteArray directory;
    for (const HandMadeEntry& entry : entries) {
        const QByteArray packed = entry.deflate ? deflated(entry.data) : entry.data;
        // A false claim changes only the headers, while the CRC and the packed bytes still come
        // from the real data. With 3 stored bytes and a claim of 5368709120, both size fields read
        // 0xffffffff and the extra field carries 5368709120 and 3.
        const std::uint64_t size = entry.claimedSize.value_or(entry.data.size());
        // 0xffffffff itself counts as wide, because that value in a size field tells the reader to
        // take the real size from the Zip64 extra field.
        const bool wide = size >= Max32;
        const QByteArray extra = wide ? zip64Extra(size, packed.size()) : QByteArray();
        const auto crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(entry.data.constData()),
                  static_cast<uInt>(entry.data.size())));
        const auto offset = static_cast<std::uint32_t>(zip.size());
        // The local and central headers share most fields, and the central one adds the version
        // made by, the attributes and the offset of the local header.
        const auto header = [&](QByteArray& out, bool central) {
            put32(out, central ? 0x02014b50 : 0x04034b50);
            // A high byte of 3 marks Unix as the host system, so readers apply the mode stored in
            // the external attributes; with unixMode 0 that byte stays 0.
            if (central)
                put16(out, (entry.unixMode ? 3u << 8 : 0u) | (wide ? 45u : 20u));
            put16(out, wide ? 45 : 20); // version needed
            put16(out, 0x0800);         // names in UTF-8
            put16(out, entry.deflate ? 8 : 0);
            put16(out, 0);                           // time
            put16(out, (44u << 9) | (1u << 5) | 1u); // 2024-01-01
            put32(out, crc);
            put32(out, wide ? Max32 : static_cast<std::uint32_t>(packed.size()));
            put32(out, wide ? Max32 : static_cast<std::uint32_t>(size));
            put16(out, static_cast<std::uint32_t>(entry.name.size()));
            put16(out, static_cast<std::uint32_t>(extra.size()));
            if (central) {
                put16(out, 0); // comment
                put16(out, 0); // disk
                put16(out, 0); // internal attributes
                // The Unix mode fills the high 16 bits of the external attributes, so file-type
                // bits such as those of a link reach the reader.
                put32(out, entry.unixMode << 16);
                put32(out, offset);
            }
            out.append(entry.name);
            out.append(extra);
        };
        header(zip, false);
        zip.append(packed);
        header(directory, true);
    }
    // The end record holds disk numbers 0, the entry count for this disk and in total, the size
    // and offset of the directory, and an empty comment.
    const auto directoryOffset = static_cast<std::uint32_t>(zip.size());
    zip.append(directory);
    put32(zip, 0x06054b50);
    put16(zip, 0);
    put16(zip, 0);
    put16(zip, static_cast<std::uint32_t>(entries.size()));
    put16(zip, static_cast<std::uint32_t>(entries.size()));
    put32(zip, static_cast<std::uint32_t>(directory.size()));
    put32(zip, directoryOffset);
    put16(zip, 0);
    return zip;
}

// -1 when the bytes hold no central header signature.
qsizetype centralDirectoryOffset(const QByteArray& zip) {
    return zip.indexOf(QByteArray("PK\x01\x02", 4));
}

} // namespace pavilo::test
