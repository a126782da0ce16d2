#pragma once

#include <QString>

// The registration list of a session through the common report road: the business record,
// every member, the session's registrations and their lines are copied, the four report
// modules made, the report run and everything undone in reverse order.
void RunRegistrationList(const QString& session);

// As the registration list, titled by the prefix, with only the lines whose description the
// count selection holds, each count multiplied by its factor.
void RunRegistrationCountList(const QString& titlePrefix, const QString& session);
