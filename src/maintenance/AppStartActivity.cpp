/*
 * Runs the start-up checks of screen size and system parameters, and keeps the date of the last
 * backup in the "LastBackup" row of the system-use table. Every access to that row goes through
 * onLastBackupRow, which opens the table for the key, runs the work, then closes the table,
 * cancelling any unposted edit if the work throws. CheckLastDate reads the stamp and warns once it
 * is 30 days old, UpdateLastDate stamps the current time, and RaiseLastDate only moves the stamp
 * forward to a restored archive's date. stamp edits and posts the field inside the already opened
 * row. BackupDateOfComment reads back the date and "h:mm:ss" time in the text that DateTimeText
 * writes.
 */
#include "maintenance/AppStartActivity.h"

#include "datastore/DataModuleSysUse.h"
#include "platform/core/DateText.h"
#include "platform/dialogs/MessageDialogs.h"
#include "program/ApplicationHelp.h"
#include "program/DataModuleApplicationStartup.h"
#include "program/NumberFormats.h"
#include "program/ProductConstants.h"
#include "program/ProgramFolders.h"
#include "trace/TraceCalls.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <functional>

namespace AppStartActivity {

namespace {

// The date field of the row that holds the stamp of the last backup.
const QString LastBackupField = QStringLiteral("sys_use_date1");
// A row whose key field is empty counts as holding no record; see holdsLastBackup.
const QString KeyField = QStringLiteral("sys_use_key");

// Each function that reaches the table throws here when the module has not been created, instead
// of dereferencing a null pointer.
TDataModule_SYSUSE& sysUse() {
    if (!DataModule_SYSUSE)
        throw pavilo::Exception(QStringLiteral("The system-use module does not exist"));
    return *DataModule_SYSUSE;
}

// Stamps the open row of the current key with a time, or a new row when there is none.
void stamp(TDataModule_SYSUSE& module, const QDateTime& value) {
    pavilo::data::ClientDataSet& data = module.ClientDataSet_SysUse;
    data.edit();
    pavilo::data::Field& field = data.fieldByName(LastBackupField);
    // The value is read back from the field for the trace, so the trace shows what the field
    // stored rather than what was passed in.
    field.setAsDateTime(value);
    Trace::Write(QStringLiteral("FieldByName(sud1).AsDateTime = ") +
                 DateTimeText(field.asDateTime()));
    // If post throws, the set stays in edit state; closeAfterFailure then cancels it.
    data.post();
}

// Closes the table also when a step failed, so that the next call starts afresh.
void closeAfterFailure(TDataModule_SYSUSE& module) {
    // Errors raised while cleaning up are swallowed, so the exception that onLastBackupRow
    // rethrows is the one the work raised.
    try {
        pavilo::data::ClientDataSet& data = module.ClientDataSet_SysUse;
        // Only an edit or insert that was not posted is cancelled, so a half-set field never
        // reaches the table.
        if (data.state() == pavilo::data::DataSetState::dsEdit ||
            data.state() == pavilo::data::DataSetState::dsInsert)
            data.cancel();
        module.DataSetClose();
    } catch (...) {
    }
}

// Opens the "LastBackup" row, works on it and closes the table, also when the work fails.
void onLastBackupRow(const std::function<void(TDataModule_SYSUSE&)>& work) {
    TDataModule_SYSUSE& module = sysUse();
    // The open comes before the try: if opening fails, there is nothing to close.
    module.DataSetOpen(SysUseKeyLastBackup);
    try {
        work(module);
        module.DataSetClose();
    } catch (...) {
        closeAfterFailure(module);
        // The failure still reaches the caller once the table is closed.
        throw;
    }
}

bool holdsLastBackup(const pavilo::data::ClientDataSet& data) {
    // An inactive or empty set, or a row with an empty key, all count as no record, and the
    // callers then stamp a new one.
    return data.active() && !data.isEmpty() && !data.fieldByName(KeyField).asString().isEmpty();
}

} // namespace

QString LowResolutionWarning() {
    return QStringLiteral("The ") + ProductTitle +
           QStringLiteral(" screens will display incorrectly due to ") +
           QStringLiteral("the current low resolution display setting.  For proper viewing, "
                          "the ") +
           QStringLiteral("Windows display resolution should be 800x600 or better.  See "
                          "Windows Help ") +
           QStringLiteral("for changing resolution.");
}

void CheckScreenParameters() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen, the size is the invalid QSize of -1 by -1, which falls below both
    // limits, so the warning shows.
    CheckScreenParameters(screen ? screen->size() : QSize());
}

void CheckScreenParameters(const QSize& screenSize) {
    Trace::Enter(QStringLiteral("APPSTARTACTIVITY.CheckScreenParameters"));
    // Either side alone is enough: 1024 by 576 warns because 576 is below 600.
    if (screenSize.width() < 800 || screenSize.height() < 600)
        pavilo::dialogs::warning(LowResolutionWarning());
    Trace::Leave();
}

void DisplaySystemParameters() {
    Trace::Enter(QStringLiteral("APPSTARTACTIVITY.DisplaySystemParameters"));
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->size() : QSize();
    // Zero stands for "no screen" in the trace.
    const int pixelsPerInch = screen ? qRound(screen->logicalDotsPerInch()) : 0;
    const QString rule = QStringLiteral("#################################################");
    Trace::Write(rule);
    Trace::Write(QStringLiteral("System Parameters "));
    Trace::Write(QStringLiteral(" "));
    const QList<std::pair<const char*, QString>> items{
        {"Application:                ", QCoreApplication::applicationFilePath()},
        {"Application HelpFile:       ", ApplicationHelp::HelpFile()},
        {"Screen Width:               ", QString::number(size.width())},
        {"Screen Height:              ", QString::number(size.height())},
        {"Screen PixelsPerInch:       ", QString::number(pixelsPerInch)},
        {"Decimal Character:          ", DecimalCharacter},
        {"Base Measure:               ", BaseMeasure},
        {"ShortDateFormat:            ", FormatSettings.ShortDateFormat},
        {"Program Path:               ", ProgramPath},
        {"Program Data Path:          ", ProgramDataPath},
        {"Program Configuration Path: ", ProgramConfigurationPath},
        {"Program Report Path:        ", ProgramReportPath},
        {"Program Help Path:          ", ProgramHelpPath},
        {"Program Temp Path:          ", ProgramTempPath},
    };
    // The labels are padded to one width so that the values line up in the trace.
    for (const auto& [label, value] : items)
        Trace::Write(QString::fromLatin1(label) + value);
    Trace::Write(rule);
    Trace::Leave();
}

QString BackupReminderText() {
    return ProductTitle + QStringLiteral(" database has not been backed up for at least 30 "
                                         "days.  You should perform a back-up as soon as "
                                         "possible!");
}

int DaysSinceBackup(const QDateTime& lastBackup, const QDate& today) {
    // Example: a backup at 10:00 on day 1, checked on day 31, gives 30 whole days, less one
    // because the backup was past midnight, so 29 and no warning. The same backup made at midnight
    // gives 30, which warns.
    const qint64 wholeDays = lastBackup.date().daysTo(today);
    // Exactly midnight does not count as past midnight, so a date-only stamp keeps the full span.
    const bool pastMidnight = lastBackup.time() > QTime(0, 0);
    // today - (date + time of day): the time of day takes one day off a positive span.
    return static_cast<int>(wholeDays > 0 && pastMidnight ? wholeDays - 1 : wholeDays);
}

QString DateTimeText(const QDateTime& value) {
    const QString date = pavilo::dates::shortDateText(value.date());
    // A midnight time is left out; BackupDateOfComment reads a lone date part back as midnight.
    if (value.time() == QTime(0, 0))
        return date;
    return date + QStringLiteral(" ") + value.time().toString(QStringLiteral("h:mm:ss"));
}

QDateTime BackupDateOfComment(const QString& comment) {
    // The comment must begin with the backup comment followed by exactly one blank.
    const QString prefix = BackupComment + QLatin1Char(' ');
    if (!comment.startsWith(prefix))
        return {};
    // The rest splits at single blanks into a date and, for a time other than midnight, a time;
    // three or more parts mean the text is not a stamp. A doubled blank yields an empty part,
    // which then fails to parse.
    const QStringList parts = comment.mid(prefix.size()).trimmed().split(QLatin1Char(' '));
    if (parts.size() > 2)
        return {};
    const QDate date = pavilo::dates::readShortDate(parts.first(), pavilo::dates::today());
    // A backup at midnight writes the date alone.
    const QTime time = parts.size() == 2
                           ? QTime::fromString(parts.last(), QStringLiteral("h:mm:ss"))
                           : QTime(0, 0);
    // An unreadable date or time gives an invalid value rather than a partial one.
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

void CheckLastDate() {
    Trace::Enter(QStringLiteral("APPSTARTACTIVITY.CheckLastDate"));
    onLastBackupRow([](TDataModule_SYSUSE& module) {
        pavilo::data::ClientDataSet& data = module.ClientDataSet_SysUse;
        if (holdsLastBackup(data)) {
            const QDateTime last = data.fieldByName(LastBackupField).asDateTime();
            Trace::Write(QStringLiteral(" Last Backup = ") + DateTimeText(last));
            const int days = DaysSinceBackup(last, QDate::currentDate());
            Trace::Write(QStringLiteral(" DayDiff = ") + QString::number(days));
            // More than 29 means 30 or more days, the threshold the reminder text names.
            if (days > 29)
                pavilo::dialogs::warning(BackupReminderText());
        } else {
            // The first start: the reminder counts from now.
            stamp(module, QDateTime::currentDateTime());
        }
    });
    Trace::Leave();
}

void UpdateLastDate() {
    Trace::Enter(QStringLiteral("APPSTARTACTIVITY.UpdateLastDate"));
    onLastBackupRow(
        [](TDataModule_SYSUSE& module) { stamp(module, QDateTime::currentDateTime()); });
    Trace::Leave();
}

void RaiseLastDate(const QDateTime& archiveDate) {
    Trace::Enter(QStringLiteral("APPSTARTACTIVITY.RaiseLastDate"));
    // An invalid archive date returns before the table is opened.
    if (archiveDate.isValid()) {
        onLastBackupRow([&archiveDate](TDataModule_SYSUSE& module) {
            const pavilo::data::ClientDataSet& data = module.ClientDataSet_SysUse;
            // The archive date is written only when there is no record, or the record is earlier,
            // so the stamp never moves backward.
            if (!holdsLastBackup(data) ||
                data.fieldByName(LastBackupField).asDateTime() < archiveDate)
                stamp(module, archiveDate);
        });
    }
    Trace::Leave();
}

} // namespace AppStartActivity
