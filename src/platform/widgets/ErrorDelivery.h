#pragma once

#include <exception>

class QObject;

namespace pavilo::widgets {

// Hands an error caught inside a Qt view's own machinery (committing an editor, moving the
// current cell) to the application's error handler once that machinery has finished, by
// raising it again from the event loop. Raising it on the spot would leave the view half
// way through its step.
void raiseFromEventLoop(std::exception_ptr error);

// True for the silent abort of a step (pavilo::data::Abort).
bool isSilentAbort(const std::exception_ptr& error);

// A control's refusal of what was typed, raised from the event loop as above (when the
// control is left the focus is still moving). Until it has been raised it is pending, so that
// a step that settles what was typed (a post) waits for the person to read it first.
class DeferredRefusal {
public:
    // The refusal goes with `owner`: one still to be raised when it is destroyed is dropped.
    explicit DeferredRefusal(QObject& owner) : owner_(owner) {}

    void raise(std::exception_ptr error);
    bool pending() const { return pending_; }
    // A refusal still to be raised is not: what it refused was thrown away.
    void drop() {
        ++generation_;
        pending_ = false;
    }

private:
    QObject& owner_;
    bool pending_ = false;
    unsigned generation_ = 0;
};

} // namespace pavilo::widgets
