#pragma once

#include <exception>

namespace pavilo::widgets {

// Hands an error caught inside a Qt view's own machinery (committing an editor, moving the
// current cell) to the application's error handler once that machinery has finished, by
// raising it again from the event loop. Raising it on the spot would leave the view half
// way through its step.
void raiseFromEventLoop(std::exception_ptr error);

// True for the silent abort of a step (pavilo::data::Abort).
bool isSilentAbort(const std::exception_ptr& error);

} // namespace pavilo::widgets
