#include "calculator/ui/CalculatorRegistration.h"

#include "calculator/ui/MainZezaVoveulatorForm.h"
#include "common/CommonPopupDisplay.h"

void RegisterTapeCalculator(std::function<void(TMainZezaVoveulatorForm&)> configure) {
    CommonPopupDisplay::RegisterCalculator([configure = std::move(configure)]() -> QWidget* {
        auto* form = new TMainZezaVoveulatorForm();
        if (configure)
            configure(*form);
        return form;
    });
}
