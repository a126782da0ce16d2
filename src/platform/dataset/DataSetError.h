#pragma once

#include "platform/core/Exception.h"

namespace pavilo::data {

// General error of the data layer (the class library's database error).
PAVILO_DECLARE_EXCEPTION(DataSetError, pavilo::Exception)
// A post refused by a unique index.
PAVILO_DECLARE_EXCEPTION(KeyViolation, DataSetError)
// A data-packet file that is missing, unreadable, malformed or cannot be written.
PAVILO_DECLARE_EXCEPTION(DataPacketError, DataSetError)

// The silent abort of a step: an event handler throws it to stop an insert, post, delete,
// cancel or scroll without an error message. The application-wide handler ignores it.
class Abort : public pavilo::Exception {
public:
    Abort() : pavilo::Exception(QStringLiteral("Operation aborted"), QStringLiteral("EAbort")) {}
};

[[noreturn]] inline void abortOperation() {
    throw Abort();
}

} // namespace pavilo::data
