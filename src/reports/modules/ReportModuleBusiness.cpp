/*
 * Provides two report modules over the business copies. TReportModule_BUSINESS offers the business
 * record with a computed memo column holding the printed address. TReportModule_BUSINESSUSER
 * offers the user-defined fields with a memo column listing the phone, fax and mail entries. Each
 * needs its entity module to exist when it is constructed.
 */
#include "reports/modules/ReportModuleBusiness.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "records/business/DataModuleBusiness.h"
#include "records/business/DataModuleBusinessUser.h"
#include "trace/TraceCalls.h"

namespace pd = pavilo::data;
namespace pr = pavilo::report;

// These stay null except while a report runs; ReportModuleStep sets them when the module is made
// and clears them before it is deleted.
TReportModule_BUSINESS* ReportModule_BUSINESS = nullptr;
TReportModule_BUSINESSUSER* ReportModule_BUSINESSUSER = nullptr;

namespace {

bool isBlank(const QString& text) {
    return text.trimmed().isEmpty();
}

} // namespace

TReportModule_BUSINESS::TReportModule_BUSINESS(QObject* owner)
    : ReportModule(QStringLiteral("TReportModule_BUSINESS"), owner),
      RvDataSetConnection_Business(
          AddConnection(QStringLiteral("RvDataSetConnection_Business"),
                        &RequireEntityModule(DataModule_BUSINESS, "DataModule_BUSINESS")
                             .kbmMemTable_BusinessRpt)) {
    AddComputedColumn(RvDataSetConnection_Business,
                      {QStringLiteral("BUSINESS_ADDRESS"), pr::ColumnType::Memo, 30,
                       [this](pd::DataSet& table) { return DevelopBusinessAddress(table); }});
}

QString TReportModule_BUSINESS::DevelopBusinessAddress(pd::DataSet& table) const {
    Trace::Enter(QStringLiteral("TReportModule_BUSINESS.DevelopBusinessAddress"));
    // The copy holds the single business record: its first row, wherever the walk stands.
    const auto text = [&table](const char* field) {
        // valueAt reads row 0 without moving the cursor; an empty copy gives empty text for every
        // field.
        return table.isEmpty()
                   ? QString()
                   : table.valueAt(0, table.fieldByName(QLatin1String(field))).toString();
    };
    QStringList lines;
    // Blank address lines are left out, so a record with no second line prints one line fewer.
    for (const char* field : {"business_address1", "business_address2"})
        if (!isBlank(text(field)))
            lines << text(field);
    // The city line is always written; city "Springfield", state "IL" and zip "62701" give
    // "Springfield IL  62701", with two spaces before the zip.
    lines << QStringLiteral("%1 %2  %3")
                 .arg(text("business_city"), text("business_state"), text("business_zip"));
    if (!isBlank(text("business_country")))
        lines << text("business_country");
    Trace::Leave();
    return TextBlock(lines);
}

TReportModule_BUSINESSUSER::TReportModule_BUSINESSUSER(QObject* owner)
    : ReportModule(QStringLiteral("TReportModule_BUSINESSUSER"), owner),
      RvDataSetConnection_BusinessUser(
          AddConnection(QStringLiteral("RvDataSetConnection_BusinessUser"),
                        &RequireEntityModule(DataModule_BUSINESSUSER, "DataModule_BUSINESSUSER")
                             .kbmMemTable_BusinessUserRpt)) {
    AddComputedColumn(RvDataSetConnection_BusinessUser,
                      {QStringLiteral("BUSINESS_USER_DEFINED"), pr::ColumnType::Memo, 30,
                       [this](pd::DataSet& table) { return DevelopUserDefined(table); }});
}

QString TReportModule_BUSINESSUSER::DevelopUserDefined(pd::DataSet& table) const {
    Trace::Enter(QStringLiteral("TReportModule_BUSINESSUSER.DevelopUserDefined"));
    QStringList lines;
    // Walks every row of the user copy, leaving the cursor at its end.
    for (table.first(); !table.eof(); table.next()) {
        const QString value = table.fieldByName(QStringLiteral("business_user_value")).asString();
        if (isBlank(value))
            continue;
        const QString id = table.fieldByName(QStringLiteral("business_user_id_key")).asString();
        // The kind test runs on the trimmed, uppercased id: "Home Phone" becomes "HOME PHONE" and
        // prints as "Home Phone: value"; "Email" matches through MAIL.
        const QString kind = id.trimmed().toUpper();
        if (kind.contains(u"FAX") || kind.contains(u"PHONE") || kind.contains(u"MAIL"))
            lines << QStringLiteral("%1: %2").arg(id, value);
    }
    Trace::Leave();
    return TextBlock(lines);
}
