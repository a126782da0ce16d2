#include "common/CommonPopupDisplay.h"

#include "common/ScreenExec.h"
#include "trace/DataModuleDebug.h"
#include "trace/TraceCalls.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>
#include <memory>

namespace CommonPopupDisplay {

namespace {

struct ModalTool {
    DialogFactory create;
    std::function<void(QDialog*)> storeGlobal;
};

ModalTool& notePad() {
    static ModalTool tool;
    return tool;
}
ModalTool& calendar() {
    static ModalTool tool;
    return tool;
}
WindowFactory& calculator() {
    static WindowFactory factory;
    return factory;
}
QWidget* openCalculator() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("MainZezaVoveulatorForm"))
            return window;
    return nullptr;
}

void displayModal(const ModalTool& tool) {
    if (!tool.create)
        return;
    std::unique_ptr<QDialog> screen(tool.create());
    if (!screen)
        return;
    // Released and the global emptied whatever way showing ends.
    struct Release {
        const ModalTool& tool;
        ~Release() {
            if (tool.storeGlobal)
                tool.storeGlobal(nullptr);
        }
    } release{tool};
    if (tool.storeGlobal)
        tool.storeGlobal(screen.get());
    ExecScreen(*screen);
}

} // namespace

void RegisterNotePad(DialogFactory create, std::function<void(QDialog*)> storeGlobal) {
    notePad() = ModalTool{std::move(create), std::move(storeGlobal)};
}
void DisplayNotePad() {
    displayModal(notePad());
}

void RegisterCalendar(DialogFactory create, std::function<void(QDialog*)> storeGlobal) {
    calendar() = ModalTool{std::move(create), std::move(storeGlobal)};
}
void DisplayCalendar() {
    displayModal(calendar());
}

void RegisterCalculator(WindowFactory create) {
    calculator() = std::move(create);
}

void DisplayCalculator() {
    Trace::Enter(QStringLiteral("CommonPopupDisplay.DisplayCalculator"));
    if (QWidget* existing = openCalculator()) {
        existing->setVisible(true);
        existing->raise();
        existing->activateWindow();
    } else if (calculator()) {
        if (QWidget* created = calculator()())
            created->setVisible(true);
    }
    Trace::Leave();
}

void ReleaseCalculator() {
    delete openCalculator();
}

} // namespace CommonPopupDisplay
