#include "program/ApplicationObject.h"

#include "platform/dialogs/MessageDialogs.h"
#include "trace/CallStack.h"
#include "trace/DataModuleDebug.h"
#include "trace/ZrvDebugBox.h"

#include <gtest/gtest.h>
#include <stdexcept>

PAVILO_DECLARE_EXCEPTION(ETestFailure, pavilo::Exception)

namespace {

struct ErrorHook : ::testing::Test {
    void SetUp() override { TraceLabelStack().Clear(); }
    void TearDown() override {
        TApplicationObject::SetErrorHandler({});
        DataModule_Debug = nullptr;
        TraceLabelStack().Clear();
    }
};

} // namespace

TEST_F(ErrorHook, DefaultHandlerWritesFourLinesAndNamesTheRoutine) {
    TDataModule_Debug debug(nullptr, {"pavilo", "/DEBUG"});
    DataModule_Debug = &debug;
    pavilo::dialogs::ScriptedAnswers answers;
    debug.TraceEnter("TForm_Main.ButtonClick");
    const bool delivered = TApplicationObject::DeliverCatching(
        nullptr, [&]() -> bool { throw ETestFailure("Something broke"); });
    EXPECT_FALSE(delivered);
    EXPECT_EQ(debug.zrvDebugBox1->Lines(),
              (QStringList{"BEG    TForm_Main.ButtonClick", "*** ERROR *** ",
                           "*** ERROR *** Something broke", "*** ERROR *** ETestFailure",
                           "*** ERROR *** "}));
    ASSERT_EQ(answers.messages().size(), 1u);
    EXPECT_EQ(answers.messages()[0].kind, pavilo::dialogs::Kind::Error);
    EXPECT_EQ(answers.messages()[0].text, "TForm_Main.ButtonClick\n\rSomething broke");
}

TEST_F(ErrorHook, WithoutTraceWindowTheBoxHoldsTheMessageAlone) {
    TDataModule_Debug debug(nullptr, {"pavilo"});
    DataModule_Debug = &debug;
    pavilo::dialogs::ScriptedAnswers answers;
    TApplicationObject::DeliverCatching(nullptr,
                                        []() -> bool { throw std::runtime_error("plain"); });
    EXPECT_EQ(answers.texts(), QStringList{"plain"});
}

TEST_F(ErrorHook, InstalledHandlerReceivesEveryError) {
    QStringList seen;
    TApplicationObject::SetErrorHandler([&](QObject*, const std::exception& error) {
        seen << ErrorClassNameOf(error) + ": " + ErrorMessageOf(error);
    });
    pavilo::dialogs::ScriptedAnswers answers;
    TApplicationObject::DeliverCatching(nullptr, []() -> bool { throw ETestFailure("one"); });
    TApplicationObject::DeliverCatching(nullptr, []() -> bool { throw 42; });
    EXPECT_TRUE(TApplicationObject::DeliverCatching(nullptr, [] { return true; }));
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0], "ETestFailure: one");
    EXPECT_TRUE(seen[1].endsWith("Unknown error"));
    EXPECT_TRUE(answers.messages().empty());
}
