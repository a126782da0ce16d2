/*
 * Keeps one static list of the briefcase tables and their columns, and turns it into three
 * results: the ordered list of table names, the FieldDefs of a named table and the briefcase file
 * name. The array order is the order briefcaseTables returns. The names list is built once on the
 * first call and then reused. tableFields scans the array for each call, builds a new FieldDefs
 * each time and throws for a name it does not find.
 */
#include "demo/DemoTableFields.h"

#include "platform/core/Exception.h"

#include <initializer_list>

namespace DemoData {
namespace {

using pavilo::data::FieldType;

// One column: its name, field type, text length and whether it is required. The default member
// initializers let an entry give only a name and a type.
struct Column {
    const char* name;
    FieldType type;
    int size = 0; // characters of a text column
    // Because required comes after size, a required integer column must spell out size 0 first, as
    // in {"business_key", Int, 0, true}.
    bool required = false;
};

// Short aliases keep most table entries on one line each; each one names exactly one FieldType.
constexpr FieldType Int = FieldType::Integer;
constexpr FieldType Text = FieldType::String;
constexpr FieldType Money = FieldType::Currency;
constexpr FieldType Day = FieldType::Date;
constexpr FieldType Stamp = FieldType::DateTime;
constexpr FieldType Notes = FieldType::Memo;

// Each braced column list in the static array's aggregate initializer binds to an
// initializer_list. The backing array then lives as long as the static array, so these lists stay
// valid for the whole run.
struct Table {
    const char* name;
    std::initializer_list<Column> columns;
};

// Mirrors data/ddl/sqlite.sql; the demonstration tests hold the two together.
const Table tables[] = {
    {"APPLICATION_FIELDS",
     {{"application_section_key", Text, 40, true},
      {"application_field_sequence_key", Int},
      {"application_field_key", Text, 40, true},
      {"application_field_required", Int},
      {"application_field_data_type", Text, 20},
      {"application_field_data_mask", Text, 60}}},
    {"AUTO_INCREMENT", {{"autoincrement_key", Text, 40, true}, {"autoincrement_value", Int}}},
    {"BUSINESS",
     {{"business_key", Int, 0, true},
      {"business_name", Text, 60},
      {"business_address1", Text, 60},
      {"business_address2", Text, 60},
      {"business_city", Text, 40},
      {"business_state", Text, 30},
      {"business_zip", Text, 15},
      {"business_country", Text, 40},
      {"business_graphic_filename", Text, 1024},
      {"business_sales_tax", Money},
      {"business_option_printout", Text, 30},
      {"business_option_sales_tax", Text, 10}}},
    {"BUSINESS_USER",
     {{"business_key", Int, 0, true},
      {"business_user_id_key", Text, 40, true},
      {"business_user_value", Text, 128}}},
    {"CUSTOMER",
     {{"cstmr_key", Int, 0, true},
      {"cstmr_business_name", Text, 60},
      {"cstmr_last_name", Text, 40},
      {"cstmr_first_name", Text, 30},
      {"cstmr_date_entry", Stamp},
      {"cstmr_date_modify", Stamp},
      {"cstmr_blob", Notes},
      {"cstmr_balance_outstanding", Money}}},
    {"CUSTOMER_ADDRESS",
     {{"cstmr_key", Int, 0, true},
      {"cstmr_address_id_key", Int, 0, true},
      {"cstmr_address_1", Text, 60},
      {"cstmr_address_2", Text, 60},
      {"cstmr_address_city", Text, 40},
      {"cstmr_address_state", Text, 30},
      {"cstmr_address_zip", Text, 15},
      {"cstmr_address_country", Text, 40},
      {"cstmr_address_use", Int}}},
    {"CUSTOMER_USER",
     {{"cstmr_key", Int, 0, true},
      {"cstmr_user_id_key", Text, 40, true},
      {"cstmr_user_value_key", Text, 128}}},
    {"CUSTOMER_USER_NAME",
     {{"cstmr_key", Int, 0, true},
      {"cstmr_user_id_key", Text, 40, true},
      {"cstmr_user_value_name_last", Text, 128},
      {"cstmr_user_value_name_first", Text, 128},
      {"cstmr_user_sort_key", Int, 0, true}}},
    {"CUSTOMER_ORDER", {{"cstmr_key", Int, 0, true},          {"cstmr_ord_key", Int, 0, true},
                        {"cstmr_ord_session", Text, 60},      {"cstmr_ord_discnt_prcnt", Money},
                        {"cstmr_ord_discnt_amt", Money},      {"cstmr_ord_shipping_amt", Money},
                        {"cstmr_ord_sale_tax_prcnt", Money},  {"cstmr_ord_sale_tax_amt", Money},
                        {"cstmr_ord_total_amt", Money},       {"cstmr_ord_paid_cash_amt", Money},
                        {"cstmr_ord_paid_credit_amt", Money}, {"cstmr_ord_paid_other_amt", Money},
                        {"cstmr_ord_paid_amt", Money},        {"cstmr_ord_date_entry", Stamp},
                        {"cstmr_ord_date_modify", Stamp},     {"cstmr_ord_date_ship", Day},
                        {"cstmr_ord_date_due", Day},          {"cstmr_ord_terms", Text, 30},
                        {"cstmr_ord_po", Text, 30},           {"cstmr_ord_blob", Notes}}},
    {"CUSTOMER_ORDER_DETAIL",
     {{"cstmr_key", Int, 0, true},
      {"cstmr_ord_key", Int, 0, true},
      {"cstmr_ord_det_key", Int, 0, true},
      {"cstmr_ord_det_description", Text, 254},
      {"cstmr_ord_det_price", Money},
      {"cstmr_ord_det_count", Int}}},
    {"CUSTOMER_ORDER_USER",
     {{"cstmr_key", Int},
      {"cstmr_ord_key", Int, 0, true},
      {"cstmr_ord_user_id_key", Text, 40, true},
      {"cstmr_ord_user_value_key", Text, 128}}},
    {"CUSTOMER_AUCTION",
     {{"cstmr_key", Int, 0, true},           {"cstmr_actn_key", Int, 0, true},
      {"cstmr_actn_session", Text, 60},      {"cstmr_actn_discnt_prcnt", Money},
      {"cstmr_actn_discnt_amt", Money},      {"cstmr_actn_shipping_amt", Money},
      {"cstmr_actn_sale_tax_prcnt", Money},  {"cstmr_actn_sale_tax_amt", Money},
      {"cstmr_actn_total_amt", Money},       {"cstmr_actn_paid_cash_amt", Money},
      {"cstmr_actn_paid_credit_amt", Money}, {"cstmr_actn_paid_other_amt", Money},
      {"cstmr_actn_paid_amt", Money},        {"cstmr_actn_date_entry", Stamp},
      {"cstmr_actn_date_modify", Stamp},     {"cstmr_actn_date_ship", Day},
      {"cstmr_actn_date_due", Day},          {"cstmr_actn_terms", Text, 30},
      {"cstmr_actn_po", Text, 30},           {"cstmr_actn_blob", Notes}}},
    {"CUSTOMER_AUCTION_DETAIL",
     {{"cstmr_key", Int, 0, true},
      {"cstmr_actn_key", Int, 0, true},
      {"cstmr_actn_det_key", Int, 0, true},
      {"cstmr_actn_det_item_no", Int},
      {"cstmr_actn_det_description", Text, 254},
      {"cstmr_actn_det_bid", Money}}},
    {"CUSTOMER_AUCTION_USER",
     {{"cstmr_key", Int},
      {"cstmr_actn_key", Int, 0, true},
      {"cstmr_actn_user_id_key", Text, 40, true},
      {"cstmr_actn_user_value_key", Text, 128}}},
    {"SYS_USE", {{"sys_use_key", Text, 40, true}, {"sys_use_date1", Stamp}}},
    {"VENDOR",
     {{"vndr_key", Int, 0, true},
      {"vndr_business_name", Text, 60},
      {"vndr_last_name", Text, 40},
      {"vndr_first_name", Text, 30},
      {"vndr_date_entry", Stamp},
      {"vndr_date_modify", Stamp},
      {"vndr_blob", Notes},
      {"vndr_balance_outstanding", Money}}},
    {"VENDOR_ADDRESS",
     {{"vndr_key", Int, 0, true},
      {"vndr_address_id_key", Int, 0, true},
      {"vndr_address_1", Text, 60},
      {"vndr_address_2", Text, 60},
      {"vndr_address_city", Text, 40},
      {"vndr_address_state", Text, 30},
      {"vndr_address_zip", Text, 15},
      {"vndr_address_country", Text, 40},
      {"vndr_address_use", Int}}},
    {"VENDOR_USER",
     {{"vndr_key", Int, 0, true},
      {"vndr_user_id_key", Text, 40, true},
      {"vndr_user_value_key", Text, 128}}},
    {"VENDOR_AUCTION",
     {{"vndr_key", Int, 0, true},
      {"vndr_actn_session", Text, 60, true},
      {"vndr_actn_date_entry", Stamp},
      {"vndr_actn_date_modify", Stamp},
      {"vndr_actn_blob", Notes}}},
    {"VENDOR_AUCTION_USER",
     {{"vndr_key", Int},
      {"vndr_actn_session", Text, 60, true},
      {"vndr_actn_user_id_key", Text, 40, true},
      {"vndr_actn_user_value_key", Text, 128}}},
    {"VENDOR_AUCTION_ITEM",
     {{"vndr_key", Int},
      {"vndr_actn_session", Text, 60, true},
      {"vndr_actn_item_no", Int, 0, true},
      {"vndr_actn_item_description", Text, 128},
      {"vndr_actn_item_value", Money},
      {"vndr_actn_item_return_percent", Money},
      {"vndr_actn_item_return_minimum", Money},
      {"vndr_actn_item_bid_upon", Int}}},
    {"VENDOR_EXPENSE",
     {{"vndr_key", Int, 0, true},
      {"vndr_exp_key", Text, 30, true},
      {"vndr_exp_session", Text, 60, true},
      {"vndr_exp_date", Day, 0, true},
      {"vndr_exp_paid_cash_amt", Money},
      {"vndr_exp_paid_credit_amt", Money},
      {"vndr_exp_paid_other_amt", Money},
      {"vndr_exp_paid_amt", Money},
      {"vndr_exp_date_entry", Stamp},
      {"vndr_exp_date_modify", Stamp},
      {"vndr_exp_blob", Notes}}},
    {"VENDOR_EXPENSE_USER",
     {{"vndr_key", Int, 0, true},
      {"vndr_exp_key", Text, 30, true},
      {"vndr_exp_session", Text, 60, true},
      {"vndr_exp_date", Day, 0, true},
      {"vndr_exp_user_id_key", Text, 40, true},
      {"vndr_exp_user_value_key", Text, 128}}},
    {"VENDOR_EXPENSE_DETAIL",
     {{"vndr_key", Int, 0, true},
      {"vndr_exp_key", Text, 30, true},
      {"vndr_exp_session", Text, 60, true},
      {"vndr_exp_date", Day, 0, true},
      {"vndr_exp_det_key", Int, 0, true},
      {"vndr_exp_det_item_description", Text, 254},
      {"vndr_exp_det_item_count", Money},
      {"vndr_exp_det_item_unit", Text, 20},
      {"vndr_exp_det_item_price", Money}}},
    {"SESSION",
     {{"ssn_key", Int, 0, true},
      {"ssn_session", Text, 60},
      {"ssn_date_start", Day},
      {"ssn_date_finish", Day}}},
    {"SESSION_PACKAGE",
     {{"ssn_key", Int, 0, true},
      {"ssnp_key", Int, 0, true},
      {"ssnp_description", Text, 128},
      {"ssnp_price", Money},
      {"ssnp_blob", Notes}}},
};

} // namespace

// Returns the names in array order, held in a function-local static. That static is initialized
// once, even with concurrent callers, and the reference stays valid for the rest of the program.
const QStringList& briefcaseTables() {
    // The lambda is invoked right away so the list is filled during that single initialization.
    static const QStringList names = [] {
        QStringList list;
        for (const Table& t : tables)
            list << QString::fromLatin1(t.name);
        return list;
    }();
    return names;
}

// Matches the name exactly and case-sensitively. For example, "SESSION" gives four definitions:
// ssn_key as a required integer, ssn_session as text of 60, and two date columns.
pavilo::data::FieldDefs tableFields(const QString& table) {
    for (const Table& t : tables) {
        // The comparison uses QLatin1String, so no temporary QString is built for each table
        // checked.
        if (table != QLatin1String(t.name))
            continue;
        // Columns are added in declared order, so a table's fields come out in the same order as
        // its entry.
        pavilo::data::FieldDefs defs;
        for (const Column& c : t.columns)
            defs.add(QString::fromLatin1(c.name), c.type, c.size, c.required);
        return defs;
    }
    // Reached only when no entry matches, so an unknown name never yields an empty FieldDefs.
    throw pavilo::Exception(QStringLiteral("No briefcase table is called %1").arg(table));
}

// For example, "SESSION" gives "cdsSESSION.xml". The name is not checked against the table list.
QString briefcaseFileName(const QString& table) {
    return QStringLiteral("cds") + table + QStringLiteral(".xml");
}

} // namespace DemoData
