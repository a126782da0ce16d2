#include "app/StartUpSteps.h"

#include "platform/dialogs/MessageDialogs.h"
#include "program/ApplicationObject.h"
#include "program/DataModuleApplicationStartup.h"
#include "shell/SplashForm.h"

#include <exception>

bool RunStartUpSteps() {
    SetProgramFolders();
    // Without its resources the start ends here, as no error handler exists yet.
    try {
        BuildSplashWindow();
    } catch (const std::exception& error) {
        pavilo::dialogs::error(ErrorMessageOf(error));
        return false;
    }
    return true;
}
