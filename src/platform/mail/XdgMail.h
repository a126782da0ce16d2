#pragma once

#include "platform/core/Exception.h"

#include <QString>
#include <QStringList>

// A mail prepared for the user in the desktop's own mail composer (xdg-email); the user
// checks and sends it.
namespace pavilo::mail {

PAVILO_DECLARE_EXCEPTION(EMailError, pavilo::Exception)

struct MailDraft {
    QString to;     // may be empty: the composer then opens without a recipient
    QString toName; // the recipient's display name, shown beside the address
    QString subject;
    QString body;
    QStringList attachments;
};

// The argument list given to xdg-email (no shell is involved).
QStringList xdgEmailArguments(const MailDraft& draft);

// Opens the composer with the draft. Raises EMailError when xdg-email cannot be run or
// reports a failure; a composer still open after a while counts as success.
void composeMail(const MailDraft& draft);

} // namespace pavilo::mail
