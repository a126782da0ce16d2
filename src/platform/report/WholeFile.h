#pragma once

#include <QString>
#include <functional>

class QIODevice;

namespace pavilo::report {

// Writes a file whole: `fill` writes into a file beside it, which takes the file's place only
// when all of it was written, so a failure leaves the earlier file as it was and no
// half-written one. Throws ReportError naming the file when it cannot be written.
void writeWholeFile(const QString& fileName, const std::function<void(QIODevice&)>& fill);

} // namespace pavilo::report
