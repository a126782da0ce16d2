// A screen whose opening lets pending events run (as the trace window does at a coloured
// block) may be closed before its modal loop begins: it must end, not wait on a hidden
// window for ever.
#include "common/ScreenExec.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// Lets pending events run while it opens, as a screen's first activation may.
class OpeningScreen : public QDialog {
public:
    bool opened = false;

protected:
    void showEvent(QShowEvent* event) override {
        QDialog::showEvent(event);
        QCoreApplication::processEvents();
        opened = true;
    }
};

enum class CloseAt { DuringOpening, AfterOpening };

class ScreenExec : public ::testing::TestWithParam<CloseAt> {};

TEST_P(ScreenExec, AScreenClosedAtAnyTimeEndsItsModalLoop) {
    OpeningScreen screen;
    QTimer closer;
    if (GetParam() == CloseAt::DuringOpening) {
        QCoreApplication::postEvent(&screen, new QCloseEvent);
    } else {
        // Closed from the modal loop, once the opening is over.
        QObject::connect(&closer, &QTimer::timeout, &screen, [&screen] {
            if (screen.opened)
                screen.close();
        });
        closer.start(1);
    }
    // Bounded: a loop left waiting on the hidden screen is ended by showing and closing it
    // again, and the test then fails.
    bool hung = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &screen, [&] {
        hung = true;
        screen.show();
        screen.reject();
    });
    watchdog.start(3000);
    EXPECT_EQ(ExecScreen(screen), QDialog::Rejected);
    EXPECT_FALSE(hung);
    EXPECT_FALSE(screen.isVisible());
    // Nothing modal is left behind to block the other windows.
    EXPECT_FALSE(screen.windowHandle() && screen.windowHandle()->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(QGuiApplication::modalWindow(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Closes, ScreenExec,
                         ::testing::Values(CloseAt::DuringOpening, CloseAt::AfterOpening),
                         [](const auto& info) {
                             return info.param == CloseAt::DuringOpening ? "DuringOpening"
                                                                         : "AfterOpening";
                         });

} // namespace
