#pragma once

#include "trace/DataModuleDebug.h"
#include "trace/ZrvDebugBox.h"

#include <QString>

// The trace calls of the program's routines. They do nothing while the trace module does
// not exist, so that a routine never fails for want of its trace.
namespace Trace {

inline void Enter(const QString& label) {
    if (DataModule_Debug)
        DataModule_Debug->TraceEnter(label);
}

inline void Leave() {
    if (DataModule_Debug)
        DataModule_Debug->TraceLeave();
}

inline void Write(const QString& line) {
    if (DataModule_Debug && DataModule_Debug->zrvDebugBox1)
        DataModule_Debug->zrvDebugBox1->Write(line);
}

} // namespace Trace
