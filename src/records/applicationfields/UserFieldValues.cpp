/*
 * Finds, counts, renames and deletes the stored values of one user field. A fixed list maps each
 * section key to its user table, name field, value fields, owner key fields and, in the name
 * section only, a sequence field. Open picks the entry for a section, refusing while that table's
 * own module is open, and the object then keeps the table open until it is destroyed. A row
 * belongs to the field when its name matches exactly, or matches in another case while no other
 * definition bears that name. Each rename or delete is posted row by row as it is made.
 */
#include "records/applicationfields/UserFieldValues.h"

#include "datastore/BriefcaseTableModules.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetError.h"
#include "trace/TraceCalls.h"

#include <QSet>
#include <vector>

namespace pd = pavilo::data;

// A section's user table: where its values are named and whose they are.
struct UserFieldValues::Section {
    // The section key that Open compares exactly against the definition's section.
    const char* section;
    const char* table;
    const char* idField;
    // The name section holds two value columns; every other section holds one.
    QStringList valueFields;
    QStringList ownerFields; // the owner's key, as the user module follows its owner
    const char* sortField;   // the member name rows carry the field's sequence
};

namespace {

using Section = UserFieldValues::Section;

// clang-format off
const std::vector<Section>& sections() {
    // Built once, on the first call, and shared by every later Open.
    static const std::vector<Section> all{
        {"UserBusiness", "BUSINESS_USER", "business_user_id_key", {"business_user_value"},
         {"business_key"}, nullptr},
        {"UserCustomer", "CUSTOMER_USER", "cstmr_user_id_key", {"cstmr_user_value_key"},
         {"cstmr_key"}, nullptr},
        {"UserCustomerName", "CUSTOMER_USER_NAME", "cstmr_user_id_key",
         {"cstmr_user_value_name_last", "cstmr_user_value_name_first"}, {"cstmr_key"},
         "cstmr_user_sort_key"},
        {"UserCustomerRegister", "CUSTOMER_ORDER_USER", "cstmr_ord_user_id_key",
         {"cstmr_ord_user_value_key"}, {"cstmr_ord_key"}, nullptr},
        {"UserCustomerBid", "CUSTOMER_AUCTION_USER", "cstmr_actn_user_id_key",
         {"cstmr_actn_user_value_key"}, {"cstmr_actn_key"}, nullptr},
        {"UserVendor", "VENDOR_USER", "vndr_user_id_key", {"vndr_user_value_key"}, {"vndr_key"},
         nullptr},
        {"UserVendorExpense", "VENDOR_EXPENSE_USER", "vndr_exp_user_id_key",
         {"vndr_exp_user_value_key"},
         {"vndr_key", "vndr_exp_key", "vndr_exp_session", "vndr_exp_date"}, nullptr},
        {"UserVendorItem", "VENDOR_AUCTION_USER", "vndr_actn_user_id_key",
         {"vndr_actn_user_value_key"}, {"vndr_actn_session"}, nullptr},
    };
    return all;
}
// clang-format on

} // namespace

std::unique_ptr<UserFieldValues> UserFieldValues::Open(const QString& section, const QString& field,
                                                       NameTest definedElsewhere) {
    for (const Section& candidate : sections()) {
        // A section missing from the list has no user table, and Open returns null for it.
        if (section != QLatin1String(candidate.section))
            continue;
        const QString table = QLatin1String(candidate.table);
        // The module shows one owner's rows while open, and would write its file over ours.
        const std::unique_ptr<BriefcaseTableModule> own = BriefcaseModuleFor(table);
        if (own->IsOwnModule() && own->ClientDataSet().active())
            throw pd::DataSetError(
                QStringLiteral("The values of the field \"%1\" cannot be changed while the "
                               "table %2 is open.")
                    .arg(field, table));
        return std::unique_ptr<UserFieldValues>(
            new UserFieldValues(candidate, field, std::move(definedElsewhere)));
    }
    return nullptr;
}

UserFieldValues::UserFieldValues(const Section& section, QString field, NameTest definedElsewhere)
    : section_(section), field_(std::move(field)), definedElsewhere_(std::move(definedElsewhere)),
      table_(TableWiseModuleFor(QLatin1String(section.table))) {
    // Every change is applied once, with the definition's own write.
    table_->ClientDataSet().AfterPost = nullptr;
    table_->DataSetOpen();
}

UserFieldValues::~UserFieldValues() {
    // Closing never throws out of the destructor, because Close catches and traces the table's
    // errors.
    Close();
}

pd::ClientDataSet& UserFieldValues::Rows() {
    return table_->ClientDataSet();
}

bool UserFieldValues::OfField(const QString& name) const {
    if (name == field_)
        return true;
    // With the field "Color", a row named "color" belongs to it unless another definition is named
    // "color"; without a name test, every match in another case belongs to it.
    return name.compare(field_, Qt::CaseInsensitive) == 0 &&
           !(definedElsewhere_ && definedElsewhere_(name));
}

QString UserFieldValues::OwnerOf() const {
    QStringList key;
    for (const QString& field : section_.ownerFields)
        key << table_->ClientDataSet().fieldByName(field).asString();
    // The owner's key fields are joined into one text, so that owners can be compared as members
    // of a set.
    return key.join(QChar(0x1f));
}

template <typename Step> void UserFieldValues::ForEachRowOfField(Step step) {
    pd::ClientDataSet& rows = table_->ClientDataSet();
    const pd::Field& id = rows.fieldByName(QLatin1String(section_.idField));
    // All matching rows are gathered before the step runs, because the steps delete or edit rows
    // and would otherwise disturb the walk.
    std::vector<pd::Bookmark> ofField;
    for (rows.first(); !rows.eof(); rows.next()) {
        if (OfField(id.asString()))
            ofField.push_back(rows.bookmark());
    }
    for (const pd::Bookmark& row : ofField) {
        rows.gotoBookmark(row);
        step(rows);
    }
}

int UserFieldValues::ValueCount() const {
    pd::ClientDataSet& rows = table_->ClientDataSet();
    const pd::Field& id = rows.fieldByName(QLatin1String(section_.idField));
    int count = 0;
    for (rows.first(); !rows.eof(); rows.next()) {
        if (!OfField(id.asString()))
            continue;
        // A row counts once when any of its value fields holds text other than blanks; in the name
        // section, a blank last name with the first name "Ann" still counts.
        for (const QString& value : section_.valueFields) {
            if (!rows.fieldByName(value).asString().trimmed().isEmpty()) {
                ++count;
                break;
            }
        }
    }
    return count;
}

int UserFieldValues::OwnersAlsoHolding(const QString& name) const {
    pd::ClientDataSet& rows = table_->ClientDataSet();
    const pd::Field& id = rows.fieldByName(QLatin1String(section_.idField));
    QSet<QString> ofField;
    QSet<QString> ofName;
    for (rows.first(); !rows.eof(); rows.next()) {
        const QString rowName = id.asString();
        if (OfField(rowName))
            ofField.insert(OwnerOf());
        else if (rowName.compare(name, Qt::CaseInsensitive) == 0)
            ofName.insert(OwnerOf());
    }
    // The result is the number of owners holding both a value of the field and one under the new
    // name; renaming would give each of them two rows under one name.
    return static_cast<int>(ofField.intersect(ofName).size());
}

void UserFieldValues::DeleteRows() {
    ForEachRowOfField([](pd::ClientDataSet& rows) { rows.deleteRecord(); });
}

void UserFieldValues::RenameRows(const QString& name, std::optional<int> sequence) {
    ForEachRowOfField([&](pd::ClientDataSet& rows) {
        rows.edit();
        rows.fieldByName(QLatin1String(section_.idField)).setAsString(name);
        // The sequence is written only in a section that has a sequence field, and only when one
        // is given.
        if (section_.sortField && sequence)
            rows.fieldByName(QLatin1String(section_.sortField)).setAsInteger(*sequence);
        rows.post();
    });
}

// Errors are caught as pavilo::Exception, so a failed write is only traced and never reaches the
// caller.
void UserFieldValues::Close() {
    try {
        table_->DataSetClose();
    } catch (const pavilo::Exception& error) {
        // The applied changes are in the table's journal, which the next opening applies.
        Trace::Write(QStringLiteral("       ") + QLatin1String(section_.table) +
                     QStringLiteral(" not written at close: ") + error.message());
    }
}
