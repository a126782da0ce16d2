#include "records/customer/MemberDetailDefinitions.h"

#include "platform/dataset/DataSetError.h"
#include "records/customer/DataModuleCustomer.h"
#include "shell/ApplicationGlobal.h"

EntityDefinition MemberDetailDefinition(const QString& className, const QString& tableName,
                                        const QString& entityName) {
    EntityDefinition d;
    d.className = className;
    d.tableName = tableName;
    d.entityName = entityName;
    d.handlers = DetailHandlers;
    d.screenCode = ScreenCodeCustomer;
    d.indexFieldNames = QStringLiteral("cstmr_key");
    d.masterFields = QStringLiteral("cstmr_key");
    d.hasEditingCopy = true;
    // The copy opens when it is first filled.
    d.openEditingCopyAtOpen = false;
    return d;
}

TDataModule_CUSTOMER& ProgramMemberModule() {
    if (!DataModule_CUSTOMER)
        throw pavilo::data::DataSetError(QStringLiteral("The member module does not exist"));
    return *DataModule_CUSTOMER;
}
