/*
 * Walks every grid, edit box and rich text under a window, writing or dropping what each still
 * holds. Grids go first, then edit boxes, then rich text. When settling, an edit box with a
 * refusal pending throws the silent abort before its own record update, so the controls after it
 * are not written.
 */
#include "platform/widgets/PendingInput.h"

#include "platform/dataset/DataSetError.h"
#include "platform/widgets/DBEdit.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBRichEdit.h"

namespace pavilo::widgets {

void settlePendingInput(QWidget* window) {
    if (!window)
        return;
    for (DBGrid* grid : window->findChildren<DBGrid*>())
        grid->settleEditor();
    for (DBEdit* edit : window->findChildren<DBEdit*>()) {
        if (edit->refusalPending())
            throw data::Abort();
        edit->updateRecord();
    }
    for (DBRichEdit* rich : window->findChildren<DBRichEdit*>())
        rich->updateRecord();
}

void discardPendingInput(QWidget* window) {
    if (!window)
        return;
    for (DBGrid* grid : window->findChildren<DBGrid*>())
        grid->discardEditor();
    for (DBEdit* edit : window->findChildren<DBEdit*>())
        edit->discardTyping();
    for (DBRichEdit* rich : window->findChildren<DBRichEdit*>())
        rich->discardTyping();
}

} // namespace pavilo::widgets
