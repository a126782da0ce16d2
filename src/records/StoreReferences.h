#pragma once

// The records a written row names (its parents: a session, a member, a vendor, a user-defined
// field) kept while the write that depends on them runs. Two desktops on one server would
// otherwise leave rows naming nothing: a registration posted for a session, a member or a
// field that the other desktop deleted or renamed after this one read it.
//
// On a server each write takes the store's own row locks on the parents, as the first step of
// its one transaction, before anything of it is written: a post holds the parents it names
// shared (posts naming one session do not wait for each other), a delete or rename of a parent
// holds it exclusively and only then looks for what names it. Whichever comes second waits for
// the first to end, then sees what it left: the post finds its parent gone and is refused with
// a box naming it; the delete finds the new record and is refused. Locks are always taken in one
// order (user fields, sessions, members, vendors), a delete or rename takes one, so two writes
// never wait for each other in a circle. Where the engine cannot hold a row for a change that
// came after the transaction began (Firebird), a transaction that wrote nothing yet begins
// anew and holds again. The briefcase files have one desktop: nothing is held there.

#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>

class EntityDataModule;

namespace pavilo::data {
class DataSet;
}

// Whether two names of a session, or of a user-defined field of one section, name the same one:
// without regard to case, as their uniqueness is kept.
bool SameName(const QString& a, const QString& b);

// The records that keep a session's name (not its key), with the word that names their kind.
struct SessionNamingTable {
    const char* table;
    const char* field;
    const char* kind;
};
const QList<SessionNamingTable>& SessionNamingTables();

// The first step of a post's store transaction (ApplyWithWriteBack): holds every parent that
// the posted row names anew (a new row, or a changed session, member or vendor) and every
// user-defined field its editing copies write for the first time. A user field that went with
// a blank value is dropped from its copy; any other parent that went refuses the post
// (pavilo::data::DataSetError naming it) before anything of it is written. A posted session or
// user-defined field whose name changed is held exclusively, and a renamed session is refused
// while records name its stored name. `first`: nothing of the transaction is written yet, so
// that it may begin anew. Nothing without a server.
void HoldPostedReferences(EntityDataModule& owner, pavilo::data::DataSet& row,
                          const QList<EntityDataModule*>& copies, bool first);

// The first step of a delete's (or a rename's) store transaction: holds the parent's row
// exclusively, waiting for the posts that hold it, then runs `afterHold` (which looks for what
// still names it in the store, and refuses by raising). Nothing without a server.
void HoldParentForChange(const QString& table, const QStringList& keyFields,
                         const QVariantList& keyValues, const std::function<void()>& afterHold,
                         bool first);

// Inside the store transaction: whether a table holds a row whose fields equal the values.
bool StoreHoldsRow(const QString& table, const QStringList& fields, const QVariantList& values);

// Inside the store transaction: the kinds of record (SessionNamingTables) that name the session
// of this key and name, as SameName compares; none while another session bears that name too
// (the records may name that one).
QStringList StoredSessionUses(int sessionKey, const QString& name);
