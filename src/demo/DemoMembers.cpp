// The guild's members: names, a mailing address (some with a shipping address), phone,
// e-mail, chapter, the spouse or guest who comes along, and a few notes.
#include "demo/DemoShow.h"
#include "demo/DemoUserFields.h"

namespace DemoData {
namespace {

// One member's data; the entry's one-based position in members becomes its cstmr_key, so
// reordering or inserting entries shifts the keys that shippingAddresses and the registrations
// refer to.
struct Member {
    const char* first;
    const char* last;
    // Empty for most members; the entry at position 35 has only a business name, with empty first
    // and last names.
    const char* business;
    const char* street;
    // Second street line, written only on the mailing address row and empty for most members.
    const char* street2;
    const char* city;
    // Compared with "MI" by the registrations and the bids to decide who is charged sales tax.
    const char* state;
    const char* zip;
    const char* country;
    // This field and the next two are written as user values under Home Phone, E-mail and Chapter,
    // not as CUSTOMER columns.
    const char* phone;
    const char* email;
    const char* chapter;
    // The year joined, kept as text and written as the Member Since user value.
    const char* since;
    // addNames splits this on the bar into last and first name; an empty string leaves the first
    // name row without names.
    const char* spouse; // "Last|First" or ""
    // Written to the second name row in the same way as the spouse.
    const char* guest;  // "Last|First" or ""
    // Free text stored in the member's cstmr_blob; empty for most members.
    const char* notes;
};

// clang-format off
const Member members[] = {
    {"Margaret", "Albers", "", "118 Lake Avenue", "", "Grand Haven", "MI", "49417", "USA", "(616) 555-0101", "malbers@example.net", "Harbor Bees", "1998", "Albers|Tom", "", "Past guild president; judges the spring exhibit."},
    {"Dolores", "Baker", "", "2290 Lakeshore Drive", "", "Grand Haven", "MI", "49417", "USA", "(616) 555-0102", "", "Harbor Bees", "2004", "", "", ""},
    {"Ruth", "Vandenberg", "", "61 Washington Street", "Apt 4B", "Holland", "MI", "49423", "USA", "(616) 555-0103", "ruthvdb@example.com", "Tulip Time Quilters", "2011", "", "Vandenberg|Anna", ""},
    {"Karen", "Ostrowski", "", "905 Pine Street", "", "Muskegon", "MI", "49440", "USA", "(231) 555-0104", "kostrowski@example.net", "Dune Stitchers", "2015", "Ostrowski|Mark", "", ""},
    {"Linda", "Hoekstra", "", "17 Cherry Lane", "", "Zeeland", "MI", "49464", "USA", "(616) 555-0105", "", "Tulip Time Quilters", "2009", "", "", "Prefers a seat near the door at workshops."},
    {"Susan", "Meyer", "Meyer Longarm Quilting", "4410 Fillmore Street", "", "Allendale", "MI", "49401", "USA", "(616) 555-0106", "susan@meyerlongarm.example.com", "Harbor Bees", "2001", "", "", "Offers longarm finishing to members at a discount."},
    {"Patricia", "Nguyen", "", "3381 Baldwin Street", "", "Hudsonville", "MI", "49426", "USA", "(616) 555-0107", "pnguyen@example.org", "Tulip Time Quilters", "2018", "Nguyen|David", "", ""},
    {"Barbara", "Kowalczyk", "", "212 Oak Street", "", "Spring Lake", "MI", "49456", "USA", "(616) 555-0108", "", "Harbor Bees", "1995", "", "", ""},
    {"Nancy", "DeWitt", "", "77 Center Street", "", "Coopersville", "MI", "49404", "USA", "(616) 555-0109", "ndewitt@example.com", "Dune Stitchers", "2007", "", "", ""},
    {"Carol", "Jansen", "", "1502 Butler Street", "", "Saugatuck", "MI", "49453", "USA", "(269) 555-0110", "cjansen@example.net", "Tulip Time Quilters", "2013", "Jansen|Peter", "Jansen|Emma", ""},
    {"Sharon", "Whitfield", "", "8 Mears Avenue", "", "Whitehall", "MI", "49461", "USA", "(231) 555-0111", "", "Dune Stitchers", "2020", "", "", ""},
    {"Deborah", "Lindqvist", "", "640 Ludington Avenue", "", "Ludington", "MI", "49431", "USA", "(231) 555-0112", "dlindqvist@example.org", "Dune Stitchers", "2016", "", "", "Teaches the beginning spinning workshop in the autumn."},
    {"Elaine", "Fischer", "", "23 Wealthy Street SE", "", "Grand Rapids", "MI", "49503", "USA", "(616) 555-0113", "efischer@example.com", "Harbor Bees", "2010", "", "", ""},
    {"Janet", "Rosales", "", "1130 Michigan Avenue", "", "Kalamazoo", "MI", "49007", "USA", "(269) 555-0114", "jrosales@example.net", "Out of area", "2021", "", "Rosales|Maria", ""},
    {"Joyce", "Pell", "", "49 Franklin Street", "", "Grand Haven", "MI", "49417", "USA", "(616) 555-0115", "", "Harbor Bees", "1992", "Pell|Harold", "", "Founding member."},
    {"Donna", "Zimmerman", "", "315 Savidge Street", "", "Spring Lake", "MI", "49456", "USA", "(616) 555-0116", "dzimmerman@example.com", "Harbor Bees", "2003", "", "", ""},
    {"Cynthia", "Okafor", "", "502 River Avenue", "", "Holland", "MI", "49423", "USA", "(616) 555-0117", "cokafor@example.org", "Tulip Time Quilters", "2019", "", "", ""},
    {"Shirley", "Brandt", "", "2716 Henry Street", "", "Muskegon", "MI", "49440", "USA", "(231) 555-0118", "", "Dune Stitchers", "2000", "", "", ""},
    {"Helen", "Vos", "", "88 Main Avenue", "", "Zeeland", "MI", "49464", "USA", "(616) 555-0119", "hvos@example.net", "Tulip Time Quilters", "2006", "Vos|Gerrit", "", ""},
    {"Amy", "Castellano", "", "1419 Sheldon Road", "", "Grand Haven", "MI", "49417", "USA", "(616) 555-0120", "amyc@example.com", "Harbor Bees", "2022", "", "", "New member; interested in the free-motion workshop."},
    {"Kathleen", "Murphy", "", "7 Stearns Bayou Road", "", "Spring Lake", "MI", "49456", "USA", "(616) 555-0121", "kmurphy@example.org", "Harbor Bees", "2012", "Murphy|Sean", "", ""},
    {"Virginia", "Holt", "", "5802 Lake Michigan Drive", "", "Allendale", "MI", "49401", "USA", "(616) 555-0122", "", "Harbor Bees", "1997", "", "", ""},
    {"Teresa", "Lopez", "", "24 Diamond Avenue SE", "Unit 3", "Grand Rapids", "MI", "49506", "USA", "(616) 555-0123", "tlopez@example.com", "Out of area", "2017", "", "", ""},
    {"Gloria", "Schuitema", "", "1830 Port Sheldon Street", "", "Hudsonville", "MI", "49426", "USA", "(616) 555-0124", "gschuitema@example.net", "Tulip Time Quilters", "2008", "", "", ""},
    {"Frances", "Kim", "", "310 Lake Street", "", "South Bend", "IN", "46601", "USA", "(574) 555-0125", "fkim@example.org", "Out of area", "2014", "", "", "Drives up for the spring show every year."},
    {"Judith", "Bauer", "", "2444 North Clark Street", "", "Chicago", "IL", "60614", "USA", "(312) 555-0126", "jbauer@example.com", "Out of area", "2019", "", "Bauer|Lisa", ""},
    {"Rose", "Tanaka", "", "815 East Brady Street", "", "Milwaukee", "WI", "53202", "USA", "(414) 555-0127", "rtanaka@example.net", "Out of area", "2020", "", "", ""},
    {"Beverly", "Walsh", "", "101 Summit Street", "", "Toledo", "OH", "43604", "USA", "(419) 555-0128", "", "Out of area", "2011", "Walsh|Kevin", "", ""},
    {"Anne", "Tremblay", "", "220 Dundas Street", "", "London", "ON", "N6A 1H3", "Canada", "(519) 555-0129", "atremblay@example.ca", "Out of area", "2016", "", "", "Mail her receipts; she pays by credit at the door."},
    {"Marilyn", "Ecker", "", "44 Colfax Street", "", "Grand Haven", "MI", "49417", "USA", "(616) 555-0130", "mecker@example.com", "Harbor Bees", "2005", "", "", ""},
    {"Lois", "Van Dyke", "", "6120 Byron Road", "", "Zeeland", "MI", "49464", "USA", "(616) 555-0131", "", "Tulip Time Quilters", "1999", "", "", ""},
    {"Christine", "Reed", "", "1207 Jefferson Street", "", "Muskegon", "MI", "49441", "USA", "(231) 555-0132", "creed@example.org", "Dune Stitchers", "2018", "", "", ""},
    {"Diane", "Mulder", "", "402 West 22nd Street", "", "Holland", "MI", "49423", "USA", "(616) 555-0133", "dmulder@example.net", "Tulip Time Quilters", "2002", "Mulder|Jan", "", ""},
    {"Evelyn", "Grant", "", "15 Lake Forest Lane", "", "Spring Lake", "MI", "49456", "USA", "(616) 555-0134", "egrant@example.com", "Harbor Bees", "2009", "", "", ""},
    {"", "", "Harbor Fabrics", "700 Washington Avenue", "", "Grand Haven", "MI", "49417", "USA", "(616) 555-0135", "orders@harborfabrics.example.com", "Harbor Bees", "2010", "", "", "Shop membership; staff attend under this member number."},
    {"Irene", "Sato", "", "930 Columbus Avenue", "", "Grand Haven", "MI", "49417", "USA", "(616) 555-0136", "isato@example.org", "Harbor Bees", "2023", "", "", ""},
    {"Paula", "Hendricks", "", "3300 Henry Street", "", "Norton Shores", "MI", "49441", "USA", "(231) 555-0137", "", "Dune Stitchers", "2013", "", "", ""},
    {"Wanda", "Klein", "", "58 East Main Street", "", "Fremont", "MI", "49412", "USA", "(231) 555-0138", "wklein@example.com", "Dune Stitchers", "2015", "", "Klein|Sophie", ""},
    {"Theresa", "Boersma", "", "2104 Chicago Drive", "", "Jenison", "MI", "49428", "USA", "(616) 555-0139", "tboersma@example.net", "Tulip Time Quilters", "2012", "", "", ""},
    {"Gail", "Ritter", "", "19 Water Street", "", "Saugatuck", "MI", "49453", "USA", "(269) 555-0140", "gritter@example.org", "Tulip Time Quilters", "2021", "Ritter|Bill", "", ""},
};
// clang-format on

// Members who had kits or receipts mailed somewhere other than home.
struct ShipTo {
    // The member's one-based position in members, which addMembers uses as the cstmr_key; an entry
    // whose key matches no member is never used.
    int memberKey;
    // The whole first address line; a shipping row has no second line, so cstmr_address_2 stays
    // unset on it.
    const char* street;
    const char* city;
    const char* state;
    const char* zip;
    const char* country;
};

// Only these members get a filled shipping row; the registrations look for cstmr_address_1 on that
// row to charge a one-time mailing fee.
const ShipTo shippingAddresses[] = {
    {6, "Meyer Longarm Quilting, 4410 Fillmore Street, Studio B", "Allendale", "MI", "49401",
     "USA"},
    {25, "PO Box 1187", "South Bend", "IN", "46624", "USA"},
    {29, "PO Box 442, Station B", "London", "ON", "N6A 4W1", "Canada"},
    {35, "Receiving Door, 700 Washington Avenue", "Grand Haven", "MI", "49417", "USA"},
};

// Starts an address row with its member key, its kind (0 mailing, 1 shipping, and 2, which is
// written with nothing more) and a use of 0.
Row addressRow(int key, int kind) {
    return {{"cstmr_key", key}, {"cstmr_address_id_key", kind}, {"cstmr_address_use", 0}};
}

// Writes one CUSTOMER_USER_NAME row for each field of the customer-name section, with sort keys
// from 1 in field order; only the first two fields get the spouse and guest, and any further
// fields get rows without names.
void addNames(Show& show, int key, const char* spouse, const char* guest) {
    const QStringList fields = sectionFields(show, SectionCustomerName);
    const char* values[] = {spouse, guest};
    for (int i = 0; i < fields.size(); ++i) {
        // The index guard keeps values in range when the section has more than two fields; an
        // empty string splits into one empty part, so it adds no name.
        const QStringList parts = QString::fromUtf8(i < 2 ? values[i] : "").split(QLatin1Char('|'));
        Row row{
            {"cstmr_key", key}, {"cstmr_user_id_key", fields[i]}, {"cstmr_user_sort_key", i + 1}};
        // "A|B" splits into exactly two parts, giving last name A and first name B; text with no
        // bar or with two bars yields another count and leaves the row without names.
        if (parts.size() == 2) {
            row.insert("cstmr_user_value_name_last", parts[0]);
            row.insert("cstmr_user_value_name_first", parts[1]);
        }
        show["CUSTOMER_USER_NAME"].add(std::move(row));
    }
}

} // namespace

// Adds members in array order with keys 1, 2, 3 and so on; each gets a CUSTOMER row, three address
// rows, its user values and its name rows. The registrations and bids later look up members and
// addresses by these keys.
void addMembers(Show& show) {
    int key = 0;
    for (const Member& m : members) {
        ++key;
        show["CUSTOMER"].add({{"cstmr_key", key},
                              {"cstmr_business_name", text(m.business)},
                              {"cstmr_last_name", text(m.last)},
                              {"cstmr_first_name", text(m.first)},
                              {"cstmr_blob", text(m.notes)},
                              {"cstmr_balance_outstanding", money("0")}});

        // The kind-0 row is the one memberState and livesInState read the state from.
        Row mailing = addressRow(key, 0);
        mailing.insert("cstmr_address_1", text(m.street));
        mailing.insert("cstmr_address_2", text(m.street2));
        mailing.insert("cstmr_address_city", text(m.city));
        mailing.insert("cstmr_address_state", text(m.state));
        mailing.insert("cstmr_address_zip", text(m.zip));
        mailing.insert("cstmr_address_country", text(m.country));
        show["CUSTOMER_ADDRESS"].add(std::move(mailing));
        // Every member gets a kind-1 row; without a matching shippingAddresses entry it holds only
        // the key fields.
        Row shipping = addressRow(key, 1);
        // Scans the whole list, so if two entries shared a key, the later entry's values would
        // replace the earlier ones.
        for (const ShipTo& s : shippingAddresses) {
            if (s.memberKey != key)
                continue;
            shipping.insert("cstmr_address_1", s.street);
            shipping.insert("cstmr_address_city", s.city);
            shipping.insert("cstmr_address_state", s.state);
            shipping.insert("cstmr_address_zip", s.zip);
            shipping.insert("cstmr_address_country", s.country);
        }
        show["CUSTOMER_ADDRESS"].add(std::move(shipping));
        // The kind-2 row carries only the key fields for every member.
        show["CUSTOMER_ADDRESS"].add(addressRow(key, 2));

        // The phone, e-mail, chapter and joining year go in as user values keyed by these labels,
        // empty strings included.
        addUserRows(show, "CUSTOMER_USER", SectionCustomer, {{"cstmr_key", key}},
                    "cstmr_user_id_key", "cstmr_user_value_key",
                    {{"Home Phone", text(m.phone)},
                     {"E-mail", text(m.email)},
                     {"Chapter", text(m.chapter)},
                     {"Member Since", text(m.since)}});
        // The spouse and guest become name rows because each holds a last and a first name.
        addNames(show, key, m.spouse, m.guest);
    }
}

} // namespace DemoData
