// The vendors: the shops that exhibit and the firms the show pays for tents, printing,
// catering and machines, with their addresses and booth numbers.
#include "demo/DemoShow.h"
#include "demo/DemoUserFields.h"

namespace DemoData {
namespace {

// One vendor as literal text. Fields passed through text() become null when empty; for example, a
// vendor with booth "" gets a null Booth No. value.
struct Vendor {
    const char* business;
    const char* last;
    const char* first;
    const char* street;
    const char* city;
    const char* state;
    const char* zip;
    const char* phone;
    const char* email;
    const char* booth;
    const char* notes;
};

// clang-format off
const Vendor vendors[] = {
    {"Shoreline Tent & Event Rentals", "Prins", "Dale", "1650 Marion Avenue", "Grand Haven", "MI", "49417", "(616) 555-0161", "dale@shorelinetent.example.com", "", "Delivers the day before each session; call to confirm."},
    {"Harbor Fabrics", "Ortiz", "Lena", "700 Washington Avenue", "Grand Haven", "MI", "49417", "(616) 555-0135", "orders@harborfabrics.example.com", "A1", ""},
    {"Dutch Country Quilt Shop", "Bakker", "Hilde", "35 East 8th Street", "Holland", "MI", "49423", "(616) 555-0163", "hilde@dutchcountryquilts.example.com", "A2", "Donates the spring auction items every year."},
    {"Lakeview Printing Co.", "Gerber", "Ron", "1180 Third Street", "Muskegon", "MI", "49440", "(231) 555-0164", "ron@lakeviewprinting.example.com", "", ""},
    {"Sawdust & Stitches", "Jeffries", "Carla", "402 South James Street", "Ludington", "MI", "49431", "(231) 555-0165", "", "B4", "Hand-made quilt racks and ladders."},
    {"Copper Kettle Catering", "Hollis", "Jim", "118 West Exchange Street", "Spring Lake", "MI", "49456", "(616) 555-0166", "events@copperkettle.example.com", "", "Needs the final head count three days ahead."},
    {"Wool Gathering Fiber Farm", "Ward", "Ellen", "6470 West 48th Street", "Fremont", "MI", "49412", "(231) 555-0167", "ellen@woolgathering.example.com", "C1", ""},
    {"Great Lakes Sewing Machines", "Alvarez", "Victor", "2950 28th Street SE", "Grand Rapids", "MI", "49512", "(616) 555-0168", "service@glsewing.example.com", "B1", "Services the rental machines after the retreat."},
};
// clang-format on

Row addressRow(int key, int kind) {
    // An address row holding only the keys and use 0. addVendors adds kinds 0, 1 and 2 for each
    // vendor, and only kind 0 gets a street.
    return {{"vndr_key", key}, {"vndr_address_id_key", kind}, {"vndr_address_use", 0}};
}

} // namespace

void addVendors(Show& show) {
    // Vendor keys follow array order starting at 1; for example, Harbor Fabrics gets 2.
    int key = 0;
    for (const Vendor& v : vendors) {
        ++key;
        show["VENDOR"].add({{"vndr_key", key},
                            {"vndr_business_name", text(v.business)},
                            {"vndr_last_name", text(v.last)},
                            {"vndr_first_name", text(v.first)},
                            {"vndr_blob", text(v.notes)},
                            {"vndr_balance_outstanding", money("0")}});
        // These fields are inserted as raw strings, not through text(), so an empty street would
        // be stored as an empty string rather than null.
        Row mailing = addressRow(key, 0);
        mailing.insert("vndr_address_1", v.street);
        mailing.insert("vndr_address_city", v.city);
        mailing.insert("vndr_address_state", v.state);
        mailing.insert("vndr_address_zip", v.zip);
        mailing.insert("vndr_address_country", "USA");
        show["VENDOR_ADDRESS"].add(std::move(mailing));
        // Each vendor also gets two empty addresses, ids 1 and 2, with only the keys and use set.
        show["VENDOR_ADDRESS"].add(addressRow(key, 1));
        show["VENDOR_ADDRESS"].add(addressRow(key, 2));
        // Adds three VENDOR_USER rows in SectionVendor sequence order: Phone, E-mail, Booth No. A
        // value under a name outside that section would throw.
        addUserRows(
            show, "VENDOR_USER", SectionVendor, {{"vndr_key", key}}, "vndr_user_id_key",
            "vndr_user_value_key",
            {{"Phone", text(v.phone)}, {"E-mail", text(v.email)}, {"Booth No.", text(v.booth)}});
    }
}

} // namespace DemoData
