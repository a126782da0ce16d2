#pragma once

#include "datastore/DataNavigator.h"
#include "platform/widgets/DBNavigator.h"

// A screen's data navigator as the shared navigator step sees it: the same widget, with the
// visible buttons given in the step's terms.
class TScreenNavigator : public pavilo::widgets::DBNavigator, public DataNavigator {
    Q_OBJECT
public:
    explicit TScreenNavigator(QWidget* parent = nullptr);

    QWidget* navigatorWidget() override { return this; }
    pavilo::data::DataSet* navigatorDataSet() const override;
    TNavigateButtons visibleButtons() const override;
    void setVisibleButtons(const TNavigateButtons& buttons) override;
    using pavilo::widgets::DBNavigator::setVisibleButtons;
};
