/*
 * Sizes boxes over money and masked fields so the widest text they can show fits. FitAmountBoxes
 * measures every box first and only then resizes them all, because the common width is known only
 * after the last measurement.
 */
#include "screens/FigureWidths.h"

#include "platform/dataset/Field.h"
#include "platform/widgets/DBEdit.h"
#include "platform/widgets/FigureFit.h"
#include "records/money/MoneyTotals.h"

#include <QVariant>
#include <algorithm>

QStringList WidestAmountTexts(const pavilo::data::Field& field) {
    return {field.displayTextOf(QVariant::fromValue(-Money::LargestAmount)),
            field.displayTextOf(QVariant::fromValue(Money::LargestAmount))};
}

int FitAmountBoxes(std::initializer_list<pavilo::widgets::DBEdit*> boxes, int designWidth) {
    int width = designWidth;
    // Boxes with no field are not measured but are still resized. An empty list returns
    // designWidth and resizes nothing.
    for (const pavilo::widgets::DBEdit* box : boxes)
        if (const pavilo::data::Field* field = box->field())
            width = std::max(width, box->widthToShowWhole(WidestAmountTexts(*field)));
    for (pavilo::widgets::DBEdit* box : boxes)
        box->resize(width, box->height());
    return width;
}

// This only computes the width; resizing is left to the caller.
int MaskedBoxWidth(const pavilo::widgets::DBEdit& box, const QString& mask, int designWidth) {
    return std::max(designWidth, box.widthToShowWhole({pavilo::widgets::widestMaskText(mask)}));
}
