/*
 * Runs one background thread per watchdog that aborts a Firebird attachment once an armed deadline
 * passes. State is shared by that thread and the caller and touched only under its mutex: arm sets
 * the deadline and wakes the thread, renew pushes the deadline back, and disarm clears the arm and
 * reports whether an abort happened.
 */
#include "platform/sql/FirebirdWatchdog.h"

#include <QSqlDriver>
#include <QVariant>
#include <condition_variable>
#include <cstring>
#include <ibase.h>
#include <mutex>
#include <thread>

namespace pavilo::sql {

namespace {

using Clock = std::chrono::steady_clock;

// The attachment behind an open connection of Qt's Firebird driver (0: none).
isc_db_handle attachmentOf(const QSqlDatabase& database) {
    // Any other driver, or a closed connection, gives 0, which arm takes as nothing to watch.
    if (!database.isOpen() || database.driverName() != QLatin1String("QIBASE"))
        return 0;
    const QVariant handle = database.driver()->handle();
    if (!handle.isValid() || handle.metaType().sizeOf() != sizeof(isc_db_handle))
        return 0;
    isc_db_handle attachment = 0;
    std::memcpy(&attachment, handle.constData(), sizeof attachment);
    return attachment;
}

} // namespace

struct FirebirdWatchdog::State {
    std::mutex mutex;
    std::condition_variable changed;
    std::thread thread;
    bool stopping = false;
    bool armed = false;
    bool aborted = false;
    isc_db_handle attachment = 0;
    std::chrono::milliseconds timeout{};
    Clock::time_point deadline;

    // The abort runs under the lock, so that disarm() returns only once it is over and the
    // attachment is never aborted after its call was seen to end in time.
    void watch() {
        std::unique_lock<std::mutex> lock(mutex);
        // Each wake, spurious or not, goes back through the checks, so a renewed deadline or a
        // disarm is seen before any abort.
        while (!stopping) {
            if (!armed) {
                changed.wait(lock);
                continue;
            }
            if (Clock::now() < deadline) {
                changed.wait_until(lock, deadline);
                continue;
            }
            ISC_STATUS_ARRAY status{};
            // A copy, as fb_cancel_operation takes the handle by pointer; clearing armed
            // afterwards sends the loop back to waiting for the next arm.
            isc_db_handle handle = attachment;
            fb_cancel_operation(status, &handle, fb_cancel_abort);
            aborted = true;
            armed = false;
        }
    }
};

FirebirdWatchdog::FirebirdWatchdog() : state_(std::make_unique<State>()) {}

FirebirdWatchdog::~FirebirdWatchdog() {
    {
        const std::lock_guard<std::mutex> lock(state_->mutex);
        // Set under the lock so the thread cannot miss it between its check and its wait; the join
        // must end before state_ is freed, as the thread holds a raw pointer to it.
        state_->stopping = true;
    }
    state_->changed.notify_all();
    if (state_->thread.joinable())
        state_->thread.join();
}

void FirebirdWatchdog::arm(const QSqlDatabase& database, std::chrono::milliseconds timeout) {
    arm(attachmentOf(database), timeout);
}

void FirebirdWatchdog::arm(unsigned int attachment, std::chrono::milliseconds timeout) {
    static_assert(sizeof(unsigned int) == sizeof(isc_db_handle));
    {
        const std::lock_guard<std::mutex> lock(state_->mutex);
        state_->aborted = false;
        // A zero handle leaves the watchdog disarmed, and aborted is cleared either way, so disarm
        // then reports false.
        state_->armed = attachment != 0;
        if (!state_->armed)
            return;
        state_->attachment = attachment;
        state_->timeout = timeout;
        state_->deadline = Clock::now() + timeout;
        // The thread is started once, on the first arm with a real handle.
        if (!state_->thread.joinable())
            state_->thread = std::thread([state = state_.get()] { state->watch(); });
    }
    state_->changed.notify_all();
}

void FirebirdWatchdog::renew() {
    // The thread wakes at the old deadline and waits on for the new one.
    const std::lock_guard<std::mutex> lock(state_->mutex);
    if (state_->armed)
        state_->deadline = Clock::now() + state_->timeout;
}

bool FirebirdWatchdog::disarm() {
    const std::lock_guard<std::mutex> lock(state_->mutex);
    state_->armed = false;
    const bool aborted = state_->aborted;
    state_->aborted = false;
    return aborted;
}

} // namespace pavilo::sql
