/*
 * Declares the states a dataset can be in, and stateName, which gives each state its enumerator
 * name as text.
 */
#pragma once

#include <QString>

namespace pavilo::data {

enum class DataSetState {
    dsInactive,
    dsBrowse,
    dsEdit,
    dsInsert,
    dsSetKey,
    dsCalcFields,
    dsFilter,
    dsNewValue,
    dsOldValue,
    dsCurValue,
    dsBlockRead,
    dsInternalCalc,
    dsOpening,
};

// "dsEdit", "dsBrowse", ...
QString stateName(DataSetState state);

} // namespace pavilo::data
