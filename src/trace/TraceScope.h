#pragma once

#include "trace/TraceCalls.h"

#include <QString>

namespace Trace {

// Traces a screen routine for as long as it runs.
class Scope {
public:
    explicit Scope(const QString& label) { Enter(label); }
    ~Scope() { Leave(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

// True while the trace window is shown: some boxes then name the current routine.
inline bool WindowShown() {
    return DataModule_Debug && DataModule_Debug->zrvDebugBox1 &&
           DataModule_Debug->zrvDebugBox1->Visible();
}

} // namespace Trace
