// The member module's own rules on the family's handlers: names, keys, delete refusals,
// questions, column layout, the screen steps and the reporting copy.
#include "common/FrameApplicationStatusBar.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dialogs/MessageDialogs.h"
#include "program/ScreenCodes.h"
#include "records/DialogsOutsideTransactions.h"
#include "records/MemberTestModules.h"

#include <QLabel>
#include <gtest/gtest.h>

using namespace pavilo::test;
namespace pd = pavilo::data;
using pavilo::dialogs::Button;
using pavilo::dialogs::ScriptedAnswers;

namespace {

// Each test gets its own member modules on a briefcase store. The helpers read a field of the
// member set's current row and the key counter as stored.
class MemberRules : public ::testing::Test {
protected:
    MemberModules m{StoreKind::Briefcase};
    pd::ClientDataSet& data() { return m.customer->ClientDataSet_Customer; }
    QString text(const char* field) {
        return data().fieldByName(QString::fromLatin1(field)).asString();
    }
    // Reads autoincrement_value from the first stored AUTO_INCREMENT row. -1 means no row is
    // stored, which the tests read as no key having been handed out.
    int storedCounter() {
        const QList<QVariantMap> rows = m.store.storedRows(QStringLiteral("AUTO_INCREMENT"));
        return rows.isEmpty() ? -1 : rows.first().value("autoincrement_value").toInt();
    }
};

// Blank and whitespace-only names all count as blank, so the post throws the combined message. The
// row stays in insert, and focus moves from the grid to the business name field, so the user can
// type again.
TEST_F(MemberRules, AllNamesBlankIsRefusedWithTheCombinedLabel) {
    m.openScreen();
    m.screen->grid->setFocus();
    try {
        m.postMember(QStringLiteral("   "), QString(), QString());
        FAIL() << "the post was accepted";
    } catch (const pavilo::Exception& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Together, Business Name, Last Name and First "
                                                  "Name cannot be blank."));
    }
    EXPECT_EQ(data().state(), pd::DataSetState::dsInsert);
    EXPECT_TRUE(m.screen->businessName->hasFocus());
    // No key was handed out for the refused post.
    EXPECT_EQ(storedCounter(), -1);
}

// One name is enough. Spaces around it are trimmed on post, the other names stay empty, and the
// first key handed out is 1.
TEST_F(MemberRules, OneNameIsEnoughAndNamesAreTrimmed) {
    m.openScreen();
    m.postMember(QString(), QString(), QStringLiteral("  Mary Ann  "));
    EXPECT_EQ(text("cstmr_first_name"), QStringLiteral("Mary Ann"));
    EXPECT_EQ(text("cstmr_business_name"), QString());
    EXPECT_EQ(data().fieldByName(QStringLiteral("cstmr_key")).asInteger(), 1);
}

// The navigator flag makes the cancel ask nothing. The later post still receives key 1, so the
// cancelled insert took no key.
TEST_F(MemberRules, CancelledInsertConsumesNoKey) {
    m.openScreen();
    data().insert();
    m.customer->NavigatorActionFlag = true; // the navigator's Cancel asks nothing
    data().cancel();
    m.customer->NavigatorActionFlag = false;
    m.postMember(QStringLiteral("First"), QString(), QString());
    EXPECT_EQ(data().fieldByName(QStringLiteral("cstmr_key")).asInteger(), 1);
}

// The screen is never opened here, so the post keeps the typed key 40 and the untrimmed name, and
// no counter row is stored.
TEST_F(MemberRules, WithoutTheScreenAPostPassesUnchanged) {
    m.customer->DataSetOpen();
    data().insert();
    data().fieldByName(QStringLiteral("cstmr_key")).setAsInteger(40);
    data().fieldByName(QStringLiteral("cstmr_last_name")).setAsString(QStringLiteral(" Kept "));
    data().post();
    EXPECT_EQ(text("cstmr_last_name"), QStringLiteral(" Kept "));
    EXPECT_EQ(data().fieldByName(QStringLiteral("cstmr_key")).asInteger(), 40);
    EXPECT_EQ(storedCounter(), -1);
}

// Two rows with key 5 are posted without the screen. The second post surfaces as "Duplicate name
// value", while the store's key violation is still written to the trace.
TEST_F(MemberRules, DuplicateKeyBecomesDuplicateNameValue) {
    m.customer->DataSetOpen();
    for (int i = 0; i < 2; ++i) {
        data().insert();
        data().fieldByName(QStringLiteral("cstmr_key")).setAsInteger(5);
        data().fieldByName(QStringLiteral("cstmr_last_name")).setAsString(QStringLiteral("Twin"));
        if (i == 0) {
            data().post();
        } else {
            try {
                data().post();
                FAIL() << "the duplicate was accepted";
            } catch (const pavilo::Exception& error) {
                EXPECT_EQ(error.message(), QStringLiteral("Duplicate name value"));
            }
        }
    }
    EXPECT_TRUE(m.store.traceLines().contains(
        QStringLiteral("e.message ******************Key violation.")));
}

// An order row with cstmr_ord_key 1 is enough to refuse deleting member 1. The refusal is an
// information message followed by pd::Abort, and the member row stays.
TEST_F(MemberRules, AMemberWithARegistrationIsNotDeleted) {
    m.openScreen();
    m.postMember(QStringLiteral("Busy"), QString(), QString());
    m.orders->DataSetOpen();
    m.orders->ClientDataSet().append();
    m.orders->ClientDataSet().fieldByName(QStringLiteral("cstmr_ord_key")).setAsInteger(1);
    m.orders->ClientDataSet().post();
    m.orders->DataSetClose();

    // No answer is scripted, because the refusal is only informational.
    ScriptedAnswers answers;
    EXPECT_THROW(data().deleteRecord(), pd::Abort);
    EXPECT_EQ(answers.texts(),
              QStringList{QStringLiteral("Member 1 cannot be deleted because \"Registration\" or "
                                         "\"Auction\" records are based on it.")});
    EXPECT_EQ(answers.messages().front().kind, pavilo::dialogs::Kind::Information);
    EXPECT_EQ(data().recordCount(), 1);
}

// Under another screen code the fields keep their defaults: the blob is visible and the key's
// label is its field name. Under the member code only four columns show, in key, business, last,
// first order, and the key, balance and index get the member layout.
TEST_F(MemberRules, LayoutOnlyUnderTheMemberScreenCode) {
    ActiveScreenCode = ScreenCodeVendor;
    m.customer->DataSetOpen();
    EXPECT_TRUE(data().fieldByName(QStringLiteral("cstmr_blob")).visible);
    EXPECT_EQ(data().fieldByName(QStringLiteral("cstmr_key")).displayLabel(),
              QStringLiteral("cstmr_key"));
    m.customer->DataSetClose();

    // The screen code is switched while the set is closed; the next open picks up the member
    // layout.
    ActiveScreenCode = ScreenCodeCustomer;
    m.customer->DataSetOpen();
    QStringList shown;
    for (const pd::Field* field : data().fields()) {
        if (field->visible)
            shown << field->fieldName().toLower();
    }
    EXPECT_EQ(shown,
              (QStringList{QStringLiteral("cstmr_key"), QStringLiteral("cstmr_business_name"),
                           QStringLiteral("cstmr_last_name"), QStringLiteral("cstmr_first_name")}));
    const pd::Field& key = data().fieldByName(QStringLiteral("cstmr_key"));
    EXPECT_EQ(key.displayLabel(), MemberIdLabel);
    EXPECT_EQ(key.displayWidth(), 10);
    EXPECT_EQ(data().fieldByName(QStringLiteral("cstmr_balance_outstanding")).displayLabel(),
              QStringLiteral("Outstanding Balance"));
    EXPECT_EQ(data().fieldByName(QStringLiteral("cstmr_balance_outstanding")).displayFormat,
              QStringLiteral("0.00"));
    EXPECT_EQ(data().indexName(), QStringLiteral("X1CSTMR_KEY"));
}

// The close writes nothing to the status panel, so the "untouched" marker survives, and
// ClosingFlag is false again afterwards. Only the reopen writes the BROWSE status.
TEST_F(MemberRules, TheClosingStateChangeIsIgnoredTheOpeningOneIsNot) {
    m.openScreen();
    // The screen opens its modules before its global is set: no screen step ran then.
    EXPECT_EQ(m.screen->statusText(), QString());
    m.screen->statusBar->Panel_Status_SecondaryText->setText(QStringLiteral("untouched"));
    m.customer->DataSetClose();
    EXPECT_EQ(m.screen->statusText(), QStringLiteral("untouched"));
    EXPECT_FALSE(m.customer->ClosingFlag);
    m.customer->DataSetOpen();
    EXPECT_EQ(m.screen->statusText(), QStringLiteral("Database BROWSE mode"));
}

// The two steps of the first activation are called by hand. Insert and post then each reset the
// navigator buttons, search boxes, register button and focus.
TEST_F(MemberRules, ScreenFollowsTheDatasetState) {
    m.openScreen();
    // What the screen's first activation does.
    m.customer->SetCommonSettings(&data());
    m.customer->FormButtonEvaluation();
    // An empty table: only insert, and no detail screens.
    EXPECT_EQ(m.screen->navigator->buttons, TNavigateButtons{TNavigateBtn::nbInsert});
    EXPECT_FALSE(m.screen->registerButton->isEnabled());
    // "Iv" is typed into the third search box; entering insert moves away from it, which must
    // clear it.
    m.screen->searches.at(2)->setText(QStringLiteral("Iv"));
    data().insert();
    EXPECT_EQ(m.screen->statusText(), QStringLiteral("Database INSERT mode"));
    EXPECT_EQ(m.screen->navigator->buttons,
              (TNavigateButtons{TNavigateBtn::nbPost, TNavigateBtn::nbCancel}));
    EXPECT_FALSE(m.screen->searches.at(0)->isEnabled());
    // Moving away from the typed search clears it.
    EXPECT_TRUE(m.screen->searches.at(2)->text().isEmpty());
    data().fieldByName(QStringLiteral("cstmr_last_name")).setAsString(QStringLiteral("Ives"));
    data().post();
    EXPECT_EQ(m.screen->statusText(), QStringLiteral("Database BROWSE mode"));
    EXPECT_EQ(
        m.screen->navigator->buttons,
        (TNavigateButtons{TNavigateBtn::nbInsert, TNavigateBtn::nbDelete, TNavigateBtn::nbEdit}));
    EXPECT_TRUE(m.screen->registerButton->isEnabled());
    EXPECT_TRUE(m.screen->searches.at(0)->isEnabled());
    EXPECT_TRUE(m.screen->grid->hasFocus());
}

// There are four ways to leave an edit. A plain cancel asks the navigate question, and Cancel
// aborts it with the edit kept. The close question answered Cancel refuses the close. Answered Ok,
// it ends the edit. With the navigator flag set, nothing is asked.
TEST_F(MemberRules, CancelAsksUnlessTheNavigatorOrTheCloseQuestionCancels) {
    m.openScreen();
    m.postMember(QStringLiteral("Ives"), QString(), QString());
    {
        ScriptedAnswers answers;
        answers.answer(Button::Cancel);
        data().edit();
        EXPECT_THROW(data().cancel(), pd::Abort);
        EXPECT_EQ(answers.texts(),
                  QStringList{QStringLiteral(
                      "Do you want to navigate to another customer without posting?")});
        EXPECT_EQ(data().state(), pd::DataSetState::dsEdit);
    }
    {
        ScriptedAnswers answers;
        answers.answer(Button::Cancel);
        EXPECT_FALSE(m.customer->EvaluateFormClose());
        EXPECT_EQ(answers.texts(),
                  QStringList{QStringLiteral(
                      "Are you sure you want to close without posting data entry?")});
        EXPECT_EQ(data().state(), pd::DataSetState::dsEdit);
    }
    {
        ScriptedAnswers answers;
        answers.answer(Button::Ok);
        EXPECT_TRUE(m.customer->EvaluateFormClose());
        // The one text is the close question; the cancel the close performs adds no navigate
        // question.
        EXPECT_EQ(answers.texts().size(), 1); // no navigate question
        EXPECT_EQ(data().state(), pd::DataSetState::dsBrowse);
    }
    {
        ScriptedAnswers answers;
        data().edit();
        m.customer->NavigatorActionFlag = true;
        data().cancel();
        m.customer->NavigatorActionFlag = false;
        EXPECT_TRUE(answers.texts().isEmpty());
    }
}

// PopulateReportingProxy(1) copies the current row and the rows after it, and
// PopulateReportingProxy(0) copies only the current row. On a closed set it copies every row
// without leaving the set open. EmptyReportingProxy clears the copy between cases.
TEST_F(MemberRules, ReportingCopyTakesTheCurrentOrTheFollowingMembers) {
    m.customer->DataSetOpen();
    for (int key : {1, 2, 3, 4, 5}) {
        data().append();
        data().fieldByName(QStringLiteral("cstmr_key")).setAsInteger(key);
        data().post();
    }
    pd::ClientDataSet& copy = m.customer->ClientDataSet_CustomerRpt;
    auto keys = [&copy] {
        QList<int> k;
        for (copy.first(); !copy.eof(); copy.next())
            k << copy.fieldByName(QStringLiteral("cstmr_key")).asInteger();
        return k;
    };
    // first() is key 1, moveBy(4) reaches key 5, and prior() comes back to key 4, so argument 1
    // must yield 4 and 5.
    data().first();
    data().moveBy(4);
    data().prior();
    m.customer->PopulateReportingProxy(1);
    EXPECT_EQ(keys(), (QList<int>{4, 5}));
    EXPECT_TRUE(data().active());
    m.customer->EmptyReportingProxy();
    EXPECT_EQ(copy.recordCount(), 0);

    // first() then next() makes key 2 current, the only row argument 0 copies.
    data().first();
    data().next();
    m.customer->PopulateReportingProxy(0);
    EXPECT_EQ(keys(), QList<int>{2});
    m.customer->EmptyReportingProxy();

    // With the set closed the current row does not apply, so all five keys are copied.
    m.customer->DataSetClose();
    m.customer->PopulateReportingProxy(1);
    EXPECT_EQ(keys(), (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_FALSE(data().active());
    m.customer->EmptyReportingProxy();
}

// The embedded file and the Firebird server: the InterBase store's own foreign keys.
class MemberOnInterbase : public ::testing::TestWithParam<StoreKind> {};

// This runs on both InterBase kinds. A CUSTOMER_HOLD row inserted straight into the store makes
// the server refuse the delete. The member must remain in the set and in the store, and the
// warning must wait until no transaction is open.
TEST_P(MemberOnInterbase, ADeleteRefusedForAForeignKeyShowsTheWarning) {
    PAVILO_SKIP_UNLESS_STORE(GetParam());
    MemberModules m(GetParam());
    m.openScreen();
    m.postMember(QStringLiteral("Bidder"), QString(), QString());
    // A row the program does not know of holds the member on the server.
    m.store.execute(QStringLiteral("INSERT INTO CUSTOMER_HOLD (cstmr_key) VALUES (1)"));
    ScriptedAnswers answers;
    // watch forwards each message to answers and counts those shown while the module's store
    // transaction or the application connection's transaction is open; that count must stay 0.
    DialogsOutsideTransactions watch(answers);
    answers.answer(Button::Ok);
    EXPECT_THROW(m.customer->ClientDataSet_Customer.deleteRecord(), pd::Abort);
    EXPECT_EQ(watch.shownInsideATransaction, 0);
    EXPECT_EQ(m.customer->ClientDataSet_Customer.recordCount(), 1);
    // The first message is the one answered with the scripted Ok; the second is the refusal, shown
    // as a warning.
    ASSERT_EQ(answers.texts().size(), 2);
    EXPECT_EQ(answers.texts().at(1),
              QStringLiteral("Cannot Delete this customer because there is \"foreign key data\" "
                             "associated with it"));
    EXPECT_EQ(answers.messages().at(1).kind, pavilo::dialogs::Kind::Warning);
    EXPECT_EQ(m.store.storedRows(QStringLiteral("CUSTOMER")).size(), 1);
}

// The suite runs once per store kind, and each test name comes from storeKindName.
INSTANTIATE_TEST_SUITE_P(Stores, MemberOnInterbase,
                         ::testing::Values(StoreKind::Firebird, StoreKind::FirebirdServer),
                         [](const auto& info) { return storeKindName(info.param); });

} // namespace
