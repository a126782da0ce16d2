#pragma once

// Small steps the member and vendor record tests share: a user field defined for a section,
// a value typed into an editing copy, and stored rows read back as a key-to-value map.
#include "platform/dataset/MemTable.h"
#include "records/applicationfields/DataModuleApplicationFields.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace pavilo::test {

inline void defineField(const QString& section, const QString& name, int sequence) {
    TDataModule_APPLICATIONFIELDS& fields = *DataModule_APPLICATIONFIELDS;
    ASSERT_TRUE(fields.DataSetOpen(section));
    fields.ClientDataSet_ApplicationFields.insert();
    fields.ClientDataSet_ApplicationFields.fieldByName("application_field_key").setAsString(name);
    fields.ClientDataSet_ApplicationFields.fieldByName("application_field_sequence_key")
        .setAsInteger(sequence);
    fields.ClientDataSet_ApplicationFields.post();
    fields.DataSetClose();
}

inline void setCopyValue(pavilo::data::MemTable& copy, const QString& keyField, const QVariant& key,
                         const QString& field, const QString& value) {
    ASSERT_TRUE(copy.locate(keyField, key)) << key.toString().toStdString();
    copy.edit();
    copy.fieldByName(field).setAsString(value);
    copy.post();
}

inline QMap<QString, QString> valuesOf(const QList<QVariantMap>& rows, const char* key,
                                       const char* value) {
    QMap<QString, QString> map;
    for (const QVariantMap& row : rows)
        map.insert(row.value(key).toString(), row.value(value).toString());
    return map;
}

} // namespace pavilo::test
