/*
 * Maps libzip error records onto the archive layer's ArchiveError kinds and throws them, and tells
 * whether a name is a plain file name with no path parts.
 */
#include "platform/archive/ZipErrors.h"

#include <cerrno>

namespace pavilo::archive::detail {

ArchiveErrorKind kindOfZipError(int zipCode, int systemErrno, bool writing) {
    // A full disk or an exceeded quota wins over any libzip code: a ZIP_ER_WRITE whose system
    // error is ENOSPC becomes DiskFull, not WriteArchive.
    if (systemErrno == ENOSPC || systemErrno == EDQUOT)
        return ArchiveErrorKind::DiskFull;
    switch (zipCode) {
    case ZIP_ER_CANCELLED:
        return ArchiveErrorKind::Cancelled;
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
        return ArchiveErrorKind::NotAnArchive;
    case ZIP_ER_TMPOPEN:
        return ArchiveErrorKind::CreateArchive;
    case ZIP_ER_OPEN:
        // Failing to open while writing means the archive could not be created; while reading, it
        // means the archive could not be read.
        return writing ? ArchiveErrorKind::CreateArchive : ArchiveErrorKind::ReadArchive;
    case ZIP_ER_WRITE:
    case ZIP_ER_CLOSE:
    case ZIP_ER_RENAME:
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL:
        return writing ? ArchiveErrorKind::WriteArchive : ArchiveErrorKind::ReadArchive;
    default:
        return writing ? ArchiveErrorKind::WriteArchive : ArchiveErrorKind::ReadArchive;
    }
}

void raiseZipError(zip_error_t* error, const QString& fileName, bool writing) {
    const int code = zip_error_code_zip(error);
    const int systemErrno = zip_error_code_system(error);
    const QString detail = QString::fromUtf8(zip_error_strerror(error));
    throw ArchiveError(kindOfZipError(code, systemErrno, writing), fileName, detail);
}

bool isPlainFileName(const QString& name) {
    // Also refuses an embedded NUL character.
    return !name.isEmpty() && !name.startsWith(QLatin1Char('.')) &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QChar(0));
}

} // namespace pavilo::archive::detail
