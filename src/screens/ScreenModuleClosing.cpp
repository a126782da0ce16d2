#include "screens/ScreenModuleClosing.h"

#include "platform/core/Exception.h"
#include "platform/dialogs/MessageDialogs.h"
#include "records/EntityDataModule.h"
#include "trace/TraceCalls.h"

namespace dialogs = pavilo::dialogs;

namespace {

// True when the user asks for another try.
bool askRetry(const pavilo::Exception& error) {
    dialogs::Message message;
    message.kind = dialogs::Kind::Error;
    message.text =
        error.message() +
        QStringLiteral("\n\nNothing is lost: the changes stay in memory. Choose Retry to write "
                       "the file again, or Close to close the screen; the changes are then "
                       "written the next time this screen closes or when Pavilo ends.");
    message.buttons = {dialogs::Button::Retry, dialogs::Button::Close};
    // Pressing Enter never loses anything, and never loops on a file that stays unwritable.
    message.defaultButton = dialogs::Button::Close;
    return dialogs::show(message) == dialogs::Button::Retry;
}

} // namespace

void CloseScreenModules(std::initializer_list<EntityDataModule*> modules) {
    for (EntityDataModule* module : modules) {
        if (!module)
            continue;
        for (;;) {
            try {
                module->DataSetClose();
                break;
            } catch (const pavilo::Exception& error) {
                // Only a module that kept its rows is asked about; anything else is an error
                // of the caller's.
                if (!module->ClientDataSet().active())
                    throw;
                Trace::Write(QStringLiteral("Rows kept in memory: ") + error.message());
                if (!askRetry(error))
                    break;
            }
        }
    }
}

void WriteKeptScreenModules(std::initializer_list<EntityDataModule*> modules) {
    for (EntityDataModule* module : modules) {
        if (module && module->ClientDataSet().active())
            module->DataSetClose();
    }
}
