/*
 * Starts the offscreen Qt application the fuzzers need, but only when no application object exists
 * yet.
 */
#include "FuzzSupport.h"

#include <QGuiApplication>

namespace pavilo::fuzz {

void startGuiApplication() {
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    // Static, because a Qt application keeps using argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "pavilo-fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
}

} // namespace pavilo::fuzz
