/*
 * Every descendant at any depth loses its connections to the form, and the form stops being its
 * event filter.
 */
#include "platform/dialogs/FormTeardown.h"

#include <QObject>

namespace pavilo::dialogs {

void detachOwnHandlers(QObject& form) {
    const QList<QObject*> descendants = form.findChildren<QObject*>();
    for (QObject* descendant : descendants) {
        QObject::disconnect(descendant, nullptr, &form, nullptr);
        descendant->removeEventFilter(&form);
    }
}

} // namespace pavilo::dialogs
