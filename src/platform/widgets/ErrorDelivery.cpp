/*
 * Rethrows caught errors later from the Qt event loop, skipping null errors and silent aborts;
 * DeferredRefusal also marks its error pending until the queued rethrow runs, and a generation
 * count lets drop() cancel one already queued.
 */
#include "platform/widgets/ErrorDelivery.h"

#include "platform/dataset/DataSetError.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>

namespace pavilo::widgets {

void raiseFromEventLoop(std::exception_ptr error) {
    if (!error || isSilentAbort(error))
        return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [error] { std::rethrow_exception(error); },
        Qt::QueuedConnection);
}

bool isSilentAbort(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const data::Abort&) {
        return true;
    } catch (...) {
        return false;
    }
}

void DeferredRefusal::raise(std::exception_ptr error) {
    if (!error || isSilentAbort(error))
        return;
    pending_ = true;
    QMetaObject::invokeMethod(
        &owner_,
        [this, error, generation = generation_] {
            // A drop() since queuing has bumped generation_, so this refusal is stale and is
            // discarded without clearing a newer pending mark.
            if (generation != generation_)
                return;
            pending_ = false;
            std::rethrow_exception(error);
        },
        Qt::QueuedConnection);
}

} // namespace pavilo::widgets
