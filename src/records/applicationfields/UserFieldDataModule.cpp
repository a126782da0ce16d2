/*
 * Carries out the user-field family's shared behaviour and the two builders used by the
 * transaction user modules. The constructor links the module to its owner and binds three steps to
 * the editing copy: BeforeOpen builds its structure, AfterOpen applies visibility, labels and
 * widths, and AfterEdit moves the owner into edit state. PopulateProxy opens the copy if needed
 * and fills it, and UpdatePhysicalFromProxy writes the copy back row by row through WriteCopyRow.
 * Every routine brackets its work with Trace::Enter and Trace::Leave.
 */
#include "records/applicationfields/UserFieldDataModule.h"

#include "datastore/DataModuleDatabase.h"
#include "platform/dataset/DataSetError.h"
#include "records/CopyWriteBack.h"
#include "records/applicationfields/CommonPopulateProxy.h"
#include "trace/TraceCalls.h"

namespace pd = pavilo::data;

UserFieldDataModule::UserFieldDataModule(EntityDefinition definition,
                                         UserFieldDefinition userFields, EntityDataModule& owner,
                                         QObject* parent)
    : EntityDataModule(std::move(definition), parent), userFields_(std::move(userFields)) {
    // The owner is linked before the copy's steps are bound, because those steps and WriteCopyRow
    // reach the owner through Master().
    LinkToMaster(owner);
    BindCopyEvents();
}

void UserFieldDataModule::BindCopyEvents() {
    pd::MemTable* copy = EditingCopy();
    // A module without an editing copy gets no copy steps, and PopulateProxy does nothing for it.
    if (!copy)
        return;
    // With className "M" and entityName "Customer" the label is "M.kbmMemTable_CustomerProxy", and
    // the steps trace it with their event name appended, such as
    // "M.kbmMemTable_CustomerProxyBeforeOpen".
    const QString copyLabel = Definition().className + QStringLiteral(".kbmMemTable_") +
                              Definition().entityName + QStringLiteral("Proxy");
    copy->BeforeOpen = [this, copyLabel](pd::DataSet& ds) {
        Trace::Enter(copyLabel + QStringLiteral("BeforeOpen"));
        // The step is bound only on the copy, so the data set it receives is taken to be that
        // MemTable.
        CreateCopyStructure(static_cast<pd::MemTable&>(ds));
        Trace::Leave();
    };
    copy->AfterOpen = [this, copyLabel](pd::DataSet& ds) {
        Trace::Enter(copyLabel + QStringLiteral("AfterOpen"));
        // Every field is hidden and then only the listed ones are shown; an empty list leaves
        // visibility as it was.
        if (!userFields_.copyVisibleFields.isEmpty()) {
            RequireDataModuleDatabase().SetFieldVisible(ds, false);
            for (const QString& field : userFields_.copyVisibleFields)
                ds.fieldByName(field).visible = true;
        }
        // Labels and widths are applied on every opening, after visibility, by field name.
        for (const FieldLabel& label : userFields_.copyLabels)
            RequireDataModuleDatabase().SetFieldDisplayName(ds, label.field, label.label);
        for (const FieldWidth& width : userFields_.copyWidths)
            RequireDataModuleDatabase().SetFieldDisplayWidth(ds, width.field, width.width);
        Trace::Leave();
    };
    copy->AfterEdit = [this, copyLabel](pd::DataSet&) {
        Trace::Enter(copyLabel + QStringLiteral("AfterEdit"));
        // Typing in the copy moves the owner into edit state, so that the owner's next post writes
        // the copy back.
        EvaluateState();
        Trace::Leave();
    };
}

void UserFieldDataModule::CreateCopyStructure(pd::MemTable& copy) {
    RequireDataModuleDatabase().CreateProxyStructure(copy);
}

void UserFieldDataModule::PopulateProxy() {
    Trace::Enter(Label(QStringLiteral("PopulateProxy")));
    pd::MemTable* copy = EditingCopy();
    if (copy) {
        // An already open copy is not reopened, so its structure is not built again; it is only
        // refilled.
        if (!copy->active())
            copy->open();
        FillCopy(*copy);
    }
    Trace::Leave();
}

void UserFieldDataModule::FillCopy(pd::MemTable& copy) {
    // The common routine receives the table along with the section key and the names of the id and
    // value fields, so it can match the table's rows to the section's definitions.
    CommonPopulateProxy(copy, ClientDataSet(), userFields_.idField, userFields_.valueField,
                        userFields_.section);
}

void UserFieldDataModule::EvaluateState() {
    Trace::Enter(Label(QStringLiteral("EvaluateState")));
    if (EntityDataModule* owner = Master()) {
        pd::ClientDataSet& ownerData = owner->ClientDataSet();
        // Only a browsing owner is moved into edit state; an owner that is inserting, editing or
        // closed is left as it is.
        if (ownerData.active() && ownerData.state() == pd::DataSetState::dsBrowse)
            ownerData.edit();
    }
    Trace::Leave();
}

void UserFieldDataModule::WriteCopyRow(const pd::MemTable& copy, pd::DataSet& table) {
    // Each listed key is taken from the owner's current row, on top of the fields that the master
    // link fills.
    for (const QString& key : userFields_.ownerKeyFields)
        table.fieldByName(key).setValue(Master()->ClientDataSet().fieldByName(key).value());
    // The copy's fixed "fieldid" and "fieldvalue" columns map, as text, to this module's own id
    // and value fields.
    table.fieldByName(userFields_.idField)
        .setAsString(copy.fieldByName(QStringLiteral("fieldid")).asString());
    table.fieldByName(userFields_.valueField)
        .setAsString(copy.fieldByName(QStringLiteral("fieldvalue")).asString());
}

QString UserFieldDataModule::TraceName(const pd::DataSet& table) const {
    return table.fieldByName(userFields_.idField).asString();
}

QString UserFieldDataModule::InsertTraceText(const pd::MemTable& copy) const {
    return copy.fieldByName(QStringLiteral("fieldid")).asString();
}

void UserFieldDataModule::UpdatePhysicalFromProxy() {
    Trace::Enter(Label(QStringLiteral("UpdatePhysicalFromProxy")));
    pd::ClientDataSet& table = ClientDataSet();
    pd::MemTable* copy = EditingCopy();
    // The owner's rows (what the master link shows) become the copy's rows, each change applied
    // at once; on the briefcase files only the rows that differ are written.
    CopyWriteBack how;
    // The row index passed in is ignored; the row written is always the copy's current row.
    how.writeRow = [this, copy, &table](int) { WriteCopyRow(*copy, table); };
    // Trace lines are bound only when requested; the transaction user fields turn this off.
    if (userFields_.traceWriteBack) {
        how.traceStored = [this, &table] {
            Trace::Write(QStringLiteral("Delete = ") + TraceName(table));
        };
        how.traceWritten = [this, copy] {
            Trace::Write(QStringLiteral("Insert = ") + InsertTraceText(*copy));
        };
    }
    WriteCopyBack(table, copy, how);
    Trace::Leave();
}

EntityDefinition TransactionUserDefinition(const QString& className, const QString& tableName,
                                           const QString& entityName, int screenCode,
                                           const QString& masterFields, const QString& idField) {
    EntityDefinition d;
    d.className = className;
    d.tableName = tableName;
    d.entityName = entityName;
    d.handlers = DetailHandlers;
    d.screenCode = screenCode;
    pavilo::data::IndexDef primary;
    primary.name = QStringLiteral("CDSPUPrimaryIndex");
    // With masterFields "a;b" and idField "c" the primary index is on "a;b;c", which orders each
    // owner's rows by field name.
    primary.fields = masterFields + QLatin1Char(';') + idField;
    primary.options = pavilo::data::IndexOption::Primary;
    d.indexes = {primary};
    d.activeIndex = primary.name;
    d.masterFields = masterFields;
    d.hasEditingCopy = true;
    d.openEditingCopyAtOpen = true;
    d.editingCopyRole = EditingCopyRole::UserFields;
    return d;
}

UserFieldDefinition TransactionUserFields(const QString& section, const QString& idField,
                                          const QString& valueField,
                                          const QStringList& ownerKeyFields) {
    UserFieldDefinition u;
    u.section = section;
    u.idField = idField;
    u.valueField = valueField;
    u.copyLabels = {{QStringLiteral("fieldid"), QStringLiteral("Field")},
                    {QStringLiteral("fieldvalue"), QStringLiteral("Value")}};
    // The copy's visible fields are left empty, so opening the copy changes no field's visibility
    // for these modules.
    u.copyWidths = {{QStringLiteral("fieldid"), 24}, {QStringLiteral("fieldvalue"), 28}};
    u.traceWriteBack = false;
    u.ownerKeyFields = ownerKeyFields;
    return u;
}
