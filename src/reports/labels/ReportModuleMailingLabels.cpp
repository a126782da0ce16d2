/*
 * Prints address labels on Avery 5160 sheets for the rows chosen in the member list.
 * IdentifyCustomer moves to the selected row, locates that member and an address of the chosen
 * kind, and records the outcome in two flags. LabelShell1LabelPrint turns those flags into lines
 * through BuildLines and prints them left-aligned. LabelShell1LabelAfter advances the selection
 * and identifies the next member, using the address kind last given to
 * PopulateSelectedAddressType.
 */
#include "reports/labels/ReportModuleMailingLabels.h"

#include "records/customer/DataModuleCustomer.h"
#include "records/customer/DataModuleCustomerAddress.h"
#include "trace/TraceScope.h"

namespace pd = pavilo::data;
namespace pr = pavilo::report;

TReportModule_MailingLabels* ReportModule_MailingLabels = nullptr;

namespace {

// Whitespace-only text counts as blank, so a field holding only spaces adds no line; the text that
// is kept prints untrimmed.
bool blank(const QString& text) {
    return text.trimmed().isEmpty();
}

} // namespace

TReportModule_MailingLabels::TReportModule_MailingLabels(QObject* owner)
    : LabelModule(QStringLiteral("TReportModule_MailingLabels"), pr::LabelBrand::Avery5160, owner) {
    DataModuleCreate();
}

TReportModule_MailingLabels::~TReportModule_MailingLabels() = default;

void TReportModule_MailingLabels::DataModuleCreate() {
    Trace::Scope trace(Label(QStringLiteral("DataModuleCreate")));
    CreateProxyStructure();
    // Fills the list with all members; the address kind then starts at 0, the mailing kind.
    PopulateCustomerList(QString());
    addressKind_ = 0;
}

void TReportModule_MailingLabels::PopulateSelectedAddressType(int addressKind) {
    Trace::Scope trace(Label(QStringLiteral("PopulateSelectedAddressType")));
    addressKind_ = addressKind;
}

QString TReportModule_MailingLabels::Heading() const {
    return QStringLiteral("Mailing Labels formatted for Avery or equivalent item number 5160");
}

void TReportModule_MailingLabels::OpenRunModules() {
    if (DataModule_CUSTOMER)
        DataModule_CUSTOMER->DataSetOpen();
    if (DataModule_CUSTOMERADDRESS)
        DataModule_CUSTOMERADDRESS->DataSetOpen();
}

void TReportModule_MailingLabels::CloseRunModules() {
    if (DataModule_CUSTOMERADDRESS)
        DataModule_CUSTOMERADDRESS->DataSetClose();
    if (DataModule_CUSTOMER)
        DataModule_CUSTOMER->DataSetClose();
}

void TReportModule_MailingLabels::IdentifyCustomer() {
    Trace::Scope trace(Label(QStringLiteral("IdentifyCustomer")));
    // Both flags are reset first, so an early return carries no result over from the previous
    // label. memberFound_ is set only after the customer module exists and the locate succeeds,
    // which is why BuildLines can use that module without a check.
    memberFound_ = false;
    addressFound_ = false;
    if (FSelectedIndx < 0 || !GoToSelectedRow() || !DataModule_CUSTOMER)
        return;
    const QVariant key =
        ClientDataSet_ReportSelection.fieldByName(QStringLiteral("cstmr_key")).value();
    pd::DataSet& members = DataModule_CUSTOMER->ClientDataSet_Customer;
    if (!members.locate(QStringLiteral("cstmr_key"), key))
        return;
    memberFound_ = true;
    if (DataModule_CUSTOMERADDRESS)
        addressFound_ = DataModule_CUSTOMERADDRESS->ClientDataSet_CustomerAddress.locate(
            QStringLiteral("cstmr_address_id_key"), addressKind_);
    // Never the address of another kind: without one of the chosen kind the label has the
    // names and the city line only.
    if (!addressFound_)
        Trace::Write(QStringLiteral("       no address of kind %1 for cstmr_key=%2")
                         .arg(addressKind_)
                         .arg(key.toString()));
}

void TReportModule_MailingLabels::LabelShell1ReportBefore() {
    Trace::Scope trace(Label(QStringLiteral("LabelShell1ReportBefore")));
    IdentifyCustomer();
    LabelShell1.canvas().setFont(QStringLiteral("Arial"), 8);
}

void TReportModule_MailingLabels::BuildLines() {
    lines_.clear();
    const pd::DataSet& member = DataModule_CUSTOMER->ClientDataSet_Customer;
    const QString business = member.fieldByName(QStringLiteral("cstmr_business_name")).asString();
    if (!blank(business))
        lines_ << business;
    const QString first =
        member.fieldByName(QStringLiteral("cstmr_first_name")).asString().trimmed();
    const QString last = member.fieldByName(QStringLiteral("cstmr_last_name")).asString().trimmed();
    // The name line needs both parts: a member with only a last name gets no name line.
    if (!first.isEmpty() && !last.isEmpty())
        lines_ << first + ' ' + last;
    QString city;
    if (addressFound_) {
        const pd::DataSet& address = DataModule_CUSTOMERADDRESS->ClientDataSet_CustomerAddress;
        auto text = [&](const char* field) {
            return address.fieldByName(QString::fromLatin1(field)).asString();
        };
        for (const char* field : {"cstmr_address_1", "cstmr_address_2"})
            if (const QString line = text(field); !blank(line))
                lines_ << line;
        city = text("cstmr_address_city");
        // Example: city Dover, state DE and zip 19901 give "Dover DE  19901", with two spaces
        // before the zip.
        if (const QString state = text("cstmr_address_state"); !blank(state))
            city += ' ' + state;
        if (const QString zip = text("cstmr_address_zip"); !blank(zip))
            city += QStringLiteral("  ") + zip;
        lines_ << city;
        if (const QString country = text("cstmr_address_country"); !blank(country))
            lines_ << country.toUpper();
    } else {
        // Without an address, an empty city line is still appended.
        lines_ << city;
    }
}

void TReportModule_MailingLabels::LabelShell1LabelPrint() {
    Trace::Scope trace(Label(QStringLiteral("LabelShell1LabelPrint")));
    // Cleared before the check, so LabelLines is empty for a label whose member was not found, and
    // nothing prints on it.
    lines_.clear();
    if (!memberFound_)
        return;
    BuildLines();
    pr::PageCanvas& canvas = LabelShell1.canvas();
    // Only a full six-line label drops to 8 point; five lines or fewer print at 10.
    canvas.setFont(QStringLiteral("Arial"), lines_.size() == 6 ? 8 : 10);
    const double left = LabelShell1.printRect().left();
    for (const QString& line : lines_) {
        LabelShell1.printLine(line, left);
        canvas.newLine();
    }
}

bool TReportModule_MailingLabels::LabelShell1LabelAfter() {
    Trace::Scope trace(Label(QStringLiteral("LabelShell1LabelAfter")));
    // Identification runs only when the selection reports more rows, so at the end the flags still
    // describe the last member.
    const bool more = AdvanceSelection();
    if (more)
        IdentifyCustomer();
    return more;
}
