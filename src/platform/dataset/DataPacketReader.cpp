#include "platform/dataset/DataPacket.h"
#include "platform/dataset/DataPacketLimits.h"
#include "platform/dataset/DataPacketReading.h"
#include "platform/dataset/DataSetError.h"

#include <QFile>
#include <QFileInfo>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace pavilo::data {
namespace {

[[noreturn]] void refuseForMemory(const QString& path) {
    throw DataPacketError(
        QStringLiteral("Cannot read data file \"%1\": there is not enough memory to read it")
            .arg(path));
}

} // namespace

DataPacket parseDataPacket(const QByteArray& bytes, const QString& sourceName) {
    // Most files are read many times faster by scanning their rows; a file in another form,
    // and every damaged file (so that each message is the XML reader's own), through the XML
    // reader, which gives the same packet for every file that both read.
    try {
        if (std::optional<DataPacket> scanned = packet::readByScanning(bytes, sourceName))
            return std::move(*scanned);
        return packet::readThroughXml(bytes, sourceName);
    } catch (const std::bad_alloc&) {
        refuseForMemory(sourceName); // what was read so far is freed by now
    }
}

namespace {

// A large buffer's memory asked for in large pages, and given before it is written: faulting
// it in page by page costs more than reading the file into it.
void prepareLargeBuffer(QByteArray& buffer) {
    constexpr qsizetype large = 4 * 1024 * 1024;
    if (buffer.size() < large)
        return;
    const auto pageSize = static_cast<quintptr>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<quintptr>(buffer.data());
    const quintptr first = (start + pageSize - 1) & ~(pageSize - 1);
    const quintptr last = (start + static_cast<quintptr>(buffer.size())) & ~(pageSize - 1);
    void* const pages = reinterpret_cast<void*>(first);
    // Advice only: a kernel without it reads the file all the same.
    madvise(pages, last - first, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
    madvise(pages, last - first, MADV_POPULATE_WRITE);
#endif
}

// The whole file as it is now: read in one piece into a buffer of its size, then whatever
// it grew by meanwhile.
QByteArray readWhole(QFile& file) {
    QByteArray bytes(file.size(), Qt::Uninitialized);
    prepareLargeBuffer(bytes);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const qint64 read = file.read(bytes.data() + got, bytes.size() - got);
        if (read <= 0)
            break;
        got += static_cast<qsizetype>(read);
    }
    bytes.truncate(got);
    if (file.error() == QFileDevice::NoError)
        bytes.append(file.readAll());
    return bytes;
}

} // namespace

QByteArray readDataPacketBytes(const QString& path) {
    QFile file(path);
    if (!QFileInfo::exists(path))
        throw DataPacketError(
            QStringLiteral("Cannot open data file \"%1\": the file does not exist").arg(path));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw DataPacketError(
            QStringLiteral("Cannot open data file \"%1\": %2").arg(path, file.errorString()));
    // Refused before its bytes are read.
    if (const std::optional<QString> tooLarge = packet::tooLargeToRead(file.size()))
        throw DataPacketError(
            QStringLiteral("Cannot read data file \"%1\": %2").arg(path, *tooLarge));
    QByteArray bytes;
    try {
        bytes = readWhole(file);
    } catch (const std::bad_alloc&) {
        refuseForMemory(path);
    }
    if (file.error() != QFileDevice::NoError)
        throw DataPacketError(
            QStringLiteral("Cannot read data file \"%1\": %2").arg(path, file.errorString()));
    return bytes;
}

DataPacket readDataPacketFile(const QString& path) {
    return parseDataPacket(readDataPacketBytes(path), path);
}

} // namespace pavilo::data
