#pragma once

#include "platform/core/Currency.h"
#include "platform/dataset/DataSetState.h"

// The lines' sum a transaction's total is built on, one road for the registration, bid and
// expense lines: the sum of the posted lines, with the line open in the editing copy counted
// at the amount it shows now (an edited line in place of the amount it had when its edit
// began, a new line on top), so that the footer, the total and the pay question follow a
// count, price or bid as soon as it reaches the line, before the line is posted.
class WorkingAmountSum {
public:
    // The posted lines' sum, after a refill, post, cancel or delete: no line is open.
    void Settle(pavilo::Currency postedSum);
    // The amount of the line whose edit begins; forgotten once the edit ends.
    void BeginEdit(pavilo::Currency amount) { beforeEdit_ = amount; }
    void ForgetEdit() { beforeEdit_ = pavilo::Currency(); }
    // Follows the copy from its row state (DataSet::rowState, which keeps the edit or insert
    // state while the open line's calculated fields are computed): an open line counts at
    // `openAmount`; browse means no line is open; a stored row being calculated says nothing
    // about the open line and leaves the sum as it is.
    void Follow(pavilo::data::DataSetState rowState, pavilo::Currency openAmount);
    // A new transaction starts from nothing.
    void Clear() { working_ = pavilo::Currency(); }

    pavilo::Currency Posted() const { return posted_; }
    pavilo::Currency Working() const { return working_; }
    // The posted lines but the one open in the copy (in `copyState`): an edited line leaves out
    // the amount it had when its edit began; a new line is not among them yet.
    pavilo::Currency OtherLines(pavilo::data::DataSetState copyState) const {
        return copyState == pavilo::data::DataSetState::dsEdit ? posted_ - beforeEdit_ : posted_;
    }

private:
    pavilo::Currency posted_;
    pavilo::Currency working_;
    pavilo::Currency beforeEdit_;
};
