#include "platform/dialogs/MessageDialogs.h"

#include <gtest/gtest.h>

using namespace pavilo::dialogs;

TEST(MessageDialogs, ScriptedAnswersAreGivenInOrderAndRecorded) {
    ScriptedAnswers script;
    script.answer(Button::No).answer(Button::Cancel);
    EXPECT_FALSE(askYesNo(QStringLiteral("Delete?")));
    EXPECT_FALSE(askOkCancel(QStringLiteral("Go on?")));
    // With the script used up, the default button answers.
    EXPECT_TRUE(askYesNo(QStringLiteral("Again?")));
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
        inner.answerChoice(2);
        EXPECT_EQ(choose(Choice{QString(), QStringLiteral("Pick"), {"a", "b", "c"}, 0}), 2);
        EXPECT_EQ(inner.choices().size(), 1u);
    }
    information(QStringLiteral("Hello"));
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
    EXPECT_TRUE(chooseExistingFile(request).isEmpty());
    ASSERT_EQ(script.fileRequests().size(), 2u);
    EXPECT_EQ(script.fileRequests().front().caption, QStringLiteral("Letterhead Graphics File"));
    EXPECT_EQ(script.fileRequests().front().filters.size(), 2);
}
