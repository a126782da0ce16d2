// A bare one-window Qt program: it shows a main window and ends once the window is active,
// the least any windowed program's start can take here.
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>

namespace {

class Window : public QMainWindow {
protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::WindowActivate)
            QTimer::singleShot(0, qApp, &QApplication::quit);
        return QMainWindow::event(e);
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Window window;
    window.resize(713, 465);
    window.show();
    window.activateWindow();
    return app.exec();
}
