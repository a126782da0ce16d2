/*
 * Turns a DataSetState into the text of its own enumerator name, such as "dsEdit". The switch has
 * one case for each enumerator of the enum.
 */
#include "platform/dataset/DataSetState.h"

namespace pavilo::data {

QString stateName(DataSetState state) {
    switch (state) {
    case DataSetState::dsInactive:
        return QStringLiteral("dsInactive");
    case DataSetState::dsBrowse:
        return QStringLiteral("dsBrowse");
    case DataSetState::dsEdit:
        return QStringLiteral("dsEdit");
    case DataSetState::dsInsert:
        return QStringLiteral("dsInsert");
    case DataSetState::dsSetKey:
        return QStringLiteral("dsSetKey");
    case DataSetState::dsCalcFields:
        return QStringLiteral("dsCalcFields");
    case DataSetState::dsFilter:
        return QStringLiteral("dsFilter");
    case DataSetState::dsNewValue:
        return QStringLiteral("dsNewValue");
    case DataSetState::dsOldValue:
        return QStringLiteral("dsOldValue");
    case DataSetState::dsCurValue:
        return QStringLiteral("dsCurValue");
    case DataSetState::dsBlockRead:
        return QStringLiteral("dsBlockRead");
    case DataSetState::dsInternalCalc:
        return QStringLiteral("dsInternalCalc");
    case DataSetState::dsOpening:
        return QStringLiteral("dsOpening");
    }
    // This line is reached only by a value cast from an integer that no enumerator holds. Such a
    // value gives an empty string.
    return QString();
}

} // namespace pavilo::data
