#include "platform/report/FileRenderer.h"

#include <QStringList>

namespace pavilo::report {

QString FileRenderer::filter() const {
    return QStringLiteral("%1 (%2)").arg(displayName(),
                                         fileExtension().split(u';').join(QLatin1Char(' ')));
}

QString FileRenderer::defaultSuffix() const {
    QString first = fileExtension().section(u';', 0, 0).trimmed();
    if (first.startsWith(u'*'))
        first.remove(0, 1);
    return first;
}

} // namespace pavilo::report
