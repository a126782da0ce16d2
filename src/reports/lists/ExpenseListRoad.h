#pragma once

#include <QString>

// The expense list of a session through the common report road: the business record, every
// vendor, the session's expenses ordered by vendor and their lines are copied, the five report
// modules made, the report run and everything undone in reverse order. A session without
// expenses is reported in a box and prints nothing.
void RunVendorExpenseList(const QString& session);
