#include "app/FrameClassRegistrations.h"

#include "common/FrameApplicationAddress.h"
#include "common/FrameClassRegistry.h"
#include "shell/update/CheckForUpdatePages.h"

void RegisterFrameClasses() {
    FrameClassRegistry::RegisterClass<TFrame_ApplicationAddress>(
        QStringLiteral("TFrame_ApplicationAddress"));
    RegisterCheckForUpdatePages();
}
