#pragma once

#include "records/EntityDefinition.h"
#include "records/applicationfields/UserFieldDataModule.h"

class TDataModule_CUSTOMER;

// What the member screen's detail modules have in common: a detail of the members on
// cstmr_key, laid out and filled under the member screen's code.
EntityDefinition MemberDetailDefinition(const QString& className, const QString& tableName,
                                        const QString& entityName);

// The member module that a detail is created under: DataModule_CUSTOMER, which must exist.
TDataModule_CUSTOMER& ProgramMemberModule();
