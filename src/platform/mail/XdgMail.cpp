/*
 * Opens a mail draft in the desktop's composer by running the xdg-email tool. xdgEmailArguments
 * builds the argument list. composeMail checks the recipient address, starts the process, and
 * waits first for it to start and then, for a limited time, for it to finish. A start failure or a
 * failed exit becomes an EMailError.
 */
#include "platform/mail/XdgMail.h"

#include <QCoreApplication>
#include <QProcess>
#include <algorithm>

namespace pavilo::mail {

namespace {

// Both waits block the calling thread, so a call can take up to StartWaitMs plus FinishWaitMs.
constexpr int StartWaitMs = 10000;
// xdg-email normally hands the mail to the composer and ends; some composers keep it.
constexpr int FinishWaitMs = 30000;

// Gives wording for exit codes 1 to 5; any other code is quoted as a number.
QString exitCodeText(int code) {
    switch (code) {
    case 1:
        return QStringLiteral("the mail request was not understood");
    case 2:
        return QStringLiteral("the attachment does not exist");
    case 3:
        return QStringLiteral("no mail program is set up on this desktop");
    case 4:
        return QStringLiteral("the mail program failed");
    case 5:
        return QStringLiteral("the attachment may not be read");
    default:
        return QStringLiteral("xdg-email ended with code %1").arg(code);
    }
}

} // namespace

QStringList xdgEmailArguments(const MailDraft& draft) {
    QStringList arguments{QStringLiteral("--subject"), draft.subject, QStringLiteral("--body"),
                          draft.body};
    // Each attachment gets its own "--attach" pair, in the draft's order.
    for (const QString& attachment : draft.attachments)
        arguments << QStringLiteral("--attach") << attachment;
    // xdg-email encodes the whole argument into the mailto link, blanks of the name included.
    if (!draft.to.isEmpty())
        arguments << (draft.toName.isEmpty()
                          ? draft.to
                          : draft.toName + QStringLiteral(" <") + draft.to + QLatin1Char('>'));
    return arguments;
}

void composeMail(const MailDraft& draft) {
    // xdg-email reads a word beginning with "-" as an option and a blank ends an address.
    const bool addressUsable =
        draft.to.isEmpty() || (!draft.to.startsWith(QLatin1Char('-')) &&
                               std::none_of(draft.to.cbegin(), draft.to.cend(), [](QChar c) {
                                   return c.isSpace() || c.category() == QChar::Other_Control;
                               }));
    if (!addressUsable)
        throw EMailError(
            QStringLiteral("The support mail address \"%1\" is not a mail address.").arg(draft.to));
    // The process is owned by the application object, not this function, so it can outlive the
    // call while the composer stays open; the finished connection frees it.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(QStringLiteral("xdg-email"));
    process->setArguments(xdgEmailArguments(draft));
    // The tool's output goes straight to this program's own stdout and stderr, so nothing needs to
    // be read from it.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->start();
    if (!process->waitForStarted(StartWaitMs)) {
        const QString reason = process->errorString();
        // A process that never started emits no finished signal, so it has to be freed here.
        process->deleteLater();
        throw EMailError(
            QStringLiteral("The mail program could not be started (xdg-email: %1).").arg(reason));
    }
    // deleteLater runs only once the event loop regains control, so the process can still be
    // queried below after it has finished.
    if (!process->waitForFinished(FinishWaitMs))
        return; // the composer is open; the process goes when it ends
    // A crash is reported as such; a normal exit with a non-zero code is described by
    // exitCodeText.
    if (process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0)
        throw EMailError(QStringLiteral("The mail could not be prepared: %1.")
                             .arg(process->exitStatus() == QProcess::NormalExit
                                      ? exitCodeText(process->exitCode())
                                      : QStringLiteral("xdg-email crashed")));
}

} // namespace pavilo::mail
