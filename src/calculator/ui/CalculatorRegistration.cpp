/*
 * Registers with the common pop-up display a factory that names the calculator's settings file, if
 * a name callback is given, builds a TMainZezaVoveulatorForm and hands it to configure. The
 * settings reader is installed once, at registration; the file name is fetched anew for each new
 * window.
 */
#include "calculator/ui/CalculatorRegistration.h"

#include "calculator/CalcSettings.h"
#include "calculator/ui/MainZezaVoveulatorForm.h"
#include "common/CommonPopupDisplay.h"
#include "common/SettingsFile.h"

void RegisterTapeCalculator(std::function<void(TMainZezaVoveulatorForm&)> configure,
                            std::function<QString()> settingsFileName) {
    CalcIniFileReader = LoadIniFileKeepingUnreadableAside;
    CommonPopupDisplay::RegisterCalculator(
        [configure = std::move(configure),
         settingsFileName = std::move(settingsFileName)]() -> QWidget* {
            // The window reads its settings while it is made.
            if (settingsFileName)
                CalcIniFileName = settingsFileName();
            auto* form = new TMainZezaVoveulatorForm();
            if (configure)
                configure(*form);
            return form;
        });
}
