/*
 * Tests the message, choice and file dialog helpers, first against ScriptedAnswers and then
 * against real boxes. While a ScriptedAnswers lives, the helpers take their answers from it in the
 * order queued and record each text, choice and file request. A nested script stands in for the
 * outer one until its scope ends. With no script, show() opens a real QMessageBox, and the last
 * test closes it from a timer to learn what a box closed without an answer returns.
 */
#include "platform/dialogs/MessageDialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

using namespace pavilo::dialogs;

TEST(MessageDialogs, ScriptedAnswersAreGivenInOrderAndRecorded) {
    ScriptedAnswers script;
    // answer returns the script, so answers chain; they are used in the order queued, No for the
    // first question and Cancel for the second.
    script.answer(Button::No).answer(Button::Cancel);
    EXPECT_FALSE(askYesNo(QStringLiteral("Delete?")));
    EXPECT_FALSE(askOkCancel(QStringLiteral("Go on?")));
    // With the script used up, the default button answers.
    EXPECT_TRUE(askYesNo(QStringLiteral("Again?")));
    // An error is recorded too, with its kind and caption, though it asks nothing.
    error(QStringLiteral("Broken"), QStringLiteral("Caption"));
    EXPECT_EQ(script.texts(), (QStringList{QStringLiteral("Delete?"), QStringLiteral("Go on?"),
                                           QStringLiteral("Again?"), QStringLiteral("Broken")}));
    EXPECT_EQ(script.messages().back().kind, Kind::Error);
    EXPECT_EQ(script.messages().back().caption, QStringLiteral("Caption"));
}

TEST(MessageDialogs, NestedScriptsRestoreTheOuterOne) {
    ScriptedAnswers outer;
    {
        ScriptedAnswers inner;
        // While inner lives it answers in place of outer, so the choice is recorded in inner
        // alone.
        inner.answerChoice(2);
        EXPECT_EQ(choose(Choice{QString(), QStringLiteral("Pick"), {"a", "b", "c"}, 0}), 2);
        EXPECT_EQ(inner.choices().size(), 1u);
    }
    information(QStringLiteral("Hello"));
    // Outer holds only the message shown after inner ended; nothing from inside the scope reached
    // it.
    EXPECT_EQ(outer.texts(), QStringList{QStringLiteral("Hello")});
}

TEST(MessageDialogs, AFileDialogIsAnsweredFromTheScriptAndCancelledWithoutOne) {
    ScriptedAnswers script;
    script.answerFile(QStringLiteral("/data/letterhead.gif"));
    const OpenFileRequest request{
        QStringLiteral("Letterhead Graphics File"),
        QStringLiteral("/data"),
        {QStringLiteral("All (*.gif *.jpg)"), QStringLiteral("GIF (*.gif)")}};
    EXPECT_EQ(chooseExistingFile(request), QStringLiteral("/data/letterhead.gif"));
    // The one file answer is used up, so the second call returns empty as a cancel would, yet both
    // requests are recorded.
    EXPECT_TRUE(chooseExistingFile(request).isEmpty());
    ASSERT_EQ(script.fileRequests().size(), 2u);
    EXPECT_EQ(script.fileRequests().front().caption, QStringLiteral("Letterhead Graphics File"));
    EXPECT_EQ(script.fileRequests().front().filters.size(), 2);
}

// The real boxes, closed from outside (a window manager's close, or the program asked to end)
// while a window that stays on top is up.
TEST(MessageDialogs, ABoxStaysAboveAStayOnTopWindowAndClosedWithoutAnswerIsCancel) {
    QWidget splash(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    splash.resize(200, 100);
    splash.show();
    struct Case {
        const char* what;
        QList<Button> buttons;
        Button defaultButton;
        Button expected;
    };
    const std::vector<Case> cases{
        {"OK only", {Button::Ok}, Button::Ok, Button::Ok},
        {"OK and Cancel", {Button::Ok, Button::Cancel}, Button::Ok, Button::Cancel},
        {"Yes and No", {Button::Yes, Button::No}, Button::Yes, Button::No},
        {"Abort, Retry, Ignore",
         {Button::Abort, Button::Retry, Button::Ignore},
         Button::Retry,
         Button::Abort},
    };
    for (const Case& c : cases) {
        bool onTop = false;
        bool shown = false;
        // A zero-delay timer fires only once show() has entered the box's event loop, so it finds
        // the box as the active modal widget and closes it without an answer.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr) << c.what;
            shown = box->isVisible();
            // Without this flag the box could open beneath the splash window, which stays on top.
            onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            box->reject();
        });
        const Button answer =
            show(Message{Kind::Confirmation, QString(), "Question", c.buttons, c.defaultButton});
        EXPECT_TRUE(shown) << c.what;
        EXPECT_TRUE(onTop) << c.what;
        // A box closed without an answer gives its cancelling button, Cancel, No or Abort, never
        // the default button, and OK when OK is the only one.
        EXPECT_EQ(answer, c.expected) << c.what;
    }
}
