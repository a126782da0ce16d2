/*
 * Builds the text shown for a change the store refused and asks, through the dialog helper, which
 * reconcile action to take. The text lists the table, the change kind, the store's message and one
 * tab-separated line per field; the index of the chosen button is turned into an action through a
 * fixed table.
 */
#include "platform/dataset/ReconcileErrorDialog.h"

#include "platform/dataset/FieldValues.h"
#include "platform/dialogs/MessageDialogs.h"

namespace pavilo::data {
namespace {

// Entry i is the action of the i-th button in reconcileErrorDialog's options, so both lists must
// keep the same order.
const ReconcileAction actionOrder[] = {ReconcileAction::Skip,   ReconcileAction::Abort,
                                       ReconcileAction::Merge,  ReconcileAction::Correct,
                                       ReconcileAction::Cancel, ReconcileAction::Refresh};

// Null or invalid values show as <null>, byte arrays by their size only, and longer texts are cut
// to 60 characters: a 100-character text becomes its first 57 characters plus three dots.
QString shown(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return QStringLiteral("<null>");
    if (v.typeId() == QMetaType::QByteArray)
        return QStringLiteral("<%1 bytes>").arg(v.toByteArray().size());
    QString text = values::toText(v, FieldType::Unknown);
    if (text.size() > 60)
        text = text.left(57) + QStringLiteral("...");
    return text;
}

} // namespace

QString reconcileErrorText(const ClientDataSet& dataSet, const ReconcileError& error,
                           UpdateKind kind) {
    const QString table = dataSet.provider() ? dataSet.provider()->tableName() : dataSet.name();
    QString text = QStringLiteral("Table: %1\nUpdate type: %2\nError: %3\n")
                       .arg(table, updateKindName(kind), error.message);
    text += QStringLiteral("\nField\tOriginal value\tNew value\n");
    for (int i = 0; i < error.fieldNames.size(); ++i) {
        // An insert has no original values and a delete no new ones, so that column stays empty;
        // QList::value gives an invalid variant, shown as <null>, when a value list is shorter
        // than the field names.
        const QString before =
            kind == UpdateKind::Insert ? QString() : shown(error.oldValues.value(i));
        const QString after =
            kind == UpdateKind::Delete ? QString() : shown(error.newValues.value(i));
        text += QStringLiteral("%1\t%2\t%3\n").arg(error.fieldNames[i], before, after);
    }
    return text;
}

ReconcileAction reconcileErrorDialog(const ClientDataSet& dataSet, const ReconcileError& error,
                                     UpdateKind kind) {
    dialogs::Choice choice;
    choice.caption =
        QStringLiteral("Update Error - %1")
            .arg(dataSet.provider() ? dataSet.provider()->tableName() : dataSet.name());
    choice.text = reconcileErrorText(dataSet, error, kind);
    choice.options = {QStringLiteral("Skip"),   QStringLiteral("Abort"),
                      QStringLiteral("Merge"),  QStringLiteral("Correct"),
                      QStringLiteral("Cancel"), QStringLiteral("Refresh")};
    choice.defaultIndex = 0;
    const int answer = dialogs::choose(choice);
    // An answer below zero or past the six actions falls back to Skip, the default button.
    if (answer < 0 || answer >= static_cast<int>(std::size(actionOrder)))
        return ReconcileAction::Skip;
    return actionOrder[answer];
}

} // namespace pavilo::data
