// The backup archive reader: any bytes are refused with an archive error or extract only
// plain files into the one folder, each checked against its size.
#include "FuzzSupport.h"
#include "platform/archive/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>

namespace archive = pavilo::archive;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QTemporaryDir folder;
    static const QString fileName = folder.filePath(QStringLiteral("Pavilo v1_Backup"));
    const QString target = folder.filePath(QStringLiteral("out"));
    {
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    try {
        archive::readComment(fileName);
        // Extraction stops large entries early: only the names and checks matter here.
        std::int64_t written = 0;
        archive::Callbacks callbacks;
        callbacks.nextBlock = [&](const archive::BlockProgress& block) {
            written += block.done;
            return written < 4 * 1024 * 1024;
        };
        const QList<archive::Entry> entries = archive::extractArchive(fileName, target, callbacks);
        for (const archive::Entry& entry : entries) {
            const QFileInfo extracted(QDir(target).filePath(entry.name));
            if (entry.name.contains(QLatin1Char('/')) || entry.name.startsWith(QLatin1Char('.')) ||
                !extracted.isFile() || extracted.size() != entry.size)
                std::abort();
        }
    } catch (const archive::ArchiveError&) {
    }
    // Nothing lands outside the target folder.
    if (QDir(folder.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
            .size() != 2)
        std::abort();
    return 0;
}
