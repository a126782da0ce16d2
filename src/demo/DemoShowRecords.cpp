// The organiser's own records: the business letterhead, the three sessions with their
// packages, and the extra fields defined for each kind of record.
#include "demo/DemoShow.h"
#include "demo/DemoUserFields.h"

namespace DemoData {
namespace {

// Writes the single business row with key 1; the sales tax goes through money, which parses the
// exact text and throws if it is not an amount.
void addBusiness(Show& show) {
    show["BUSINESS"].add({
        {"business_key", 1},
        {"business_name", "Lakeshore Quilters Guild"},
        {"business_address1", "412 Harbor Street"},
        {"business_address2", "Suite 2"},
        {"business_city", "Grand Haven"},
        {"business_state", "MI"},
        {"business_zip", "49417"},
        {"business_country", "USA"},
        {"business_sales_tax", money("6")},
        {"business_option_printout", "Use this information"},
        {"business_option_sales_tax", "STATE"},
    });
    // Each pair is a field name and its value; the names are the SectionBusiness definitions. They
    // are added directly, not through addUserRows, so their rows follow this array's order.
    const char* values[][2] = {
        {"Phone", "(616) 555-0142"},
        {"E-mail", "show@lakeshorequilters.example.org"},
        {"Web Site", "www.lakeshorequilters.example.org"},
        {"Tax Id", "38-5550142"},
    };
    for (const auto& v : values)
        show["BUSINESS_USER"].add({{"business_key", 1},
                                   {"business_user_id_key", v[0]},
                                   {"business_user_value", text(v[1])}});
}

// One package as literal text: price is exact money text, and an empty notes string becomes a null
// ssnp_blob through text().
struct Package {
    const char* description;
    const char* price;
    const char* notes;
};

struct Session {
    const char* name;
    QDate start;
    QDate finish;
    std::vector<Package> packages;
};

// Sessions are written in array order with their packages right after them, so SESSION_PACKAGE
// rows are grouped by session.
void addSessions(Show& show) {
    const Session sessions[] = {
        {"Spring Quilt Show 2024",
         QDate(2024, 4, 12),
         QDate(2024, 4, 14),
         {{"Show Admission - 3 Day", "18.00", "Entry to the exhibit halls on all three days."},
          {"Show Admission - 1 Day", "8.00", "Entry to the exhibit halls on one day."},
          {"Workshop: Hand Applique", "45.00",
           "Friday, 9:00 to 3:00. Bring needles, thread and a 14 inch background square."},
          {"Workshop: Free-Motion Quilting", "55.00",
           "Saturday, 9:00 to 4:00. Sewing machine with a darning foot required."},
          {"Awards Luncheon", "24.50", "Sunday noon in the Harbor Room; ribbons presented."},
          {"Quilt Entry Fee", "12.00", "Per quilt entered in the judged exhibit."}}},
        {"Summer Retreat 2024",
         QDate(2024, 7, 19),
         QDate(2024, 7, 21),
         {{"Retreat - Full Weekend", "185.00",
           "Friday evening to Sunday afternoon, shared room and all meals."},
          {"Retreat - Saturday Only", "75.00", "Saturday sewing room and lunch."},
          {"Lodge Room Upgrade", "62.50", "Private room for the weekend."},
          {"Sewing Machine Rental", "35.00", "Machine set up at your table for the weekend."},
          {"Kit: Lone Star Table Runner", "28.75", "Pre-cut fabrics and pattern."}}},
        {"Autumn Fiber Festival 2024",
         QDate(2024, 10, 4),
         QDate(2024, 10, 6),
         {{"Festival Admission", "10.00", ""},
          {"Workshop: Natural Dyeing", "48.00",
           "Saturday morning; dye materials and two skeins of wool included."},
          {"Workshop: Beginning Spinning", "40.00", "Drop spindle and fiber included."},
          {"Harvest Dinner", "32.50", "Saturday evening buffet."},
          {"Quilt Entry Fee", "12.00", "Per quilt entered in the judged exhibit."},
          {"Vendor Mall Early Entry", "5.00", "Shop the vendor mall one hour before opening."}}},
    };
    // Session keys run 1 to 3, but package keys run on across sessions instead of restarting. For
    // example, the autumn festival's first package gets key 12 (6 spring packages plus 5 summer
    // ones, plus 1).
    int sessionKey = 0;
    int packageKey = 0;
    for (const Session& s : sessions) {
        ++sessionKey;
        // The pre-increment gives the first session key 1, not 0.
        show["SESSION"].add({{"ssn_key", sessionKey},
                             {"ssn_session", s.name},
                             {"ssn_date_start", s.start},
                             {"ssn_date_finish", s.finish}});
        for (const Package& p : s.packages)
            show["SESSION_PACKAGE"].add({{"ssn_key", sessionKey},
                                         {"ssnp_key", ++packageKey},
                                         {"ssnp_description", p.description},
                                         {"ssnp_price", money(p.price)},
                                         {"ssnp_blob", text(p.notes)}});
    }
}

// Defines the extra fields of each section as optional strings. The sequence restarts at 1 in
// every section, so sectionFields can sort one section's fields by it.
void addUserFieldDefinitions(Show& show) {
    struct Section {
        const char* key;
        std::vector<const char*> fields;
    };
    const Section sections[] = {
        {SectionBusiness, {"Phone", "E-mail", "Web Site", "Tax Id"}},
        {SectionCustomer, {"Home Phone", "E-mail", "Chapter", "Member Since"}},
        {SectionCustomerName, {"Spouse", "Guest"}},
        {SectionCustomerRegister, {"Dietary Needs", "Referred By"}},
        {SectionCustomerBid, {"Paddle No."}},
        {SectionVendor, {"Phone", "E-mail", "Booth No."}},
        {SectionVendorExpense, {"Check No.", "Approved By"}},
        {SectionVendorItem, {"Donated By", "Pickup Notes"}},
    };
    for (const Section& s : sections) {
        int sequence = 0;
        // Sequence follows the order of the names in the section's list; for SectionVendor that
        // gives Phone 1, E-mail 2, Booth No. 3.
        for (const char* field : s.fields)
            show["APPLICATION_FIELDS"].add({{"application_section_key", s.key},
                                            {"application_field_sequence_key", ++sequence},
                                            {"application_field_key", field},
                                            {"application_field_required", 0},
                                            {"application_field_data_type", "STRING"}});
    }
}

} // namespace

// Definitions must be added before any family that calls addUserRows, since sectionFields reads
// APPLICATION_FIELDS and Show::rows throws for a table not yet added.
void addShowRecords(Show& show) {
    addUserFieldDefinitions(show);
    addBusiness(show);
    addSessions(show);
}

// Adds one SYS_USE row with a fixed timestamp, so every run writes the same value.
void addSystemUse(Show& show) {
    // The organiser's last backup, the evening after the autumn festival.
    show["SYS_USE"].add(
        {{"sys_use_key", "LastBackup"}, {"sys_use_date1", stamp(2024, 10, 7, 21, 15)}});
}

} // namespace DemoData
