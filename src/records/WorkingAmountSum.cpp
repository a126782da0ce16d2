/*
 * Keeps the posted lines' sum and a working sum that also counts the open line. Settle resets both
 * sums, and Follow recomputes the working sum from the row state.
 */
#include "records/WorkingAmountSum.h"

using pavilo::Currency;
using pavilo::data::DataSetState;

void WorkingAmountSum::Settle(Currency postedSum) {
    posted_ = postedSum;
    working_ = postedSum;
}

void WorkingAmountSum::Follow(DataSetState rowState, Currency openAmount) {
    switch (rowState) {
    case DataSetState::dsEdit:
        // Example: posted 100, line held 30 when its edit began and shows 45 now: working = 100 -
        // 30 + 45 = 115.
        working_ = posted_ - beforeEdit_ + openAmount;
        break;
    case DataSetState::dsInsert:
        working_ = posted_ + openAmount;
        break;
    case DataSetState::dsBrowse:
        working_ = posted_;
        break;
    default:
        break;
    }
}
