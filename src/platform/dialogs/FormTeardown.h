#pragma once

class QObject;

namespace pavilo::dialogs {

// Call first in a form's destructor. A form's members go one by one after its destructor
// body; a widget that loses the focus as it goes (an edit in a tool bar) would still emit
// into the form's handlers, which then reach members already freed. This cuts every
// connection from the form's descendants to the form and removes the form's event filters
// from them, so that no handler of the form runs on a half-destroyed form.
void detachOwnHandlers(QObject& form);

} // namespace pavilo::dialogs
