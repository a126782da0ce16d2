/*
 * Keeps the chosen help file name and opens the help page at a context anchor by starting the
 * desktop launcher without waiting for it. ShowContext checks the file and the launcher at once
 * and reports those failures with a false result. Failures that show only when the launcher ends
 * arrive later through the process's finished and errorOccurred handlers. Those handlers show a
 * warning and schedule the process object for deletion.
 */
#include "program/ApplicationHelp.h"

#include "platform/dialogs/MessageDialogs.h"
#include "program/ProgramFolders.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

// A function-local static, so the name exists from its first use and is shared by HelpFile and
// SetHelpFile.
QString& helpFile() {
    static QString file;
    return file;
}

const QString Launcher = QStringLiteral("xdg-open");

void reportUnopened(const QString& reason) {
    pavilo::dialogs::warning(QStringLiteral("The help pages cannot be shown: %1").arg(reason));
}

// What the desktop's launcher says with its exit code.
QString launcherFailure(int exitCode) {
    // Turns the launcher's known failure codes 2, 3 and 4 into readable reasons. Any other code is
    // quoted as it is, so exit code 7 gives "xdg-open ended with code 7".
    switch (exitCode) {
    case 2:
        return QStringLiteral("the help page was not found by %1").arg(Launcher);
    case 3:
        return QStringLiteral("no browser was found (%1 found no program to open web pages)")
            .arg(Launcher);
    case 4:
        return QStringLiteral("the browser could not be started by %1").arg(Launcher);
    default:
        return QStringLiteral("%1 ended with code %2").arg(Launcher).arg(exitCode);
    }
}

} // namespace

namespace ApplicationHelp {

QString HelpFile() {
    return helpFile();
}

void SetHelpFile(const QString& fileName) {
    helpFile() = fileName;
}

QString DefaultHelpFile() {
    return ProgramHelpPath + QStringLiteral("index.html");
}

bool ShowContext(int context) {
    // An empty name falls back to the installation's own index page.
    const QString file = HelpFile().isEmpty() ? DefaultHelpFile() : HelpFile();
    if (!QFileInfo(file).isFile()) {
        pavilo::dialogs::warning(QStringLiteral("The help file cannot be opened:\n") + file);
        return false;
    }
    // findExecutable searches the PATH and gives an empty string when the launcher is not there.
    const QString launcher = QStandardPaths::findExecutable(Launcher);
    if (launcher.isEmpty()) {
        reportUnopened(
            QStringLiteral("there is no browser launcher (%1) on this desktop.").arg(Launcher));
        return false;
    }
    // The absolute path makes a relative help folder still give a complete file URL. For context
    // 1100 the argument ends in "HELP/index.html#context-1100".
    QUrl url = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
    url.setFragment(QStringLiteral("context-") + QString::number(context));
    // The launcher may wait for the browser, so the run goes on and its end is looked at
    // when it comes.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(launcher);
    process->setArguments({url.toString()});
    // Whatever the launcher and browser print is thrown away rather than mixed into the program's
    // output.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process,
                     [process](int exitCode, QProcess::ExitStatus status) {
                         process->deleteLater();
                         if (status != QProcess::NormalExit)
                             reportUnopened(QStringLiteral("%1 stopped.").arg(Launcher));
                         else if (exitCode != 0)
                             reportUnopened(launcherFailure(exitCode) + QLatin1Char('.'));
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process](QProcess::ProcessError error) {
                         // Only a failed start is handled here, because no finished signal follows
                         // it. For the other errors finished still comes and reports the end.
                         if (error != QProcess::FailedToStart)
                             return;
                         process->deleteLater();
                         reportUnopened(process->errorString() + QLatin1Char('.'));
                     });
    process->start();
    // True means only that the launcher was started; whether a browser opened is known later.
    return true;
}

} // namespace ApplicationHelp
