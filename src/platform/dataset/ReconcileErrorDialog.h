#pragma once

#include "platform/dataset/ClientDataSet.h"

namespace pavilo::data {

// The update-error dialog: shows the table, the kind of change, the store's message and the
// row's values (original and changed), and asks which action to take. Goes through the
// dialog helper, so tests script the answer.
ReconcileAction reconcileErrorDialog(const ClientDataSet& dataSet, const ReconcileError& error,
                                     UpdateKind kind);

// The text the dialog shows (for the trace and for tests).
QString reconcileErrorText(const ClientDataSet& dataSet, const ReconcileError& error,
                           UpdateKind kind);

} // namespace pavilo::data
