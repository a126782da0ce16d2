#pragma once

// Shows a screen that another screen opens for its current row (the registration, bid,
// expense and auction item screens): made with the hourglass shown, its global set only once
// the creation has returned, shown modally, released, and the global emptied, also when
// anything fails.
#include "common/ScreenExec.h"

#include <QApplication>
#include <QScopeGuard>
#include <QWidget>
#include <memory>

template <class Screen> void ShowSubScreenModally(QWidget* owner, QWidget*& global) {
    std::unique_ptr<Screen> screen;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        screen = std::make_unique<Screen>(owner);
    }
    global = screen.get();
    const auto release = qScopeGuard([&global] { global = nullptr; });
    ExecScreen(*screen);
    screen.reset();
}
