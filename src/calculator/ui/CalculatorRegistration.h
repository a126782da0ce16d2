#pragma once

#include <functional>

class TMainZezaVoveulatorForm;

// Registers the tape calculator with the host's pop-up tools: each DisplayCalculator that
// finds no open calculator creates one (a window of its own) and `configure` gives it the
// host's error handler and help.
void RegisterTapeCalculator(std::function<void(TMainZezaVoveulatorForm&)> configure);
