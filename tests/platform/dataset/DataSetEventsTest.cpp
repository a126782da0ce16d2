/*
 * Checks the order in which a dataset fires its hook callbacks, and what happens when a hook
 * throws. EventLog fills every Before/After hook and a DataSource's OnStateChange with recorders
 * that append a name to one shared list, so a test can compare the whole sequence at once. Later
 * tests drive a MemTable directly to check further rules: OnPostError can swap the error, nested
 * disableControls calls hold back DataSource signals, and OnCalcFields runs on each field change
 * only while autoCalcFields is set.
 */
#include "DataSetTestTables.h"
#include "platform/dataset/DataSource.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace pavilo::data;
using pavilo::data::test::fillPeople;

namespace {

// Records every event of a table (and the state changes its data source reports).
class EventLog {
public:
    explicit EventLog(DataSet& ds) : source_() {
        // rec returns a handler that appends the given name; the name is kept as a raw pointer, so
        // only string literals, which live for the whole program, are passed.
        auto rec = [this](const char* name) {
            return [this, name](DataSet&) { events << QString::fromLatin1(name); };
        };
        ds.BeforeOpen = rec("BeforeOpen");
        ds.AfterOpen = rec("AfterOpen");
        ds.BeforeClose = rec("BeforeClose");
        ds.AfterClose = rec("AfterClose");
        ds.BeforeInsert = rec("BeforeInsert");
        ds.AfterInsert = rec("AfterInsert");
        ds.BeforeEdit = rec("BeforeEdit");
        ds.AfterEdit = rec("AfterEdit");
        ds.BeforePost = rec("BeforePost");
        ds.AfterPost = rec("AfterPost");
        ds.BeforeCancel = rec("BeforeCancel");
        ds.AfterCancel = rec("AfterCancel");
        ds.BeforeDelete = rec("BeforeDelete");
        ds.AfterDelete = rec("AfterDelete");
        ds.BeforeScroll = rec("BeforeScroll");
        ds.AfterScroll = rec("AfterScroll");
        ds.OnNewRecord = rec("OnNewRecord");
        // The table keeps handlers that capture this, so the log must stay alive for as long as
        // the table can fire them.
        source_.setDataSet(&ds);
        source_.OnStateChange = [this](DataSource& s) {
            events << QStringLiteral("StateChange:") + stateName(s.state());
        };
        // Clearing after everything is attached drops anything logged while hooks and source were
        // being set up, so each test sees only the steps it drives itself.
        events.clear();
    }
    QStringList events;

private:
    DataSource source_;
};

TEST(DataSetEvents, InsertPostEditPostDeleteRunInTheLibraryOrder) {
    MemTable table(QStringLiteral("people"));
    fillPeople(table, {{1, "Ann", "Oslo"}});
    EventLog log(table);

    table.insert();
    table.fieldByName("id").setAsInteger(2);
    table.post();
    table.edit();
    table.fieldByName("name").setAsString("Bea");
    table.post();
    table.deleteRecord();

    // Insert and delete move the cursor, so each is wrapped in BeforeScroll/AfterScroll, with
    // AfterScroll last; edit and post do not scroll. Every state change falls between its Before
    // and After event.
    const QStringList expected = {"BeforeInsert", "BeforeScroll",         "StateChange:dsInsert",
                                  "OnNewRecord",  "AfterInsert",          "AfterScroll",
                                  "BeforePost",   "StateChange:dsBrowse", "AfterPost",
                                  "BeforeEdit",   "StateChange:dsEdit",   "AfterEdit",
                                  "BeforePost",   "StateChange:dsBrowse", "AfterPost",
                                  "BeforeDelete", "BeforeScroll",         "AfterDelete",
                                  "AfterScroll"};
    EXPECT_EQ(log.events, expected);
}

TEST(DataSetEvents, OpenCloseAndCancelOrder) {
    MemTable table(QStringLiteral("people"));
    fillPeople(table, {{1, "Ann", "Oslo"}});
    table.close(); // a memory table opens empty again
    EventLog log(table);
    table.open();
    table.close();
    EXPECT_EQ(log.events, (QStringList{"BeforeOpen", "StateChange:dsBrowse", "AfterOpen",
                                       "BeforeClose", "StateChange:dsInactive", "AfterClose"}));

    // Refills the closed table so that edit has a row to work on; the clear then drops whatever
    // the refill logged.
    fillPeople(table, {{1, "Ann", "Oslo"}});
    log.events.clear();
    table.edit();
    table.cancel();
    EXPECT_EQ(log.events, (QStringList{"BeforeEdit", "StateChange:dsEdit", "AfterEdit",
                                       "BeforeCancel", "StateChange:dsBrowse", "AfterCancel"}));
}

// Each before-event that throws must leave the dataset exactly as it was.
TEST(DataSetEvents, ExceptionInBeforeEventAbortsTheStep) {
    MemTable table(QStringLiteral("people"));
    fillPeople(table, {{1, "Ann", "Oslo"}, {2, "Bob", "Rome"}});
    // refuse throws DataSetError; the edit step below uses abortOperation instead, which throws
    // Abort, to show that this exception type also escapes and leaves the state as it was.
    auto refuse = [](DataSet&) { throw DataSetError(QStringLiteral("refused")); };

    table.BeforeInsert = refuse;
    EXPECT_THROW(table.insert(), DataSetError);
    EXPECT_EQ(table.state(), DataSetState::dsBrowse);
    EXPECT_EQ(table.recordCount(), 2);
    // Setting a hook to nullptr leaves it empty, so later steps run without being stopped.
    table.BeforeInsert = nullptr;

    table.BeforeEdit = [](DataSet&) { abortOperation(); };
    EXPECT_THROW(table.edit(), Abort);
    EXPECT_EQ(table.state(), DataSetState::dsBrowse);
    table.BeforeEdit = nullptr;

    table.edit();
    table.fieldByName("name").setAsString("Zed");
    table.BeforePost = refuse;
    EXPECT_THROW(table.post(), DataSetError);
    // A refused post keeps dsEdit and the pending "Zed", so the caller can change the row and post
    // again.
    EXPECT_EQ(table.state(), DataSetState::dsEdit);
    EXPECT_EQ(table.fieldByName("name").asString(), "Zed");
    table.BeforePost = nullptr;

    table.BeforeCancel = refuse;
    EXPECT_THROW(table.cancel(), DataSetError);
    EXPECT_EQ(table.state(), DataSetState::dsEdit);
    table.BeforeCancel = nullptr;
    table.cancel();
    // The real cancel discards "Zed" and shows the stored name of the first row, "Ann".
    EXPECT_EQ(table.fieldByName("name").asString(), "Ann");

    table.BeforeDelete = refuse;
    EXPECT_THROW(table.deleteRecord(), DataSetError);
    EXPECT_EQ(table.recordCount(), 2);
    table.BeforeDelete = nullptr;

    table.BeforeScroll = refuse;
    EXPECT_THROW(table.next(), DataSetError);
    // A refused scroll leaves the cursor on row 1.
    EXPECT_EQ(table.recNo(), 1);
    table.BeforeScroll = nullptr;

    table.BeforeClose = refuse;
    EXPECT_THROW(table.close(), DataSetError);
    EXPECT_TRUE(table.active());
}

TEST(DataSetEvents, PostErrorHandlerReplacesTheMessage) {
    MemTable table(QStringLiteral("people"));
    fillPeople(table, {{1, "Ann", "Oslo"}});
    // The unique index on id makes the appended id 1 clash with Ann's id 1. The handler matches
    // "DUPLICATE" against the upper-cased message and throws its own error, which post passes on
    // to the caller.
    table.indexDefs().add("byId", "id", IndexOption::Unique);
    table.OnPostError = [](DataSet&, const pavilo::Exception& e, DataAction&) {
        if (e.message().toUpper().contains("DUPLICATE"))
            throw DataSetError(QStringLiteral("Duplicate name value"));
    };
    table.append();
    table.fieldByName("id").setAsInteger(1);
    try {
        table.post();
        FAIL();
    } catch (const DataSetError& e) {
        EXPECT_EQ(e.message(), "Duplicate name value");
    }
    // The failed post leaves the new row in dsInsert.
    EXPECT_EQ(table.state(), DataSetState::dsInsert);
}

TEST(DataSetEvents, DisabledControlsSilenceTheDataSourceUntilEnabled) {
    MemTable table(QStringLiteral("people"));
    fillPeople(table, {{1, "Ann", "Oslo"}, {2, "Bob", "Rome"}});
    DataSource source;
    source.setDataSet(&table);
    QSignalSpy dataChanges(&source, &DataSource::dataChanged);
    QSignalSpy stateChanges(&source, &DataSource::stateChanged);
    // Two disable calls need two enable calls. After the first enable both spies still read 0.
    // After the second, the next, edit and field change arrive as one state change and one data
    // change.
    table.disableControls();
    table.disableControls();
    table.next();
    table.edit();
    table.fieldByName("name").setAsString("X");
    table.enableControls();
    EXPECT_EQ(dataChanges.count(), 0);
    EXPECT_EQ(stateChanges.count(), 0);
    table.enableControls();
    EXPECT_EQ(stateChanges.count(), 1);
    EXPECT_EQ(dataChanges.count(), 1);
    table.post();
    // Posting is the only new state change, so the count moves from 1 to 2.
    EXPECT_EQ(stateChanges.count(), 2);
}

TEST(DataSetEvents, CalculatedFieldsFollowEveryFieldChangeWhileAutomatic) {
    MemTable table(QStringLiteral("lines"));
    table.fieldDefs().add("price", FieldType::Float);
    table.fieldDefs().add("count", FieldType::Integer);
    table.createTable();
    // The calculated field is added after createTable, so it is not a stored column; the fieldNo
    // check below expects 0 for it.
    table.addCalculatedField("amount", FieldType::Currency);
    int calcRuns = 0;
    // The handler runs in dsCalcFields and works out 2.5 * 3 = 7.5, which Currency writes with
    // four decimals as "7.5000".
    table.OnCalcFields = [&calcRuns](DataSet& ds) {
        ++calcRuns;
        EXPECT_EQ(ds.state(), DataSetState::dsCalcFields);
        const auto amount = pavilo::Currency::fromDouble(ds.fieldByName("price").asFloat() *
                                                         ds.fieldByName("count").asInteger());
        ds.fieldByName("amount").setAsCurrency(amount.roundedToCents());
    };
    table.open();
    table.append();
    table.fieldByName("price").setAsFloat(2.5);
    table.fieldByName("count").setAsInteger(3);
    // The amount is already up to date before the post, because autoCalcFields recalculates after
    // every field change.
    EXPECT_EQ(table.fieldByName("amount").asCurrency().toString(), "7.5000");
    table.post();
    EXPECT_EQ(table.fieldByName("amount").asCurrency().toString(), "7.5000");
    EXPECT_TRUE(table.fieldByName("amount").isCalculated());
    EXPECT_EQ(table.fieldByName("amount").fieldNo(), 0);

    // With autoCalcFields off, setting count to 4 does not run the handler and the amount stays
    // 7.5000. The post fetches the row again and so computes 2.5 * 4 = 10.0000.
    table.autoCalcFields = false;
    table.edit();
    const int before = calcRuns;
    table.fieldByName("count").setAsInteger(4);
    EXPECT_EQ(calcRuns, before);
    EXPECT_EQ(table.fieldByName("amount").asCurrency().toString(), "7.5000");
    table.post(); // the row is fetched again after the post
    EXPECT_EQ(table.fieldByName("amount").asCurrency().toString(), "10.0000");
    // Writing a calculated field outside dsCalcFields throws.
    EXPECT_THROW(table.fieldByName("amount").setAsFloat(1), DataSetError);
}

} // namespace
