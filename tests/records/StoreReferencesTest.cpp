// Two desktops on one server: this test's program modules are one, a second connection of the
// test is the other. The other deletes or renames a session, a member or a user-defined field
// that a record typed here names before it is posted: the post is refused with a box naming
// what went, and nothing of it is stored (a field that went with nothing typed under it is
// just not written). And the other stores a record naming what a delete here removes while the
// delete asks its question: the delete, held in its transaction, sees it and is refused (a
// field's delete takes the value with the others).
#include "platform/dialogs/MessageDialogs.h"
#include "records/MemberTestStore.h"
#include "records/OpenScreens.h"
#include "records/StepFailure.h"
#include "records/registration/DataModuleCustomerOrder.h"
#include "records/registration/DataModuleCustomerOrderUser.h"

#include <functional>
#include <gtest/gtest.h>

using namespace pavilo::test;
namespace pd = pavilo::data;
using pavilo::dialogs::Button;
using pavilo::dialogs::ScriptedAnswers;

namespace {

const QString Winter = QStringLiteral("Winter 2025");
// A member and a vendor of the demonstration show with no records naming them.
constexpr int Member = 11;
constexpr int Vendor = 5;

const char* const DietaryNeeds = "application_section_key = 'UserCustomerRegister' AND "
                                 "application_field_key = 'Dietary Needs'";

// The answers of this desktop's questions; the first question lets the other desktop act.
class OtherDesktopAtQuestion : public pavilo::dialogs::Presenter {
public:
    OtherDesktopAtQuestion(pavilo::dialogs::Presenter& answers, std::function<void()> act)
        : answers_(answers), act_(std::move(act)), scope_(*this) {}
    pavilo::dialogs::Button present(const pavilo::dialogs::Message& message) override {
        if (act_)
            std::exchange(act_, nullptr)();
        return answers_.present(message);
    }
    int choose(const pavilo::dialogs::Choice& choice) override { return answers_.choose(choice); }

private:
    pavilo::dialogs::Presenter& answers_;
    std::function<void()> act_;
    pavilo::dialogs::PresenterScope scope_;
};

class TwoDesktopReferences : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override { PAVILO_SKIP_UNLESS_STORE(GetParam()); }
    // A fresh store with the show and the session "Winter 2025" that no record names yet.
    void openStore() {
        store.reset();
        store = std::make_unique<MemberStore>(GetParam(), MemberStoreContent::Demonstration);
        other("INSERT INTO SESSION (ssn_key, ssn_session) VALUES (90, 'Winter 2025')");
    }
    void other(const QString& statement) const { store->execute(statement); }
    std::unique_ptr<MemberStore> store;
};

// A new registration of the member for "Winter 2025" with "Dietary Needs" typed, posted after
// the other desktop's change.
TEST_P(TwoDesktopReferences, APostWhoseParentWentIsRefusedAndStoresNothing) {
    const QString session = QStringLiteral("there is no session \"Winter 2025\"");
    const QString field = QStringLiteral("there is no field \"Dietary Needs\"");
    const struct {
        const char* what;
        QString change;
        const char* typed;
        QString refusal; // empty: stored, without the field that went
    } cases[] = {
        {"session deleted", "DELETE FROM SESSION WHERE ssn_key = 90", "Vegan", session},
        {"session renamed", "UPDATE SESSION SET ssn_session = 'Winter 2026' WHERE ssn_key = 90",
         "Vegan", session},
        {"member deleted", QStringLiteral("DELETE FROM CUSTOMER WHERE cstmr_key = %1").arg(Member),
         "Vegan", QStringLiteral("there is no member %1").arg(Member)},
        {"field renamed",
         QStringLiteral("UPDATE APPLICATION_FIELDS SET application_field_key = 'Diet' WHERE %1")
             .arg(DietaryNeeds),
         "Vegan", field},
        {"field deleted",
         QStringLiteral("DELETE FROM APPLICATION_FIELDS WHERE %1").arg(DietaryNeeds), "Vegan",
         field},
        {"field deleted, nothing typed",
         QStringLiteral("DELETE FROM APPLICATION_FIELDS WHERE %1").arg(DietaryNeeds), "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openStore();
        {
            RegistrationScreen screen(Member);
            pd::ClientDataSet& registrations = DataModule_CUSTOMERORDER->ClientDataSet();
            registrations.append();
            registrations.fieldByName("cstmr_ord_session").setAsString(Winter);
            pd::MemTable& fields = DataModule_CUSTOMERORDERUSER->kbmMemTable_CustomerOrderUserProxy;
            ASSERT_TRUE(fields.locate("fieldid", "Dietary Needs"));
            fields.edit();
            fields.fieldByName("fieldvalue").setAsString(c.typed);
            fields.post();
            other(c.change);
            ScriptedAnswers answers;
            const QString failure = failureOf([&] { registrations.post(); });
            if (c.refusal.isEmpty()) {
                EXPECT_EQ(failure, "(done)");
            } else {
                EXPECT_TRUE(failure.startsWith("The post was not saved: " + c.refusal))
                    << failure.toStdString();
                // What was typed stays on the screen.
                EXPECT_EQ(registrations.state(), pd::DataSetState::dsInsert);
                EXPECT_EQ(registrations.fieldByName("cstmr_ord_session").asString(), Winter);
                DataModule_CUSTOMERORDER->CancelUnpostedEdit();
            }
            EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
        }
        const auto registrations = store->storedRows("CUSTOMER_ORDER", "cstmr_key", Member);
        const auto fields = store->storedRows("CUSTOMER_ORDER_USER", "cstmr_key", Member);
        if (!c.refusal.isEmpty()) {
            EXPECT_TRUE(registrations.isEmpty());
            EXPECT_TRUE(fields.isEmpty());
            continue;
        }
        ASSERT_EQ(registrations.size(), 1);
        ASSERT_EQ(fields.size(), 1);
        EXPECT_EQ(fields.first().value("cstmr_ord_user_id_key").toString(), "Referred By");
    }
}

TEST_P(TwoDesktopReferences, ANewVendorAuctionWhoseSessionWentIsRefused) {
    openStore();
    {
        OpenAuctions open(Vendor);
        open.auctions().insert();
        open.auctions().fieldByName("vndr_actn_session").setAsString(Winter);
        open.addItem("Sewing basket", 10, 10, 0);
        other("DELETE FROM SESSION WHERE ssn_key = 90");
        EXPECT_TRUE(failureOf([&] {
                        open.auctions().post();
                    }).startsWith("The post was not saved: there is no session \"Winter 2025\""));
    }
    for (const char* table : {"VENDOR_AUCTION", "VENDOR_AUCTION_ITEM"})
        EXPECT_TRUE(store->storedRows(table, "vndr_actn_session", Winter).isEmpty()) << table;
}

// This desktop deletes what no record names; while its question is open, the other desktop
// stores a registration naming it.
TEST_P(TwoDesktopReferences, ADeleteSeesWhatTheOtherStoredWhileItAsked) {
    const QString registration =
        QStringLiteral("INSERT INTO CUSTOMER_ORDER (cstmr_key, cstmr_ord_key, cstmr_ord_session) "
                       "VALUES (%1, 9001, 'Winter 2025')")
            .arg(Member);
    openStore();
    {
        PreferencesOpen screen;
        DataModule_SESSION->DataSetOpen();
        ASSERT_TRUE(DataModule_SESSION->ClientDataSet().locate("ssn_key", 90));
        ScriptedAnswers answers;
        answers.answer(Button::Ok);
        OtherDesktopAtQuestion atQuestion(answers, [&] { other(registration); });
        EXPECT_EQ(failureOf([] { DataModule_SESSION->ClientDataSet().deleteRecord(); }),
                  "Session Winter 2025 cannot be deleted because \"Registration\" records are "
                  "based on it.");
        EXPECT_EQ(answers.texts(), QStringList{"Delete Session Winter 2025?"});
        DataModule_SESSION->DataSetClose();
    }
    EXPECT_EQ(store->storedRows("SESSION", "ssn_key", 90).size(), 1);

    openStore();
    const int addresses = store->storedRows("CUSTOMER_ADDRESS", "cstmr_key", Member).size();
    {
        OpenMembers open;
        ASSERT_TRUE(open.members().locate("cstmr_key", Member));
        ScriptedAnswers answers;
        answers.answer(Button::Ok);
        OtherDesktopAtQuestion atQuestion(answers, [&] { other(registration); });
        EXPECT_EQ(failureOf([&] { open.members().deleteRecord(); }),
                  QStringLiteral("Member %1 cannot be deleted because \"Registration\" or "
                                 "\"Auction\" records are based on it.")
                      .arg(Member));
        EXPECT_EQ(answers.texts(), QStringList{"Delete Member?"});
    }
    EXPECT_EQ(store->storedRows("CUSTOMER", "cstmr_key", Member).size(), 1);
    EXPECT_EQ(store->storedRows("CUSTOMER_ADDRESS", "cstmr_key", Member).size(), addresses);

    // A field's delete takes the value stored meanwhile with the others.
    openStore();
    {
        PreferencesOpen screen;
        TDataModule_APPLICATIONFIELDS& fields = *DataModule_APPLICATIONFIELDS;
        ASSERT_TRUE(fields.DataSetOpen("UserCustomerRegister"));
        ASSERT_TRUE(fields.ClientDataSet().locate("application_field_key", "Dietary Needs"));
        ScriptedAnswers answers;
        answers.answer(Button::Ok);
        OtherDesktopAtQuestion atQuestion(answers, [&] {
            other(registration);
            other(QStringLiteral("INSERT INTO CUSTOMER_ORDER_USER (cstmr_key, cstmr_ord_key, "
                                 "cstmr_ord_user_id_key, cstmr_ord_user_value_key) VALUES (%1, "
                                 "9001, 'Dietary Needs', 'Vegan')")
                      .arg(Member));
        });
        EXPECT_EQ(failureOf([&] { fields.ClientDataSet().deleteRecord(); }), "(done)");
        fields.DataSetClose();
    }
    EXPECT_TRUE(store->storedRows("CUSTOMER_ORDER_USER", "cstmr_ord_user_id_key", "Dietary Needs")
                    .isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Servers, TwoDesktopReferences,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Firebird,
                                           StoreKind::MariaDb, StoreKind::FirebirdServer),
                         [](const auto& info) { return storeKindName(info.param); });

} // namespace
