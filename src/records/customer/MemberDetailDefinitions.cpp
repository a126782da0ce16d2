/*
 * Builds the shared definition of a member detail module by passing its names to the party detail
 * definition with the member screen's code and the cstmr_key link. It also hands out the program's
 * member module, and throws a DataSetError when that module does not exist.
 */
#include "records/customer/MemberDetailDefinitions.h"

#include "platform/dataset/DataSetError.h"
#include "program/ScreenCodes.h"
#include "records/PartyDefinitions.h"
#include "records/customer/DataModuleCustomer.h"

EntityDefinition MemberDetailDefinition(const QString& className, const QString& tableName,
                                        const QString& entityName) {
    // The copy opens when it is first filled.
    return PartyDetailDefinition(className, tableName, entityName, ScreenCodeCustomer,
                                 QStringLiteral("cstmr_key"));
}

TDataModule_CUSTOMER& ProgramMemberModule() {
    if (!DataModule_CUSTOMER)
        throw pavilo::data::DataSetError(QStringLiteral("The member module does not exist"));
    return *DataModule_CUSTOMER;
}
