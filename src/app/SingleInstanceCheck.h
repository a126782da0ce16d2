#pragma once

#include <optional>

namespace pavilo::singleinstance {
class InstanceGuard;
}

// The single-instance check of the unit start-up steps: claims the guard and says on standard
// error what a start that must not run on found. The exit code when this start ends here: 0
// when another instance runs (and was asked to show itself), 1 when the guard could not be set
// up at all (an error box says why too: without the guard two runs could write the same
// files). Nothing when this is the first instance.
std::optional<int> EndUnlessFirstInstance(pavilo::singleinstance::InstanceGuard& guard);
