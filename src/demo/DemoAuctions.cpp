// The auction of each session: one vendor gives the items, each with a value, the share of
// the winning bid that goes back to the vendor and the least the vendor gets back.
#include "demo/DemoShow.h"
#include "demo/DemoUserFields.h"

namespace DemoData {
namespace {

// Amounts stay as decimal text until money() converts them when the row is added. A fractional
// percent such as "33.333" is therefore written as it stands.
struct Item {
    const char* description;
    const char* value;
    const char* returnPercent;
    const char* returnMinimum;
};

// vendor and session together key the auction row, its user field rows and its items, so the three
// tables join on them.
struct Auction {
    int vendor;
    const char* session;
    QDateTime entered;
    const char* donatedBy;
    const char* pickup;
    const char* notes;
    std::vector<Item> items;
};

// clang-format off
const Auction auctions[] = {
    {3, "Spring Quilt Show 2024", QDateTime(QDate(2024, 4, 2), QTime(14, 20)), "Hilde Bakker", "Delivered to the hall Thursday noon", "Items arrive tagged with their values.",
     {{"Raffle quilt, Tulip Medallion, queen", "1200.00", "0", "0"},
      {"Fat quarter bundle, 20 pieces", "65.00", "0", "0"},
      {"Gift certificate", "50.00", "0", "0"},
      {"Hand-quilted wall hanging", "240.00", "25", "40.00"},
      {"Thread collection, 30 spools", "85.00", "0", "0"},
      {"Rotary cutter and mat set", "70.00", "0", "0"}}},
    {8, "Summer Retreat 2024", QDateTime(QDate(2024, 7, 10), QTime(11, 5)), "Victor Alvarez", "Vendor collects unsold items Sunday", "",
     {{"Refurbished sewing machine", "350.00", "50", "100.00"},
      {"Walking foot", "90.00", "0", "0"},
      {"Machine service coupon", "79.00", "0", "0"},
      {"Quilting gloves and needle set", "35.00", "0", "0"},
      {"Quilted sewing machine cover", "45.00", "0", "0"}}},
    {7, "Autumn Fiber Festival 2024", QDateTime(QDate(2024, 9, 26), QTime(16, 40)), "Ellen Ward", "", "The spinning wheel is on consignment.",
     {{"Spinning wheel, Saxony style", "480.00", "60", "200.00"},
      {"Hand-dyed yarn basket", "120.00", "0", "0"},
      {"Alpaca fleece, 2 lb", "60.00", "0", "0"},
      {"Felted wool throw", "150.00", "33.333", "25.00"},
      {"Drop spindle set", "40.00", "0", "0"},
      {"Natural dye starter kit", "55.00", "0", "0"}}},
};
// clang-format on

} // namespace

// itemNo is shared by all auctions rather than restarting for each. With six, five and six items,
// the items are numbered 1 to 6, 7 to 11 and 12 to 17. The pre-increment makes the first number 1.
void addAuctions(Show& show) {
    int itemNo = 0;
    for (const Auction& a : auctions) {
        // The entry time is used for both the entry and the modify date, so a demo auction reads
        // as never changed.
        show["VENDOR_AUCTION"].add({{"vndr_key", a.vendor},
                                    {"vndr_actn_session", a.session},
                                    {"vndr_actn_date_entry", a.entered},
                                    {"vndr_actn_date_modify", a.entered},
                                    {"vndr_actn_blob", text(a.notes)}});
        // The donor and pickup note are stored as user field values in the vendor item section.
        // They carry the same vendor and session key as the auction row above.
        addUserRows(show, "VENDOR_AUCTION_USER", SectionVendorItem,
                    {{"vndr_key", a.vendor}, {"vndr_actn_session", a.session}},
                    "vndr_actn_user_id_key", "vndr_actn_user_value_key",
                    {{"Donated By", text(a.donatedBy)}, {"Pickup Notes", text(a.pickup)}});
        for (const Item& i : a.items)
            // Every item starts open for bidding; the bids set the flag of the items they take.
            show["VENDOR_AUCTION_ITEM"].add(
                {{"vndr_key", a.vendor},
                 {"vndr_actn_session", a.session},
                 {"vndr_actn_item_no", ++itemNo},
                 {"vndr_actn_item_description", i.description},
                 {"vndr_actn_item_value", money(i.value)},
                 {"vndr_actn_item_return_percent", money(i.returnPercent)},
                 {"vndr_actn_item_return_minimum", money(i.returnMinimum)},
                 {"vndr_actn_item_bid_upon", 0}});
    }
}

} // namespace DemoData
