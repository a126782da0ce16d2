// The system-use record and the backup reminder on an SQLite store, an embedded Firebird
// store and the briefcase file.
#include "datastore/DataModuleDatabase.h"
#include "datastore/DataModuleSysUse.h"
#include "maintenance/AppStartActivity.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dialogs/MessageDialogs.h"
#include "program/ProgramFolders.h"
#include "support/TestStore.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

using namespace pavilo::test;
namespace pd = pavilo::data;
namespace dialogs = pavilo::dialogs;

namespace {

// SYS_USE is the only table of each test store. The primary key on sys_use_key allows one row per
// fact.
const QString SysUseDdl = QStringLiteral("CREATE TABLE SYS_USE (\n"
                                         "    sys_use_key   VARCHAR(40) NOT NULL,\n"
                                         "    sys_use_date1 TIMESTAMP,\n"
                                         "    CONSTRAINT PK_SYS_USE PRIMARY KEY (sys_use_key));\n");

// The reminder is compared whole, including its double spaces after the full stops.
const QString Reminder = QStringLiteral("Pavilo database has not been backed up for at least 30 "
                                        "days.  You should perform a back-up as soon as "
                                        "possible!");

// One SYS_USE row, read apart from the module.
struct StoredRow {
    QString key;
    QDateTime date;
};

// The system-use record and the data-store module on a store holding SYS_USE.
class SysUseStore : public TestStore {
public:
    // Every store kind is given the same definitions, since the lambda ignores its kind. The
    // modules are made at once, so each test starts with them in place.
    explicit SysUseStore(StoreKind kind)
        : TestStore(kind, {.definitions = [](StoreKind) { return SysUseDdl; }}) {
        createModules();
    }
    ~SysUseStore() override { releaseModules(); }

    // The database module is made and connected before the system-use module is made.
    // releaseModules deletes them in the reverse order and clears both globals, so a later
    // createModules starts from none.
    void createModules() override {
        DataModule_Database = new TDataModule_Database();
        connectProgram();
        DataModule_SYSUSE = new TDataModule_SYSUSE();
    }

    void releaseModules() override {
        delete DataModule_SYSUSE;
        delete DataModule_Database;
        DataModule_SYSUSE = nullptr;
        DataModule_Database = nullptr;
    }
};

// Each store kind is checked with PAVILO_SKIP_UNLESS_STORE before its store is built.
class SysUse : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        PAVILO_SKIP_UNLESS_STORE(GetParam());
        store = std::make_unique<SysUseStore>(GetParam());
    }

    void createModules() { store->createModules(); }
    void releaseModules() { store->releaseModules(); }
    QString briefcaseFile() const { return store->briefcaseFile(QStringLiteral("SYS_USE")); }

    // Stores a row of a fact through the module, as the program does.
    void storeFact(const QString& key, const QDateTime& when) {
        // The fact's key is opened through the module, and the date is edited and posted there.
        // The set is then closed, so the later checks find it inactive.
        ASSERT_TRUE(DataModule_SYSUSE->DataSetOpen(key));
        pd::ClientDataSet& data = DataModule_SYSUSE->ClientDataSet_SysUse;
        data.edit();
        data.fieldByName(QStringLiteral("sys_use_date1")).setAsDateTime(when);
        data.post();
        DataModule_SYSUSE->DataSetClose();
    }

    // The rows as the store holds them now, read apart from the module.
    QList<StoredRow> storedRows() const {
        // The rows are read through the test store rather than the module, so they show what was
        // really written.
        QList<StoredRow> rows;
        for (const QVariantMap& row : store->storedRows(QStringLiteral("SYS_USE")))
            rows << StoredRow{row.value(QStringLiteral("sys_use_key")).toString(),
                              row.value(QStringLiteral("sys_use_date1")).toDateTime()};
        return rows;
    }

    QStringList traceLines() const { return store->traceLines(); }

    std::unique_ptr<SysUseStore> store;
};

// Days count from the backup to the start of today. Midnight 30 days ago gives 30 and warns. At
// 10:00 it is 29 and quiet. 23:59 31 days ago gives 30. Yesterday gives 0.
TEST_P(SysUse, TheReminderWarnsFromThirtyWholeDays) {
    const QDate today = QDate::currentDate();
    struct Case {
        const char* what;
        QDateTime lastBackup;
        int days;
        bool warns;
    };
    const Case cases[] = {
        {"30 days ago at 00:00", QDateTime(today.addDays(-30), QTime(0, 0)), 30, true},
        {"30 days ago at 10:00", QDateTime(today.addDays(-30), QTime(10, 0)), 29, false},
        {"31 days ago at 23:59", QDateTime(today.addDays(-31), QTime(23, 59)), 30, true},
        {"yesterday", QDateTime(today.addDays(-1), QTime(12, 0)), 0, false},
        {"two years ago", QDateTime(today.addYears(-2), QTime(9, 30)), -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        storeFact(SysUseKeyLastBackup, c.lastBackup);
        store->clearTrace();
        dialogs::ScriptedAnswers answers;
        AppStartActivity::CheckLastDate();
        if (c.warns) {
            ASSERT_EQ(answers.messages().size(), 1u);
            EXPECT_EQ(answers.messages()[0].kind, dialogs::Kind::Warning);
            EXPECT_EQ(answers.messages()[0].text, Reminder);
            EXPECT_EQ(answers.messages()[0].buttons, QList<dialogs::Button>{dialogs::Button::Ok});
        } else {
            EXPECT_TRUE(answers.messages().empty());
        }
        // A days value of -1 marks the two-years case. Its count depends on the calendar, so its
        // trace line is not checked.
        if (c.days >= 0) {
            EXPECT_TRUE(
                traceLines().contains(QStringLiteral(" DayDiff = ") + QString::number(c.days)));
        }
        EXPECT_FALSE(DataModule_SYSUSE->ClientDataSet_SysUse.active());
        // The check only reads.
        ASSERT_EQ(storedRows().size(), 1);
        // The stored date is unchanged, so the check wrote nothing.
        EXPECT_EQ(storedRows().first().date, c.lastBackup);
    }
}

// With no row stored, the first check writes LastBackup with the current time and does not warn.
// The second check finds that row and adds none.
TEST_P(SysUse, TheFirstStartRecordsLastBackupWithoutAWarning) {
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    dialogs::ScriptedAnswers answers;
    AppStartActivity::CheckLastDate();
    EXPECT_TRUE(answers.messages().empty());
    const QList<StoredRow> rows = storedRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().key, SysUseKeyLastBackup);
    // A one-second margin on each side absorbs the time the check itself takes.
    EXPECT_GE(rows.first().date, before);
    EXPECT_LE(rows.first().date, QDateTime::currentDateTime().addSecs(1));
    EXPECT_TRUE(traceLines().filter(QStringLiteral("FieldByName(sud1).AsDateTime = ")).size() == 1);

    // The next start finds the row and stays quiet.
    AppStartActivity::CheckLastDate();
    EXPECT_TRUE(answers.messages().empty());
    EXPECT_EQ(storedRows().size(), 1);
}

// UpdateLastDate replaces the 2020 date with the current time on the same row. A check right after
// then stays quiet.
TEST_P(SysUse, ASuccessfulBackupStampsTheRow) {
    storeFact(SysUseKeyLastBackup, QDateTime(QDate(2020, 1, 1), QTime(8, 0)));
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    AppStartActivity::UpdateLastDate();
    const QList<StoredRow> rows = storedRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().key, SysUseKeyLastBackup);
    EXPECT_GE(rows.first().date, before);

    dialogs::ScriptedAnswers answers;
    AppStartActivity::CheckLastDate();
    EXPECT_TRUE(answers.messages().empty());
}

// An old date under another key must not count. Opening the LastBackup key gives its row alone.
TEST_P(SysUse, OnlyTheRowOfTheKeyIsSeen) {
    storeFact(QStringLiteral("OtherFact"), QDateTime(QDate(2021, 5, 5), QTime(5, 5)));
    storeFact(SysUseKeyLastBackup, QDateTime::currentDateTime().addDays(-2));
    ASSERT_EQ(storedRows().size(), 2);

    ASSERT_TRUE(DataModule_SYSUSE->DataSetOpen(SysUseKeyLastBackup));
    pd::ClientDataSet& data = DataModule_SYSUSE->ClientDataSet_SysUse;
    EXPECT_EQ(data.recordCount(), 1);
    EXPECT_EQ(data.fieldByName(QStringLiteral("sys_use_key")).asString(), SysUseKeyLastBackup);
    DataModule_SYSUSE->DataSetClose();

    dialogs::ScriptedAnswers answers;
    AppStartActivity::CheckLastDate();
    EXPECT_TRUE(answers.messages().empty()) << "the other fact's old date must not count";
}

// None of these keys is a stored key, so each must give an empty set. A key pasted into statement
// text as written could match rows, so an empty result shows it is compared as a value.
TEST_P(SysUse, AKeyIsComparedAsAValueNeverAsText) {
    storeFact(SysUseKeyLastBackup, QDateTime::currentDateTime());
    for (const QString& key : {QStringLiteral("x' OR '1'='1"), QStringLiteral("lastbackup"),
                               QStringLiteral("LastBackup' --")}) {
        SCOPED_TRACE(key.toStdString());
        ASSERT_TRUE(DataModule_SYSUSE->DataSetOpen(key));
        EXPECT_TRUE(DataModule_SYSUSE->ClientDataSet_SysUse.isEmpty());
        DataModule_SYSUSE->DataSetClose();
    }
}

// Posting an appended row while the fact's row is open throws the module's duplicate message.
// cancel discards the appended row, and the store keeps its single row.
TEST_P(SysUse, ASecondRowOfAFactIsRefusedWithTheModulesMessage) {
    storeFact(SysUseKeyLastBackup, QDateTime::currentDateTime());
    ASSERT_TRUE(DataModule_SYSUSE->DataSetOpen(SysUseKeyLastBackup));
    pd::ClientDataSet& data = DataModule_SYSUSE->ClientDataSet_SysUse;
    data.append();
    try {
        data.post();
        FAIL() << "the second row was posted";
    } catch (const pavilo::Exception& error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("This record is already present.  Enter a different "
                                 "sys_use_key."));
    }
    data.cancel();
    DataModule_SYSUSE->DataSetClose();
    EXPECT_EQ(storedRows().size(), 1);
}

// A row posted without a key throws the module's blank-key message, and nothing reaches the store.
TEST_P(SysUse, ANewRowNeedsAKey) {
    ASSERT_TRUE(DataModule_SYSUSE->DataSetOpen(QString()));
    pd::ClientDataSet& data = DataModule_SYSUSE->ClientDataSet_SysUse;
    data.append();
    try {
        data.post();
        FAIL() << "a row without a key was posted";
    } catch (const pavilo::Exception& error) {
        EXPECT_EQ(error.message(), QStringLiteral("sys_use_key cannot be blank."));
    }
    data.cancel();
    DataModule_SYSUSE->DataSetClose();
    EXPECT_TRUE(storedRows().isEmpty());
}

// Four kinds of store, each named after its kind.
INSTANTIATE_TEST_SUITE_P(Stores, SysUse,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Firebird,
                                           StoreKind::Briefcase, StoreKind::FirebirdServer),
                         [](const auto& info) { return storeKindName(info.param); });

// ---- without a parameterised store ---------------------------------------------------------

TEST(SysUseDays, WholeDaysFollowTheCalendarNotTheClock) {
    // 31 March 2024 lies after the spring change of most European zones.
    EXPECT_EQ(AppStartActivity::DaysSinceBackup(QDateTime(QDate(2024, 3, 1), QTime(0, 0)),
                                                QDate(2024, 3, 31)),
              30);
    // One second past midnight leaves the 30th day unfinished, so the count is 29.
    EXPECT_EQ(AppStartActivity::DaysSinceBackup(QDateTime(QDate(2024, 3, 1), QTime(0, 0, 1)),
                                                QDate(2024, 3, 31)),
              29);
    // A backup earlier on the same day counts 0.
    EXPECT_EQ(AppStartActivity::DaysSinceBackup(QDateTime(QDate(2024, 3, 31), QTime(23, 0)),
                                                QDate(2024, 3, 31)),
              0);
    // A date after today (a clock set back) counts toward zero.
    EXPECT_EQ(AppStartActivity::DaysSinceBackup(QDateTime(QDate(2024, 4, 2), QTime(10, 0)),
                                                QDate(2024, 3, 31)),
              -2);
}

// The briefcase-only cases form a suite of their own, instantiated on StoreKind::Briefcase alone.
class SysUseBriefcase : public SysUse {};

// The modules are released before the file is overwritten, so the new module reads the broken
// packet. DataSetOpen answers false, and CheckLastDate throws to its caller without a box.
TEST_P(SysUseBriefcase, AnUnreadableFileLetsTheCheckFailToItsCaller) {
    releaseModules();
    QFile file(briefcaseFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("not a data packet");
    file.close();
    createModules();
    EXPECT_FALSE(DataModule_SYSUSE->DataSetOpen(SysUseKeyLastBackup));
    dialogs::ScriptedAnswers answers;
    EXPECT_THROW(AppStartActivity::CheckLastDate(), pavilo::Exception);
    EXPECT_TRUE(answers.messages().empty());
    // The file is left as it was.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("not a data packet"));
}

TEST_P(SysUseBriefcase, TheBriefcaseRowsAreCopiedIntoTheServer) {
    // Two facts are stored in the briefcase file before a server exists.
    storeFact(SysUseKeyLastBackup, QDateTime(QDate(2023, 6, 1), QTime(14, 30)));
    storeFact(QStringLiteral("OtherFact"), QDateTime(QDate(2022, 2, 2), QTime(2, 2)));
    // The same run then reaches an empty SQLite server.
    releaseModules();
    // The modules are made again after the SQLite database is added, so the new modules use it.
    store->addDatabase(StoreKind::Sqlite);
    createModules();
    DataModule_SYSUSE->DataSetSaveServer();
    QList<StoredRow> rows = storedRows();
    // The rows are sorted by key, so the check does not depend on the order the store returns
    // them.
    std::sort(rows.begin(), rows.end(),
              [](const StoredRow& a, const StoredRow& b) { return a.key < b.key; });
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].key, SysUseKeyLastBackup);
    EXPECT_EQ(rows[0].date, QDateTime(QDate(2023, 6, 1), QTime(14, 30)));
    EXPECT_EQ(rows[1].key, QStringLiteral("OtherFact"));
    EXPECT_TRUE(traceLines().contains(QStringLiteral("   Temp CDS ")));

    // And written back to a briefcase file from the server.
    QFile::remove(briefcaseFile());
    // With the file removed, DataSetSaveLocal writes it again from the server. A plain client set
    // then reads both rows back.
    DataModule_SYSUSE->DataSetSaveLocal();
    pd::ClientDataSet file;
    file.setFileName(briefcaseFile());
    file.open();
    EXPECT_EQ(file.recordCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Stores, SysUseBriefcase, ::testing::Values(StoreKind::Briefcase),
                         [](const auto& info) { return storeKindName(info.param); });

} // namespace
