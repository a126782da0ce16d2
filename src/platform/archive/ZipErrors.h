#pragma once

#include "platform/archive/ZipArchive.h"

#include <zip.h>

// Shared by the archive writer and reader: libzip's errors as the layer's errors, and the
// block size both read in.
namespace pavilo::archive::detail {

inline constexpr std::int64_t BlockSize = 256 * 1024;

// The kind of a libzip error while writing (writing) or reading an archive.
ArchiveErrorKind kindOfZipError(int zipCode, int systemErrno, bool writing);

// Raises the libzip error as an ArchiveError about fileName.
[[noreturn]] void raiseZipError(zip_error_t* error, const QString& fileName, bool writing);

// A file name is a plain name of the data folder: not empty, no "/" or "\", not beginning
// with "." (which also refuses "." and "..").
bool isPlainFileName(const QString& name);

} // namespace pavilo::archive::detail
