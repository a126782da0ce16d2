// The registration screen's tables stay in memory between its openings (their rows are not read
// again); what its next opening shows is still what the briefcase files store, whatever stored
// into them meanwhile: a conversion into a server, a post the disk does not take, a post the
// program refuses, a journal replayed by the next start, a member delete, a session or a user
// field renamed on the preferences pages, and a close that cannot write its files. (A restore
// is the backup engine's test.)
#include "datastore/DataModuleBriefcaseContainer.h"
#include "datastore/DataModuleDatabase.h"
#include "maintenance/ScopedFileSizeLimit.h"
#include "platform/dataset/ChangeJournal.h"
#include "platform/dataset/JournalDisk.h"
#include "platform/dataset/ResidentTables.h"
#include "platform/dialogs/MessageDialogs.h"
#include "program/ProgramFolders.h"
#include "program/ScreenCodes.h"
#include "records/MemberTestStore.h"
#include "records/StepFailure.h"
#include "records/applicationfields/DataModuleApplicationFields.h"
#include "records/customer/DataModuleCustomer.h"
#include "records/registration/DataModuleCustomerOrder.h"
#include "records/registration/DataModuleCustomerOrderDetail.h"
#include "records/registration/DataModuleCustomerOrderUser.h"
#include "records/registration/RegistrationModules.h"
#include "records/OpenScreens.h"
#include "records/session/DataModuleSession.h"

#include <QFile>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace pavilo::test;
namespace pd = pavilo::data;
using pavilo::dialogs::Button;
using pavilo::dialogs::ScriptedAnswers;

namespace {

const QStringList RegistrationFields{"cstmr_ord_key", "cstmr_ord_session", "cstmr_ord_terms"};
const QStringList LineFields{"cstmr_ord_key", "cstmr_ord_det_description", "cstmr_ord_det_count"};
const QStringList UserFields{"cstmr_ord_key", "cstmr_ord_user_id_key", "cstmr_ord_user_value_key"};
const QStringList SessionFields{"ssn_session"};

// The rows a dataset shows that `keep` keeps, one text each.
QStringList textsOf(pd::DataSet& rows, const QStringList& fields,
                    const std::function<bool(pd::DataSet&)>& keep = {}) {
    QStringList texts;
    for (rows.first(); !rows.eof(); rows.next()) {
        if (keep && !keep(rows))
            continue;
        QStringList values;
        for (const QString& field : fields)
            values << rows.fieldByName(field).asString();
        texts << values.join('|');
    }
    return texts;
}

pd::ClientDataSet& registrations() {
    return DataModule_CUSTOMERORDER->ClientDataSet_CustomerOrder;
}

// What an opening of the screen on the member shows: the sessions, every registration of the
// member, and the stored lines and user fields of each.
QStringList shown(int member) {
    const RegistrationScreen screen(member);
    QStringList texts = textsOf(DataModule_SESSION->ClientDataSet(), SessionFields);
    for (registrations().first(); !registrations().eof(); registrations().next()) {
        QStringList registration;
        for (const QString& field : RegistrationFields)
            registration << registrations().fieldByName(field).asString();
        texts << registration.join('|');
        texts << textsOf(DataModule_CUSTOMERORDERDETAIL->ClientDataSet(), LineFields);
        texts << textsOf(DataModule_CUSTOMERORDERUSER->ClientDataSet(), UserFields);
    }
    texts.sort();
    return texts;
}

// The same as the files store it (their journals applied), read past the tables in memory.
QStringList stored(const MemberStore& store, int member) {
    const auto ofMember = [member](pd::DataSet& rows) {
        return rows.fieldByName("cstmr_key").asInteger() == member;
    };
    QStringList texts;
    for (const auto& [table, fields] : {std::pair{"SESSION", SessionFields},
                                        {"CUSTOMER_ORDER", RegistrationFields},
                                        {"CUSTOMER_ORDER_DETAIL", LineFields},
                                        {"CUSTOMER_ORDER_USER", UserFields}}) {
        pd::ClientDataSet file;
        file.readOnly = true;
        file.sharesResidentTable = false;
        file.setFileName(store.briefcaseFile(QString::fromLatin1(table)));
        file.open();
        const bool sessions = QLatin1String(table) == QLatin1String("SESSION");
        texts << textsOf(file, fields, sessions ? std::function<bool(pd::DataSet&)>() : ofMember);
    }
    texts.sort();
    return texts;
}

// Posts new terms (and a session, when given) on the member's first registration, as the
// screen posts an edit; with a full disk from the post's first disk step on.
QString postTerms(int member, const QString& terms, const QString& session = QString(),
                  bool diskFull = false) {
    const RegistrationScreen screen(member);
    std::optional<ScopedFileSizeLimit> full;
    if (diskFull)
        pd::journal_disk::setBeforeDiskStep([&full] { full.emplace(1); });
    const QString failure = failureOf([&] {
        registrations().first();
        registrations().edit();
        registrations().fieldByName("cstmr_ord_terms").setAsString(terms);
        if (!session.isNull())
            registrations().fieldByName("cstmr_ord_session").setAsString(session);
        registrations().post();
    });
    pd::journal_disk::setBeforeDiskStep(nullptr);
    full.reset();
    return failure; // an edit left unposted is dropped as the screen closes
}

constexpr int Member = 6;

class StoredAsShown : public ::testing::Test {
protected:
    void SetUp() override {
        store =
            std::make_unique<MemberStore>(StoreKind::Briefcase, MemberStoreContent::Demonstration);
        before = shown(Member); // the tables stay in memory from here on
        ASSERT_EQ(before, stored(*store, Member));
        ASSERT_FALSE(pd::ResidentTables::homesHeld().isEmpty());
    }
    // The next opening shows what is stored.
    QStringList nextOpening() {
        const QStringList now = shown(Member);
        EXPECT_EQ(now, stored(*store, Member));
        return now;
    }

    void TearDown() override {
        Form_Preferences = nullptr;
        Form_CustomerRegistration = nullptr;
    }

    std::unique_ptr<MemberStore> store;
    QStringList before;
};

TEST_F(StoredAsShown, APostTheDiskDoesNotTakeOrTheProgramRefusesLeavesWhatWasStored) {
    struct Case {
        const char* what;
        QString session;
        bool diskFull;
    };
    const std::vector<Case> cases{
        {"the disk is full from the post's first disk step on", QString(), true},
        {"the session is blank", QStringLiteral(" "), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedAnswers answers;
        EXPECT_NE(postTerms(Member, "Net 30", c.session, c.diskFull), "(done)");
        EXPECT_EQ(nextOpening(), before);
    }
    EXPECT_EQ(postTerms(Member, "Net 30"), "(done)");
    EXPECT_NE(nextOpening(), before);
}

// The files as a run that ended right after the post leaves them (the change in the journal
// alone); the next start tests the files, which applies the journal, and its first opening of
// the screen shows the change.
TEST_F(StoredAsShown, AJournalReplayedByTheNextStartIsWhatItsFirstOpeningShows) {
    const QString file = store->briefcaseFile("CUSTOMER_ORDER");
    QByteArray fileBefore;
    QByteArray journal;
    {
        const RegistrationScreen screen(Member);
        registrations().first();
        registrations().edit();
        registrations().fieldByName("cstmr_ord_terms").setAsString("Net 60");
        registrations().post();
        QFile read(file);
        ASSERT_TRUE(read.open(QIODevice::ReadOnly));
        fileBefore = read.readAll();
        QFile log(pd::ChangeJournal::pathFor(file));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        journal = log.readAll();
    }
    const QStringList afterPost = nextOpening();
    for (const auto& [path, bytes] :
         {std::pair{file, fileBefore}, std::pair{pd::ChangeJournal::pathFor(file), journal}}) {
        QFile put(path);
        ASSERT_TRUE(put.open(QIODevice::WriteOnly | QIODevice::Truncate));
        put.write(bytes);
    }
    store->restart();
    ASSERT_TRUE(DataModule_BRIEFCASECONTAINER->LocalDataSetsAccessible());
    EXPECT_FALSE(QFile::exists(pd::ChangeJournal::pathFor(file)));
    EXPECT_EQ(nextOpening(), afterPost);
}

// Other modules write the screen's tables or read them in memory: a session is added and
// renamed on the preferences pages (one the registrations use may not be), a user field is
// renamed with its values, and the member's registrations are deleted so that the member can go.
TEST_F(StoredAsShown, WritesOfOtherScreensAreWhatTheNextOpeningShows) {
    QWidget preferences; // the pages that rename sessions and fields are open
    Form_Preferences = &preferences;
    ScriptedAnswers answers;
    pd::ClientDataSet& sessions = DataModule_SESSION->ClientDataSet();
    const auto postSession = [&](const std::function<void()>& change) {
        DataModule_SESSION->DataSetOpen();
        const QString failure = failureOf([&] {
            change();
            sessions.post();
        });
        if (sessions.state() != pd::DataSetState::dsBrowse)
            sessions.cancel();
        DataModule_SESSION->DataSetClose();
        return failure;
    };
    const auto rename = [&](const QString& from, const QString& to) {
        return postSession([&] {
            ASSERT_TRUE(sessions.locate("ssn_session", from));
            sessions.edit();
            sessions.fieldByName("ssn_session").setAsString(to);
        });
    };
    EXPECT_EQ(rename("Spring Quilt Show 2024", "Spring Show"), "(aborted)");
    EXPECT_EQ(postSession([&] {
                  sessions.append();
                  sessions.fieldByName("ssn_session").setAsString("Winter Workshop 2025");
                  sessions.fieldByName("ssn_date_start").setAsDate(QDate(2025, 1, 10));
                  sessions.fieldByName("ssn_date_finish").setAsDate(QDate(2025, 1, 12));
              }),
              "(done)");
    EXPECT_EQ(rename("Winter Workshop 2025", "Winter Workshops 2025"), "(done)");
    {
        TDataModule_APPLICATIONFIELDS& fields = *DataModule_APPLICATIONFIELDS;
        ASSERT_TRUE(fields.DataSetOpen("UserCustomerRegister"));
        pd::ClientDataSet& rows = fields.ClientDataSet_ApplicationFields;
        ASSERT_TRUE(rows.locate("application_field_key", "Dietary Needs"));
        rows.edit();
        rows.fieldByName("application_field_key").setAsString("Diet");
        EXPECT_EQ(failureOf([&] { rows.post(); }), "(done)");
        fields.DataSetClose();
    }
    Form_Preferences = nullptr;
    const QStringList renamed = nextOpening();
    EXPECT_TRUE(renamed.contains("Winter Workshops 2025")) << renamed.join('\n').toStdString();
    EXPECT_TRUE(renamed.contains("Spring Quilt Show 2024"));
    EXPECT_FALSE(renamed.filter("|Diet|").isEmpty());
    EXPECT_TRUE(renamed.filter("Dietary Needs").isEmpty());

    {
        const RegistrationScreen screen(Member);
        while (!registrations().isEmpty()) {
            answers.answer(Button::Ok);
            ASSERT_EQ(failureOf([] { registrations().deleteRecord(); }), "(done)");
        }
    }
    EXPECT_TRUE(nextOpening().filter("|").isEmpty()); // the sessions alone
    DataModule_CUSTOMER->DataSetOpen();
    ASSERT_TRUE(DataModule_CUSTOMER->ClientDataSet().locate("cstmr_key", Member));
    answers.answer(Button::Ok);
    EXPECT_EQ(failureOf([] { DataModule_CUSTOMER->ClientDataSet().deleteRecord(); }), "(done)");
    DataModule_CUSTOMER->DataSetClose();
    EXPECT_TRUE(store->storedRows("CUSTOMER", "cstmr_key", Member).isEmpty());
}

// The close cannot write the files (a full disk): the modules stay open with what is stored
// (the files and their journals), and the next opening shows it; once the disk has room, the
// close writes it.
TEST_F(StoredAsShown, ACloseThatCannotWriteLeavesTheNextOpeningWithWhatIsStored) {
    ActiveScreenCode = ScreenCodeCustomerRegistration;
    QWidget screen;
    Form_CustomerRegistration = &screen;
    DataModule_CUSTOMER->DataSetOpen();
    ASSERT_TRUE(DataModule_CUSTOMER->ClientDataSet().locate("cstmr_key", Member));
    OpenRegistrationModules();
    registrations().first();
    registrations().edit();
    registrations().fieldByName("cstmr_ord_terms").setAsString("Net 90");
    registrations().post();
    {
        const ScopedFileSizeLimit full(1);
        EXPECT_NE(failureOf([] { CloseRegistrationModules(); }), "(done)");
    }
    EXPECT_TRUE(registrations().active());
    DataModule_CUSTOMER->DataSetClose();
    Form_CustomerRegistration = nullptr;

    const QStringList afterPost = shown(Member); // its close writes the files
    EXPECT_FALSE(afterPost.filter("|Net 90").isEmpty()) << afterPost.join('\n').toStdString();
    EXPECT_EQ(afterPost, stored(*store, Member));
    store->restart();
    EXPECT_EQ(nextOpening(), afterPost);
}

// A conversion in the run: the modules opened before it keep their files, and the server holds
// what they show; a post reaches the server and the file, and the next opening shows it.
TEST_F(StoredAsShown, AConversionIntoAServerLeavesTheNextOpeningShowingWhatTheServerHolds) {
    ScriptedAnswers answers;
    store->addDatabase(StoreKind::Sqlite);
    pavilo::sql::SqlConnection& shared = DataModule_Database->SQLConnection_Application;
    store->database()->configure(shared);
    shared.setConnected(true);
    ActiveScreenCode = 0; // the conversion runs as the program starts, before any screen
    DataModule_Database->PopulateServerTables();
    EXPECT_EQ(nextOpening(), before);
    EXPECT_EQ(postTerms(Member, "Net 45"), "(done)");
    EXPECT_EQ(answers.texts(), QStringList()) << answers.texts().join('\n').toStdString();
    const QStringList posted = nextOpening();
    EXPECT_FALSE(posted.filter("|Net 45").isEmpty());
    const auto onServer = store->storedRows("CUSTOMER_ORDER", "cstmr_key", Member);
    EXPECT_TRUE(std::any_of(onServer.begin(), onServer.end(), [](const QVariantMap& row) {
        return row.value("cstmr_ord_terms").toString() == "Net 45";
    }));
}

} // namespace
