#include "reports/ReportRoad.h"

#include "ReportsTestSupport.h"
#include "platform/dialogs/MessageDialogs.h"
#include "platform/report/OutputSystem.h"
#include "platform/report/ReportError.h"

#include <QFile>
#include <QPointer>
#include <gtest/gtest.h>

using namespace pavilo::report;

namespace {

// Two reports: the registration list prints a title built from two parameters and one last name
// per row, and Report_Broken reads a field the connection does not have, so it raises a
// ReportError.
const QByteArray Project = R"X(<reportProject>
  <report name="Report_CustomerRegistrationList">
    <title height="0.4"><expression x="0" y="0" width="7" height="0.3" expr="Param.ReportName + ' ' + Param.ReportSession"/></title>
    <data connection="RvDataSetConnection_Customer"><detail height="0.2">
      <field x="0" y="0" width="3" height="0.2" source="cstmr_last_name"/></detail></data>
  </report>
  <report name="Report_Broken">
    <data connection="RvDataSetConnection_Customer"><detail height="0.2">
      <field x="0" y="0" width="3" height="0.2" source="no_such_field"/></detail></data>
  </report>
</reportProject>)X";

// Stands in for an entity module's reporting copy and its fill and empty operations.
struct StandInTable {
    // One text column, named as the project's detail field reads it, so the printed rows come from
    // this source.
    MemoryRowSource rows{{{QStringLiteral("cstmr_last_name"), ColumnType::Text}}};
    // Counted separately from the log, so a test can check each step ran exactly once.
    int fills = 0;
    int empties = 0;
    // Appends two rows each time, so a printed report lists Smith then Jones.
    void fill() {
        ++fills;
        rows.append({QStringLiteral("Smith")});
        rows.append({QStringLiteral("Jones")});
    }
    // Removes every row; the tests check the row count is zero afterwards to prove the empty step
    // ran.
    void empty() {
        ++empties;
        rows.clear();
    }
};

// Stands in for a report module: one named connection over the table, owned by the
// application object and kept in its global while it exists.
QPointer<QObject> ReportModule_StandIn;

// The lambdas capture the table and log by reference, so both must outlive the run; they are
// fixture members, which covers each test.
TReportRoad roadFor(const QString& report, StandInTable& table, QStringList& log) {
    TReportRoad road;
    road.ReportName = report;
    // The title expression joins these two values with one blank, giving "Registration List "
    // followed by the session value.
    road.Parameters = {{QStringLiteral("ReportName"), QStringLiteral("Registration List")},
                       {QStringLiteral("ReportSession"), QStringLiteral("Spring 2025")}};
    road.Fills.push_back({[&] {
                              log << "fill";
                              table.fill();
                          },
                          [&] {
                              log << "empty";
                              table.empty();
                          }});
    // The module is a child of the application object and the connection a child of the module;
    // the QPointer global turns null when the module is deleted, which the tests use to see it
    // freed.
    road.Modules.push_back({[&] {
                                log << "create";
                                auto* module = new QObject(QCoreApplication::instance());
                                new DataConnection(QStringLiteral("RvDataSetConnection_Customer"),
                                                   module, &table.rows);
                                ReportModule_StandIn = module;
                            },
                            [&] {
                                log << "free";
                                // Deleting through the QPointer's data is a no-op if the module is
                                // already gone.
                                delete ReportModule_StandIn.data();
                                ReportModule_StandIn = nullptr;
                            }});
    return road;
}

class ReportRoad : public ::testing::Test {
protected:
    // Sends output to a file in the test sandbox, so a run makes a document the test can read
    // back; fileFormat is left as set here.
    void useFileOutput() {
        OutputSystem& system = *ReportModule_Application->RvSystem_Application;
        system.settings().destination = Destination::File;
        system.settings().fileFormat = 1;
        system.settings().fileName = pavilo::test::sandboxPath() + "/road.html";
    }
    StandInTable table;
    QStringList log;
    // Records every message shown; most tests expect it to stay empty.
    pavilo::dialogs::ScriptedAnswers answers;
};

} // namespace

// The report name is given in lower case yet the report prints, so the lookup ignores case.
TEST_F(ReportRoad, RunsTheStepsInOrderAndPrintsTheReport) {
    reports_test::ReportModuleFixture fixture(Project);
    useFileOutput();
    RunReportRoad(roadFor(QStringLiteral("report_customerregistrationlist"), table, log));
    // Fill and module creation come before printing, and their undos run in reverse after it.
    EXPECT_EQ(log, (QStringList{"fill", "create", "free", "empty"}));
    const auto document = ReportModule_Application->RvSystem_Application->document();
    ASSERT_TRUE(document);
    // The title line comes first, then one last name per filled row.
    EXPECT_EQ(document->texts(), (QStringList{"Registration List Spring 2025", "Smith", "Jones"}));
    EXPECT_TRUE(answers.messages().empty());
    EXPECT_EQ(table.rows.rowCount(), 0);
    EXPECT_TRUE(ReportModule_StandIn.isNull());
}

// An unknown report is not an error here: no document, no message, and every step still runs and
// is undone once.
TEST_F(ReportRoad, UnknownReportPrintsNothingAndShowsNoErrorYetFillsAndEmpties) {
    reports_test::ReportModuleFixture fixture(Project);
    useFileOutput();
    RunReportRoad(roadFor(QStringLiteral("Report_NotInTheProject"), table, log));
    EXPECT_EQ(log, (QStringList{"fill", "create", "free", "empty"}));
    EXPECT_EQ(table.fills, 1);
    EXPECT_EQ(table.empties, 1);
    EXPECT_FALSE(ReportModule_Application->RvSystem_Application->document());
    EXPECT_TRUE(answers.messages().empty());
}

// The ReportError reaches the caller only after the module is freed and the table emptied, and the
// output system is not left running.
TEST_F(ReportRoad, ErrorInsideTheReportLeavesNoModuleAndEmptyTables) {
    reports_test::ReportModuleFixture fixture(Project);
    useFileOutput();
    EXPECT_THROW(RunReportRoad(roadFor(QStringLiteral("Report_Broken"), table, log)), ReportError);
    EXPECT_EQ(log, (QStringList{"fill", "create", "free", "empty"}));
    EXPECT_TRUE(ReportModule_StandIn.isNull());
    EXPECT_EQ(table.rows.rowCount(), 0);
    EXPECT_FALSE(ReportModule_Application->RvSystem_Application->running());
}

// The second fill throws. Both fills are undone in reverse, the failing one included, and no
// module is created, so "create" never appears in the log.
TEST_F(ReportRoad, FailingFillIsEmptiedAndLaterStepsDoNotRun) {
    reports_test::ReportModuleFixture fixture(Project);
    TReportRoad road = roadFor(QStringLiteral("Report_CustomerRegistrationList"), table, log);
    road.Fills.push_back({[&] {
                              log << "fill 2";
                              throw pavilo::Exception(QStringLiteral("data error"));
                          },
                          [&] { log << "empty 2"; }});
    EXPECT_THROW(RunReportRoad(road), pavilo::Exception);
    EXPECT_EQ(log, (QStringList{"fill", "fill 2", "empty 2", "empty"}));
}

// The project file is moved away so loading fails. The error must name the file's path, and
// cleanup must still run. After the file is restored the same road prints, so a failed load is not
// remembered.
TEST_F(ReportRoad, MissingProjectFileNamesItAndCleansUpAndIsTriedAgain) {
    reports_test::ReportModuleFixture fixture(Project);
    const QString file = ReportModule_Application->RvProject_Application->projectFile();
    QFile::rename(file, file + ".away");
    try {
        RunReportRoad(roadFor(QStringLiteral("Report_CustomerRegistrationList"), table, log));
        // Reached only if no ReportError was thrown.
        FAIL();
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().contains(file)) << e.message().toStdString();
    }
    EXPECT_EQ(log, (QStringList{"fill", "create", "free", "empty"}));
    QFile::rename(file + ".away", file);
    useFileOutput();
    RunReportRoad(roadFor(QStringLiteral("Report_CustomerRegistrationList"), table, log));
    EXPECT_TRUE(ReportModule_Application->RvSystem_Application->document());
}

TEST_F(ReportRoad, WithTheTraceWindowShownTheDesignerMessageComesBeforeTheModulesGo) {
    reports_test::ReportModuleFixture fixture(Project, true);
    useFileOutput();
    bool moduleAliveAtMessage = false;
    TReportRoad road = roadFor(QStringLiteral("Report_NotInTheProject"), table, log);
    struct Watcher : pavilo::dialogs::Presenter {
        bool& alive;
        QStringList texts;
        explicit Watcher(bool& a) : alive(a) {}
        pavilo::dialogs::Button present(const pavilo::dialogs::Message& m) override {
            alive = !ReportModule_StandIn.isNull();
            texts << m.text;
            return pavilo::dialogs::Button::Ok;
        }
        int choose(const pavilo::dialogs::Choice&) override { return 0; }
    } watcher(moduleAliveAtMessage);
    // Routes every message in this scope to the watcher instead of a dialog.
    pavilo::dialogs::PresenterScope scope(watcher);
    RunReportRoad(road);
    EXPECT_EQ(watcher.texts, QStringList{"Enable this line to allow an Alt-Tab to Rave in order to "
                                         "refresh or define a DataView..."});
    EXPECT_TRUE(moduleAliveAtMessage);
}
