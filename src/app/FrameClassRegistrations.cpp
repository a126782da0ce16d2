/*
 * Registers the address frame under its class name, then has the update-check, backup-and-restore
 * and preference areas register their own frame classes.
 */
#include "app/FrameClassRegistrations.h"

#include "common/FrameApplicationAddress.h"
#include "common/FrameClassRegistry.h"
#include "maintenance/BackupAndRestorePages.h"
#include "screens/preferences/PreferencePages.h"
#include "shell/update/CheckForUpdatePages.h"

void RegisterFrameClasses() {
    FrameClassRegistry::RegisterClass<TFrame_ApplicationAddress>(
        QStringLiteral("TFrame_ApplicationAddress"));
    RegisterCheckForUpdatePages();
    RegisterBackupAndRestorePages();
    RegisterPreferencePageClasses();
}
