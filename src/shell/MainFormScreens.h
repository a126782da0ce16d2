#pragma once

#include <QString>
#include <functional>

// The screens that the main window's actions open. Each opener creates its screen into the
// screen's global, shows it modally and destroys it when it closes (RunModalScreen). An
// action whose screen is not part of the program yet has no opener and stays disabled.
using ScreenOpener = std::function<void()>;

// The opener of an action of the main window's table; empty when there is none yet.
ScreenOpener ScreenOpenerFor(const QString& actionName);

// Shows the demonstration notice; false when the notice is not part of the program yet.
bool ShowDemonstrationNotice();
