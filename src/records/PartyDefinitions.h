#pragma once

#include "platform/dataset/IndexDefs.h"
#include "records/EntityDefinition.h"

#include <QList>
#include <QString>

class QWidget;

namespace pavilo::data {
class DataSet;
}

// What the member and vendor modules share: a list of parties with a key and three names,
// sortable both ways by each of the four, where one name of the three is enough.
struct PartyNameFields {
    QString key;      // cstmr_key
    QString business; // cstmr_business_name
    QString last;     // cstmr_last_name
    QString first;    // cstmr_first_name
};

// "X" + "1" or "-1" + the field in capitals, ascending and descending for each of the four
// list columns; only the key is unique.
QList<pavilo::data::IndexDef> PartyListIndexes(const PartyNameFields& fields);

// With all three names empty the business name takes the focus and the post stops with
// "Together, Business Name, Last Name and First Name cannot be blank.".
void CheckOnePartyName(QWidget* screen, pavilo::data::DataSet& dataSet,
                       const PartyNameFields& fields);

// A detail of a party module that its screen fills: linked on the key field, laid out and
// filled under the screen's code, with an editing copy.
EntityDefinition PartyDetailDefinition(const QString& className, const QString& tableName,
                                       const QString& entityName, int screenCode,
                                       const QString& keyField);
