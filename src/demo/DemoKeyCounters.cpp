// The key generator's counters: for each table whose keys the program hands out, the next
// key, one past the highest key the demonstration rows use.
#include "demo/DemoShow.h"

namespace DemoData {

void addKeyCounters(Show& show) {
    const char* counters[][2] = {
        {"BUSINESS", "business_key"},
        {"SESSION", "ssn_key"},
        {"SESSION_PACKAGE", "ssnp_key"},
        {"CUSTOMER", "cstmr_key"},
        {"CUSTOMER_ORDER", "cstmr_ord_key"},
        {"CUSTOMER_AUCTION", "cstmr_actn_key"},
        {"VENDOR", "vndr_key"},
        {"VENDOR_AUCTION_ITEM", "vndr_actn_item_no"},
    };
    for (const auto& c : counters) {
        int highest = 0;
        for (const Row& r : show.rows(QString::fromLatin1(c[0])))
            highest = std::max(highest, r.value(QLatin1String(c[1])).toInt());
        show["AUTO_INCREMENT"].add(
            {{"autoincrement_key", c[0]}, {"autoincrement_value", highest + 1}});
    }
}

} // namespace DemoData
