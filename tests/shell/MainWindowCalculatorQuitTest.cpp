// Quitting with the calculator and its tape open: File > Exit and a termination request
// (SIGTERM) both end the event loop at once, run after run, and the calculator's settings
// keep the tape shown as it was on screen. Each run's calculator reads the program's own
// calculator settings from its first opening.
#include "MainWindowFixture.h"
#include "app/TerminationRequest.h"
#include "calculator/CalcSettings.h"
#include "calculator/ui/MainZezaVoveulatorForm.h"
#include "common/CommonPopupDisplay.h"
#include "program/ProgramFolders.h"
#include "shell/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <csignal>

using namespace pavilo::test;

namespace {

class MainWindowQuit : public MainWindowTest {
protected:
    static void SetUpTestSuite() { TTerminationRequest::InstallSignalHandlers(); }

    static QWidget* openWindow(const char* name) {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == QLatin1String(name) && window->isVisible())
                return window;
        return nullptr;
    }
    static QString calculatorSettings() {
        QFile file(CalcIniFileNameIn(ProgramConfigurationPath));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

} // namespace

TEST_F(MainWindowQuit, ExitAndTerminationWithTheCalculatorOpenEndTheRunWithTheTapeKept) {
    installDemonstrationData();
    constexpr int RunsOfEach = 20;
    constexpr int WithinMs = 5000;
    for (const bool byTermination : {false, true}) {
        for (int run = 1; run <= RunsOfEach; ++run) {
            SCOPED_TRACE((byTermination ? "SIGTERM, run " : "Exit, run ") + std::to_string(run));
            TTerminationRequest request;
            start();
            ASSERT_TRUE(activate());
            // The first calculator of a run reads the program's own calculator settings.
            QDir().mkpath(QFileInfo(CalcIniFileNameIn(ProgramConfigurationPath)).absolutePath());
            QFile settings(CalcIniFileNameIn(ProgramConfigurationPath));
            ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
            settings.write("[Settings]\nFixFloat=2\n");
            settings.close();
            CommonPopupDisplay::DisplayCalculator();
            auto* calculator =
                qobject_cast<TMainZezaVoveulatorForm*>(openWindow("MainZezaVoveulatorForm"));
            ASSERT_NE(calculator, nullptr);
            EXPECT_EQ(calculator->DisplayMode(), 2);
            ASSERT_NE(openWindow("TapeForm"), nullptr);

            QTimer::singleShot(0, qApp, [byTermination] {
                if (byTermination)
                    ::raise(SIGTERM);
                else
                    Form_Main->Action_Exit->trigger();
            });
            QTimer guard;
            guard.setSingleShot(true);
            QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
            guard.start(WithinMs);
            QElapsedTimer clock;
            clock.start();
            const int ended = QCoreApplication::exec();
            guard.stop();
            EXPECT_EQ(ended, 0) << "still running after " << clock.elapsed() << " ms";
            EXPECT_EQ(openWindow("MainZezaVoveulatorForm"), nullptr);
            EXPECT_EQ(openWindow("TapeForm"), nullptr);
            EXPECT_TRUE(calculatorSettings().contains("TapeVisible=1"))
                << calculatorSettings().toStdString();

            // What the run left open is taken down before the next one starts.
            CommonPopupDisplay::ReleaseCalculator();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            body.reset();
            RunShutdownSteps();
            if (HasFailure())
                return;
        }
    }
}
