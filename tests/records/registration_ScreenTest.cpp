// The registration screen opened from the member screen's Register button on the
// demonstration show: its caption, the worked example typed in (footer, discount, tax,
// total), payments that match posting without a question, the lookup refusals, and the
// close question.
#include "platform/dialogs/MessageDialogs.h"
#include "platform/widgets/DBEdit.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBLookupCombo.h"
#include "records/customer_ScreenSession.h"
#include "records/registration/DataModuleCustomerOrder.h"
#include "records/registration/DataModuleCustomerOrderDetail.h"
#include "records/registration/screen/FormCustomerRegistration.h"
#include "records/session/DataModuleSessionPackage.h"

#include <QPushButton>
#include <QTimer>
#include <functional>

using namespace pavilo::test;
namespace pd = pavilo::data;
namespace pw = pavilo::widgets;
using pavilo::dialogs::Button;
using pavilo::dialogs::ScriptedAnswers;

namespace {

class RegistrationScreen : public ::testing::TestWithParam<MemberStoreKind> {
protected:
    void SetUp() override {
        MEMBER_STORE_SKIP_UNLESS_USABLE(GetParam());
        store = std::make_unique<MemberStore>(GetParam(), MemberStoreContent::Demonstration);
        session = std::make_unique<ScreenSession>();
    }
    void TearDown() override { session.reset(); }

    // Chooses the member and presses Register; `steps` run on the open registration screen,
    // which they leave open: it is closed afterwards (any question answered OK).
    void onRegistrationScreen(int member,
                              const std::function<void(TForm_CustomerRegistration&)>& steps) {
        ASSERT_TRUE(members().locate("cstmr_key", member));
        bool ran = false;
        // Under the trace window pending messages also run while the screen opens: the steps
        // wait until its activation has run to the end.
        int polls = 0;
        std::function<void()> whenOpen = [&] {
            auto* screen = qobject_cast<TForm_CustomerRegistration*>(Form_CustomerRegistration);
            if ((!screen || !screen->Activated()) && ++polls < 10000) {
                QTimer::singleShot(0, whenOpen);
                return;
            }
            ASSERT_NE(screen, nullptr);
            EXPECT_TRUE(screen->Activated());
            steps(*screen);
            ran = true;
            ScriptedAnswers closing;
            closing.answer(Button::Ok);
            screen->reject();
        };
        QTimer::singleShot(0, whenOpen);
        QTest::mouseClick(session->screen->BitBtn_Need_Define_1, Qt::LeftButton);
        EXPECT_TRUE(ran);
        EXPECT_EQ(Form_CustomerRegistration, nullptr);
    }

    std::unique_ptr<MemberStore> store;
    std::unique_ptr<ScreenSession> session;
};

pd::ClientDataSet& orders() {
    return DataModule_CUSTOMERORDER->ClientDataSet_CustomerOrder;
}

pd::MemTable& lines() {
    return DataModule_CUSTOMERORDERDETAIL->kbmMemTable_CustomerOrderDetailProxy;
}

void addLine(const QString& description, const QString& price, int count) {
    lines().append();
    lines().fieldByName("proxy_description").setAsString(description);
    lines().fieldByName("proxy_price").setAsString(price);
    lines().fieldByName("proxy_count").setValue(count);
    lines().post();
}

void typeInto(pw::DBEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    edit->updateRecord();
}

TEST_P(RegistrationScreen, CaptionNamesTheMember) {
    for (const auto& [member, caption] :
         {std::pair{2, "Registration    (Member 2;  Dolores Baker)"},
          std::pair{6, "Registration    (Member 6;  Susan Meyer of Meyer Longarm Quilting)"}}) {
        SCOPED_TRACE(member);
        onRegistrationScreen(member, [&](TForm_CustomerRegistration& screen) {
            EXPECT_EQ(screen.windowTitle(), QString::fromLatin1(caption));
            EXPECT_GT(screen.wwDBGrid_Order->model()->rowCount(), 0);
        });
    }
}

TEST_P(RegistrationScreen, WorkedExamplePostsWithoutAQuestion) {
    int key = 0;
    onRegistrationScreen(6, [&](TForm_CustomerRegistration& screen) {
        QTest::mouseClick(screen.DBNavigator1->button(pw::NavigateButton::Insert), Qt::LeftButton);
        orders().fieldByName("cstmr_ord_session").setAsString("Spring Quilt Show 2024");
        addLine("Banquet", "12.50", 2);
        addLine("Workshop", "4.3333", 3);
        lines().first(); // the footer follows the line the grid stands on
        EXPECT_EQ(screen.wwDBGrid_OrderItems->columnFooter("proxy_calc_extended"), "38.00");
        typeInto(screen.wwDBEdit_DiscountPrcnt, "10");
        typeInto(screen.wwDBEdit_SalesTaxPrcnt, "8");
        typeInto(screen.wwDBEdit_ShippingAmt, "5.00");
        EXPECT_EQ(orders().fieldByName("cstmr_ord_discnt_amt").asCurrency().toString(), "3.8000");
        EXPECT_EQ(orders().fieldByName("cstmr_ord_sale_tax_amt").asCurrency().toString(), "2.7360");
        EXPECT_EQ(orders().fieldByName("cstmr_ord_total_amt").asCurrency().toString(), "41.9400");
        typeInto(screen.wwDBEdit_PayCash, "40.00");
        typeInto(screen.wwDBEdit_PayCredit, "1.94");
        EXPECT_EQ(orders().fieldByName("cstmr_ord_paid_amt").asCurrency().toString(), "41.9400");
        ScriptedAnswers none; // a question here would fail the post
        QTest::mouseClick(screen.DBNavigator1->button(pw::NavigateButton::Post), Qt::LeftButton);
        EXPECT_TRUE(none.messages().empty()) << none.texts().join('\n').toStdString();
        EXPECT_EQ(orders().state(), pd::DataSetState::dsBrowse);
        key = orders().fieldByName("cstmr_ord_key").asInteger();
        EXPECT_TRUE(screen.BitBtn_Need_Define_1->isEnabled());
    });
    ASSERT_GT(key, 0);
    const auto stored = store->storedRows("CUSTOMER_ORDER_DETAIL", "cstmr_ord_key", key);
    ASSERT_EQ(stored.size(), 2);
}

TEST_P(RegistrationScreen, LookupsRefuseWithoutSessionAndWithLines) {
    onRegistrationScreen(6, [&](TForm_CustomerRegistration& screen) {
        // A registration with lines cannot change its session.
        ScriptedAnswers answers;
        answers.answer(Button::Ok);
        screen.wwDBLookupCombo_Session->showPopup();
        EXPECT_EQ(answers.texts(),
                  QStringList{"The Session field cannot be changed when there are entries based "
                              "on the original session value..."});
        // A new registration without a session has no packages to offer.
        QTest::mouseClick(screen.DBNavigator1->button(pw::NavigateButton::Insert), Qt::LeftButton);
        answers.clear();
        answers.answer(Button::Ok);
        screen.wwDBLookupCombo_Description->showPopup();
        EXPECT_EQ(answers.texts(), QStringList{"The Session field must be populated before a "
                                               "description can be determined..."});
        // Closing with the registration in insert state asks; Cancel keeps the screen.
        answers.clear();
        answers.answer(Button::Cancel);
        screen.reject();
        EXPECT_EQ(answers.texts(), QStringList{"Close without posting modified data?"});
        EXPECT_TRUE(screen.isVisible());
    });
}

INSTANTIATE_TEST_SUITE_P(Stores, RegistrationScreen,
                         ::testing::Values(MemberStoreKind::Briefcase, MemberStoreKind::Sqlite),
                         [](const auto& info) { return memberStoreKindName(info.param); });

} // namespace
