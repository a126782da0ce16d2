#include "platform/widgets/TabChain.h"

#include <QWidget>

namespace pavilo::widgets {

namespace {

bool takesTab(const QWidget* widget) {
    return (widget->focusPolicy() & Qt::TabFocus) != 0;
}

QWidget* focusTaker(QWidget* control) {
    QWidget* taker = control;
    while (taker->focusProxy())
        taker = taker->focusProxy();
    return taker;
}

void addStops(QWidget* control, QList<QWidget*>& stops) {
    QWidget* taker = focusTaker(control);
    if (takesTab(taker)) {
        // Tab meets a control that passes its focus on at its own place in the chain, and
        // moves into the control it passes it to: the two stand together.
        if (taker != control && takesTab(control))
            stops << control;
        stops << taker;
        return;
    }
    for (QWidget* child : control->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        addStops(child, stops);
}

} // namespace

void setTabChain(const QList<QWidget*>& controls) {
    QList<QWidget*> stops;
    for (QWidget* control : controls)
        if (control)
            addStops(control, stops);
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
}

} // namespace pavilo::widgets
