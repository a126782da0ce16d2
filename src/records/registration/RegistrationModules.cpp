/*
 * Opens and closes the registration screen's five modules as one group, taking them from their
 * globals through modulesInOpeningOrder. Opening undoes itself on the first failure and rethrows
 * that error; closing uses a fixed order of its own.
 */
#include "records/registration/RegistrationModules.h"

#include "platform/dataset/DataSetError.h"
#include "records/registration/DataModuleCustomerOrder.h"
#include "records/registration/DataModuleCustomerOrderDetail.h"
#include "records/registration/DataModuleCustomerOrderUser.h"
#include "records/session/DataModuleSession.h"
#include "records/session/DataModuleSessionPackage.h"

#include <QList>

namespace {

QList<EntityDataModule*> modulesInOpeningOrder() {
    const QList<EntityDataModule*> modules{DataModule_CUSTOMERORDER, DataModule_CUSTOMERORDERDETAIL,
                                           DataModule_CUSTOMERORDERUSER, DataModule_SESSION,
                                           DataModule_SESSIONPACKAGE};
    // Checked before any module is touched, so a missing global throws with nothing opened and
    // nothing to undo.
    if (modules.contains(nullptr))
        throw pavilo::data::DataSetError(
            QStringLiteral("The registration or session modules do not exist"));
    return modules;
}

} // namespace

void OpenRegistrationModules() {
    QList<EntityDataModule*> opened;
    try {
        for (EntityDataModule* module : modulesInOpeningOrder()) {
            // Prepended before DataSetOpen, so the module that failed is closed too and the closes
            // run in reverse opening order: a failure on the sessions closes sessions, user
            // fields, lines, registrations.
            opened.prepend(module);
            module->DataSetOpen();
        }
    } catch (...) {
        for (EntityDataModule* module : opened) {
            try {
                module->DataSetClose();
            } catch (...) {
                // The first error is the one to report.
            }
        }
        throw;
    }
}

void CloseRegistrationModules() {
    const QList<EntityDataModule*> modules = modulesInOpeningOrder();
    // Indexes follow the opening list: 3 and 4 are sessions and packages, 0 registrations, 2 user
    // fields, 1 lines.
    for (EntityDataModule* module : {modules[3], modules[4], modules[0], modules[2], modules[1]})
        module->DataSetClose();
}
