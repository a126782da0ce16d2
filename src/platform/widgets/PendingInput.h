#pragma once

class QWidget;

namespace pavilo::widgets {

// What a person typed into a window's data controls and has not left yet (a grid cell being
// edited, an edit box or rich text still holding its typing) reaches its field now, before a
// step that acts on the whole record: a post, a close. A refusal (naming the control's caption)
// is raised here, so the step goes no further; a refusal of a cell just left that is still to
// be shown stops it with the silent abort.
void settlePendingInput(QWidget* window);

// What was typed and not left yet is thrown away before a step that drops the record's
// changes (a cancel): an open grid cell closes without writing and each edit box and rich text
// shows its field again. Nothing typed can refuse it, nor can a refusal still to be shown.
void discardPendingInput(QWidget* window);

} // namespace pavilo::widgets
