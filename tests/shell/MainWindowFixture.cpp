/*
 * Gives each main-window test a fresh data and configuration folder, resets the program's shared
 * globals, and runs the program body inside the test process. Helpers write and read the store
 * file PAVILO.jds and the cds*.xml briefcase files in the data folder, so a test can set up data
 * before start() and compare row counts afterwards. Two unparented timers poll the active modal
 * widget every 5 ms: one clicks Continue on each demonstration notice and counts it, and the other
 * hands the first other modal widget to a test's callback. A test runs SetUp, its data helpers,
 * start() and activate(), and TearDown frees the timers and the body before the shutdown steps.
 */
#include "MainWindowFixture.h"

#include "app/FrameClassRegistrations.h"
#include "datastore/StoreCreation.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlScript.h"
#include "platform/sql/SqlTableGateway.h"
#include "program/DataStoreMode.h"
#include "program/ScreenCodes.h"
#include "shell/DemonstrationForm.h"
#include "shell/MainForm.h"
#include "support/StoreKind.h"
#include "support/TestSandbox.h"
#include "trace/CallStack.h"
#include "trace/DataModuleDebug.h"
#include "trace/ZrvDebugBox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

namespace pavilo::test {

namespace {

// Only the driver name and the DATABASE parameter are set; the caller connects afterwards.
void configureSqlite(sql::SqlConnection& connection, const QString& file) {
    connection.driverName = QStringLiteral("BlackfishSQL");
    connection.setParam(QStringLiteral("DATABASE"), file);
}

} // namespace

// The trace stack and both folders are cleared first so that nothing from an earlier test carries
// over, and the data folder is made only after its parent folder has been recreated.
void MainWindowTest::SetUp() {
    TraceLabelStack().Clear();
    for (const QString& folder : {dataHome(), configHome()}) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
    }
    QDir().mkpath(dataFolder());
    // Removes the previous trace log from the working folder, so a test reads only the lines of
    // its own run.
    QFile::remove(QDir::current().filePath(MainTraceLogFileName));
    DataStoreMode = StoreNone;
    ActiveScreenCode = 0;
    closeNoticeWhenShown();
}

// The timers have no parent, so they are deleted here; the QPointer checks skip any timer that is
// already gone.
void MainWindowTest::TearDown() {
    if (watcher_)
        delete watcher_.data();
    if (noticeCloser_)
        delete noticeCloser_.data();
    body.reset();
    RunShutdownSteps();
    DataStoreMode = StoreNone;
}

// With dataHome() "/h", this gives "/h/<vendor>/Pavilo/<version>/" with a trailing slash, so
// callers append bare file names.
QString MainWindowTest::dataFolder() const {
    return dataHome() + QStringLiteral("/Corvane PC Services/Pavilo/") +
           QStringLiteral(PAVILO_TEST_PRODUCT_VERSION) + QStringLiteral("/");
}

void MainWindowTest::installDemonstrationData() const {
    const QDir demo(QStringLiteral(PAVILO_DEMO_SOURCE_DIR));
    // QFile::copy does not overwrite an existing file, so this fails if it is called twice in one
    // test; ASSERT_TRUE then ends the function at the first file that fails.
    for (const QString& name : demo.entryList({QStringLiteral("cds*.xml")}, QDir::Files))
        ASSERT_TRUE(QFile::copy(demo.filePath(name), dataFolder() + name)) << name.toStdString();
}

void MainWindowTest::createSqliteStore() const {
    ::createSqliteStore(dataFolder() + QStringLiteral("PAVILO.jds"),
                        programDefinitions(StoreKind::Sqlite));
}

void MainWindowTest::executeOnSqliteStore(const QString& statement) const {
    // Each call opens its own connection, apart from the program's, and closes it when the
    // function returns.
    sql::SqlConnection connection;
    configureSqlite(connection, dataFolder() + QStringLiteral("PAVILO.jds"));
    connection.setConnected(true);
    sql::executeScript(connection, statement);
}

int MainWindowTest::sqliteRowCount(const QString& table) const {
    sql::SqlConnection connection;
    configureSqlite(connection, dataFolder() + QStringLiteral("PAVILO.jds"));
    connection.setConnected(true);
    sql::SqlTableGateway gateway(connection, table);
    int rows = 0;
    // Counts rows one by one through the fetch callback; the row values are ignored.
    gateway.fetchAll([&rows](const QVariantList&) { ++rows; });
    return rows;
}

int MainWindowTest::briefcaseRowCount(const QString& table) const {
    data::ClientDataSet file;
    file.readOnly = true;
    // For example, table "CUSTOMER" reads dataFolder() + "cdsCUSTOMER.xml".
    file.setFileName(dataFolder() + QStringLiteral("cds") + table + QStringLiteral(".xml"));
    file.open();
    return file.recordCount();
}

void MainWindowTest::start(const QStringList& arguments) {
    // The pages of the screens, registered before the program body as at the program's start.
    RegisterFrameClasses();
    // Owned by the application object, as in the program.
    body.emplace(QCoreApplication::instance(), arguments);
}

bool MainWindowTest::activate() {
    // Waits up to five seconds while processing events; the first activation is taken to be done
    // once the main window's Tag is 1, and a timeout returns false.
    return QTest::qWaitFor([] { return Form_Main && Form_Main->Tag == 1; }, 5000);
}

// Leaves no program body behind, so start() can run again in the same test.
void MainWindowTest::stop() {
    if (Form_Main)
        Form_Main->close();
    body.reset();
}

void MainWindowTest::whenModalOpens(std::function<void(QWidget*)> act) {
    // Only one watcher runs at a time; a new call discards the pending one.
    if (watcher_)
        delete watcher_.data();
    watcher_ = new QTimer();
    watcher_->setInterval(5);
    QTimer* timer = watcher_.data();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        QWidget* modal = QApplication::activeModalWidget();
        // The demonstration notice is left to the notice closer. The timer stops before act runs,
        // so act is called once even if the modal stays open.
        if (modal && modal != Form_Demonstration) {
            timer->stop();
            act(modal);
        }
    });
    timer->start();
}

// Started from SetUp and never stopped, so every notice shown during the test is clicked and
// counted, not just the first.
void MainWindowTest::closeNoticeWhenShown() {
    noticeCloser_ = new QTimer();
    noticeCloser_->setInterval(5);
    QTimer* timer = noticeCloser_.data();
    QObject::connect(timer, &QTimer::timeout, timer, [this] {
        if (Form_Demonstration && Form_Demonstration->isVisible() &&
            QApplication::activeModalWidget() == Form_Demonstration) {
            ++noticesShown;
            QTest::mouseClick(Form_Demonstration->Button_Continue, Qt::LeftButton);
        }
    });
    timer->start();
}

QStringList MainWindowTest::traceLines() const {
    // Returns an empty list while the debug module does not exist, for example before start() or
    // after stop().
    return DataModule_Debug ? DataModule_Debug->zrvDebugBox1->Lines() : QStringList();
}

// The caller must make sure the main window exists; there is no null check.
TForm_Main& MainWindowTest::mainWindow() const {
    return *Form_Main;
}

} // namespace pavilo::test
