#include "records/customer/DataModuleCustomerAddress.h"

#include "datastore/DataModuleDatabase.h"
#include "records/applicationfields/CommonPopulateProxy.h"
#include "records/customer/DataModuleCustomer.h"
#include "records/customer/MemberDetailDefinitions.h"
#include "shell/ApplicationGlobal.h"
#include "trace/TraceCalls.h"

#include <QTabBar>
#include <QTabWidget>
#include <array>

namespace pd = pavilo::data;

TDataModule_CUSTOMERADDRESS* DataModule_CUSTOMERADDRESS = nullptr;

namespace {

const QString KindField = QStringLiteral("cstmr_address_id_key");
const QString UseField = QStringLiteral("cstmr_address_use");
const QString CopyKind = QStringLiteral("proxy_id_key");
const QString CopyUse = QStringLiteral("proxy_address_use");

// The six address texts: table field, copy field, and the store size that bounds them.
struct AddressText {
    const char* tableField;
    const char* copyField;
    const int* size;
};
const std::array<AddressText, 6> AddressTexts{{
    {"cstmr_address_1", "proxy_address_1", &dbpwAddress},
    {"cstmr_address_2", "proxy_address_2", &dbpwAddress},
    {"cstmr_address_city", "proxy_address_city", &dbpwAddressCity},
    {"cstmr_address_state", "proxy_address_state", &dbpwAddressState},
    {"cstmr_address_zip", "proxy_address_zip", &dbpwAddressZip},
    {"cstmr_address_country", "proxy_address_country", &dbpwAddressCountry},
}};

// The kinds every member shows: mailing, shipping, other.
constexpr std::array<int, 3> AddressKinds{0, 1, 2};

EntityDefinition definition() {
    EntityDefinition d = MemberDetailDefinition(QStringLiteral("TDataModule_CUSTOMERADDRESS"),
                                                QStringLiteral("CUSTOMER_ADDRESS"),
                                                QStringLiteral("CustomerAddress"));
    d.handlers |= EntityHandler::OnUpdateData;
    d.editingCopyRole = EditingCopyRole::Address;
    d.reportCopy = ReportCopyKind::MemTable;
    // The table itself is never shown: every field hidden, with these captions.
    d.labels = {{KindField, QStringLiteral("Address Id INTERNAL")},
                {QStringLiteral("cstmr_address_1"), QStringLiteral("Address Line 1 INTERNAL")},
                {QStringLiteral("cstmr_address_2"), QStringLiteral("Address Line 2 INTERNAL")},
                {QStringLiteral("cstmr_address_city"), QStringLiteral("City INTERNAL")},
                {QStringLiteral("cstmr_address_state"), QStringLiteral("State INTERNAL")},
                {QStringLiteral("cstmr_address_zip"), QStringLiteral("Zip INTERNAL")},
                {QStringLiteral("cstmr_address_country"), QStringLiteral("Country INTERNAL")}};
    for (const AddressText& text : AddressTexts)
        d.updateOnlyFields << QString::fromLatin1(text.tableField);
    return d;
}

UserFieldDefinition addressFields() {
    UserFieldDefinition u;
    u.idField = KindField;
    return u;
}

} // namespace

TDataModule_CUSTOMERADDRESS::TDataModule_CUSTOMERADDRESS(QObject* owner)
    : TDataModule_CUSTOMERADDRESS(ProgramMemberModule(), owner) {}

TDataModule_CUSTOMERADDRESS::TDataModule_CUSTOMERADDRESS(TDataModule_CUSTOMER& members,
                                                         QObject* owner)
    : UserFieldDataModule(definition(), addressFields(), members, owner),
      SQLDataSet_CustomerAddress(SQLDataSet()), DataSetProvider_CustomerAddress(DataSetProvider()),
      ClientDataSet_CustomerAddress(ClientDataSet()), DataSource_CustomerAddress(DataSource()),
      kbmMemTable_CustomerAddressProxy(*EditingCopy()),
      DataSource_CustomerAddressProxy(*EditingCopySource()),
      kbmMemTable_CustomerAddressRpt(*ReportingMemTable()),
      DataSource_CustomerAddressRpt(*ReportingSource()) {
    DataModuleCreate();
}

TDataModule_CUSTOMERADDRESS::~TDataModule_CUSTOMERADDRESS() {
    if (DataModule_CUSTOMERADDRESS == this)
        DataModule_CUSTOMERADDRESS = nullptr;
}

void TDataModule_CUSTOMERADDRESS::LayoutFields(pd::DataSet& dataSet) {
    EntityDataModule::LayoutFields(dataSet);
}

void TDataModule_CUSTOMERADDRESS::CreateCopyStructure(pd::MemTable& copy) {
    Trace::Enter(QStringLiteral("TDataModule_Database.CreateProxyStructure"));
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
        copy.indexDefs().add(QStringLiteral("IndexField"), CopyKind);
        copy.setIndexName(QStringLiteral("IndexField"));
    }
    Trace::Leave();
}

void TDataModule_CUSTOMERADDRESS::FillCopy(pd::MemTable& copy) {
    ControlsDisabled quiet(copy);
    copy.emptyTable();
    Trace::Write(QStringLiteral("------ User -----"));
    pd::ClientDataSet& addresses = ClientDataSet();
    {
        ControlsDisabled quietAddresses(addresses);
        for (addresses.first(); !addresses.eof(); addresses.next()) {
            const int kind = addresses.fieldByName(KindField).asInteger();
            // A second stored row of a kind already present is dropped.
            if (copy.locate(CopyKind, kind))
                continue;
            Trace::Enter(
                QStringLiteral("TDataModule_CUSTOMERADDRESS PopulateProxyPropertiesByKey"));
            copy.insert();
            copy.fieldByName(CopyKind).setAsInteger(kind);
            for (const AddressText& text : AddressTexts)
                copy.fieldByName(QString::fromLatin1(text.copyField))
                    .setAsString(
                        addresses.fieldByName(QString::fromLatin1(text.tableField)).asString());
            copy.fieldByName(CopyUse).setValue(addresses.fieldByName(UseField).value());
            copy.post();
            Trace::Write(QStringLiteral("Passid= ") + QString::number(kind));
            Trace::Write(QStringLiteral("Passpa1= ") +
                         copy.fieldByName(QStringLiteral("proxy_address_1")).asString());
            Trace::Leave();
        }
    }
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
    copy.first();
}

void TDataModule_CUSTOMERADDRESS::PopulateProxy() {
    UserFieldDataModule::PopulateProxy();
    SyncronizeCustomerFormAddressTab();
}

void TDataModule_CUSTOMERADDRESS::UpdatePhysicalFromProxy() {
    UserFieldDataModule::UpdatePhysicalFromProxy();
    SyncronizeCustomerFormAddressTab();
}

void TDataModule_CUSTOMERADDRESS::WriteCopyRow(const pd::MemTable& copy, pd::DataSet& table) {
    table.fieldByName(KindField).setAsInteger(copy.fieldByName(CopyKind).asInteger());
    for (const AddressText& text : AddressTexts)
        table.fieldByName(QString::fromLatin1(text.tableField))
            .setAsString(copy.fieldByName(QString::fromLatin1(text.copyField)).asString());
    table.fieldByName(UseField).setValue(copy.fieldByName(CopyUse).value());
}

QString TDataModule_CUSTOMERADDRESS::TraceName(const pd::DataSet& table) const {
    return table.fieldByName(KindField).asString();
}

QString TDataModule_CUSTOMERADDRESS::InsertTraceText(const pd::MemTable& copy) const {
    return copy.fieldByName(CopyKind).asString();
}

void TDataModule_CUSTOMERADDRESS::NavigateRecord(int addressKind) {
    Trace::Enter(Label(QStringLiteral("NavigateRecord")));
    pd::MemTable& copy = kbmMemTable_CustomerAddressProxy;
    if (copy.active())
        copy.locate(CopyKind, addressKind);
    Trace::Leave();
}

void TDataModule_CUSTOMERADDRESS::SyncronizeCustomerFormAddressTab() {
    Trace::Enter(Label(QStringLiteral("SyncronizeCustomerFormAddressTab")));
    QWidget* tabs = ScreenControl(QStringLiteral("TabControl_Address"));
    if (auto* widget = qobject_cast<QTabWidget*>(tabs))
        NavigateRecord(widget->currentIndex());
    else if (auto* bar = qobject_cast<QTabBar*>(tabs))
        NavigateRecord(bar->currentIndex());
    Trace::Leave();
}
