/*
 * Tests the program body that creates the data modules and the main window: the fixed order of
 * creation, the /debug option that shows the trace window with the start-up lines, arguments that
 * are ignored, and the registry screens build frames from by class name. Each test starts with an
 * empty trace label stack and ends by running the shutdown steps, so globals one body leaves
 * behind do not reach the next test.
 */
#include "app/ProgramBody.h"

#include "app/FrameClassRegistrations.h"
#include "common/FrameApplicationAddress.h"
#include "common/FrameClassRegistry.h"
#include "program/DataModuleApplicationStartup.h"
#include "program/ProgramFolders.h"
#include "trace/CallStack.h"
#include "trace/DataModuleDebug.h"
#include "trace/ZrvDebugBox.h"

#include <QDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <optional>

namespace {

struct Body : ::testing::Test {
    void SetUp() override { TraceLabelStack().Clear(); }
    void TearDown() override { RunShutdownSteps(); }
};

} // namespace

TEST_F(Body, CreatesTheModulesInTheirFixedOrder) {
    const QStringList order = TProgramBody::CreationOrder();
    ASSERT_GE(order.size(), 3);
    EXPECT_EQ(order.first(), "DataModule_Debug");
    // indexOf gives -1 for a missing name, so with the debug module at 0 a missing start-up module
    // fails this check (0 < -1 is false).
    EXPECT_LT(order.indexOf("DataModule_Debug"), order.indexOf("DataModule_ApplicationStartup"));
    EXPECT_EQ(order.last(), "Form_Main");
    // The vendor and member modules of the order, as far as they are part of the program.
    const QStringList members{"DataModule_VENDOR",
                              "DataModule_VENDORUSER",
                              "DataModule_VENDORADDRESS",
                              "DataModule_CUSTOMER",
                              "DataModule_CUSTOMERUSER",
                              "DataModule_CUSTOMERUSERNAME",
                              "DataModule_CUSTOMERADDRESS",
                              "DataModule_VENDORAUCTION",
                              "DataModule_VENDORAUCTIONITEM",
                              "DataModule_VENDORAUCTIONUSER",
                              "DataModule_VENDOREXPENSE",
                              "DataModule_VENDOREXPENSEDETAIL",
                              "DataModule_VENDOREXPENSEUSER"};
    // Filtering keeps the order's own sequence, so seen equals members only if every member module
    // is there and in this relative order; one swapped pair makes the lists differ.
    QStringList seen;
    for (const QString& name : order)
        if (members.contains(name))
            seen << name;
    EXPECT_EQ(seen, members);
}

TEST_F(Body, DebugOptionShowsTheTraceWindowWithTheStartUpLines) {
    // Held in an optional so that reset() below can destroy the body midway and the test can then
    // check that the globals it set are cleared.
    std::optional<TProgramBody> body(std::in_place, nullptr, QStringList{"pavilo", "/debug"});
    ASSERT_NE(DataModule_Debug, nullptr);
    ASSERT_NE(DataModule_ApplicationStartup, nullptr);
    TzrvDebugBox* box = DataModule_Debug->zrvDebugBox1;
    EXPECT_TRUE(box->Visible());
    EXPECT_TRUE(box->Window()->isVisible());
    const QStringList lines = box->Lines();
    // The start-up module's lines, between those of the modules around it.
    const qsizetype begin = lines.indexOf("BEG    TDataModule_ApplicationStartup.DataModuleCreate");
    const qsizetype end = lines.indexOf("END    TDataModule_ApplicationStartup.DataModuleCreate");
    ASSERT_GE(begin, 0);
    EXPECT_GT(end, begin);
    EXPECT_TRUE(lines.mid(begin, end - begin).contains("Configuration Path does not exist"));
    EXPECT_TRUE(QDir(ProgramConfigurationPath).exists());

    QWidget* window = body->MainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Pavilo");
    EXPECT_TRUE(window->isVisible());
    window->showMinimized();
    body->RaiseMainWindow();
    EXPECT_FALSE(window->isMinimized());

    body.reset();
    EXPECT_EQ(DataModule_Debug, nullptr);
    EXPECT_EQ(DataModule_ApplicationStartup, nullptr);
}

TEST_F(Body, UnknownWordsAreIgnored) {
    for (const QStringList& arguments :
         {QStringList{"pavilo", "/NONSENSE"}, QStringList{"pavilo", "x", "/DEBUG"}}) {
        // The first list has an unknown option; the second puts /DEBUG after another word, where
        // it is not taken as the option, so the trace box stays hidden.
        TProgramBody body(nullptr, arguments);
        EXPECT_FALSE(DataModule_Debug->zrvDebugBox1->Visible())
            << arguments.join(' ').toStdString();
        EXPECT_NE(body.MainWindow(), nullptr);
    }
}

TEST_F(Body, StartRegistersTheFrameClassesScreensCreateByName) {
    RegisterFrameClasses();
    RegisterFrameClasses(); // once or twice: the same classes
    QWidget owner;
    // The frame is asked for by class name alone; the cast checks that the registry gave back that
    // very class.
    QWidget* address =
        FrameClassRegistry::CreateFrame(QStringLiteral("TFrame_ApplicationAddress"), &owner);
    EXPECT_NE(qobject_cast<TFrame_ApplicationAddress*>(address), nullptr);
}
