#pragma once

#include "records/EntityDataModule.h"

#include <QList>
#include <QString>
#include <QStringList>

// What a user-field module states beyond its entity definition: its section of field
// definitions, the name and value fields of its table, the copy's labels and widths, and
// whether its write-back is traced.
struct UserFieldDefinition {
    QString section;               // "UserCustomer"
    QString idField;               // cstmr_user_id_key
    QString valueField;            // cstmr_user_value_key
    QStringList copyVisibleFields; // when given, the copy shows only these fields
    QList<FieldLabel> copyLabels;
    QList<FieldWidth> copyWidths;
    bool traceWriteBack = true; // "Delete = " and "Insert = " lines
    // The owner's fields each written row carries besides those the master link fills.
    QStringList ownerKeyFields;
};

// The user-field module family: a table of (owner key, field name, value) rows, a detail of
// its owner, edited through an editing copy that lists every field defined for the section.
// The copy is built once per run when it first opens, refilled for every current row of the
// owner, and replaces the owner's stored rows after each applied post of the owner from its
// screen. Typing in the copy puts the owner in edit state, so the owner's post stores it.
//
// A module states its table, section, fields and copy layout; the eight user-field modules
// differ only in those and in how a copy row becomes a table row (WriteCopyRow).
class UserFieldDataModule : public EntityDataModule {
    Q_OBJECT
public:
    const UserFieldDefinition& UserFields() const { return userFields_; }

    // Empties the editing copy and refills it for the owner's current row.
    void PopulateProxy() override;
    // Replaces the owner's rows by the copy's rows, each applied at once.
    void UpdatePhysicalFromProxy() override;
    // Puts the owner into edit state when it is open and browsing.
    void EvaluateState();

protected:
    // Links the module to its owner; the derived constructor calls DataModuleCreate last.
    UserFieldDataModule(EntityDefinition definition, UserFieldDefinition userFields,
                        EntityDataModule& owner, QObject* parent);

    // The table itself is never shown: under its screen the module only fills its copy.
    void LayoutFields(pavilo::data::DataSet&) override {}
    void AfterLayout() override { PopulateProxy(); }

    // The copy's structure, made once per run (the user-field copy by default).
    virtual void CreateCopyStructure(pavilo::data::MemTable& copy);
    // Fills the open, controls-disabled copy (the common routine by default).
    virtual void FillCopy(pavilo::data::MemTable& copy);
    // Writes the copy's current row into the table's row being inserted.
    virtual void WriteCopyRow(const pavilo::data::MemTable& copy, pavilo::data::DataSet& table);
    // The text that names a row in the write-back trace.
    virtual QString TraceName(const pavilo::data::DataSet& table) const;
    virtual QString InsertTraceText(const pavilo::data::MemTable& copy) const;

private:
    void BindCopyEvents();

    UserFieldDefinition userFields_;
};

// The user fields of a transaction (a registration, a bid, an expense, a vendor auction): a
// detail on the transaction's key fields, ordered by "CDSPUPrimaryIndex" on those and the
// field name, filled under the screen's code with the copy opened with the table.
EntityDefinition TransactionUserDefinition(const QString& className, const QString& tableName,
                                           const QString& entityName, int screenCode,
                                           const QString& masterFields, const QString& idField);
// Their copy: "Field" 24 and "Value" 28 wide, the write-back untraced; each written row
// carries the transaction's key fields given.
UserFieldDefinition TransactionUserFields(const QString& section, const QString& idField,
                                          const QString& valueField,
                                          const QStringList& ownerKeyFields);
