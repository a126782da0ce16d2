#pragma once

#include <QString>

namespace pavilo::widgets {

// Gives a widget made in a screen's design its name, so the trace and tests find it.
template <typename TWidget> TWidget* named(TWidget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace pavilo::widgets
