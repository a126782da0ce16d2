/*
 * Builds and writes a desktop entry that the session runs once at the next login. Write places the
 * file at EntryPath. Its Exec value comes from ExecLine, which wraps the program in a /bin/sh call
 * whose script first deletes the entry and then replaces itself with the program.
 * QuoteExecArgument quotes each word of that call, and escapeValue escapes the whole line again as
 * a string value of the file.
 */
#include "shell/update/AutostartEntry.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace AutostartEntry {

namespace {

// A string value of a desktop entry file: backslashes and line breaks escaped.
QString escapeValue(const QString& value) {
    QString escaped;
    // Example: the text C:\x followed by a line break becomes C:\\x\n, so the value stays on one
    // line of the file.
    for (const QChar c : value) {
        if (c == QLatin1Char('\\'))
            escaped += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            escaped += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            escaped += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            escaped += QStringLiteral("\\t");
        else
            escaped += c;
    }
    return escaped;
}

// The script run by the shell: positional arguments carry every path, so no path is ever
// read as shell text.
const QString Script = QStringLiteral("rm -f -- \"$1\"; shift; exec \"$@\"");

} // namespace

QString EntryPath(const QString& name) {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/") + name + QStringLiteral(".desktop");
}

QString QuoteExecArgument(const QString& argument) {
    // A word gets quotes when it is empty or holds any of these characters; the first loop only
    // decides that, before anything is written.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool needsQuotes = argument.isEmpty();
    for (const QChar c : argument)
        needsQuotes = needsQuotes || reserved.contains(c);
    QString text;
    for (const QChar c : argument) {
        // Inside quotes ", `, $ and \ are escaped with a backslash; % is doubled anywhere.
        if (c == QLatin1Char('%'))
            text += QStringLiteral("%%");
        else if (needsQuotes && QStringLiteral("\"`$\\").contains(c))
            text += QLatin1Char('\\') + c;
        else
            text += c;
    }
    // Examples: /opt/a b gives "/opt/a b", 50% gives 50%%, and an empty word gives "" so it still
    // counts as one argument.
    return needsQuotes ? QLatin1Char('"') + text + QLatin1Char('"') : text;
}

QString ExecLine(const QString& entryPath, const QString& program, const QStringList& arguments) {
    // With sh -c, the word after the script becomes $0 and the next ones $1, $2 and so on. Here $0
    // is sh, $1 the entry path and $2 the program, so after the script's shift, "$@" is the
    // program with its arguments.
    QStringList words{QStringLiteral("/bin/sh"),
                      QStringLiteral("-c"),
                      Script,
                      QStringLiteral("sh"),
                      entryPath,
                      program};
    words << arguments;
    QStringList quoted;
    for (const QString& word : words)
        quoted << QuoteExecArgument(word);
    return quoted.join(QLatin1Char(' '));
}

QString Write(const QString& name, const QString& program, const QStringList& arguments) {
    const QString path = EntryPath(name);
    // The autostart folder may not exist yet; mkpath also succeeds when it already does.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return QStringLiteral("the folder \"%1\" cannot be made")
            .arg(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return QStringLiteral("the file \"%1\" cannot be written (%2)")
            .arg(path, file.errorString());
    // The Exec value is escaped a second time as a string value, so each backslash added by the
    // quoting is doubled again in the file. NoDisplay keeps the entry out of menus.
    const QString entry =
        QStringLiteral("[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=%1\n"
                       "Exec=%2\n"
                       "Terminal=false\n"
                       "NoDisplay=true\n"
                       "X-GNOME-Autostart-enabled=true\n")
            .arg(escapeValue(name), escapeValue(ExecLine(path, program, arguments)));
    file.write(entry.toUtf8());
    // QSaveFile replaces the entry only on commit, and commit also fails when an earlier write
    // failed, so the unchecked write above is covered here.
    if (!file.commit())
        return QStringLiteral("the file \"%1\" cannot be written (%2)")
            .arg(path, file.errorString());
    // The empty string is the success value that callers test with isEmpty.
    return QString();
}

} // namespace AutostartEntry
