/*
 * Both functions leave the grid focused on every path, so keys go to the grid once a button has
 * been pressed. Neither touches any table but the copy.
 */
#include "screens/LineCopyButtons.h"

#include "platform/dataset/MemTable.h"
#include "platform/widgets/DBGrid.h"

namespace pd = pavilo::data;

void AddCopyLine(pavilo::widgets::DBGrid& grid, pd::MemTable& copy) {
    // The editor is settled first, so text still typed in the grid's editor reaches the record
    // before the post.
    grid.settleEditor();
    if (copy.state() == pd::DataSetState::dsEdit || copy.state() == pd::DataSetState::dsInsert)
        copy.post();
    copy.insert();
    grid.setFocus(Qt::OtherFocusReason);
}

void DeleteCopyLine(pavilo::widgets::DBGrid& grid, pd::MemTable& copy) {
    grid.setFocus(Qt::OtherFocusReason);
    if (copy.state() == pd::DataSetState::dsInsert) {
        copy.cancel(); // a line still being inserted goes; nothing stored is deleted
        return;
    }
    // An edited line loses its pending changes and is then deleted.
    if (copy.state() == pd::DataSetState::dsEdit)
        copy.cancel();
    if (!copy.isEmpty())
        copy.deleteRecord();
}
