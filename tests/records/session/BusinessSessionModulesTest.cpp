// The business record with its user fields, and the sessions with their packages, on every
// store: keys from their counters, the posting rules and their messages, the session delete
// guard and its question, the session chooser of the registration road, the reporting
// copies, and the mends (a package table open before a check stays open; an edited field
// definition is checked as a new one).
#include "datastore/BriefcaseTableModules.h"
#include "datastore/DataModuleAutoIncrement.h"
#include "datastore/DataModuleDatabase.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dialogs/MessageDialogs.h"
#include "program/ScreenCodes.h"
#include "records/DialogsOutsideTransactions.h"
#include "records/MemberTestStore.h"
#include "records/OpenScreens.h"
#include "records/StepFailure.h"
#include "records/applicationfields/DataModuleApplicationFields.h"
#include "records/business/DataModuleBusiness.h"
#include "records/business/DataModuleBusinessUser.h"
#include "records/session/DataModuleSession.h"
#include "records/session/DataModuleSessionPackage.h"

#include <QDate>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace pavilo::test;
namespace pd = pavilo::data;
using pavilo::dialogs::Button;
using pavilo::dialogs::ScriptedAnswers;

namespace {

// Every helper and test below works through this one shared session table, so where a step leaves
// its cursor is where the next step starts.
pd::ClientDataSet& sessions() {
    return DataModule_SESSION->ClientDataSet_Session;
}
// The tests expect these package rows to follow the session that sessions() stands on, and a
// package appended here to take that session's key (the counter test checks that each stored
// package carries session key 1).
pd::ClientDataSet& packages() {
    return DataModule_SESSIONPACKAGE->ClientDataSet_SessionPackage;
}
// The single business row that the business tests edit, post and cancel through.
pd::ClientDataSet& business() {
    return DataModule_BUSINESS->ClientDataSet_Business;
}

// Posts and turns a thrown pavilo::Exception into its message, or returns "(posted)" when nothing
// is thrown, so a test compares one string. Any other exception type passes through to the test.
QString postFailure(pd::DataSet& dataSet) {
    try {
        dataSet.post();
    } catch (const pavilo::Exception& error) {
        return error.message();
    }
    return QStringLiteral("(posted)");
}

// Appends and posts a session whose finish date is two days after its start. A refused post is not
// caught here, so it ends the calling test with the exception. The tests read the posted row at
// the cursor right afterwards (trimming is checked that way).
void addSession(const QString& name, const QDate& start) {
    sessions().append();
    sessions().fieldByName("ssn_session").setAsString(name);
    sessions().fieldByName("ssn_date_start").setAsDate(start);
    sessions().fieldByName("ssn_date_finish").setAsDate(start.addDays(2));
    sessions().post();
}

// The price goes in as text, as it would be typed. The owning session is whichever one sessions()
// stands on when this is called.
void addPackage(const QString& description, const QString& price) {
    packages().append();
    packages().fieldByName("ssnp_description").setAsString(description);
    packages().fieldByName("ssnp_price").setAsString(price);
    packages().post();
}

// Deletes the current row as the navigator does: a refusal is the silent abort.
void deleteRow(pd::DataSet& dataSet) {
    // A delete the module refuses ends in pd::Abort, which is swallowed so that the test can check
    // the message boxes and the row count instead; any other exception still propagates.
    try {
        dataSet.deleteRecord();
    } catch (const pd::Abort&) {
    }
}

// Lists the names in the table's own order, which is the order the listing test checks. The cursor
// is left past the last row.
QStringList sessionNames() {
    QStringList names;
    for (sessions().first(); !sessions().eof(); sessions().next())
        names << sessions().fieldByName("ssn_session").asString();
    return names;
}

// Each test chooses its content through open() before it touches any module. The fixture itself
// only skips store kinds that cannot be used on this machine.
class Records : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override { PAVILO_SKIP_UNLESS_STORE(GetParam()); }
    // Builds the store for the current parameter. Each test calls this once, before any module is
    // opened.
    void open(MemberStoreContent content) {
        store = std::make_unique<MemberStore>(GetParam(), content);
    }
    std::unique_ptr<MemberStore> store;
};

// ---- sessions and packages -----------------------------------------------------------------

TEST_P(Records, SessionsAndPackagesGetKeysFromTheirCountersAndAreStored) {
    // An empty store, so every counter starts at 1 and the keys below can be predicted.
    open(MemberStoreContent::Empty);
    {
        PreferencesOpen screen;
        DataModule_SESSIONPACKAGE->DataSetOpen();
        DataModule_SESSION->DataSetOpen();
        // The spaces around the name are there to show that the post trims them.
        addSession("  Spring Show  ", QDate(2025, 4, 11));
        EXPECT_EQ(sessions().fieldByName("ssn_session").asString(), "Spring Show");
        addPackage(" Admission ", "12.5");
        addPackage("Workshop", "40");
        EXPECT_EQ(packages().recordCount(), 2);
        DataModule_SESSIONPACKAGE->DataSetClose();
        DataModule_SESSION->DataSetClose();
    }
    // The rows are read after a restart, so they show what survived the modules closing, not what
    // stayed in memory.
    store->restart();
    const auto stored = store->storedRows("SESSION");
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().value("ssn_key").toInt(), 1);
    EXPECT_EQ(stored.first().value("ssn_session").toString(), "Spring Show");
    const auto storedPackages = store->storedRows("SESSION_PACKAGE");
    ASSERT_EQ(storedPackages.size(), 2);
    QStringList descriptions;
    for (const QVariantMap& row : storedPackages) {
        EXPECT_EQ(row.value("ssn_key").toInt(), 1);
        descriptions << row.value("ssnp_description").toString();
    }
    descriptions.sort();
    EXPECT_EQ(descriptions, (QStringList{"Admission", "Workshop"}));
    // One session took key 1, so the next is 2. Two packages took keys 1 and 2, so the next is 3.
    EXPECT_EQ(DataModule_AUTOINCREMENT->AutoIncrement(1, "SESSION"), 2);
    EXPECT_EQ(DataModule_AUTOINCREMENT->AutoIncrement(1, "SESSION_PACKAGE"), 3);
}

// The sessions list newest start first. On an equal start the higher key comes first: Late B is
// added after Late A, takes the higher key and so lists before it.
TEST_P(Records, SessionsListNewestStartFirstAndTheHigherKeyFirstOnOneStartDate) {
    open(MemberStoreContent::Empty);
    PreferencesOpen screen;
    DataModule_SESSION->DataSetOpen();
    addSession("Early", QDate(2025, 1, 10));
    addSession("Late A", QDate(2025, 6, 1));
    addSession("Late B", QDate(2025, 6, 1));
    EXPECT_EQ(sessionNames(), (QStringList{"Late B", "Late A", "Early"}));
    DataModule_SESSION->DataSetClose();
}

// On demonstration content the packages belong to the session the table opens on, so the package
// cases have a parent to post under.
TEST_P(Records, BlankNamesAndPricesAreRefusedWithTheirMessages) {
    open(MemberStoreContent::Demonstration);
    PreferencesOpen screen;
    DataModule_SESSIONPACKAGE->DataSetOpen();
    DataModule_SESSION->DataSetOpen();
    struct Case {
        pd::DataSet* dataSet;
        QStringList fields;
        QStringList values;
        QString message;
    };
    // Each case types its values and expects the refusal text. The second case checks a blank
    // description with a valid price, and the third a valid description with a blank price.
    const QList<Case> cases{
        {&sessions(), {"ssn_session"}, {"   "}, "Session cannot be blank."},
        {&packages(), {"ssnp_description", "ssnp_price"}, {"  ", "5"}, "Package cannot be blank."},
        {&packages(), {"ssnp_description", "ssnp_price"}, {"Lunch", ""}, "Price cannot be blank."},
    };
    for (const Case& c : cases) {
        c.dataSet->append();
        for (int i = 0; i < c.fields.size(); ++i)
            c.dataSet->fieldByName(c.fields.at(i)).setAsString(c.values.at(i));
        EXPECT_EQ(postFailure(*c.dataSet), c.message);
        // A refused post leaves the row in insert with what was typed; the cancel drops it so that
        // the next case starts from browse.
        EXPECT_EQ(c.dataSet->state(), pd::DataSetState::dsInsert);
        c.dataSet->cancel();
    }
    DataModule_SESSIONPACKAGE->DataSetClose();
    DataModule_SESSION->DataSetClose();
}

// The new package copies the description of the package the table stands on, so it is a twin
// within the same session.
TEST_P(Records, APackageNameTwiceInOneSessionIsRefused) {
    open(MemberStoreContent::Demonstration);
    PreferencesOpen screen;
    DataModule_SESSIONPACKAGE->DataSetOpen();
    DataModule_SESSION->DataSetOpen();
    const QString existing = packages().fieldByName("ssnp_description").asString();
    packages().append();
    packages().fieldByName("ssnp_description").setAsString(existing);
    packages().fieldByName("ssnp_price").setAsString("1");
    // The text is the store's repeated-key refusal, and it is compared word for word.
    EXPECT_EQ(postFailure(packages()), "A INTERNAL Session Id or Package already exists");
    packages().cancel();
    DataModule_SESSIONPACKAGE->DataSetClose();
    DataModule_SESSION->DataSetClose();
}

// No answer is scripted: the guard only informs, it never asks. A question here would leave
// nothing to answer it with.
TEST_P(Records, ASessionWithPackagesIsNotDeletedAndNotAskedAbout) {
    open(MemberStoreContent::Demonstration);
    PreferencesOpen screen;
    DataModule_SESSIONPACKAGE->DataSetOpen();
    DataModule_SESSION->DataSetOpen();
    ASSERT_FALSE(packages().isEmpty());
    // The row count is taken before the delete, so the check afterwards shows that nothing went.
    const int before = sessions().recordCount();
    ScriptedAnswers answers;
    deleteRow(sessions());
    EXPECT_EQ(answers.texts(), (QStringList{"Session cannot be deleted because there is a Session "
                                            "Package record based on it."}));
    EXPECT_EQ(sessions().recordCount(), before);
    // The page's package table stays open (mend: closed only when the check opened it).
    EXPECT_TRUE(packages().active());
    EXPECT_FALSE(packages().isEmpty());
    DataModule_SESSIONPACKAGE->DataSetClose();
    DataModule_SESSION->DataSetClose();
}

// The session is added to an empty store, so it has no packages and no record names it; only the
// question stands between it and the delete.
TEST_P(Records, DeletingASessionAsksByNameBothWays) {
    open(MemberStoreContent::Empty);
    PreferencesOpen screen;
    DataModule_SESSION->DataSetOpen();
    addSession("Open Day", QDate(2025, 3, 3));
    {
        ScriptedAnswers answers;
        answers.answer(Button::Cancel);
        // Cancel keeps the row, and the same question is asked again in the next block.
        deleteRow(sessions());
        EXPECT_EQ(answers.texts(), (QStringList{"Delete Session Open Day?"}));
        EXPECT_EQ(sessions().recordCount(), 1);
    }
    {
        ScriptedAnswers answers;
        answers.answer(Button::Ok);
        deleteRow(sessions());
        EXPECT_EQ(answers.texts(), (QStringList{"Delete Session Open Day?"}));
        EXPECT_TRUE(sessions().isEmpty());
    }
    DataModule_SESSION->DataSetClose();
    EXPECT_TRUE(store->storedRows("SESSION").isEmpty());
    // The package table was closed and is closed again.
    EXPECT_FALSE(packages().active());
}

// ---- sessions that records name ----------------------------------------------------------

// The session names that registrations, bids, vendor auctions and expenses carry, each once.
QStringList namedSessions(const MemberStore& store) {
    // Each pair is a table and the field in it that holds a session name.
    const std::pair<const char*, const char*> users[] = {{"CUSTOMER_ORDER", "cstmr_ord_session"},
                                                         {"CUSTOMER_AUCTION", "cstmr_actn_session"},
                                                         {"VENDOR_AUCTION", "vndr_actn_session"},
                                                         {"VENDOR_EXPENSE", "vndr_exp_session"}};
    QStringList names;
    for (const auto& [table, field] : users) {
        for (const QVariantMap& row : store.storedRows(table)) {
            // Each name is kept once, on its first occurrence; the sort afterwards makes the
            // result independent of the order of the tables.
            if (!names.contains(row.value(field).toString()))
                names << row.value(field).toString();
        }
    }
    names.sort();
    return names;
}

// Fails once for each session name a record carries that has no SESSION row, and prints that name.
void expectEveryNamedSessionStored(const MemberStore& store) {
    QStringList stored;
    for (const QVariantMap& row : store.storedRows("SESSION"))
        stored << row.value("ssn_session").toString();
    for (const QString& name : namedSessions(store))
        EXPECT_TRUE(stored.contains(name)) << name.toStdString();
}

// The refusal expected when a session that records name is renamed.
const QString WrittenSession = QStringLiteral(
    "Cannot change Session because records have already been written to the database based on "
    "the previous values.");

// A session that records name is neither deleted (once its packages are gone the records
// keep it, and the box names their kinds) nor renamed (the row stays in edit); a session no
// record names is renamed and deleted as before.
TEST_P(Records, ASessionThatRecordsNameIsNeitherDeletedNorRenamed) {
    // The assert makes sure the demonstration content really has records naming this session, or
    // the refusals below would prove nothing.
    open(MemberStoreContent::Demonstration);
    const QString summer = QStringLiteral("Summer Retreat 2024");
    ASSERT_TRUE(namedSessions(*store).contains(summer));
    {
        PreferencesOpen screen;
        DataModule_SESSIONPACKAGE->DataSetOpen();
        DataModule_SESSION->DataSetOpen();
        ASSERT_TRUE(sessions().locate("ssn_session", summer));
        // Every package goes first, so that the package guard no longer stops the delete and the
        // records guard is the one that refuses it.
        while (!packages().isEmpty()) {
            packages().last();
            packages().deleteRecord();
        }
        {
            ScriptedAnswers answers;
            EXPECT_EQ(failureOf([] { sessions().deleteRecord(); }), "(aborted)");
            EXPECT_EQ(answers.texts(),
                      QStringList{"Session Summer Retreat 2024 cannot be deleted because "
                                  "\"Registration\", \"Auction Bid\", \"Auction Item\" and "
                                  "\"Expense\" records are based on it."});
        }
        // Another case is the same session to a server's comparison: refused as well.
        for (const QString& name : {QStringLiteral("Summer Retreat X"), summer.toUpper()}) {
            // One rename is a new name and the other differs from the stored name only in case;
            // both are refused with the same text and leave the row in edit, and the cancel
            // restores it.
            ScriptedAnswers answers;
            sessions().edit();
            sessions().fieldByName("ssn_session").setAsString(name);
            EXPECT_EQ(failureOf([] { sessions().post(); }), "(aborted)");
            EXPECT_EQ(answers.texts(), QStringList{WrittenSession});
            EXPECT_EQ(sessions().state(), pd::DataSetState::dsEdit);
            sessions().cancel();
        }
        // A session no record names.
        addSession("Open Day", QDate(2025, 3, 3));
        // The rename of the session nobody names goes through; the delete question then uses the
        // new name.
        sessions().edit();
        sessions().fieldByName("ssn_session").setAsString("Open House");
        EXPECT_EQ(failureOf([] { sessions().post(); }), "(done)");
        ScriptedAnswers answers;
        answers.answer(Button::Ok);
        EXPECT_EQ(failureOf([] { sessions().deleteRecord(); }), "(done)");
        EXPECT_EQ(answers.texts(), QStringList{"Delete Session Open House?"});
        DataModule_SESSIONPACKAGE->DataSetClose();
        DataModule_SESSION->DataSetClose();
    }
    // After the modules close, the named session is still stored once and the renamed one is gone.
    // Every name that records carry still has its SESSION row.
    EXPECT_EQ(store->storedRows("SESSION", "ssn_session", summer).size(), 1);
    EXPECT_TRUE(store->storedRows("SESSION", "ssn_session", "Open House").isEmpty());
    expectEveryNamedSessionStored(*store);
}

// A row written into a table as another desktop would, or taken out of it again.
void writeRow(const QString& table, const QVariantMap& values) {
    // The module is owned here and released when the function ends; its table is open only for
    // this one append and post.
    const std::unique_ptr<BriefcaseTableModule> rows = TableWiseModuleFor(table);
    rows->DataSetOpen();
    pd::ClientDataSet& data = rows->ClientDataSet();
    data.append();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        data.fieldByName(it.key()).setValue(it.value());
    data.post();
    rows->DataSetClose();
}
void removeRows(const QString& table, const QString& field, const QVariant& value) {
    const std::unique_ptr<BriefcaseTableModule> rows = TableWiseModuleFor(table);
    rows->DataSetOpen();
    pd::ClientDataSet& data = rows->ClientDataSet();
    // Locate is called again after each delete, so every row with the value goes, however many
    // there are. The changes are then applied through the database module before the table closes.
    while (data.locate(field, value))
        data.deleteRecord();
    DataModule_Database->ApplyUpdateToDataset(data);
    rows->DataSetClose();
}

// Each kind of record alone keeps a session: the box names that kind only.
TEST_P(Records, EachKindOfRecordAloneKeepsItsSession) {
    // Each case writes one row of one kind naming the session, expects the refusal to name only
    // that kind, then removes the row so that the next case starts with the session unreferenced.
    open(MemberStoreContent::Demonstration);
    const QString day = QStringLiteral("Open Day");
    const struct {
        const char* table;
        const char* sessionField;
        QVariantMap row;
        const char* kind;
    } cases[] = {
        {"CUSTOMER_ORDER",
         "cstmr_ord_session",
         {{"cstmr_key", 1}, {"cstmr_ord_key", 9001}},
         "Registration"},
        {"CUSTOMER_AUCTION",
         "cstmr_actn_session",
         {{"cstmr_key", 1}, {"cstmr_actn_key", 9001}},
         "Auction Bid"},
        {"VENDOR_AUCTION", "vndr_actn_session", {{"vndr_key", 1}}, "Auction Item"},
        {"VENDOR_EXPENSE",
         "vndr_exp_session",
         {{"vndr_key", 1}, {"vndr_exp_key", "R9001"}, {"vndr_exp_date", QDate(2025, 3, 3)}},
         "Expense"},
    };
    PreferencesOpen screen;
    DataModule_SESSION->DataSetOpen();
    addSession(day, QDate(2025, 3, 3));
    // Once the loop ends no record names the session, so the delete after it succeeds when the
    // question is answered OK.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        QVariantMap row = c.row;
        row.insert(c.sessionField, day);
        writeRow(c.table, row);
        ScriptedAnswers answers;
        EXPECT_EQ(failureOf([] { sessions().deleteRecord(); }), "(aborted)");
        EXPECT_EQ(answers.texts(),
                  QStringList{QStringLiteral("Session Open Day cannot be deleted because \"%1\" "
                                             "records are based on it.")
                                  .arg(c.kind)});
        // If this removal failed, the next case would see two kinds holding the session, and its
        // message would name both.
        removeRows(c.table, c.sessionField, day);
    }
    ScriptedAnswers answers;
    answers.answer(Button::Ok);
    EXPECT_EQ(failureOf([] { sessions().deleteRecord(); }), "(done)");
    DataModule_SESSION->DataSetClose();
}

// Session names and the field names of a section are one name whatever the case of their
// letters: a name another bears, also in other case, is refused with the repeated-key text,
// and nothing is stored; a twin left by a store from before is not held by the records that
// name the other, so it can go.
TEST_P(Records, NamesThatDifferOnlyInCaseAreRefused) {
    // The cases check both new sessions and renames, and a field name of the registration section.
    open(MemberStoreContent::Demonstration);
    PreferencesOpen screen;
    DataModule_SESSION->DataSetOpen();
    addSession("Open Day", QDate(2025, 3, 3));
    // Closed and opened again, so that the briefcase file holds it too.
    DataModule_SESSION->DataSetClose();
    // The module is opened again here and stays open for the case checks below.
    DataModule_SESSION->DataSetOpen();
    TDataModule_APPLICATIONFIELDS& fields = *DataModule_APPLICATIONFIELDS;
    // With rename set, it edits Open Day; otherwise it appends a new row with a start date. Either
    // way the name is typed last and is not posted here.
    const auto typeSession = [](const QString& name, bool rename) {
        if (rename) {
            ASSERT_TRUE(sessions().locate("ssn_session", "Open Day"));
            sessions().edit();
        } else {
            sessions().append();
            sessions().fieldByName("ssn_date_start").setAsDate(QDate(2025, 1, 1));
        }
        sessions().fieldByName("ssn_session").setAsString(name);
    };
    // The session cases match the stored Spring Quilt Show 2024 or Summer Retreat 2024 in the same
    // or other case; the field case matches the stored Dietary Needs in lower case.
    const struct {
        const char* what;
        std::function<void()> type;
        pd::DataSet* dataSet;
        QString refusal;
    } cases[] = {
        {"a new session in other case", [&] { typeSession("spring quilt show 2024", false); },
         &sessions(), "A Session of spring quilt show 2024 already exists"},
        {"a new exact twin", [&] { typeSession("Spring Quilt Show 2024", false); }, &sessions(),
         "A Session of Spring Quilt Show 2024 already exists"},
        {"an unused session renamed", [&] { typeSession("SUMMER RETREAT 2024", true); },
         &sessions(), "A Session of SUMMER RETREAT 2024 already exists"},
        {"a field in other case",
         [&] {
             // The field module is opened inside the case and stays open until after the loop.
             ASSERT_TRUE(fields.DataSetOpen("UserCustomerRegister"));
             fields.ClientDataSet().append();
             fields.ClientDataSet()
                 .fieldByName("application_field_key")
                 .setAsString("dietary needs");
         },
         &fields.ClientDataSet(), "This record is already present.  Enter a different field."},
    };
    // Snapshots of what is stored, to compare once every refused case has been cancelled.
    const auto storedSessions = store->storedRows("SESSION");
    const auto storedFields = store->storedRows("APPLICATION_FIELDS");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.type();
        // The refusal must leave the row in the state it was typed in, whether insert or edit, not
        // in a fixed state; that state is recorded here first.
        const pd::DataSetState typed = c.dataSet->state();
        EXPECT_EQ(failureOf([&] { c.dataSet->post(); }), c.refusal);
        EXPECT_EQ(c.dataSet->state(), typed);
        c.dataSet->cancel();
    }
    fields.DataSetClose();
    DataModule_SESSION->DataSetClose();
    EXPECT_EQ(store->storedRows("SESSION"), storedSessions);
    EXPECT_EQ(store->storedRows("APPLICATION_FIELDS"), storedFields);

    // A twin from before, in other case, beside the session that records name.
    writeRow("SESSION", {{"ssn_key", 99}, {"ssn_session", "spring quilt show 2024"}});
    // The module is opened after the write, so it reads the twin with key 99.
    DataModule_SESSION->DataSetOpen();
    ASSERT_TRUE(sessions().locate("ssn_key", 99));
    ScriptedAnswers answers;
    answers.answer(Button::Ok);
    // The twin can be deleted because records name the other case, not it. Afterwards the stored
    // sessions match the snapshot again.
    EXPECT_EQ(failureOf([] { sessions().deleteRecord(); }), "(done)");
    EXPECT_EQ(answers.texts(), QStringList{"Delete Session spring quilt show 2024?"});
    DataModule_SESSION->DataSetClose();
    EXPECT_EQ(store->storedRows("SESSION"), storedSessions);
}

// Empty content, so the rows below are the only sessions: an earlier Fair with a package, then
// Other.
TEST_P(Records, TheSessionChooserStopsOnTheNewestMatchOrEndsOnTheLastRow) {
    open(MemberStoreContent::Empty);
    {
        PreferencesOpen screen;
        DataModule_SESSIONPACKAGE->DataSetOpen();
        DataModule_SESSION->DataSetOpen();
        addSession("Fair", QDate(2025, 1, 1));
        addPackage("Old fair pass", "5");
        addSession("Other", QDate(2025, 5, 1));
    }
    // A second "Fair", as a store from before session names were kept unique may hold.
    sessions().append();
    // The key is set by hand; a counter would never produce a second Fair, because the post
    // refuses twins.
    sessions().fieldByName("ssn_key").setAsInteger(10);
    sessions().fieldByName("ssn_session").setAsString("Fair");
    sessions().fieldByName("ssn_date_start").setAsDate(QDate(2025, 9, 1));
    sessions().post();
    // This package goes under the later Fair, since the append just above left the cursor on it.
    packages().append();
    packages().fieldByName("ssnp_key").setAsInteger(10);
    packages().fieldByName("ssnp_description").setAsString("New fair pass");
    packages().fieldByName("ssnp_price").setAsString("7");
    packages().post();
    struct Case {
        QString name;
        QString startReached;
        QString packageShown;
    };
    // Newest start first, the rows are the later Fair, Other, then the earlier Fair. "Fair" stops
    // on the first row. "Nowhere" matches nothing and ends on the last row, the earlier Fair.
    // "fair" ends there too, so the chooser's match does not ignore case.
    const QList<Case> cases{{"Fair", "2025-09-01", "New fair pass"},
                            {"Nowhere", "2025-01-01", "Old fair pass"},
                            {"fair", "2025-01-01", "Old fair pass"}};
    for (const Case& c : cases) {
        DataModule_SESSION->SessionRegisterFilter(c.name);
        EXPECT_EQ(sessions().fieldByName("ssn_date_start").asDate().toString(Qt::ISODate),
                  c.startReached)
            << c.name.toStdString();
        EXPECT_EQ(packages().fieldByName("ssnp_description").asString(), c.packageShown);
        // The chooser writes the name it was given into the trace, between > and <.
        const QStringList lines = store->traceLines();
        EXPECT_TRUE(lines.contains("       SessionStr=>" + c.name + "<"));
    }
    DataModule_SESSIONPACKAGE->DataSetClose();
    DataModule_SESSION->DataSetClose();
}

// The trace window lets pending messages run when it first meets the chooser's block; a
// message that closes the sessions (a screen closed while it opens) ends the walk quietly.
TEST_P(Records, TheSessionChooserLeavesATableClosedByAPendingMessageClosed) {
    // No preferences screen is open here; the message queued below closes the sessions while the
    // chooser runs.
    open(MemberStoreContent::Demonstration);
    DataModule_SESSIONPACKAGE->DataSetOpen();
    DataModule_SESSION->DataSetOpen();
    bool closedByMessage = false;
    QTimer::singleShot(0, [&] {
        DataModule_SESSION->DataSetClose();
        closedByMessage = true;
    });
    // The chooser must end quietly once its table is closed under it, and must not reopen it.
    EXPECT_NO_THROW(DataModule_SESSION->SessionRegisterFilter("Spring Quilt Show 2024"));
    EXPECT_TRUE(closedByMessage);
    EXPECT_FALSE(sessions().active());
    DataModule_SESSIONPACKAGE->DataSetClose();
}

// Session key 3 is a demonstration session that has packages; session key 1's packages are checked
// afterwards to show that only key 3 was touched.
TEST_P(Records, TheCascadeDeletesTheSessionsPackagesWhereTheStoreDoesNot) {
    open(MemberStoreContent::Demonstration);
    PreferencesOpen screen;
    // The cascade itself: every package of the session goes.
    DataModule_SESSION->DataSetOpen();
    ASSERT_TRUE(sessions().locate("ssn_key", 3));
    // Only the sessions are open, so the cascade has to open the package table itself, and it is
    // expected to close that table again.
    DataModule_SESSIONPACKAGE->CascadeDelete(3);
    EXPECT_FALSE(packages().active()) << "closed again: the cascade opened it";
    DataModule_SESSION->DataSetClose();
    // The InterBase store deletes them with their session itself.
    const bool storeCascades =
        GetParam() == StoreKind::Firebird || GetParam() == StoreKind::FirebirdServer;
    // On the two Firebird kinds the packages of key 3 are expected to stay stored after the
    // cascade; on every other kind they are expected to be gone.
    EXPECT_EQ(store->storedRows("SESSION_PACKAGE", "ssn_key", 3).isEmpty(), !storeCascades);
    EXPECT_FALSE(store->storedRows("SESSION_PACKAGE", "ssn_key", 1).isEmpty());
}

// ---- the business record ---------------------------------------------------------------------

TEST_P(Records, AFirstBusinessRowTypedIntoAnEmptyTableGetsItsKey) {
    // The business table is empty, so there is no row to edit until the edit turns into an insert.
    open(MemberStoreContent::Empty);
    {
        PreferencesOpen screen;
        DataModule_BUSINESSUSER->DataSetOpen();
        DataModule_BUSINESS->DataSetOpen();
        business().edit(); // an edit of an empty table becomes an insert
        ASSERT_EQ(business().state(), pd::DataSetState::dsInsert);
        business().fieldByName("business_name").setAsString("   ");
        EXPECT_EQ(postFailure(business()), "Business Name cannot be blank.");
        // The same insert is posted again after the refusal, now with a name that is trimmed to
        // Harbor Fair, and takes key 1.
        business().fieldByName("business_name").setAsString("  Harbor Fair ");
        business().post();
        DataModule_BUSINESSUSER->DataSetClose();
        DataModule_BUSINESS->DataSetClose();
    }
    const auto stored = store->storedRows("BUSINESS");
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().value("business_key").toInt(), 1);
    EXPECT_EQ(stored.first().value("business_name").toString(), "Harbor Fair");
}

TEST_P(Records, BusinessUserFieldsAreWrittenBackAndACancelRestoresThem) {
    open(MemberStoreContent::Demonstration);
    PreferencesOpen screen;
    DataModule_BUSINESSUSER->DataSetOpen();
    DataModule_BUSINESS->DataSetOpen();
    // The in-memory copy of the user fields, one row per field: a fieldid and its fieldvalue.
    pd::MemTable& copy = DataModule_BUSINESSUSER->kbmMemTable_BusinessUserProxy;
    ASSERT_TRUE(copy.locate("fieldid", "Phone"));
    copy.edit();
    copy.fieldByName("fieldvalue").setAsString("555-0000");
    EXPECT_EQ(business().state(), pd::DataSetState::dsEdit) << "typing a value edits the record";
    // Cancelling the business record also undoes the value typed into the copy; the locate that
    // follows reads the restored value.
    business().cancel();
    ASSERT_TRUE(copy.locate("fieldid", "Phone"));
    EXPECT_EQ(copy.fieldByName("fieldvalue").asString(), "(616) 555-0142");

    copy.edit();
    copy.fieldByName("fieldvalue").setAsString("555-0000");
    // Posting the business record writes the copy back into BUSINESS_USER; four rows are stored in
    // all.
    business().post();
    DataModule_BUSINESSUSER->DataSetClose();
    DataModule_BUSINESS->DataSetClose();
    const auto stored = store->storedRows("BUSINESS_USER", "business_user_id_key", "Phone");
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().value("business_user_value").toString(), "555-0000");
    EXPECT_EQ(store->storedRows("BUSINESS_USER").size(), 4);
    const QStringList trace = store->traceLines();
    EXPECT_TRUE(trace.contains("Insert = Phone || 555-0000"));
    // Written again or kept (on the briefcase files only the changed row is written), each of
    // the four rows is named going and coming back, as ever.
    const auto traced = [&trace](const QString& start) {
        // Counts the trace lines that begin with the given prefix.
        return std::count_if(trace.begin(), trace.end(),
                             [&start](const QString& line) { return line.startsWith(start); });
    };
    EXPECT_EQ(traced("Delete = "), 4);
    EXPECT_EQ(traced("Insert = "), 4);
}

TEST_P(Records, ThePictureIsStoredThroughAnEditAndTheSameOneLeavesTheRecordBrowsing) {
    open(MemberStoreContent::Demonstration);
    PreferencesOpen screen;
    DataModule_BUSINESS->DataSetOpen();
    // Setting the file name is expected to put the record into edit, so a post is needed to store
    // it.
    DataModule_BUSINESS->SetGraphicFileName("/srv/letterhead.gif");
    EXPECT_EQ(business().state(), pd::DataSetState::dsEdit);
    EXPECT_EQ(business().fieldByName("business_graphic_filename").asString(),
              "/srv/letterhead.gif");
    business().post();
    DataModule_BUSINESS->DataSetClose();
    EXPECT_EQ(store->storedRows("BUSINESS").first().value("business_graphic_filename").toString(),
              "/srv/letterhead.gif");
}

TEST_P(Records, TheReportingCopiesHoldEveryRowAndCloseTheTables) {
    open(MemberStoreContent::Demonstration);
    DataModule_BUSINESS->DataSetOpen();
    // The business table was open, and the fill is expected to close it anyway.
    DataModule_BUSINESS->PopulateReportingProxy();
    EXPECT_FALSE(business().active()) << "closed even though it was open";
    EXPECT_EQ(DataModule_BUSINESS->kbmMemTable_BusinessRpt.recordCount(), 1);
    EXPECT_EQ(DataModule_BUSINESS->kbmMemTable_BusinessRpt.fieldByName("business_name").asString(),
              "Lakeshore Quilters Guild");
    DataModule_BUSINESSUSER->PopulateReportingProxy();
    EXPECT_EQ(DataModule_BUSINESSUSER->kbmMemTable_BusinessUserRpt.recordCount(), 4);
    EXPECT_FALSE(DataModule_BUSINESSUSER->ClientDataSet_BusinessUser.active());
    // The reporting copies are emptied so that nothing is left for the next test.
    DataModule_BUSINESS->EmptyReportingProxy();
    DataModule_BUSINESSUSER->EmptyReportingProxy();
}

// ---- field definitions (mend) -------------------------------------------------------------------

TEST_P(Records, AnEditedDefinitionIsTrimmedAndMayNotBecomeBlank) {
    open(MemberStoreContent::Demonstration);
    PreferencesOpen screen;
    TDataModule_APPLICATIONFIELDS& fields = *DataModule_APPLICATIONFIELDS;
    ASSERT_TRUE(fields.DataSetOpen("UserBusiness"));
    pd::ClientDataSet& rows = fields.ClientDataSet_ApplicationFields;
    // Tax Id is a field definition of the business section on demonstration content.
    ASSERT_TRUE(rows.locate("application_field_key", "Tax Id"));
    rows.edit();
    rows.fieldByName("application_field_key").setAsString("    ");
    EXPECT_EQ(postFailure(rows), "Field cannot be blank.");
    rows.fieldByName("application_field_key").setAsString("  Tax Number ");
    rows.post();
    EXPECT_EQ(rows.fieldByName("application_field_key").asString(), "Tax Number");
    // The edit keeps the definition in its section.
    EXPECT_EQ(rows.fieldByName("application_section_key").asString(), "UserBusiness");
    fields.DataSetClose();
}

// Every test above runs once on each of these five store kinds, named by storeKindName.
INSTANTIATE_TEST_SUITE_P(Stores, Records,
                         ::testing::Values(StoreKind::Briefcase, StoreKind::Sqlite,
                                           StoreKind::Firebird, StoreKind::MariaDb,
                                           StoreKind::FirebirdServer),
                         [](const auto& info) { return storeKindName(info.param); });

// ---- refused writes on a server (one transaction) -------------------------------------------

// A write of several rows on a server is one transaction: at a refusal the server keeps what
// it held, the tables show it again, and what was typed stays in the editing copy.
class RefusedWrites : public Records {
protected:
    // Reads each table's stored rows into one map, so a single comparison shows that nothing
    // changed in any of them.
    QMap<QString, QList<QVariantMap>> storedRows(const QStringList& tables) const {
        QMap<QString, QList<QVariantMap>> rows;
        for (const QString& table : tables)
            rows.insert(table, store->storedRows(table));
        return rows;
    }
};

// A failed locate ends only this helper, because an ASSERT returns from the function it is in; the
// calling test goes on and the failure is still reported.
void setCopyValue(pd::MemTable& copy, const QString& field, const QString& value) {
    ASSERT_TRUE(copy.locate("fieldid", field)) << field.toStdString();
    copy.edit();
    copy.fieldByName("fieldvalue").setAsString(value);
    copy.post();
}

// A Fax definition is added first, so the copy gets a Fax row that the post writes as an insert.
TEST_P(RefusedWrites, ARefusedUserFieldInsertTakesTheBusinessPostBackAndKeepsWhatWasTyped) {
    open(MemberStoreContent::Demonstration);
    PreferencesOpen screen;
    TDataModule_APPLICATIONFIELDS& fields = *DataModule_APPLICATIONFIELDS;
    ASSERT_TRUE(fields.DataSetOpen("UserBusiness"));
    fields.ClientDataSet_ApplicationFields.insert();
    fields.ClientDataSet_ApplicationFields.fieldByName("application_field_key").setAsString("Fax");
    // The sequence key places Fax after the existing fields.
    fields.ClientDataSet_ApplicationFields.fieldByName("application_field_sequence_key")
        .setAsInteger(5);
    fields.ClientDataSet_ApplicationFields.post();
    fields.DataSetClose();
    DataModule_BUSINESSUSER->DataSetOpen();
    DataModule_BUSINESS->DataSetOpen();
    // Another desktop stored a fax number meanwhile: the rewrite's insert of "Fax" meets it.
    store->execute("INSERT INTO BUSINESS_USER (business_key, business_user_id_key, "
                   "business_user_value) VALUES (1, 'Fax', '555-0002')");
    const QStringList tables{"BUSINESS", "BUSINESS_USER"};
    const auto before = storedRows(tables);
    // The demonstration business has four user rows; the row inserted behind the program makes
    // five.
    ASSERT_EQ(before.value("BUSINESS_USER").size(), 5);

    pd::MemTable& copy = DataModule_BUSINESSUSER->kbmMemTable_BusinessUserProxy;
    business().edit();
    business().fieldByName("business_name").setAsString("Typed Guild");
    setCopyValue(copy, "Phone", "555-0199");
    setCopyValue(copy, "Fax", "555-0001");
    ScriptedAnswers answers;
    // Counts the messages that are shown while a transaction is open; none are expected, so the
    // refusal box waits until the transaction has ended.
    DialogsOutsideTransactions watch(answers);
    EXPECT_THROW(business().post(), pd::Abort);
    EXPECT_EQ(watch.shownInsideATransaction, 0);
    // The one message names the table and the kind of update that the server refused.
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(answers.texts().first().contains("Table: BUSINESS_USER"))
        << answers.texts().first().toStdString();
    EXPECT_TRUE(answers.texts().first().contains("Update type: Insert"))
        << answers.texts().first().toStdString();

    // Nothing of the write reached the server: not the record, not the deleted user fields.
    EXPECT_EQ(storedRows(tables), before);
    // The record is in edit again with what was typed, so that the next Post or Close sees
    // it; the copy keeps what was typed.
    EXPECT_EQ(business().state(), pd::DataSetState::dsEdit);
    EXPECT_EQ(business().fieldByName("business_name").asString(), "Typed Guild");
    // No pending change is left on the user-field table; what was typed survives only in the copy.
    EXPECT_EQ(DataModule_BUSINESSUSER->ClientDataSet().changeCount(), 0);
    ASSERT_TRUE(copy.locate("fieldid", "Phone"));
    EXPECT_EQ(copy.fieldByName("fieldvalue").asString(), "555-0199");
    ASSERT_TRUE(copy.locate("fieldid", "Fax"));
    EXPECT_EQ(copy.fieldByName("fieldvalue").asString(), "555-0001");
    DataModule_BUSINESSUSER->DataSetClose();
    DataModule_BUSINESS->DataSetClose();
}

TEST_P(RefusedWrites, ARefusedSessionDeleteLeavesTheSessionAndItsPackagesAsStored) {
    open(MemberStoreContent::Demonstration);
    PreferencesOpen screen;
    DataModule_SESSION->DataSetOpen();
    // A fresh session with no packages and no records, so only the server refuses the delete.
    addSession("Open Day", QDate(2025, 3, 3));
    const int key = sessions().fieldByName("ssn_key").asInteger();
    // Another desktop renamed the session behind this one.
    store->execute(
        QStringLiteral("UPDATE SESSION SET ssn_session = 'Open House' WHERE ssn_key = %1")
            .arg(key));
    const QStringList tables{"SESSION", "SESSION_PACKAGE"};
    const auto before = storedRows(tables);
    // The count the table shows before the delete; the refresh afterwards must show the same.
    const int shown = sessions().recordCount();

    ScriptedAnswers answers;
    DialogsOutsideTransactions watch(answers);
    answers.answer(Button::Ok);
    // The question is answered OK, so the delete reaches the server and is refused there, because
    // the row no longer holds the name it was read with.
    EXPECT_THROW(sessions().deleteRecord(), pd::Abort);
    EXPECT_EQ(watch.shownInsideATransaction, 0);
    ASSERT_EQ(answers.texts().size(), 2);
    EXPECT_EQ(answers.texts().first(), "Delete Session Open Day?");
    EXPECT_TRUE(answers.texts().at(1).contains("Update type: Delete"))
        << answers.texts().at(1).toStdString();

    EXPECT_EQ(storedRows(tables), before);
    // The table shows the stored rows again, on the session that was to go.
    EXPECT_EQ(sessions().recordCount(), shown);
    EXPECT_EQ(sessions().fieldByName("ssn_key").asInteger(), key);
    // The refreshed row carries the name the server now stores.
    EXPECT_EQ(sessions().fieldByName("ssn_session").asString(), "Open House");
    DataModule_SESSION->DataSetClose();
}

// The briefcase store is not in this list; only server stores run these tests.
INSTANTIATE_TEST_SUITE_P(Servers, RefusedWrites,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Firebird,
                                           StoreKind::MariaDb, StoreKind::FirebirdServer),
                         [](const auto& info) { return storeKindName(info.param); });

// ---- a lost server ---------------------------------------------------------------------

class LostServerPosts : public Records {};

// A post on a preference page whose connection the server ended: ended while the page was
// typed, the post reaches the server on a fresh session at once; ended inside the post's
// write, the post goes back into edit with what was typed, and the next Post stores it.
TEST_P(LostServerPosts, APostThatFailsStaysInEditAndIsStoredNext) {
    // Each page names its module and table, the field typed into, the typed text, and a step that
    // puts the table on a suitable row.
    struct Page {
        const char* name;
        const char* table;
        std::function<EntityDataModule*()> module;
        const char* field;
        const char* typed;
        std::function<void()> prepare;
    };
    // The session page works on a new session that no record names; the package page moves to the
    // first session, which the comment beside it says has packages; the business page needs no
    // step.
    const Page pages[] = {
        // A session no record names (records keep a session's name).
        {"session", "SESSION", [] { return static_cast<EntityDataModule*>(DataModule_SESSION); },
         "ssn_session", "Spring Show Renamed", [] { addSession("Open Day", QDate(2020, 3, 3)); }},
        // The newest session, which has packages.
        {"package", "SESSION_PACKAGE",
         [] { return static_cast<EntityDataModule*>(DataModule_SESSIONPACKAGE); },
         "ssnp_description", "Typed Package", [] { sessions().first(); }},
        {"business", "BUSINESS", [] { return static_cast<EntityDataModule*>(DataModule_BUSINESS); },
         "business_name", "Typed Guild", [] {}},
    };
    open(MemberStoreContent::Demonstration);
    PreferencesOpen screen;
    DataModule_SESSION->DataSetOpen();
    DataModule_SESSIONPACKAGE->DataSetOpen();
    DataModule_BUSINESSUSER->DataSetOpen();
    // All four modules stay open across the three pages, as on the preferences screen.
    DataModule_BUSINESS->DataSetOpen();
    // True when any stored row of the page's table holds the value in the page's field.
    const auto isStored = [&](const Page& page, const QString& value) {
        for (const QVariantMap& row : store->storedRows(page.table)) {
            if (row.value(page.field).toString() == value)
                return true;
        }
        return false;
    };
    for (const Page& page : pages) {
        SCOPED_TRACE(page.name);
        page.prepare();
        pd::ClientDataSet& rows = page.module()->ClientDataSet();
        ASSERT_FALSE(rows.isEmpty());
        ScriptedAnswers answers;
        // Two OK answers are queued for whatever boxes the cuts bring up on this page.
        answers.answer(Button::Ok).answer(Button::Ok);

        // Ended while typing.
        const QString whileTyping = QString::fromLatin1(page.typed) + QStringLiteral(" 1");
        rows.edit();
        rows.fieldByName(page.field).setAsString(whileTyping);
        // The connection is cut between typing and posting; the post is expected to go through on
        // a fresh session all the same.
        store->cutProgramConnection();
        EXPECT_EQ(postFailure(rows), QStringLiteral("(posted)"));
        EXPECT_TRUE(isStored(page, whileTyping));

        // Ended inside the write, right before the row goes to the server.
        const QString insideWrite = QString::fromLatin1(page.typed) + QStringLiteral(" 2");
        const auto before = store->storedRows(page.table);
        rows.edit();
        rows.fieldByName(page.field).setAsString(insideWrite);
        QString failure;
        {
            // The connection is cut as the provider applies the row; cut() shows that the cut was
            // really reached, so the failure belongs to the write.
            const MemberStore::CutAtApply cut(*store, page.module()->DataSetProvider());
            failure = postFailure(rows);
            ASSERT_TRUE(cut.cut());
        }
        EXPECT_NE(failure, QStringLiteral("(posted)"));
        EXPECT_EQ(rows.state(), pd::DataSetState::dsEdit);
        EXPECT_EQ(rows.fieldByName(page.field).asString(), insideWrite);
        // The failed write left the table's stored rows exactly as they were before the edit.
        EXPECT_EQ(store->storedRows(page.table), before);

        // No cut this time: the same edit, still pending, is posted and stored.
        EXPECT_EQ(postFailure(rows), QStringLiteral("(posted)"));
        EXPECT_EQ(rows.state(), pd::DataSetState::dsBrowse);
        EXPECT_TRUE(isStored(page, insideWrite));
    }
    DataModule_BUSINESS->DataSetClose();
    DataModule_BUSINESSUSER->DataSetClose();
    DataModule_SESSIONPACKAGE->DataSetClose();
    DataModule_SESSION->DataSetClose();
}

// Only these two server kinds run the lost-connection test.
INSTANTIATE_TEST_SUITE_P(Servers, LostServerPosts,
                         ::testing::Values(StoreKind::MariaDb, StoreKind::FirebirdServer),
                         [](const auto& info) { return storeKindName(info.param); });

} // namespace
