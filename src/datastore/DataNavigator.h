#pragma once

#include <QSet>

class QWidget;

namespace pavilo::data {
class DataSet;
}

// The buttons of a data navigator, named as the class library names them.
enum class TNavigateBtn {
    nbFirst,
    nbPrior,
    nbNext,
    nbLast,
    nbInsert,
    nbDelete,
    nbEdit,
    nbPost,
    nbCancel,
    nbRefresh
};
using TNavigateButtons = QSet<TNavigateBtn>;

// What the shared navigator step needs of a screen's data navigator: the widget to show or
// hide, the dataset it works on and the set of visible buttons. The data-aware navigator
// widget (or an adapter around it) implements this.
class DataNavigator {
public:
    virtual ~DataNavigator() = default;

    virtual QWidget* navigatorWidget() = 0;
    // The dataset of the navigator's data source; null when it has none.
    virtual pavilo::data::DataSet* navigatorDataSet() const = 0;
    virtual TNavigateButtons visibleButtons() const = 0;
    virtual void setVisibleButtons(const TNavigateButtons& buttons) = 0;
};
