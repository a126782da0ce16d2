/*
 * Reads the support address from the settings file with surrounding whitespace trimmed, and hands
 * the desktop mail composer a draft whose only attachment is the backup archive.
 */
#include "maintenance/BackupMail.h"

#include "common/SettingsFile.h"
#include "platform/mail/XdgMail.h"

QString SupportMailAddress() {
    return LoadSettingsFile()
        .readString(QStringLiteral("Support"), QStringLiteral("MailAddress"), QString())
        .trimmed();
}

void MailBackupArchive(const QString& archiveFileName) {
    pavilo::mail::MailDraft draft;
    draft.to = SupportMailAddress();
    draft.toName = QStringLiteral("Corvane PC Services");
    draft.subject = QStringLiteral("Customer Backup File");
    draft.body = QStringLiteral("Just press send to email the backup file to CVNX.");
    draft.attachments = QStringList{archiveFileName};
    pavilo::mail::composeMail(draft);
}
