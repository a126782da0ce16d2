/*
 * Empties every search box of a form that carries the marker property, except the box whose
 * objectName matches the given one.
 */
#include "common/AlterIncrementalSearch.h"

#include <QWidget>

namespace AlterIncrementalSearch {

void ClearOtherSearches(QWidget* form, const QWidget* searchBox) {
    const QString keep = searchBox ? searchBox->objectName() : QString();
    for (QWidget* box : form->findChildren<QWidget*>()) {
        if (!box->property(IncrementalSearchProperty).toBool() || box->objectName() == keep)
            continue;
        box->setProperty("text", QString());
    }
}

} // namespace AlterIncrementalSearch
