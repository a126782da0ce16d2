#pragma once

#include <QDialog>
#include <QEventLoop>
#include <QPointer>
#include <QWindow>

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
    if (!guard)
        return QDialog::Rejected;
    if (!finished && screen.isVisible())
        loop.exec(QEventLoop::DialogExec);
    // Closed during its opening, the screen was hidden before Qt put its window on screen,
    // so the window went up afterwards, modal, for a hidden screen, blocking every other
    // window. Marking the screen shown again lets an ordinary hide take that window down.
    if (guard && !screen.isVisible() && screen.windowHandle() &&
        screen.windowHandle()->isVisible()) {
        screen.setAttribute(Qt::WA_WState_Hidden, false);
        screen.hide();
    }
    if (!guard)
        return QDialog::Rejected;
    screen.setAttribute(Qt::WA_ShowModal, wasShowModal);
    return screen.result();
}
