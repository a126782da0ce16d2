#include "platform/widgets/ErrorDelivery.h"

#include "platform/dataset/DataSetError.h"

#include <QCoreApplication>
#include <QMetaObject>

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

} // namespace pavilo::widgets
