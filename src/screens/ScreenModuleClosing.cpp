#include "screens/ScreenModuleClosing.h"

#include "platform/core/Exception.h"
#include "platform/dataset/ChangeJournal.h"
#include "platform/dialogs/MessageDialogs.h"
#include "program/ApplicationObject.h"
#include "records/EntityDataModule.h"
#include "trace/TraceCalls.h"

#include <QFileInfo>

namespace dialogs = pavilo::dialogs;

namespace {

// What becomes of the changes that could not be written when the run ends now: the journal
// beside the file holds them, and the next start reads them from there.
QString fateAtTheNextStart(EntityDataModule& module) {
    const QString journal = pavilo::data::ChangeJournal::pathFor(module.ClientDataSet().fileName());
    if (QFileInfo::exists(journal))
        return QStringLiteral("Pavilo is ending. Nothing is lost: the changes are kept in \"%1\", "
                              "and the next start of Pavilo reads them from there and writes "
                              "them into the file.")
            .arg(journal);
    return QStringLiteral("Pavilo is ending. The changes are not kept anywhere else (there is "
                          "no \"%1\"), so the next start of Pavilo will not have them.")
        .arg(journal);
}

// True when the user asks for another try. While the run is ending nobody is there to
// answer: the box says what the next start will find, and nothing is tried again.
bool askRetry(EntityDataModule& module, const pavilo::Exception& error) {
    dialogs::Message message;
    message.kind = dialogs::Kind::Error;
    if (TApplicationObject::Ending()) {
        message.text = error.message() + QStringLiteral("\n\n") + fateAtTheNextStart(module);
        message.buttons = {dialogs::Button::Close};
        message.defaultButton = dialogs::Button::Close;
        dialogs::show(message);
        return false;
    }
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
                if (!askRetry(*module, error))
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
