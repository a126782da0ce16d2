// The member screen on a server whose connections go away or that stops answering: the
// program's connections killed from another connection of the server while a new member is
// typed or inside its post, a desktop that sat idle while the server dropped its connections,
// a server that hangs during a post, and a commit the server did whose answer never reached
// the program (a relay of the test's own between the program and the server stops passing
// bytes or drops an answer; the shared test server itself is never held).
#include "platform/dataset/DataSetError.h"
#include "platform/widgets/DBEdit.h"
#include "records/MemberTestStore.h"
#include "records/StepFailure.h"
#include "records/customer/DataModuleCustomer.h"
#include "records/customer/DataModuleCustomerAddress.h"
#include "screens/customer/MemberScreenSession.h"
#include "support/LoopbackRelay.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace pavilo::test;
namespace pd = pavilo::data;
namespace pw = pavilo::widgets;

namespace {

// A member store on a server, with what the tests read of it and do on the screen.
class MemberServerFixture {
protected:
    // Members stored under a last name (a second connection reads the server).
    int storedWithLastName(const QString& name) const {
        int found = 0;
        for (const QVariantMap& row : store->storedRows("CUSTOMER"))
            found += row.value("cstmr_last_name").toString() == name ? 1 : 0;
        return found;
    }

    // The key of the member stored under a last name (0: none).
    int keyOf(const QString& name) const {
        for (const QVariantMap& row : store->storedRows("CUSTOMER")) {
            if (row.value("cstmr_last_name").toString() == name)
                return row.value("cstmr_key").toInt();
        }
        return 0;
    }

    static void typeNewMember(ScreenSession& s, const QString& lastName) {
        s.click(pw::NavigateButton::Insert);
        s.type(s.screen->DBEdit_LastName, lastName);
        s.type(child<pw::DBEdit>(s.screen, "DBEdit_City"), "Zeeland");
    }

    static QString post(ScreenSession& s) {
        return failureOf([&] { s.click(pw::NavigateButton::Post); });
    }

    std::unique_ptr<MemberStore> store;
};

class MemberScreenLostServer : public MemberServerFixture,
                               public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        PAVILO_SKIP_UNLESS_STORE(GetParam());
        store = std::make_unique<MemberStore>(GetParam(), MemberStoreContent::Demonstration);
    }
};

// Killed while the member is typed: the post reads the key counter on a fresh session and
// saves the member at once.
TEST_P(MemberScreenLostServer, ConnectionsKilledWhileANewMemberIsTypedThePostSavesIt) {
    {
        ScreenSession s;
        typeNewMember(s, "Quennell");
        store->cutProgramConnection();
        EXPECT_EQ(post(s), "(done)");
        EXPECT_EQ(members().state(), pd::DataSetState::dsBrowse);
    }
    EXPECT_EQ(storedWithLastName("Quennell"), 1);
    EXPECT_EQ(store->storedRows("CUSTOMER_ADDRESS", "cstmr_key", keyOf("Quennell")).size(), 3);
}

// Killed inside the post, once the member row went to the server and before its addresses:
// the post is not saved and stays in insert as typed; the next Post saves it once.
TEST_P(MemberScreenLostServer, ConnectionsKilledInsideThePostTheNextPostSavesTheMemberOnce) {
    {
        ScreenSession s;
        typeNewMember(s, "Quennell");
        {
            const MemberStore::CutAtApply cut(*store,
                                              DataModule_CUSTOMERADDRESS->DataSetProvider());
            // The server's words come in the box of the change it did not take.
            pavilo::dialogs::ScriptedAnswers boxes;
            boxes.answer(pavilo::dialogs::Button::Ok);
            post(s);
            ASSERT_TRUE(cut.cut());
            ASSERT_EQ(boxes.texts().size(), 1);
            EXPECT_TRUE(boxes.texts().first().contains("CUSTOMER_ADDRESS"))
                << boxes.texts().first().toStdString();
        }
        EXPECT_EQ(members().state(), pd::DataSetState::dsInsert);
        EXPECT_EQ(current("cstmr_last_name"), "Quennell");
        EXPECT_EQ(child<pw::DBEdit>(s.screen, "DBEdit_City")->text(), "Zeeland");
        EXPECT_EQ(child<QLabel>(s.screen, "Panel_Status_SecondaryText")->text(),
                  "Database INSERT mode");
        EXPECT_EQ(storedWithLastName("Quennell"), 0);

        EXPECT_EQ(post(s), "(done)");
        EXPECT_EQ(members().state(), pd::DataSetState::dsBrowse);
    }
    EXPECT_EQ(storedWithLastName("Quennell"), 1);
    EXPECT_EQ(store->storedRows("CUSTOMER_ADDRESS", "cstmr_key", keyOf("Quennell")).size(), 3);
}

// A desktop that sat idle, without a screen open, while its connection was killed: opening
// the member screen and adding a member work as if nothing happened.
TEST_P(MemberScreenLostServer, AnIdleDesktopAddsAMemberAfterItsConnectionWasKilled) {
    store->cutProgramConnection();
    {
        ScreenSession s;
        EXPECT_EQ(s.screen->wwDBGrid_Customer->model()->rowCount(), 40);
        typeNewMember(s, "Quennell");
        EXPECT_EQ(post(s), "(done)");
    }
    EXPECT_EQ(storedWithLastName("Quennell"), 1);
}

// The same when the server went away and came back (a restart ends every connection it had):
// here a relay between the program and the server ends them, with the member screen open.
TEST_P(MemberScreenLostServer, AnIdleDesktopAddsAMemberAfterTheServerDroppedEveryConnection) {
    LoopbackRelay relay(store->serverHost(), store->serverPort());
    store->routeProgramConnection(relay.address(), 30);
    store->restart();
    {
        ScreenSession s;
        relay.dropConnections();
        typeNewMember(s, "Quennell");
        EXPECT_EQ(post(s), "(done)");
        EXPECT_EQ(members().state(), pd::DataSetState::dsBrowse);
    }
    EXPECT_EQ(storedWithLastName("Quennell"), 1);
}

INSTANTIATE_TEST_SUITE_P(Servers, MemberScreenLostServer,
                         ::testing::Values(StoreKind::MariaDb, StoreKind::FirebirdServer),
                         [](const auto& info) { return storeKindName(info.param); });

// ---- a server that hangs ------------------------------------------------------------------

class MemberScreenHungServer : public MemberScreenLostServer {
protected:
    static constexpr int kTimeoutSeconds = 2;

    // The program's connection reaches the server through a relay of the test's own and waits
    // at most the timeout for it.
    void routeThroughTheRelay() {
        relay = std::make_unique<LoopbackRelay>(store->serverHost(), store->serverPort());
        store->routeProgramConnection(relay->address(), kTimeoutSeconds);
        store->restart();
    }

    // Held far longer than the timeout; a post that waits for it fails the test.
    void hold() const { relay->hold(8 * kTimeoutSeconds * 1000); }

    // What the post said: that the server, named as the program reaches it, did not answer
    // within the timeout.
    void expectTheServerNamedAsUnanswered(const QString& failure) const {
        EXPECT_TRUE(failure.contains(
            QStringLiteral("did not answer within %1 seconds").arg(kTimeoutSeconds)))
            << failure.toStdString();
        const QString server =
            GetParam() == StoreKind::MariaDb
                ? "MySQL server " + relay->address()
                : "InterBase database " + QString(relay->address()).replace(':', '/');
        EXPECT_TRUE(failure.contains(server)) << failure.toStdString();
    }

    std::unique_ptr<LoopbackRelay> relay;
};

// The relay stops passing bytes during a post: within the timeout the post ends with an error
// that names the server, the screen answers and stays in edit with what was typed; the relay
// lets go, and the next Post saves the change once.
TEST_P(MemberScreenHungServer, APostToAServerThatHangsEndsWithinTheTimeoutAndIsSavedLater) {
    routeThroughTheRelay();
    QString typed;
    {
        ScreenSession s;
        ASSERT_TRUE(members().locate("cstmr_key", 17));
        s.click(pw::NavigateButton::Edit);
        s.type(s.screen->DBEdit_LastName, "-Hung");
        s.screen->DBEdit_LastName->updateRecord();
        typed = current("cstmr_last_name");
        ASSERT_TRUE(typed.endsWith("-Hung"));

        hold();
        QElapsedTimer clock;
        clock.start();
        const QString failure = post(s);
        const qint64 waited = clock.elapsed();
        RecordProperty("waited_ms", static_cast<int>(waited));
        expectTheServerNamedAsUnanswered(failure);
        // One wait of the timeout, not one per step (a bound for a loaded machine).
        EXPECT_LT(waited, 3 * kTimeoutSeconds * 1000) << waited;

        // The screen answers at once and keeps what was typed.
        clock.restart();
        QApplication::processEvents();
        EXPECT_LT(clock.elapsed(), 1000);
        EXPECT_EQ(members().state(), pd::DataSetState::dsEdit);
        EXPECT_EQ(current("cstmr_last_name"), typed);
        EXPECT_TRUE(s.screen->DBNavigator1->button(pw::NavigateButton::Cancel)->isEnabled());

        relay->letGo();
        EXPECT_EQ(post(s), "(done)");
        EXPECT_EQ(members().state(), pd::DataSetState::dsBrowse);
    }
    const QList<QVariantMap> stored = store->storedRows("CUSTOMER", "cstmr_key", 17);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().value("cstmr_last_name").toString(), typed);
}

// The server stops answering inside the post of a new member, once the member's row went to it
// and before the addresses: within the timeout a box names the server and the screen stays in
// insert as typed; once the server answers again, the next Post saves the member once.
TEST_P(MemberScreenHungServer, ANewMemberPostedWhileTheServerHangsIsSavedOnceByTheNextPost) {
    routeThroughTheRelay();
    {
        ScreenSession s;
        typeNewMember(s, "Quennell");
        QString failure;
        QElapsedTimer clock;
        {
            const MemberStore::AtApply held(DataModule_CUSTOMERADDRESS->DataSetProvider(), [&] {
                hold();
                clock.start();
            });
            pavilo::dialogs::ScriptedAnswers boxes;
            boxes.answer(pavilo::dialogs::Button::Ok);
            failure = post(s);
            ASSERT_TRUE(held.done());
            failure += " | " + boxes.texts().join(" | ");
        }
        // One wait of the timeout, not one per step (a bound for a loaded machine).
        EXPECT_LT(clock.elapsed(), 3 * kTimeoutSeconds * 1000);
        expectTheServerNamedAsUnanswered(failure);
        EXPECT_EQ(members().state(), pd::DataSetState::dsInsert);
        EXPECT_EQ(current("cstmr_last_name"), "Quennell");

        relay->letGo();
        EXPECT_EQ(post(s), "(done)");
        EXPECT_EQ(members().state(), pd::DataSetState::dsBrowse);
    }
    EXPECT_EQ(storedWithLastName("Quennell"), 1);
    EXPECT_EQ(store->storedRows("CUSTOMER_ADDRESS", "cstmr_key", keyOf("Quennell")).size(), 3);
}

INSTANTIATE_TEST_SUITE_P(Servers, MemberScreenHungServer,
                         ::testing::Values(StoreKind::MariaDb, StoreKind::FirebirdServer),
                         [](const auto& info) { return storeKindName(info.param); });

// ---- a commit whose answer is lost ----------------------------------------------------------

// The server stores a new member, but its answer to the post's commit never reaches the
// program: withheld (the program waits its timeout, as for a server that hung after the
// commit), or dropped with the connection. The post waits at most the timeout once; what it
// did is found out on the server, never guessed: at once when the server can be asked, else
// by the next Post, which finds the member under its number instead of storing it again.
class MemberScreenLostCommit : public MemberServerFixture,
                               public ::testing::TestWithParam<LoopbackRelay::AnswerLost> {
protected:
    void SetUp() override {
        PAVILO_SKIP_UNLESS_STORE(StoreKind::MariaDb);
        store =
            std::make_unique<MemberStore>(StoreKind::MariaDb, MemberStoreContent::Demonstration);
    }
};

TEST_P(MemberScreenLostCommit, ANewMemberIsStoredOnceAndTheBoxSaysWhatHappened) {
    using Lost = LoopbackRelay::AnswerLost;
    const Lost how = GetParam();
    constexpr int kTimeoutSeconds = 2;
    LoopbackRelay relay(store->serverHost(), store->serverPort());
    store->routeProgramConnection(relay.address(), kTimeoutSeconds);
    store->restart();
    {
        ScreenSession s;
        typeNewMember(s, "Quennell");
        pavilo::dialogs::ScriptedAnswers boxes;
        boxes.answer(pavilo::dialogs::Button::Ok);
        QString first;
        QElapsedTimer clock;
        {
            // Armed once the member's row goes to the server: the next commit is the post's.
            const MemberStore::AtApply arm(DataModule_CUSTOMER->DataSetProvider(),
                                           [&] { relay.dropAnswerTo("COMMIT", how); });
            clock.start();
            first = post(s);
        }
        const qint64 waited = clock.elapsed();
        RecordProperty("waited_ms", static_cast<int>(waited));
        ASSERT_TRUE(relay.answerDropped());
        // The timeout once, not once more for a look that cannot be answered in time (a bound
        // for a loaded machine).
        EXPECT_LT(waited, 1500 * kTimeoutSeconds);

        if (how == Lost::Withheld) {
            EXPECT_TRUE(first.contains("not known")) << first.toStdString();
            EXPECT_TRUE(first.contains("MySQL server " + relay.address())) << first.toStdString();
            EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
            EXPECT_EQ(members().state(), pd::DataSetState::dsInsert);
            EXPECT_EQ(current("cstmr_last_name"), "Quennell");
            EXPECT_EQ(child<pw::DBEdit>(s.screen, "DBEdit_City")->text(), "Zeeland");

            // Post again: the member is found under the number the first post gave it.
            EXPECT_EQ(post(s), "(done)");
        } else {
            EXPECT_EQ(first, "(done)");
        }
        EXPECT_EQ(members().state(), pd::DataSetState::dsBrowse);
        EXPECT_EQ(current("cstmr_last_name"), "Quennell");
        ASSERT_EQ(boxes.texts().size(), 1) << boxes.texts().join(" | ").toStdString();
        EXPECT_TRUE(boxes.texts().first().contains("was saved"))
            << boxes.texts().first().toStdString();
    }
    EXPECT_EQ(storedWithLastName("Quennell"), 1);
    EXPECT_EQ(store->storedRows("CUSTOMER_ADDRESS", "cstmr_key", keyOf("Quennell")).size(), 3);
}

INSTANTIATE_TEST_SUITE_P(Answers, MemberScreenLostCommit,
                         ::testing::Values(LoopbackRelay::AnswerLost::Withheld,
                                           LoopbackRelay::AnswerLost::WithTheConnection),
                         [](const auto& info) { return answerLostName(info.param); });

} // namespace
