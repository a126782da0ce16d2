#pragma once

#include <QDialog>
#include <QEventLoop>
#include <QPointer>

// Shows a screen modally until it closes and returns its result. A screen's activation may
// let pending events run, and a close among them finishes the screen before any modal loop
// has begun: QDialog::exec would then start its loop on a hidden window and never return.
// Here such a screen ends at once.
inline int ExecScreen(QDialog& screen) {
    QPointer<QDialog> guard(&screen);
    bool finished = false;
    QEventLoop loop;
    QObject::connect(&screen, &QDialog::finished, &loop, [&finished, &loop] {
        finished = true;
        loop.quit();
    });
    const bool wasShowModal = screen.testAttribute(Qt::WA_ShowModal);
    screen.setAttribute(Qt::WA_ShowModal, true);
    screen.setResult(QDialog::Rejected);
    screen.show();
    if (guard && !finished && screen.isVisible())
        loop.exec(QEventLoop::DialogExec);
    if (!guard)
        return QDialog::Rejected;
    screen.setAttribute(Qt::WA_ShowModal, wasShowModal);
    return screen.result();
}
