#pragma once

#include <QByteArray>
#include <QList>
#include <cstdint>
#include <optional>
#include <sys/stat.h>

namespace pavilo::test {

// One entry of an archive written byte by byte, so that a test can give it what no archive
// writer would: any name, a size header that lies, a name twice, a link's attributes.
struct HandMadeEntry {
    QByteArray name;
    QByteArray data;                          // the unpacked content
    bool deflate = false;                     // deflated at the highest level, else stored
    std::optional<std::uint64_t> claimedSize; // the unpacked size the headers state
    std::uint32_t unixMode = S_IFREG | 0644;  // 0: no Unix attributes
};

// A zip archive of the entries (local headers, data, central directory, end record).
QByteArray handMadeZip(const QList<HandMadeEntry>& entries);

// Offset of the central directory's first record in an archive made above.
qsizetype centralDirectoryOffset(const QByteArray& zip);

} // namespace pavilo::test
