#pragma once

#include <QDateTime>
#include <QSize>
#include <QString>

// Start-up checks run behind the splash window, and the record of the last backup.
namespace AppStartActivity {

// Warns when the screen is smaller than 800 by 600 pixels; the start goes on.
void CheckScreenParameters();
void CheckScreenParameters(const QSize& screenSize);
// The warning text for a screen too small for the program's windows.
QString LowResolutionWarning();

// Writes the program's file, help file, screen, locale values and folders to the trace.
void DisplaySystemParameters();

// Warns when the last backup lies 30 or more whole days back; records the first start as
// the last backup when there is none yet.
void CheckLastDate();
// Stamps the end of a successful backup.
void UpdateLastDate();
// After a restore: the restored record of the last backup predates the archive it came from
// (the archive is written before the backup is recorded), so it is moved up to the archive's
// own date when that is later. An invalid date changes nothing.
void RaiseLastDate(const QDateTime& archiveDate);

// Whole days from the last backup to today's midnight, cut toward zero the way a date
// serial subtraction does (daylight-saving changes do not count).
int DaysSinceBackup(const QDateTime& lastBackup, const QDate& today);
// The warning text for a backup 30 or more days old.
QString BackupReminderText();

// A date and time as the program's date settings write it.
QString DateTimeText(const QDateTime& value);
// The date and time a backup archive's comment holds (the backup comment, a blank, then
// DateTimeText), or an invalid value when the comment holds none.
QDateTime BackupDateOfComment(const QString& comment);

} // namespace AppStartActivity
