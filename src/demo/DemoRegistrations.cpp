// Registrations: which members signed up for which packages of each session, with early
// discounts, the state's sales tax for members within the state, shipping for mailed
// kits, and the payments (a few still owe part of their total).
#include "demo/DemoShow.h"
#include "demo/DemoUserFields.h"
#include "platform/core/Exception.h"
#include "records/money/MoneyTotals.h"

#include <QSet>
#include <algorithm>

namespace DemoData {

using pavilo::Currency;
namespace {

// One bought package: price is its unit price from SESSION_PACKAGE, and count is 1 unless an
// extra's draw raises it.
struct Line {
    QString description;
    Currency price;
    int count = 1;
};

// A registration as planned; store prices it and writes one order, its lines and its user rows.
struct Registration {
    int member = 0;
    QString session;
    QDateTime entered;
    std::vector<Line> lines;
    // Set only for early sign-ups; when empty, a null discount percent is written.
    std::optional<Currency> discountPercent;
    Currency discountAmount;
    std::optional<Currency> taxPercent;
    Currency shipping;
    // The planned rest due; store uses half the total instead when this would leave nothing paid.
    Currency stillOwed;
    QVariantMap userValues;
    QString notes;
};

// One admission-like package is always bought (the first of `choices` or the second);
// each extra is bought with its chance in percent.
struct Extra {
    // Must equal a package description of the plan's session exactly, or packagePrice throws.
    const char* description;
    int percent;
    // The count bought is 1 plus a draw below this number.
    int maxCount;
};

// Each member registers for the session with percentRegistering chance; choices holds the package
// taken with 75 percent chance and the one taken otherwise.
struct SessionPlan {
    int sessionKey;
    int percentRegistering;
    std::vector<const char*> choices;
    std::vector<Extra> extras;
};

// Session 3 lists the same admission twice, so its members always get it, though the 75 percent
// draw is still taken.
const SessionPlan plans[] = {
    {1,
     65,
     {"Show Admission - 3 Day", "Show Admission - 1 Day"},
     {{"Workshop: Hand Applique", 25, 1},
      {"Workshop: Free-Motion Quilting", 25, 1},
      {"Awards Luncheon", 40, 2},
      {"Quilt Entry Fee", 30, 3}}},
    {2,
     35,
     {"Retreat - Full Weekend", "Retreat - Saturday Only"},
     {{"Lodge Room Upgrade", 30, 1},
      {"Sewing Machine Rental", 25, 1},
      {"Kit: Lone Star Table Runner", 40, 2}}},
    {3,
     55,
     {"Festival Admission", "Festival Admission"},
     {{"Workshop: Natural Dyeing", 25, 1},
      {"Workshop: Beginning Spinning", 20, 1},
      {"Harvest Dinner", 45, 2},
      {"Quilt Entry Fee", 25, 2},
      {"Vendor Mall Early Entry", 30, 1}}},
};

// Returns the first row whose field equals value as a QVariant, or throws naming the table, field
// and value.
const Row& findRow(const Show& show, const char* table, const char* field, const QVariant& value) {
    for (const Row& r : show.rows(QString::fromLatin1(table))) {
        if (r.value(QLatin1String(field)) == value)
            return r;
    }
    throw pavilo::Exception(QStringLiteral("%1 has no row with %2 = %3")
                                .arg(QLatin1String(table), QLatin1String(field), value.toString()));
}

// A description the session does not offer throws, so a misspelt plan stops generation.
Currency packagePrice(const Show& show, int sessionKey, const QString& description) {
    for (const Row& r : show.rows(QStringLiteral("SESSION_PACKAGE"))) {
        if (r.value("ssn_key").toInt() == sessionKey &&
            r.value("ssnp_description").toString() == description)
            return r.value("ssnp_price").value<Currency>();
    }
    throw pavilo::Exception(
        QStringLiteral("No package %1 in session %2").arg(description).arg(sessionKey));
}

// Reads the mailing row (address id 0); a member without one gets an empty string.
QString memberState(const Show& show, int member) {
    for (const Row& r : show.rows(QStringLiteral("CUSTOMER_ADDRESS"))) {
        if (r.value("cstmr_key").toInt() == member && r.value("cstmr_address_id_key").toInt() == 0)
            return r.value("cstmr_address_state").toString();
    }
    return QString();
}

// Every member has a kind-1 row, but only members listed with a shipping address have
// cstmr_address_1 on it, so that key tells them apart.
bool hasShippingAddress(const Show& show, int member) {
    for (const Row& r : show.rows(QStringLiteral("CUSTOMER_ADDRESS"))) {
        if (r.value("cstmr_key").toInt() == member &&
            r.value("cstmr_address_id_key").toInt() == 1 && r.contains("cstmr_address_1"))
            return true;
    }
    return false;
}

// Walks sessions in plan order and members from 1 to the CUSTOMER row count, treating keys as
// contiguous as DemoMembers assigns them, then sorts the plans by entry time.
std::vector<Registration> planRegistrations(const Show& show, Picker& pick) {
    const QStringList referrers = {"Margaret Albers", "Joyce Pell", "Guild newsletter",
                                   "Facebook page", "Harbor Fabrics"};
    const QStringList diets = {"Vegetarian", "Gluten free", "No nuts"};
    const int memberCount = static_cast<int>(show.rows(QStringLiteral("CUSTOMER")).size());
    std::vector<Registration> all;
    for (const SessionPlan& plan : plans) {
        const Row& session = findRow(show, "SESSION", "ssn_key", plan.sessionKey);
        const QDate start = session.value("ssn_date_start").toDate();
        for (int member = 1; member <= memberCount; ++member) {
            if (!pick.chance(plan.percentRegistering))
                continue;
            Registration r;
            r.member = member;
            r.session = session.value("ssn_session").toString();
            // With a draw of 30 the member signs up 33 days ahead, which also earns the early
            // discount.
            const int daysBefore = 3 + pick.below(55);
            // Drawn one by one: arguments are evaluated in an order the language leaves open,
            // and the committed demonstration files hold the minute drawn before the hour.
            const int minute = pick.below(60);
            const int hour = 9 + pick.below(11);
            r.entered = QDateTime(start.addDays(-daysBefore), QTime(hour, minute));
            const QString first = QString::fromLatin1(plan.choices[pick.chance(75) ? 0 : 1]);
            r.lines.push_back({first, packagePrice(show, plan.sessionKey, first), 1});
            for (const Extra& e : plan.extras) {
                const QString description = QString::fromLatin1(e.description);
                // An extra equal to the first package is skipped before its chance is drawn, so
                // nothing is bought twice.
                if (description == first || !pick.chance(e.percent))
                    continue;
                r.lines.push_back({description, packagePrice(show, plan.sessionKey, description),
                                   1 + pick.below(e.maxCount)});
            }
            // Ten percent for sign-ups at least 30 days ahead: 30 days qualifies, 29 does not.
            if (daysBefore >= 30)
                r.discountPercent = Currency::fromRaw(10 * Currency::Scale); // early sign-up
            // Members whose mailing state is "MI" get the rate of BUSINESS key 1; the others keep
            // a null tax percent.
            if (memberState(show, member) == QLatin1String("MI"))
                r.taxPercent = findRow(show, "BUSINESS", "business_key", 1)
                                   .value("business_sales_tax")
                                   .value<Currency>();
            if (pick.chance(15))
                r.userValues.insert(QStringLiteral("Dietary Needs"),
                                    diets[pick.below(diets.size())]);
            if (pick.chance(20))
                r.userValues.insert(QStringLiteral("Referred By"),
                                    referrers[pick.below(referrers.size())]);
            all.push_back(std::move(r));
        }
    }
    // Being stable, the sort keeps same-minute registrations in plan order (session, then member);
    // this order sets the order keys and which registrations addParticulars reaches first.
    std::stable_sort(all.begin(), all.end(), [](const Registration& a, const Registration& b) {
        return a.entered < b.entered;
    });
    return all;
}

// The hand-told details that make the list read like a real season.
void addParticulars(const Show& show, std::vector<Registration>& all) {
    // The volunteer credit goes only to the earliest Spring registration without an early
    // discount.
    bool volunteerCreditGiven = false;
    // Members already charged shipping pay it on their earliest registration only.
    QSet<int> mailedTo;
    int owing = 0;
    for (Registration& r : all) {
        const bool autumn = r.session == QLatin1String("Autumn Fiber Festival 2024");
        if (!volunteerCreditGiven && !r.discountPercent && r.session.startsWith("Spring")) {
            r.discountAmount = Currency::fromRaw(5 * Currency::Scale);
            r.notes = QStringLiteral("Volunteer credit of 5.00 for hanging quilts on Thursday.");
            volunteerCreditGiven = true;
        }
        // Members with a shipping address have their receipt and ribbons mailed once.
        if (hasShippingAddress(show, r.member) && !mailedTo.contains(r.member)) {
            r.shipping = Currency::fromRaw(45000); // 4.50
            // Each rule replaces notes, so a registration matched by several rules keeps the last
            // rule's note.
            r.notes = QStringLiteral("Mail the receipt and any ribbons to the shipping address.");
            mailedTo.insert(r.member);
        }
        // The first three autumn registrations with two or more lines plan to owe 15.00, 20.00 and
        // 25.00 in turn.
        if (autumn && owing < 3 && r.lines.size() >= 2) {
            r.stillOwed = Currency::fromRaw((15 + 5 * owing) * Currency::Scale);
            r.notes = QStringLiteral("Paid a deposit; the rest is due at the door.");
            ++owing;
        }
    }
}

// Gives orders keys 1, 2, 3 in sorted order, prices each one, splits its payment and writes the
// order, its lines and its user rows, then copies each member's summed debt into their CUSTOMER
// balance.
void store(Show& show, const std::vector<Registration>& all) {
    std::map<int, Currency> owedByMember;
    int key = 0;
    for (const Registration& r : all) {
        ++key;
        Money::Charges charges;
        for (const Line& l : r.lines)
            charges.linesSum += Money::lineAmount(l.price, l.count).value();
        charges.discountPercent = r.discountPercent;
        charges.discountAmount = r.discountAmount;
        charges.taxPercent = r.taxPercent;
        charges.shipping = r.shipping;
        const Money::Totals totals = Money::computeTotals(charges);

        // A deposit is never more than the total: when the planned rest due would leave
        // nothing (or less) paid, half the total stays due.
        const Currency owed = r.stillOwed < totals.total
                                  ? r.stillOwed
                                  : Currency::fromRaw(totals.total.raw() / 2).roundedToCents();
        // Most pay by credit or cash at sign-up; some by cheque, recorded as other.
        const Currency paid = totals.total - owed;
        Currency cash, credit, other;
        // Order key 3 pays cash, key 4 credit and key 5 other, then the cycle repeats.
        switch (key % 3) {
        case 0:
            cash = paid;
            break;
        case 1:
            credit = paid;
            break;
        default:
            other = paid;
            break;
        }
        // An order still owing shows a modification one day after entry.
        const QDateTime modified = owed.raw() != 0 ? r.entered.addDays(1) : r.entered;
        Row row{
            {"cstmr_key", r.member},
            {"cstmr_ord_key", key},
            {"cstmr_ord_session", r.session},
            {"cstmr_ord_discnt_prcnt", r.discountPercent ? money(*r.discountPercent) : QVariant()},
            {"cstmr_ord_discnt_amt", money(totals.discountAmount)},
            {"cstmr_ord_shipping_amt", money(r.shipping)},
            {"cstmr_ord_sale_tax_prcnt", r.taxPercent ? money(*r.taxPercent) : QVariant()},
            {"cstmr_ord_sale_tax_amt", money(totals.taxAmount)},
            {"cstmr_ord_total_amt", money(totals.total)},
            {"cstmr_ord_paid_cash_amt", money(cash)},
            {"cstmr_ord_paid_credit_amt", money(credit)},
            {"cstmr_ord_paid_other_amt", money(other)},
            {"cstmr_ord_paid_amt", money(cash + credit + other)},
            {"cstmr_ord_date_entry", r.entered},
            {"cstmr_ord_date_modify", modified}};
        // Without a note from addParticulars, the order gets no blob field at all.
        if (!r.notes.isEmpty())
            row.insert("cstmr_ord_blob", r.notes);
        show["CUSTOMER_ORDER"].add(std::move(row));

        // Lines are stored in the order of their descriptions, numbered from 0.
        std::vector<Line> lines = r.lines;
        // Sorting a copy leaves r.lines in purchase order; descriptions within a registration are
        // distinct, so the stored order is fully determined.
        std::sort(lines.begin(), lines.end(),
                  [](const Line& a, const Line& b) { return a.description < b.description; });
        int position = 0;
        for (const Line& l : lines)
            show["CUSTOMER_ORDER_DETAIL"].add({{"cstmr_key", r.member},
                                               {"cstmr_ord_key", key},
                                               {"cstmr_ord_det_key", position++},
                                               {"cstmr_ord_det_description", l.description},
                                               {"cstmr_ord_det_price", money(l.price)},
                                               {"cstmr_ord_det_count", l.count}});
        addUserRows(show, "CUSTOMER_ORDER_USER", SectionCustomerRegister,
                    {{"cstmr_key", r.member}, {"cstmr_ord_key", key}}, "cstmr_ord_user_id_key",
                    "cstmr_ord_user_value_key", r.userValues);
        owedByMember[r.member] += owed;
    }
    // Members with no registration keep the zero balance from DemoMembers; registered members get
    // their sum, which may be 0.00.
    for (Row& member : show["CUSTOMER"].rows) {
        const auto it = owedByMember.find(member.value("cstmr_key").toInt());
        if (it != owedByMember.end())
            member.insert("cstmr_balance_outstanding", money(it->second));
    }
}

} // namespace

// addParticulars must follow planning because its one-time rules pick the earliest registrations
// in the sorted list; DemoBids later reads the CUSTOMER_ORDER rows that store writes.
void addRegistrations(Show& show) {
    Picker pick(20240412u);
    std::vector<Registration> all = planRegistrations(show, pick);
    addParticulars(show, all);
    store(show, all);
}

} // namespace DemoData
