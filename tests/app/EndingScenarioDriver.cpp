// The program as main() runs it, with one scripted scenario before a termination request that
// the program sends itself: for runs of the ending under a sanitizer or valgrind. Every box is
// answered with its default (the conversion question with OK), or with PAVILO_REAL_BOXES set
// shown as the program shows it (those of the start accepted); the demonstration notice is
// closed with Continue.
//   PAVILO_SCENARIO=start    the request once the main window is active (and a conversion
//                            question answered)
//   PAVILO_SCENARIO=post     the member screen opened, a member inserted and posted, then the
//                            request while the screen is open
//   PAVILO_SCENARIO=nested   the member screen opened and the registration screen over it,
//                            then the request while both are open
//   PAVILO_REMOVE_DATA       "before-post": the data folder is removed before the post;
//                            otherwise when set, right before the request
//   PAVILO_STALL             set: the program stops answering right after the request (its
//                            main thread sleeps for a minute), as one held by a server
#include "app/FrameClassRegistrations.h"
#include "app/ProgramBody.h"
#include "app/StartUpSteps.h"
#include "app/TerminationRequest.h"
#include "platform/core/LocalTimeZone.h"
#include "platform/dialogs/MessageDialogs.h"
#include "platform/widgets/DBEdit.h"
#include "program/ApplicationObject.h"
#include "program/DataStoreMode.h"
#include "program/ProductConstants.h"
#include "program/ProgramFolders.h"
#include "screens/ScreenNavigator.h"
#include "screens/customer/FormCustomer.h"
#include "screens/registration/FormCustomerRegistration.h"
#include "shell/DemonstrationForm.h"
#include "shell/MainForm.h"
#include "shell/SplashForm.h"
#include "trace/CallStack.h"

#include <QAction>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <thread>

namespace pw = pavilo::widgets;

namespace {

void postAMember(TForm_Customer* screen) {
    QApplication::setActiveWindow(screen);
    auto click = [screen](pw::NavigateButton which) {
        QTest::mouseClick(screen->DBNavigator1->button(which), Qt::LeftButton);
    };
    click(pw::NavigateButton::Insert);
    screen->DBEdit_BusinessName->setFocus();
    QTest::keyClicks(screen->DBEdit_BusinessName, QStringLiteral("Ending Scenario Member"));
    click(pw::NavigateButton::Post);
}

} // namespace

int main(int argc, char* argv[]) {
    pavilo::PinLocalTimeZone();
    TTerminationRequest::InstallSignalHandlers();
    TApplicationObject app(argc, argv);
    TTerminationRequest terminationRequest;
    TApplicationObject::setApplicationName(ProductTitle);
    std::optional<pavilo::dialogs::ScriptedAnswers> answers;
    if (!qEnvironmentVariableIsSet("PAVILO_REAL_BOXES"))
        answers.emplace();
    TraceLabelStack();
    if (!RunStartUpSteps())
        return 1;
    RegisterFrameClasses();

    const QByteArray scenario = qgetenv("PAVILO_SCENARIO");
    QTimer watcher;
    watcher.setInterval(10);
    bool acted = false;
    const QByteArray removal = qgetenv("PAVILO_REMOVE_DATA");
    static bool requestSent = false;
    const auto request = [removal] {
        if (!removal.isEmpty() && removal != "before-post")
            QDir(ProgramDataPath).removeRecursively();
        requestSent = true;
        // A test measures the ending from here.
        std::fputs("ending scenario: the request is sent\n", stderr);
        std::fflush(stderr);
        ::raise(SIGTERM);
        if (qEnvironmentVariableIsSet("PAVILO_STALL"))
            std::this_thread::sleep_for(std::chrono::minutes(1));
    };
    QObject::connect(&watcher, &QTimer::timeout, &watcher, [&] {
        if (Form_Demonstration && QApplication::activeModalWidget() == Form_Demonstration)
            QTest::mouseClick(Form_Demonstration->Button_Continue, Qt::LeftButton);
        // Boxes before the request (the backup reminder, a refused post) are answered as a
        // person would.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            box && !requestSent)
            box->accept();
        // The first activation, with the conversion question answered, is over.
        if (acted || !Form_Main || Form_Main->Tag == 0 ||
            (DataStoreMode >= StoreConvertInterBase && DataStoreMode <= StoreConvertBlackfish))
            return;
        acted = true;
        if (scenario == "nested") {
            QTimer::singleShot(0, [request] {
                QTimer* opened = new QTimer(qApp);
                opened->setInterval(10);
                QObject::connect(
                    opened, &QTimer::timeout, opened, [opened, request, clicked = false]() mutable {
                        QWidget* modal = QApplication::activeModalWidget();
                        if (auto* members = qobject_cast<TForm_Customer*>(modal);
                            members && !clicked) {
                            // The registration screen waits in its own loop: not in this timer's.
                            clicked = true;
                            QTimer::singleShot(0, members, [members] {
                                QTest::mouseClick(members->BitBtn_Need_Define_1, Qt::LeftButton);
                            });
                        } else if (qobject_cast<TForm_CustomerRegistration*>(modal)) {
                            opened->deleteLater();
                            opened->stop();
                            request();
                        }
                    });
                opened->start();
                Form_Main->Action_FormCustomer->trigger();
            });
        } else if (scenario == "post") {
            QTimer::singleShot(0, [request] {
                QTimer* opened = new QTimer(qApp);
                opened->setInterval(10);
                QObject::connect(opened, &QTimer::timeout, opened, [opened, request] {
                    if (auto* screen =
                            qobject_cast<TForm_Customer*>(QApplication::activeModalWidget())) {
                        opened->deleteLater();
                        opened->stop();
                        if (qgetenv("PAVILO_REMOVE_DATA") == "before-post")
                            QDir(ProgramDataPath).removeRecursively();
                        postAMember(screen);
                        request();
                    }
                });
                opened->start();
                Form_Main->Action_FormCustomer->trigger();
            });
        } else {
            request();
        }
    });
    watcher.start();

    int result = 0;
    try {
        TProgramBody body(&app, TApplicationObject::arguments());
        result = TApplicationObject::exec();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", qPrintable(ErrorMessageOf(error)));
        result = 1;
    }
    if (answers) {
        for (const QString& text : answers->texts())
            std::fprintf(stderr, "box: %s\n", qPrintable(text.simplified()));
    }
    ReleaseSplashWindow();
    RunShutdownSteps();
    return result;
}
