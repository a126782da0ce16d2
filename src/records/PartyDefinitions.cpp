/*
 * Builds the pieces that party modules share: the ascending and descending list indexes, the check
 * made before a post, and a preset detail definition.
 */
#include "records/PartyDefinitions.h"

#include "datastore/DataModuleDatabase.h"
#include "platform/dataset/DataSet.h"

namespace pd = pavilo::data;

// Each field gives two indexes, so there are eight in key, business, last, first order. For
// example, a key of "cstmr_key" gives X1CSTMR_KEY and X-1CSTMR_KEY, and both keep the Unique
// option.
QList<pd::IndexDef> PartyListIndexes(const PartyNameFields& fields) {
    QList<pd::IndexDef> indexes;
    for (const QString& field : {fields.key, fields.business, fields.last, fields.first}) {
        const pd::IndexOptions unique =
            field == fields.key ? pd::IndexOptions(pd::IndexOption::Unique) : pd::IndexOptions();
        pd::IndexDef ascending;
        ascending.name = QStringLiteral("X1") + field.toUpper();
        ascending.fields = field;
        ascending.options = unique;
        pd::IndexDef descending;
        descending.name = QStringLiteral("X-1") + field.toUpper();
        descending.fields = field;
        descending.options = unique | pd::IndexOption::Descending;
        indexes << ascending << descending;
    }
    return indexes;
}

// A name counts as blank only when it reads as an empty string, so a name of spaces passes.
void CheckOnePartyName(QWidget* screen, pd::DataSet& dataSet, const PartyNameFields& fields) {
    if (dataSet.fieldByName(fields.business).asString().isEmpty() &&
        dataSet.fieldByName(fields.last).asString().isEmpty() &&
        dataSet.fieldByName(fields.first).asString().isEmpty())
        RequireDataModuleDatabase().BeforePostBlankError(
            screen, fields.business, dataSet,
            QStringLiteral("Together, Business Name, Last Name and First Name"));
}

// The key field both links the detail to its master and orders it. The sets stay empty, so the
// detail gets no screen or reporting operations.
EntityDefinition PartyDetailDefinition(const QString& className, const QString& tableName,
                                       const QString& entityName, int screenCode,
                                       const QString& keyField) {
    EntityDefinition d;
    d.className = className;
    d.tableName = tableName;
    d.entityName = entityName;
    d.handlers = DetailHandlers;
    d.screenCode = screenCode;
    d.indexFieldNames = keyField;
    d.masterFields = keyField;
    d.hasEditingCopy = true;
    return d;
}
