/*
 * Keeps one help file name, empty until SetHelpFile is called. When it is empty, the default
 * index.html under ProgramHelpPath is opened instead, as a local page with a context fragment.
 */
#include "shell/ApplicationHelp.h"

#include "shell/ApplicationGlobal.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {
QString& helpFile() {
    static QString file;
    return file;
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

// Returns false if the file is absent; for context 12 it opens "index.html#context-12".
bool ShowContext(int context) {
    const QString file = HelpFile().isEmpty() ? DefaultHelpFile() : HelpFile();
    if (!QFileInfo(file).isFile())
        return false;
    QUrl url = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
    url.setFragment(QStringLiteral("context-") + QString::number(context));
    return QDesktopServices::openUrl(url);
}

} // namespace ApplicationHelp
