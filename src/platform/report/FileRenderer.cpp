/*
 * Builds a file-dialog filter line by turning the ";"-separated patterns into space-separated
 * ones, so "*.html;*.htm" becomes "*.html *.htm".
 */
#include "platform/report/FileRenderer.h"

#include <QStringList>

namespace pavilo::report {

QString FileRenderer::filter() const {
    return QStringLiteral("%1 (%2)").arg(displayName(),
                                         fileExtension().split(u';').join(QLatin1Char(' ')));
}

} // namespace pavilo::report
