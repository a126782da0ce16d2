/*
 * A user-field data module for a party's addresses, whose stored rows are keyed by address kind.
 * The stored rows are copied into an in-memory editing table with at most one row per kind, and
 * edits are written back to the table one row at a time. The screen's address tab chooses which
 * kind's row is current. withAddressFields and addressFields adapt the definition before the base
 * class is built. CreateCopyStructure builds the copy once, FillCopy loads it, and WriteCopyRow
 * writes a row back. PopulateProxy and UpdatePhysicalFromProxy realign the tab after the base
 * class's work.
 */
#include "records/AddressDataModule.h"

#include "datastore/DataModuleDatabase.h"
#include "program/FieldSizes.h"
#include "records/applicationfields/CommonPopulateProxy.h"
#include "trace/TraceCalls.h"

#include <QTabBar>
#include <QTabWidget>
#include <array>

namespace pd = pavilo::data;

namespace {

const QString CopyKind = QStringLiteral("proxy_id_key");
const QString CopyUse = QStringLiteral("proxy_address_use");

// The six address texts: the table field's ending, the copy field, the store size that
// bounds them, and the caption of the table's own (never shown) column.
struct AddressText {
    const char* tableEnding;
    const char* copyField;
    // A pointer, so the size is read when the copy is built, after logon has set it; before that
    // it is zero.
    const int* size;
    const char* caption;
};
const std::array<AddressText, 6> AddressTexts{{
    {"_address_1", "proxy_address_1", &dbpwAddress, "Address Line 1 INTERNAL"},
    {"_address_2", "proxy_address_2", &dbpwAddress, "Address Line 2 INTERNAL"},
    {"_address_city", "proxy_address_city", &dbpwAddressCity, "City INTERNAL"},
    {"_address_state", "proxy_address_state", &dbpwAddressState, "State INTERNAL"},
    {"_address_zip", "proxy_address_zip", &dbpwAddressZip, "Zip INTERNAL"},
    {"_address_country", "proxy_address_country", &dbpwAddressCountry, "Country INTERNAL"},
}};

// The kinds every party shows: mailing, shipping, other.
constexpr std::array<int, 3> AddressKinds{0, 1, 2};

// The prefix begins every table field name; the prefix "customer" gives "customer_address_1" and
// "customer_address_id_key". All six texts are also listed as update-only fields.
EntityDefinition withAddressFields(EntityDefinition d, const QString& prefix) {
    d.editingCopyRole = EditingCopyRole::Address;
    d.reportCopy = ReportCopyKind::MemTable;
    // The table itself is never shown: every field hidden, with these captions.
    d.labels = {
        {prefix + QStringLiteral("_address_id_key"), QStringLiteral("Address Id INTERNAL")}};
    for (const AddressText& text : AddressTexts) {
        d.labels << FieldLabel{prefix + QString::fromLatin1(text.tableEnding),
                               QString::fromLatin1(text.caption)};
        d.updateOnlyFields << prefix + QString::fromLatin1(text.tableEnding);
    }
    return d;
}

// The id field holds the address kind and the value field holds the use.
UserFieldDefinition addressFields(const QString& prefix) {
    UserFieldDefinition u;
    u.idField = prefix + QStringLiteral("_address_id_key");
    u.valueField = prefix + QStringLiteral("_address_use");
    return u;
}

} // namespace

AddressDataModule::AddressDataModule(EntityDefinition definition, const QString& fieldPrefix,
                                     const QString& syncRoutine, EntityDataModule& owner,
                                     QObject* parent)
    : UserFieldDataModule(withAddressFields(std::move(definition), fieldPrefix),
                          addressFields(fieldPrefix), owner, parent),
      prefix_(fieldPrefix), syncRoutine_(syncRoutine) {}

QString AddressDataModule::tableField(int text) const {
    // at() throws std::out_of_range for any index outside 0 to 5.
    return prefix_ + QString::fromLatin1(AddressTexts.at(std::size_t(text)).tableEnding);
}

void AddressDataModule::LayoutFields(pd::DataSet& dataSet) {
    // Calls EntityDataModule's layout directly, bypassing UserFieldDataModule's own LayoutFields.
    EntityDataModule::LayoutFields(dataSet);
}

void AddressDataModule::CreateCopyStructure(pd::MemTable& copy) {
    Trace::Enter(QStringLiteral("TDataModule_Database.CreateProxyStructure"));
    // A tag of 0 means the structure has not been built yet. Setting it to 1 keeps later calls
    // from rebuilding the table and losing its rows.
    if (copy.tag == 0) {
        copy.tag = 1;
        copy.fieldDefs().clear();
        copy.fieldDefs().add(CopyKind, pd::FieldType::Integer, 0, true);
        for (const AddressText& text : AddressTexts)
            copy.fieldDefs().add(QString::fromLatin1(text.copyField), pd::FieldType::String,
                                 TextLengthOfStorageSize(*text.size));
        copy.fieldDefs().add(CopyUse, pd::FieldType::Integer);
        copy.createTable();
        copy.indexDefs().clear();
        // The index on the kind lets locate find a kind's row.
        copy.indexDefs().add(QStringLiteral("IndexField"), CopyKind);
        copy.setIndexName(QStringLiteral("IndexField"));
    }
    Trace::Leave();
}

void AddressDataModule::FillCopy(pd::MemTable& copy) {
    ControlsDisabled quiet(copy);
    // Removes the previous load's rows before the stored rows are read again.
    copy.emptyTable();
    Trace::Write(QStringLiteral("------ User -----"));
    pd::ClientDataSet& addresses = ClientDataSet();
    const QString kindField = UserFields().idField;
    {
        ControlsDisabled quietAddresses(addresses);
        for (addresses.first(); !addresses.eof(); addresses.next()) {
            const int kind = addresses.fieldByName(kindField).asInteger();
            // A second stored row of a kind already present is dropped.
            if (copy.locate(CopyKind, kind))
                continue;
            if (!copyRowLabel.isEmpty())
                Trace::Enter(copyRowLabel);
            copy.insert();
            copy.fieldByName(CopyKind).setAsInteger(kind);
            for (int i = 0; i < int(AddressTexts.size()); ++i)
                copy.fieldByName(QString::fromLatin1(AddressTexts.at(std::size_t(i)).copyField))
                    .setAsString(addresses.fieldByName(tableField(i)).asString());
            // setValue passes the stored value over as it is, null included.
            copy.fieldByName(CopyUse).setValue(
                addresses.fieldByName(UserFields().valueField).value());
            copy.post();
            Trace::Write(QStringLiteral("Passid= ") + QString::number(kind));
            Trace::Write(QStringLiteral("Passpa1= ") +
                         copy.fieldByName(QStringLiteral("proxy_address_1")).asString());
            if (!copyRowLabel.isEmpty())
                Trace::Leave();
        }
    }
    // Adds an empty row for each shown kind the store lacks. With stored kinds 0 and 2, kind 1 is
    // added with empty texts and use 0. Stored rows of other kinds stay in the copy.
    for (const int kind : AddressKinds) {
        if (copy.locate(CopyKind, kind))
            continue;
        copy.insert();
        copy.fieldByName(CopyKind).setAsInteger(kind);
        for (const AddressText& text : AddressTexts)
            copy.fieldByName(QString::fromLatin1(text.copyField)).setAsString(QString());
        copy.fieldByName(CopyUse).setAsInteger(0);
        copy.post();
    }
    // Leaves the copy on its first row by index order.
    copy.first();
}

void AddressDataModule::PopulateProxy() {
    // The base class fills the copy first; then the current row is moved to the kind the tab
    // shows.
    UserFieldDataModule::PopulateProxy();
    SyncronizeAddressTab();
}

void AddressDataModule::UpdatePhysicalFromProxy() {
    UserFieldDataModule::UpdatePhysicalFromProxy();
    SyncronizeAddressTab();
}

void AddressDataModule::WriteCopyRow(const pd::MemTable& copy, pd::DataSet& table) {
    // Writes into the table's current row; posting it is left to the caller.
    table.fieldByName(UserFields().idField).setAsInteger(copy.fieldByName(CopyKind).asInteger());
    for (int i = 0; i < int(AddressTexts.size()); ++i)
        table.fieldByName(tableField(i))
            .setAsString(
                copy.fieldByName(QString::fromLatin1(AddressTexts.at(std::size_t(i)).copyField))
                    .asString());
    table.fieldByName(UserFields().valueField).setValue(copy.fieldByName(CopyUse).value());
}

// The kind number is the trace name of a stored row.
QString AddressDataModule::TraceName(const pd::DataSet& table) const {
    return table.fieldByName(UserFields().idField).asString();
}

QString AddressDataModule::InsertTraceText(const pd::MemTable& copy) const {
    return copy.fieldByName(CopyKind).asString();
}

// Does nothing when there is no active copy. If the kind is not found, the current row stays where
// it was.
void AddressDataModule::NavigateRecord(int addressKind) {
    Trace::Enter(Label(QStringLiteral("NavigateRecord")));
    pd::MemTable* copy = EditingCopy();
    if (copy && copy->active())
        copy->locate(CopyKind, addressKind);
    Trace::Leave();
}

void AddressDataModule::SyncronizeAddressTab() {
    Trace::Enter(Label(syncRoutine_));
    // The screen control may be a tab widget or a bare tab bar. With any other control, or none,
    // the current row is left as it is.
    QWidget* tabs = ScreenControl(QStringLiteral("TabControl_Address"));
    if (auto* widget = qobject_cast<QTabWidget*>(tabs))
        NavigateRecord(widget->currentIndex());
    else if (auto* bar = qobject_cast<QTabBar*>(tabs))
        NavigateRecord(bar->currentIndex());
    Trace::Leave();
}
