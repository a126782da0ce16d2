/*
 * Adapts the platform navigator widget to the DataNavigator interface by translating between the
 * step's TNavigateBtn set and the widget's NavigateButton flags. Both directions walk the one pair
 * table, so a button absent from the table is dropped whether reading or writing.
 */
#include "screens/ScreenNavigator.h"

#include <array>
#include <utility>

namespace pw = pavilo::widgets;

namespace {

// Each pair maps one step button to its widget flag. The order of the pairs does not matter.
constexpr std::array<std::pair<TNavigateBtn, pw::NavigateButton>, 10> ButtonPairs{{
    {TNavigateBtn::nbFirst, pw::NavigateButton::First},
    {TNavigateBtn::nbPrior, pw::NavigateButton::Prior},
    {TNavigateBtn::nbNext, pw::NavigateButton::Next},
    {TNavigateBtn::nbLast, pw::NavigateButton::Last},
    {TNavigateBtn::nbInsert, pw::NavigateButton::Insert},
    {TNavigateBtn::nbDelete, pw::NavigateButton::Delete},
    {TNavigateBtn::nbEdit, pw::NavigateButton::Edit},
    {TNavigateBtn::nbPost, pw::NavigateButton::Post},
    {TNavigateBtn::nbCancel, pw::NavigateButton::Cancel},
    {TNavigateBtn::nbRefresh, pw::NavigateButton::Refresh},
}};

} // namespace

TScreenNavigator::TScreenNavigator(QWidget* parent) : pw::DBNavigator(parent) {}

// Returns null when no data source is attached.
pavilo::data::DataSet* TScreenNavigator::navigatorDataSet() const {
    return dataSource() ? dataSource()->dataSet() : nullptr;
}

// Reads the widget's flags and adds the matching step button for each flag that is shown.
TNavigateButtons TScreenNavigator::visibleButtons() const {
    const pw::NavigateButtons shown = pw::DBNavigator::visibleButtons();
    TNavigateButtons buttons;
    for (const auto& [step, widget] : ButtonPairs) {
        if (shown.testFlag(pw::navigateFlag(widget)))
            buttons.insert(step);
    }
    return buttons;
}

void TScreenNavigator::setVisibleButtons(const TNavigateButtons& buttons) {
    pw::NavigateButtons shown;
    for (const auto& [step, widget] : ButtonPairs) {
        if (buttons.contains(step))
            shown |= pw::navigateFlag(widget);
    }
    pw::DBNavigator::setVisibleButtons(shown);
}
