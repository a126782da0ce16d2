/*
 * Writes through QSaveFile, so the target is replaced only on commit, and turns an open, write or
 * commit failure into a ReportError naming the file.
 */
#include "platform/report/WholeFile.h"

#include "platform/report/ReportError.h"

#include <QSaveFile>

namespace pavilo::report {

void writeWholeFile(const QString& fileName, const std::function<void(QIODevice&)>& fill) {
    QSaveFile file(fileName);
    const auto refuse = [&] {
        throw ReportError(
            QStringLiteral("Cannot write the file \"%1\": %2").arg(fileName, file.errorString()));
    };
    if (!file.open(QIODevice::WriteOnly))
        refuse();
    fill(file);
    if (file.error() != QFileDevice::NoError || !file.commit())
        refuse();
}

} // namespace pavilo::report
