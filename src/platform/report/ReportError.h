#pragma once

#include "platform/core/Exception.h"

namespace pavilo::report {

// Any failure of the report engine: a project file that cannot be read, an unknown
// connection, a bad expression, a renderer that cannot write its file.
PAVILO_DECLARE_EXCEPTION(ReportError, pavilo::Exception)

} // namespace pavilo::report
