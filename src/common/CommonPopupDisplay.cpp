#include "common/CommonPopupDisplay.h"

#include "common/ScreenExec.h"
#include "trace/DataModuleDebug.h"
#include "trace/TraceCalls.h"
#include "trace/TraceScope.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QWidget>
#include <QWindow>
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

// A modal screen blocks every window but its own and those that stand over it. The
// calculator stands over the modal screen it is opened from, so that it takes the mouse and
// keys beside that screen; it stays a window of its own, owned by the application, and
// lives on when the screen closes.
void standOverModalHost(QWidget* tool) {
    QWidget* host = QApplication::activeModalWidget();
    if (!host || host == tool || tool->isAncestorOf(host))
        return;
    tool->winId();
    host->winId();
    tool->windowHandle()->setTransientParent(host->windowHandle());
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
        standOverModalHost(existing);
        existing->setVisible(true);
        existing->raise();
        existing->activateWindow();
    } else if (calculator()) {
        if (QWidget* created = calculator()()) {
            standOverModalHost(created);
            created->setVisible(true);
        }
    }
    Trace::Leave();
}

void BindPopupTools(QObject* screen, const QString& traceClass, QAction* notePad,
                    QAction* calculator, QAction* calendar) {
    const auto bind = [screen, &traceClass](QAction* item, const char* handler, void (*display)()) {
        QObject::connect(item, &QAction::triggered, screen,
                         [label = traceClass + QLatin1String(handler), display] {
                             Trace::Scope trace(label);
                             display();
                         });
    };
    bind(notePad, "NotePad1Click", &DisplayNotePad);
    bind(calculator, "Calculator1Click", &DisplayCalculator);
    bind(calendar, "Calendar1Click", &DisplayCalendar);
}

void ReleaseCalculator() {
    delete openCalculator();
}

} // namespace CommonPopupDisplay
