/*
 * Reads a written row's key from a dataset and compares stored rows with a WrittenRow to tell
 * whether its write reached the store. RowKey and WrittenKeyValues convert between a row's fields
 * and the key as WrittenRow keeps it, and HoldsWrittenKey compares them field by field.
 * OutcomeShownBy locates the key in the stored rows and judges the result by the written row's
 * kind.
 */
#include "records/WrittenRow.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/FieldValues.h"
#include "platform/dataset/IndexDefs.h"

namespace pd = pavilo::data;

QVariant RowKey(const pd::DataSet& rows, const QString& keyField) {
    const QStringList fields = pd::splitFieldNames(keyField);
    QVariantList values;
    for (const QString& name : fields)
        values << rows.fieldByName(name).value();
    // One field gives its bare value, several a list in field order: keyField "a;b" gives the list
    // of a's value, then b's.
    return values.size() == 1 ? values.first() : QVariant(values);
}

QVariantMap WrittenKeyValues(const WrittenRow& written) {
    const QStringList fields = pd::splitFieldNames(written.keyField);
    if (fields.isEmpty() || !written.key.isValid())
        return {};
    // A single field takes the key as it is, so a list value for one field is never split.
    const QVariantList keys = fields.size() == 1 ? QVariantList{written.key} : written.key.toList();
    // A key that is not a list of exactly as many values as there are fields gives an empty map,
    // which HoldsWrittenKey reads as no match.
    if (keys.size() != fields.size())
        return {};
    QVariantMap values;
    for (qsizetype i = 0; i < fields.size(); ++i)
        values.insert(fields.at(i), keys.at(i));
    return values;
}

bool HoldsWrittenKey(const pd::DataSet& rows, const WrittenRow& written) {
    const QVariantMap keys = WrittenKeyValues(written);
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
        const pd::Field* field = rows.findField(it.key());
        if (!field || field->isNull() ||
            !pd::values::equal(field->value(), it.value(), field->dataType()))
            return false;
    }
    // Every key field matched; an empty key map is never a match.
    return !keys.isEmpty();
}

CommitOutcome OutcomeShownBy(const WrittenRow& written, pd::DataSet& stored) {
    if (written.kind == WrittenRow::Kind::Unknown || written.keyField.isEmpty() ||
        !written.key.isValid())
        return CommitOutcome::NotKnown;
    // locate also moves the stored rows' current row, which the field comparison below reads.
    const bool found = stored.locate(written.keyField, written.key);
    switch (written.kind) {
    case WrittenRow::Kind::Inserted:
        return found ? CommitOutcome::Done : CommitOutcome::NotDone;
    case WrittenRow::Kind::Deleted:
        return found ? CommitOutcome::NotDone : CommitOutcome::Done;
    case WrittenRow::Kind::Modified:
        break;
    case WrittenRow::Kind::Unknown:
        return CommitOutcome::NotKnown;
    }
    // A changed row that is gone, or a change that recorded no field values, cannot be judged.
    if (!found || written.after.isEmpty())
        return CommitOutcome::NotKnown;
    bool asWritten = true;
    bool asBefore = true;
    for (auto it = written.after.cbegin(); it != written.after.cend(); ++it) {
        const pd::Field* field = stored.findField(it.key());
        if (!field)
            return CommitOutcome::NotKnown;
        const QVariant now = field->value();
        asWritten = asWritten && pd::values::equal(now, it.value(), field->dataType());
        asBefore =
            asBefore && pd::values::equal(now, written.before.value(it.key()), field->dataType());
    }
    // All fields as written means done, all as before means not done, and a mix means the row
    // changed otherwise. Example: before {price: 5}, after {price: 7}; a stored 7 gives Done, 5
    // gives NotDone, 9 gives NotKnown.
    return asWritten  ? CommitOutcome::Done
           : asBefore ? CommitOutcome::NotDone
                      : CommitOutcome::NotKnown;
}
