#include "records/WrittenRow.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/FieldValues.h"

namespace pd = pavilo::data;

CommitOutcome OutcomeShownBy(const WrittenRow& written, pd::DataSet& stored) {
    if (written.kind == WrittenRow::Kind::Unknown || written.keyField.isEmpty() ||
        !written.key.isValid())
        return CommitOutcome::NotKnown;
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
    return asWritten  ? CommitOutcome::Done
           : asBefore ? CommitOutcome::NotDone
                      : CommitOutcome::NotKnown;
}
