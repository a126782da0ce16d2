#pragma once

#include "common/ScreenExec.h"

#include <QApplication>
#include <QPointer>
#include <functional>

// How a screen goes when it closes: freed at once, or released (freed once the pending
// window messages are handled, for screens whose handlers may still be running).
enum class ScreenDisposal { Free, Release };

// Creates a screen owned by the application object into its global, shows it modally and
// destroys it when it closes, also when showing it fails; the global is emptied after.
// prepare, when given, sets the screen up between its creation and its showing.
template <typename TScreen, typename TGlobal>
void RunModalScreen(TGlobal*& global, ScreenDisposal disposal,
                    const std::function<void(TScreen&)>& prepare = {}) {
    QPointer<TScreen> screen = new TScreen();
    global = screen.data();
    auto dispose = [&] {
        if (screen) {
            if (disposal == ScreenDisposal::Release)
                screen->deleteLater();
            else
                delete screen.data();
        }
        global = nullptr;
    };
    try {
        if (prepare)
            prepare(*screen);
        ExecScreen(*screen);
    } catch (...) {
        dispose();
        throw;
    }
    dispose();
}
