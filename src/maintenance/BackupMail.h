#pragma once

#include <QString>

// The support mail address: "[Support] MailAddress" of the settings file; empty when not set
// (no address is built in).
QString SupportMailAddress();

// Opens the desktop's mail composer with the backup archive attached, addressed to the
// support mail address with the display name "Corvane PC Services" (no recipient when none
// is set). Raises pavilo::mail::EMailError.
void MailBackupArchive(const QString& archiveFileName);
