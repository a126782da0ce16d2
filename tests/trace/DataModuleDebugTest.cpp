/*
 * Tests the trace module. The /DEBUG option shows its window, but only as the first parameter and
 * matched whole in any case. TraceEnter and TraceLeave push and pop the shared label stack and
 * write BEG and END lines to the window while it is shown. The stack is kept while the window is
 * hidden, and also when an error skips a TraceLeave. The log is saved only while the window is
 * shown, and deleting the module empties the global and deletes its window.
 */
#include "trace/DataModuleDebug.h"

#include "trace/CallStack.h"
#include "trace/ZrvDebugBox.h"

#include <QFile>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

const QStringList kDebugArgs{"pavilo", "/DEBUG"};

// The label stack is reached through TraceLabelStack() rather than through a module, so its labels
// outlive each module; clearing it before and after each test keeps labels from one test out of
// the next.
struct TraceModule : ::testing::Test {
    void SetUp() override { TraceLabelStack().Clear(); }
    void TearDown() override { TraceLabelStack().Clear(); }
};

} // namespace

TEST_F(TraceModule, DebugOptionOnlyAsFirstParameterInAnyCase) {
    struct Case {
        QStringList args;
        bool shown;
    };
    // "/DEBUGX" shows the option must match the whole parameter, and "other" before "/DEBUG" shows
    // a later position is not looked at.
    const std::vector<Case> cases{
        {{"pavilo", "/DEBUG"}, true},           {{"pavilo", "/debug"}, true},
        {{"pavilo", "/Debug", "more"}, true},   {{"pavilo"}, false},
        {{"pavilo", "other", "/DEBUG"}, false}, {{"pavilo", "DEBUG"}, false},
        {{"pavilo", "/DEBUGX"}, false},
    };
    for (const auto& c : cases) {
        TDataModule_Debug module(nullptr, c.args);
        EXPECT_EQ(module.zrvDebugBox1->Visible(), c.shown) << c.args.join(' ').toStdString();
    }
}

TEST_F(TraceModule, EnterAndLeaveWriteLinesAndKeepTheStack) {
    TDataModule_Debug module(nullptr, kDebugArgs);
    EXPECT_EQ(module.zrvDebugBox1->Width(), 500);
    EXPECT_EQ(module.zrvDebugBox1->Height(), 1000);
    module.TraceEnter("TForm_Main.FormCreate");
    module.TraceEnter("CommonFormPlacement.ReadFormParameters");
    EXPECT_EQ(module.CurrentRoutine(), "CommonFormPlacement.ReadFormParameters");
    module.TraceLeave();
    EXPECT_EQ(module.CurrentRoutine(), "TForm_Main.FormCreate");
    module.TraceLeave();
    EXPECT_TRUE(module.CurrentRoutine().isEmpty());
    // Leaving with an empty stack writes the bare marker.
    module.TraceLeave();
    // Each line is the marker word, four spaces, then the label; END repeats the label being
    // popped.
    EXPECT_EQ(module.zrvDebugBox1->Lines(),
              (QStringList{"BEG    TForm_Main.FormCreate",
                           "BEG    CommonFormPlacement.ReadFormParameters",
                           "END    CommonFormPlacement.ReadFormParameters",
                           "END    TForm_Main.FormCreate", "END    "}));
}

TEST_F(TraceModule, StackIsKeptWhileTheWindowIsHidden) {
    TDataModule_Debug module(nullptr, {"pavilo"});
    module.TraceEnter("A.Outer");
    module.TraceEnter("A.Inner");
    EXPECT_EQ(module.CurrentRoutine(), "A.Inner");
    // While hidden, the module writes no line but still pushes labels, so CurrentRoutine still
    // names the innermost routine.
    EXPECT_TRUE(module.zrvDebugBox1->Lines().isEmpty());
}

namespace {

// Throws between TraceEnter and TraceLeave, so its label is left on the stack.
void raisingRoutine(TDataModule_Debug& module) {
    module.TraceEnter("Unit.Raiser");
    throw std::runtime_error("boom");
    module.TraceLeave(); // never reached, as in a routine without a clean-up block
}

void handler(TDataModule_Debug& module) {
    module.TraceEnter("TForm_Main.ButtonClick");
    raisingRoutine(module);
    module.TraceLeave();
}

} // namespace

TEST_F(TraceModule, AfterAnUncaughtErrorCurrentRoutineNamesTheInnermost) {
    TDataModule_Debug module(nullptr, {"pavilo"});
    EXPECT_THROW(handler(module), std::runtime_error);
    // The handler's own TraceLeave is skipped as well, so both labels stay pushed and the
    // innermost one is current.
    EXPECT_EQ(module.CurrentRoutine(), "Unit.Raiser");
}

TEST_F(TraceModule, SaveTraceLogOnlyWhileShown) {
    {
        TDataModule_Debug hidden(nullptr, {"pavilo"});
        hidden.TraceEnter("X");
        hidden.SaveTraceLog("PV Log Debug File.txt");
        EXPECT_FALSE(QFile::exists("PV Log Debug File.txt"));
    }
    TDataModule_Debug shown(nullptr, kDebugArgs);
    shown.TraceEnter("X");
    shown.SaveTraceLog("PV Log Debug File.txt");
    QFile file("PV Log Debug File.txt");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file holds the single BEG line, ending in a newline.
    EXPECT_EQ(file.readAll(), QByteArray("BEG    X\n"));
}

TEST_F(TraceModule, DestroyingTheModuleEmptiesTheGlobal) {
    auto* module = new TDataModule_Debug(nullptr, kDebugArgs);
    // The global is set by hand here, so the check below shows that the destructor is what empties
    // it.
    DataModule_Debug = module;
    // QPointer turns null once the window object is deleted, which shows that destroying the
    // module also deletes its window.
    QPointer<QWidget> window = module->zrvDebugBox1->Window();
    EXPECT_TRUE(window->isVisible());
    delete module;
    EXPECT_EQ(DataModule_Debug, nullptr);
    EXPECT_TRUE(window.isNull());
}
