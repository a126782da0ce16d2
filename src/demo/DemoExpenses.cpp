// What the show paid its vendors, session by session, line by line; each expense's paid
// total equals the sum of its lines.
#include "demo/DemoShow.h"
#include "demo/DemoUserFields.h"
#include "records/money/MoneyTotals.h"

namespace DemoData {

using pavilo::Currency;
namespace {

// One purchased line; price is a decimal string turned into money, and count is stored as an
// amount of whole units.
struct Item {
    const char* description;
    int count; // whole units: a line's amount counts whole units
    const char* unit;
    const char* price;
};

// Chooses which one of the three paid columns carries the total; a cheque is booked as other.
enum class PaidBy { Cash, Credit, Cheque };

// One expense: vendor is the vndr_key and reference becomes the expense key; cheque and approvedBy
// become user values, and cheque is empty unless paid by cheque.
struct Expense {
    int vendor;
    const char* reference;
    const char* session;
    QDate date;
    PaidBy paidBy;
    const char* cheque;
    const char* approvedBy;
    const char* notes;
    std::vector<Item> items;
};

// Stored verbatim as the expense's session text; the autumn string is also the exact text
// DemoRegistrations compares against.
const char* const Spring = "Spring Quilt Show 2024";
const char* const Summer = "Summer Retreat 2024";
const char* const Autumn = "Autumn Fiber Festival 2024";

// clang-format off
const Expense expenses[] = {
    {2, "HF-2024-07", Spring, QDate(2024, 4, 5), PaidBy::Cheque, "1041", "Joyce Pell", "Raffle quilt materials.",
     {{"Backing fabric, 108 inch wide", 6, "yard", "11.99"}, {"Batting, queen size", 1, "each", "34.50"}}},
    {3, "DC-1140", Spring, QDate(2024, 4, 8), PaidBy::Credit, "", "Margaret Albers", "",
     {{"Ribbons and rosettes", 30, "each", "3.40"}}},
    {4, "LP-5521", Spring, QDate(2024, 3, 28), PaidBy::Cheque, "1038", "Joyce Pell", "",
     {{"Show programs, 16 pages", 500, "each", "0.42"}, {"Posters, 11 x 17", 40, "each", "2.25"}}},
    {1, "SR-2024-031", Spring, QDate(2024, 4, 11), PaidBy::Credit, "", "Margaret Albers", "Picked up on Monday after the show.",
     {{"Banquet tables, 6 foot", 40, "each", "8.50"}, {"Folding chairs", 120, "each", "1.75"}, {"Quilt display stands", 30, "each", "6.00"}}},
    {6, "CK-0412", Spring, QDate(2024, 4, 14), PaidBy::Cheque, "1044", "Joyce Pell", "",
     {{"Awards luncheon plates", 64, "plate", "16.75"}, {"Coffee service", 3, "day", "45.00"}}},
    {3, "DC-1302", Summer, QDate(2024, 7, 12), PaidBy::Credit, "", "Margaret Albers", "",
     {{"Lone Star table runner kits", 20, "kit", "16.00"}}},
    {8, "GLSM-7781", Summer, QDate(2024, 7, 18), PaidBy::Cheque, "1052", "Joyce Pell", "",
     {{"Sewing machine rental", 12, "each", "22.00"}, {"Delivery and setup", 1, "trip", "75.00"}}},
    {6, "CK-0720", Summer, QDate(2024, 7, 20), PaidBy::Cash, "", "Joyce Pell", "",
     {{"Box lunches", 42, "each", "11.25"}}},
    {5, "SS-88", Autumn, QDate(2024, 9, 30), PaidBy::Cash, "", "Margaret Albers", "Racks stay with the guild for later shows.",
     {{"Quilt racks for display", 6, "each", "45.00"}}},
    {4, "LP-5790", Autumn, QDate(2024, 9, 20), PaidBy::Credit, "", "Joyce Pell", "",
     {{"Festival flyers", 1000, "each", "0.09"}, {"Name badges", 2, "box", "18.40"}}},
    {7, "WG-33", Autumn, QDate(2024, 10, 2), PaidBy::Cash, "", "Margaret Albers", "",
     {{"Dye workshop materials", 12, "kit", "9.50"}, {"Wool roving", 4, "lb", "18.00"}}},
    {1, "SR-2024-118", Autumn, QDate(2024, 10, 3), PaidBy::Cheque, "1067", "Joyce Pell", "",
     {{"Tent, 20 x 40 foot", 3, "day", "350.00"}, {"Banquet tables, 6 foot", 25, "each", "8.50"}}},
    {6, "CK-1005", Autumn, QDate(2024, 10, 5), PaidBy::Cheque, "1069", "Joyce Pell", "Final head count was 58.",
     {{"Harvest dinner buffet", 58, "plate", "21.50"}}},
};
// clang-format on

Currency amountOf(const char* price) {
    // Parses the price string through money() and reads the Currency back out of the variant.
    return money(price).value<Currency>();
}

} // namespace

void addExpenses(Show& show) {
    // One-based position of the expense, used only to spread the entry times.
    int n = 0;
    for (const Expense& e : expenses) {
        ++n;
        // These four fields key the header, every detail line and the user rows of one expense.
        const Row keys{{"vndr_key", e.vendor},
                       {"vndr_exp_key", e.reference},
                       {"vndr_exp_session", e.session},
                       {"vndr_exp_date", e.date}};
        Currency total;
        int position = 0;
        for (const Item& i : e.items) {
            // Each line's amount is added as the line is written, so the header's paid total is
            // the sum of its detail lines.
            total += Money::lineAmount(amountOf(i.price), i.count).value();
            Row line = keys;
            line.insert("vndr_exp_det_key", position++);
            line.insert("vndr_exp_det_item_description", i.description);
            line.insert("vndr_exp_det_item_count",
                        money(Currency::fromRaw(i.count * Currency::Scale)));
            line.insert("vndr_exp_det_item_unit", text(i.unit));
            line.insert("vndr_exp_det_item_price", money(i.price));
            show["VENDOR_EXPENSE_DETAIL"].add(std::move(line));
        }
        Row expense = keys;
        // Exactly one of cash, credit and other holds the total while the others are zero, so the
        // three always add up to the paid amount.
        expense.insert("vndr_exp_paid_cash_amt",
                       money(e.paidBy == PaidBy::Cash ? total : Currency()));
        expense.insert("vndr_exp_paid_credit_amt",
                       money(e.paidBy == PaidBy::Credit ? total : Currency()));
        expense.insert("vndr_exp_paid_other_amt",
                       money(e.paidBy == PaidBy::Cheque ? total : Currency()));
        expense.insert("vndr_exp_paid_amt", money(total));
        // Hours run 10 to 17: the first expense is entered at 11:07, the eighth at 10:56 and the
        // thirteenth at 15:31.
        const QDateTime entered(e.date, QTime(10 + n % 8, (n * 7) % 60));
        expense.insert("vndr_exp_date_entry", entered);
        expense.insert("vndr_exp_date_modify", entered);
        expense.insert("vndr_exp_blob", text(e.notes));
        show["VENDOR_EXPENSE"].add(std::move(expense));
        // Every expense gets both user values, with an empty check number for cash and credit
        // payments.
        addUserRows(show, "VENDOR_EXPENSE_USER", SectionVendorExpense, keys, "vndr_exp_user_id_key",
                    "vndr_exp_user_value_key",
                    {{"Check No.", text(e.cheque)}, {"Approved By", text(e.approvedBy)}});
    }
}

} // namespace DemoData
