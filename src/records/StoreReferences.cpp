#include "records/StoreReferences.h"

#include "datastore/DataModuleDatabase.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/MemTable.h"
#include "platform/sql/SqlRowLocks.h"
#include "records/EntityDataModule.h"
#include "records/applicationfields/UserFieldDataModule.h"
#include "trace/TraceCalls.h"

#include <QMap>
#include <QSet>
#include <algorithm>
#include <optional>
#include <vector>

namespace pd = pavilo::data;
namespace ps = pavilo::sql;

namespace {

const QString FieldsTable = QStringLiteral("APPLICATION_FIELDS");
const QString SectionField = QStringLiteral("application_section_key");
const QString FieldNameField = QStringLiteral("application_field_key");
const QString SessionTable = QStringLiteral("SESSION");
const QString SessionKeyField = QStringLiteral("ssn_key");
const QString SessionNameField = QStringLiteral("ssn_session");
const QString CopyNameField = QStringLiteral("fieldid");
const QString CopySortField = QStringLiteral("fieldsort");

// A transaction that keeps meeting changes of other desktops gives up after so many
// beginnings; the post is then not saved, and the next Post tries again.
constexpr int MaxBeginnings = 5;

enum class Parent { SessionKey, Member, Vendor };

// The parents each table's rows name by key, by field; the session a row names by its name is
// in SessionNamingTables().
struct NamedParent {
    const char* table;
    const char* field;
    Parent parent;
};
// clang-format off
constexpr NamedParent NamedParents[] = {
    {"CUSTOMER_ORDER", "cstmr_key", Parent::Member},
    {"CUSTOMER_AUCTION", "cstmr_key", Parent::Member},
    {"VENDOR_EXPENSE", "vndr_key", Parent::Vendor},
    {"VENDOR_AUCTION", "vndr_key", Parent::Vendor},
    {"SESSION_PACKAGE", "ssn_key", Parent::SessionKey},
};
// clang-format on

struct KeyedParent {
    const char* table;
    const char* keyField;
    const char* word;
};
constexpr KeyedParent SessionParent{"SESSION", "ssn_key", "session"};
constexpr KeyedParent MemberParent{"CUSTOMER", "cstmr_key", "member"};
constexpr KeyedParent VendorParent{"VENDOR", "vndr_key", "vendor"};

// Rows are held inside a transaction of a server; a single statement has none to hold them in.
bool serverWork() {
    return DataModule_Database && DataModule_Database->ApplicationConnected() &&
           DataModule_Database->SQLConnection_Application.inTransaction();
}

ps::SqlConnection& connection() {
    return RequireDataModuleDatabase().SQLConnection_Application;
}

// Runs the holds; where the engine could not hold a row for a change made after the
// transaction began, a transaction that wrote nothing yet begins anew and holds again.
void withHolds(bool first, const std::function<void()>& holds) {
    for (int beginning = 1;; ++beginning) {
        try {
            holds();
            return;
        } catch (const ps::SqlLockConflict& conflict) {
            if (!first || beginning >= MaxBeginnings)
                throw;
            Trace::Write(QStringLiteral("       Held rows were changed meanwhile, the transaction "
                                        "begins anew: ") +
                         conflict.message());
            connection().rollback();
            connection().startTransaction();
        }
    }
}

QString gone(const QString& what, const QString& how) {
    return QStringLiteral("there is no %1 (another desktop may have %2 it)").arg(what, how);
}

// A user-defined field a copy writes for the first time, with where it stands in its copy.
struct CopyName {
    QString name;
    QString value; // the copy's values, joined; blank when nothing was typed
    pd::MemTable* copy = nullptr;
    pd::Bookmark row;
};

// What a post holds, in the order it is held.
struct PostHolds {
    std::optional<std::pair<QString, QString>> renamedField; // section, stored name
    QMap<QString, std::vector<CopyName>> fields;             // by section
    std::optional<std::pair<int, QString>> renamedSession;   // key, stored name
    QStringList sessionNames;
    QList<int> sessionKeys;
    QList<int> members;
    QList<int> vendors;
};

bool namedAnew(const pd::Field& field, bool inserted) {
    if (inserted)
        return !field.isNull();
    return field.value() != field.oldValue();
}

void collectRowParents(EntityDataModule& owner, pd::DataSet& row, PostHolds& holds) {
    const QString table = owner.Definition().tableName;
    const bool inserted = owner.ClientDataSet().updateStatus() == pd::RowStatus::Inserted;
    const auto namedAnewBy = [&](const char* fieldName) -> const pd::Field* {
        const pd::Field* field = row.findField(QLatin1String(fieldName));
        return field && namedAnew(*field, inserted) && !field->isNull() ? field : nullptr;
    };
    for (const SessionNamingTable& naming : SessionNamingTables()) {
        if (table != QLatin1String(naming.table))
            continue;
        if (const pd::Field* field = namedAnewBy(naming.field))
            holds.sessionNames << field->asString();
    }
    for (const NamedParent& named : NamedParents) {
        if (table != QLatin1String(named.table))
            continue;
        const pd::Field* field = namedAnewBy(named.field);
        if (!field)
            continue;
        switch (named.parent) {
        case Parent::SessionKey:
            holds.sessionKeys << field->asInteger();
            break;
        case Parent::Member:
            holds.members << field->asInteger();
            break;
        case Parent::Vendor:
            holds.vendors << field->asInteger();
            break;
        }
    }
    // A parent renamed by its own post.
    if (inserted)
        return;
    if (table == SessionTable) {
        const pd::Field& name = row.fieldByName(SessionNameField);
        if (name.value() != name.oldValue())
            holds.renamedSession = {row.fieldByName(SessionKeyField).oldValue().toInt(),
                                    name.oldValue().toString()};
    } else if (table == FieldsTable) {
        const pd::Field& name = row.fieldByName(FieldNameField);
        if (name.value() != name.oldValue())
            holds.renamedField = {row.fieldByName(SectionField).oldValue().toString(),
                                  name.oldValue().toString()};
    }
}

// The names a user-field copy writes that the owner's stored rows do not hold yet: those came
// from the definitions when the copy was filled. The stored ones are written back over rows
// that name them, which a rename or delete of their field changes (and so refuses the post).
void collectCopyNames(const QList<EntityDataModule*>& copies, PostHolds& holds) {
    for (EntityDataModule* module : copies) {
        // The address copies are written the same way, but name no field.
        auto* user = qobject_cast<UserFieldDataModule*>(module);
        if (!user || user->Definition().editingCopyRole != EditingCopyRole::UserFields)
            continue;
        pd::MemTable* copy = user->EditingCopy();
        if (!copy || !copy->active())
            continue;
        pd::ClientDataSet& stored = user->ClientDataSet();
        QSet<QString> storedNames;
        if (stored.active()) {
            const pd::Field& id = stored.fieldByName(user->UserFields().idField);
            for (int i = 0; i < stored.recordCount(); ++i)
                storedNames.insert(stored.valueAt(i, id).toString());
        }
        const pd::Field& name = copy->fieldByName(CopyNameField);
        for (int i = 0; i < copy->recordCount(); ++i) {
            const QString fieldName = copy->valueAt(i, name).toString();
            if (storedNames.contains(fieldName))
                continue;
            QStringList values;
            for (const pd::Field* field : copy->fields()) {
                if (field != &name && field->fieldName() != CopySortField)
                    values << copy->valueAt(i, *field).toString().trimmed();
            }
            holds.fields[user->UserFields().section].push_back(
                {fieldName, values.join(QLatin1Char(' ')).trimmed(), copy, copy->bookmarkAt(i)});
        }
    }
}

void holdKeyed(const KeyedParent& parent, const QList<int>& keys) {
    QList<int> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    for (int key : sorted) {
        const QList<QVariantList> rows = ps::holdRows(connection(),
                                                      {QLatin1String(parent.table),
                                                       {QLatin1String(parent.keyField)},
                                                       {QLatin1String(parent.keyField)},
                                                       {key}},
                                                      ps::RowHold::Shared);
        if (rows.isEmpty())
            throw pd::DataSetError(
                gone(QStringLiteral("%1 %2").arg(QLatin1String(parent.word)).arg(key),
                     QStringLiteral("deleted")));
    }
}

// The rows of a table whose name field matches one of the names (SameName), read plainly, then
// held one by one in key order and read again under the hold: what a name names now. The rows
// are few (the sessions of a show, the fields of a section); only those named are held, so
// that a change of any other does not meet this write.
QList<QVariantList> holdNamed(const QString& table, const QStringList& keyFields,
                              const QVariantList& keyValues, const QString& idField,
                              const QString& nameField, const QStringList& names) {
    QList<QVariantList> candidates;
    for (QVariantList row :
         ps::selectRows(connection(), {table, {idField, nameField}, keyFields, keyValues})) {
        const QString name = row.at(1).toString();
        if (std::any_of(names.cbegin(), names.cend(),
                        [&](const QString& wanted) { return SameName(name, wanted); }))
            candidates << row;
    }
    std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
        return a.first().toString() < b.first().toString();
    });
    QList<QVariantList> held;
    for (const QVariantList& candidate : candidates)
        held << ps::holdRows(connection(),
                             {table,
                              {idField, nameField},
                              keyFields + QStringList{idField},
                              keyValues + QVariantList{candidate.first()}},
                             ps::RowHold::Shared);
    return held;
}

bool namedBy(const QList<QVariantList>& rows, const QString& name) {
    return std::any_of(rows.cbegin(), rows.cend(), [&](const QVariantList& row) {
        return SameName(row.at(1).toString(), name);
    });
}

// Holds the definitions that each copy's new names name; a name that went is dropped from
// its copy when blank (after every hold was taken), else it refuses the post.
void holdFields(const PostHolds& holds, std::vector<CopyName>& dropped) {
    for (auto it = holds.fields.cbegin(); it != holds.fields.cend(); ++it) {
        QStringList names;
        for (const CopyName& written : it.value())
            names << written.name;
        const QList<QVariantList> defined = holdNamed(FieldsTable, {SectionField}, {it.key()},
                                                      FieldNameField, FieldNameField, names);
        for (const CopyName& written : it.value()) {
            if (namedBy(defined, written.name))
                continue;
            if (!written.value.isEmpty())
                throw pd::DataSetError(
                    gone(QStringLiteral("field \"%1\"").arg(written.name),
                         QStringLiteral("deleted or renamed")) +
                    QStringLiteral("; clear the value \"%1\" typed under it to post the rest")
                        .arg(written.value));
            dropped.push_back(written);
        }
    }
}

void holdSessions(const PostHolds& holds) {
    if (!holds.sessionNames.isEmpty()) {
        const QList<QVariantList> named =
            holdNamed(SessionTable, {}, {}, SessionKeyField, SessionNameField, holds.sessionNames);
        for (const QString& name : holds.sessionNames) {
            if (!namedBy(named, name))
                throw pd::DataSetError(gone(QStringLiteral("session \"%1\"").arg(name),
                                            QStringLiteral("deleted or renamed")));
        }
    }
    holdKeyed(SessionParent, holds.sessionKeys);
}

} // namespace

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

const QList<SessionNamingTable>& SessionNamingTables() {
    static const QList<SessionNamingTable> tables{
        {"CUSTOMER_ORDER", "cstmr_ord_session", "Registration"},
        {"CUSTOMER_AUCTION", "cstmr_actn_session", "Auction Bid"},
        {"VENDOR_AUCTION", "vndr_actn_session", "Auction Item"},
        {"VENDOR_EXPENSE", "vndr_exp_session", "Expense"},
    };
    return tables;
}

void HoldPostedReferences(EntityDataModule& owner, pd::DataSet& row,
                          const QList<EntityDataModule*>& copies, bool first) {
    if (!serverWork())
        return;
    PostHolds holds;
    collectRowParents(owner, row, holds);
    collectCopyNames(copies, holds);
    std::vector<CopyName> dropped;
    withHolds(first, [&] {
        dropped.clear();
        ps::holdStoreForWriting(connection(), owner.Definition().tableName);
        if (holds.renamedField)
            ps::holdRows(connection(),
                         {FieldsTable,
                          {FieldNameField},
                          {SectionField, FieldNameField},
                          {holds.renamedField->first, holds.renamedField->second}},
                         ps::RowHold::Exclusive);
        holdFields(holds, dropped);
        if (holds.renamedSession) {
            ps::holdRows(
                connection(),
                {SessionTable, {SessionKeyField}, {SessionKeyField}, {holds.renamedSession->first}},
                ps::RowHold::Exclusive);
            if (!StoredSessionUses(holds.renamedSession->first, holds.renamedSession->second)
                     .isEmpty())
                throw pd::DataSetError(
                    EntityDataModule::WrittenKeyChangeText(QStringLiteral("Session")));
        }
        holdSessions(holds);
        holdKeyed(MemberParent, holds.members);
        holdKeyed(VendorParent, holds.vendors);
    });
    // A field that went with nothing typed under it is not written.
    for (const CopyName& name : dropped) {
        if (!name.copy->bookmarkValid(name.row))
            continue;
        Trace::Write(QStringLiteral("       Not written, its field went: ") + name.name);
        name.copy->gotoBookmark(name.row);
        name.copy->deleteRecord();
    }
}

void HoldParentForChange(const QString& table, const QStringList& keyFields,
                         const QVariantList& keyValues, const std::function<void()>& afterHold,
                         bool first) {
    if (!serverWork())
        return;
    withHolds(first, [&] {
        ps::holdRows(connection(), {table, {keyFields.first()}, keyFields, keyValues},
                     ps::RowHold::Exclusive);
        afterHold();
    });
}

bool StoreHoldsRow(const QString& table, const QStringList& fields, const QVariantList& values) {
    return !ps::selectRows(connection(), {table, {fields.first()}, fields, values}).isEmpty();
}

QStringList StoredSessionUses(int sessionKey, const QString& name) {
    for (const QVariantList& session :
         ps::selectRows(connection(), {SessionTable, {SessionKeyField, SessionNameField}})) {
        if (session.at(0).toInt() != sessionKey && SameName(session.at(1).toString(), name))
            return {};
    }
    QStringList uses;
    for (const SessionNamingTable& naming : SessionNamingTables()) {
        const QList<QVariantList> named = ps::selectRows(
            connection(),
            {QLatin1String(naming.table), {QLatin1String(naming.field)}, {}, {}, true});
        if (std::any_of(named.cbegin(), named.cend(),
                        [&](const auto& r) { return SameName(r.first().toString(), name); }))
            uses << QLatin1String(naming.kind);
    }
    return uses;
}
