/*
 * Builds and prints name badges on Avery 5390 inserts. The selection list holds one row per member
 * and, through AddPersonUserFields, one row per spouse, child or competitor name recorded for that
 * member, each row carrying the member's key and business name. LabelShell1LabelPrint reads the
 * business, the names and the key straight from the current list row, so IdentifyCustomer only
 * moves to the selected row. LabelShell1LabelAfter advances the selection and repositions, and the
 * stock string changes only the heading.
 */
#include "reports/labels/ReportModuleNameTags.h"

#include "records/customer/DataModuleCustomer.h"
#include "records/customer/DataModuleCustomerUserName.h"
#include "trace/TraceScope.h"

namespace pd = pavilo::data;
namespace pr = pavilo::report;

TReportModule_NameTags* ReportModule_NameTags = nullptr;

namespace {

const QString KeyField = QStringLiteral("cstmr_key");
const QString BusinessField = QStringLiteral("cstmr_business_name");
const QString LastField = QStringLiteral("cstmr_last_name");
const QString FirstField = QStringLiteral("cstmr_first_name");

} // namespace

TReportModule_NameTags::TReportModule_NameTags(QObject* owner)
    : LabelModule(QStringLiteral("TReportModule_NameTags"), pr::LabelBrand::Avery5390, owner) {
    DataModuleCreate();
}

TReportModule_NameTags::~TReportModule_NameTags() = default;

void TReportModule_NameTags::DataModuleCreate() {
    Trace::Scope trace(Label(QStringLiteral("DataModuleCreate")));
    CreateProxyStructure();
    PopulateCustomerList(QString());
}

void TReportModule_NameTags::SetAveryStock(const QString& stock) {
    Trace::Scope trace(Label(QStringLiteral("SetAveryStock")));
    stock_ = stock;
}

QString TReportModule_NameTags::Heading() const {
    return QStringLiteral("Name Tags formatted for Avery or equivalent item number ") + stock_;
}

void TReportModule_NameTags::OpenListModules() {
    // The user-name module opens after the base list modules and closes before them, in the
    // reverse order.
    LabelModule::OpenListModules();
    if (DataModule_CUSTOMERUSERNAME)
        DataModule_CUSTOMERUSERNAME->DataSetOpen();
}

void TReportModule_NameTags::CloseListModules() {
    if (DataModule_CUSTOMERUSERNAME)
        DataModule_CUSTOMERUSERNAME->DataSetClose();
    LabelModule::CloseListModules();
}

// Runs the extra-person pass for the member row just appended to the list.
void TReportModule_NameTags::AfterMemberAppended() {
    AddPersonUserFields();
}

void TReportModule_NameTags::AddPersonUserFields() {
    Trace::Scope trace(Label(QStringLiteral("AddPersonUserFields")));
    if (!DataModule_CUSTOMERUSERNAME || !DataModule_CUSTOMER)
        return;
    pd::DataSet& member = DataModule_CUSTOMER->ClientDataSet_Customer;
    pd::DataSet& names = DataModule_CUSTOMERUSERNAME->ClientDataSet_CustomerUserName;
    pd::DataSet& list = ClientDataSet_ReportSelection;
    const QVariant key = member.fieldByName(KeyField).value();
    const QVariant business = member.fieldByName(BusinessField).value();
    // Walks the user-name dataset from its first record.
    for (names.first(); !names.eof(); names.next()) {
        // The kind is upper-cased and searched as a substring, so "Spouse" or "CHILD 2" both
        // qualify; any other kind is skipped.
        const QString kind =
            names.fieldByName(QStringLiteral("cstmr_user_id_key")).asString().toUpper();
        if (!kind.contains(QLatin1String("SPOUSE")) && !kind.contains(QLatin1String("CHILD")) &&
            !kind.contains(QLatin1String("COMPETITOR")))
            continue;
        const QString last =
            names.fieldByName(QStringLiteral("cstmr_user_value_name_last")).asString().trimmed();
        const QString first =
            names.fieldByName(QStringLiteral("cstmr_user_value_name_first")).asString().trimmed();
        // A person with neither name recorded gets no badge.
        if (last.isEmpty() && first.isEmpty())
            continue;
        // A row with the same key, business, last and first name already in the list is not added
        // again, so a person matching the member's own row, or a repeated record, yields one
        // badge.
        if (list.locate(KeyField + ';' + BusinessField + ';' + LastField + ';' + FirstField,
                        QVariantList{key, business, last, first}))
            continue;
        // The new row keeps the member's key and business name with the person's own names.
        AppendSelectionRow(key, business, last, first);
    }
}

void TReportModule_NameTags::OpenRunModules() {
    if (DataModule_CUSTOMER)
        DataModule_CUSTOMER->DataSetOpen();
    if (DataModule_CUSTOMERUSERNAME)
        DataModule_CUSTOMERUSERNAME->DataSetOpen();
}

void TReportModule_NameTags::CloseRunModules() {
    if (DataModule_CUSTOMERUSERNAME)
        DataModule_CUSTOMERUSERNAME->DataSetClose();
    if (DataModule_CUSTOMER)
        DataModule_CUSTOMER->DataSetClose();
}

void TReportModule_NameTags::IdentifyCustomer() {
    Trace::Scope trace(Label(QStringLiteral("IdentifyCustomer")));
    // Badges print from the list row itself, so no customer lookup is made.
    if (FSelectedIndx >= 0)
        GoToSelectedRow();
}

void TReportModule_NameTags::LabelShell1ReportBefore() {
    Trace::Scope trace(Label(QStringLiteral("LabelShell1ReportBefore")));
    IdentifyCustomer();
    LabelShell1.canvas().setFont(QStringLiteral("Arial"), 8);
}

// Longer names get smaller type: up to 7 characters print at 36 point and 8 to 10 at 34. From 11
// characters the size starts at 32 and drops 2 per character, so 16 gives 22 and 22 gives 10; 23
// to 100 characters print at 8.
int TReportModule_NameTags::NameFontSize(int length) {
    if (length <= 7)
        return 36;
    if (length <= 10)
        return 34;
    if (length <= 22)
        return 32 - 2 * (length - 11);
    if (length <= 100)
        return 8;
    return 36;
}

void TReportModule_NameTags::NamePrint(const QString& text) {
    pr::PageCanvas& canvas = LabelShell1.canvas();
    // Centered on the horizontal middle of the label, with the size chosen from the trimmed
    // length.
    canvas.setFont(QStringLiteral("Arial"), NameFontSize(static_cast<int>(text.trimmed().size())));
    LabelShell1.printLine(text, LabelShell1.labelLeft() + LabelShell1.labelWidth() / 2,
                          pr::HAlign::Center);
}

void TReportModule_NameTags::LabelShell1LabelPrint() {
    Trace::Scope trace(Label(QStringLiteral("LabelShell1LabelPrint")));
    if (FSelectedIndx < 0)
        return;
    const pd::DataSet& row = ClientDataSet_ReportSelection;
    pr::PageCanvas& canvas = LabelShell1.canvas();
    const double left = LabelShell1.printRect().left();
    const QString business = row.fieldByName(BusinessField).asString();
    // A business name prints at 12 point followed by a blank line; without one, the names start at
    // the top.
    if (!business.trimmed().isEmpty()) {
        canvas.setFont(QStringLiteral("Arial"), 12);
        LabelShell1.printLine(business, left);
        canvas.newLine();
        canvas.newLine();
    }
    // The first name prints above the last name, each upper-cased and sized on its own length.
    NamePrint(row.fieldByName(FirstField).asString().trimmed().toUpper());
    canvas.newLine();
    NamePrint(row.fieldByName(LastField).asString().trimmed().toUpper());
    canvas.newLine();
    // The extra newline at 12 point leaves a gap before the member id line.
    canvas.setFont(QStringLiteral("Arial"), 12);
    canvas.newLine();
    LabelShell1.printLine(
        QStringLiteral("Member Id./Bidder Number ") + row.fieldByName(KeyField).asString(), left);
}

bool TReportModule_NameTags::LabelShell1LabelAfter() {
    Trace::Scope trace(Label(QStringLiteral("LabelShell1LabelAfter")));
    const bool more = AdvanceSelection();
    if (more)
        IdentifyCustomer();
    return more;
}
