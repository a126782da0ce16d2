#pragma once

#include <QString>
#include <functional>

class TMainZezaVoveulatorForm;

// Registers the tape calculator with the host's pop-up tools: each DisplayCalculator that
// finds no open calculator creates one (a window of its own) and `configure` gives it the
// host's error handler and help. `settingsFileName`, when given, names the calculator's
// settings file before the window reads it. The file is read as the program's own settings
// file is: one that cannot be read is kept aside once, with a box, and written anew.
void RegisterTapeCalculator(std::function<void(TMainZezaVoveulatorForm&)> configure,
                            std::function<QString()> settingsFileName = {});
