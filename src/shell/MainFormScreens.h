#pragma once

#include <QString>
#include <functional>

class QObject;

// The screens that the main window's actions open. Each opener creates its screen into the
// screen's global, shows it modally and destroys it when it closes (RunModalScreen). Exit
// and help have no screen and so no opener.
using ScreenOpener = std::function<void()>;

// The opener of an action of the main window's table; empty for an action without a screen.
ScreenOpener ScreenOpenerFor(const QString& actionName);

// Shows the demonstration notice 700 milliseconds from now (a timer: the main window keeps
// painting meanwhile), modally, and frees it after. The timer goes with the context object.
bool ShowDemonstrationNotice(QObject* context);

// The wait between the main window's first activation and the notice.
inline constexpr int DemonstrationNoticeDelay = 700;
