#pragma once

// The money boxes of a member's transaction screen (a registration or a bid) and the cell of a
// line, each given every money entry: the charges and payments with the two percents empty (a
// percent works its amount out), then the percents; a post after each entry, the pay question
// answered OK.
#include "common/FrameApplicationStatusBar.h"
#include "platform/dialogs/MessageDialogs.h"
#include "platform/widgets/DBNavigator.h"
#include "screens/MoneyEntry.h"
#include "screens/OrderScreen.h"
#include "screens/ScreenNavigator.h"

namespace pavilo::test {

// `prefix` begins the transaction's field names; the payments are of the kind given; `line`
// is the line's cell; `stored` reads what the store holds of a target's field.
inline void
expectOrderScreenMoneyStoredAsShown(TOrderScreen& screen, pavilo::data::DataSet& transactions,
                                    const QString& prefix, MoneyBox payments,
                                    const MoneyTarget& line,
                                    const std::function<QString(const MoneyTarget&)>& stored) {
    const QString cents = QStringLiteral("1.25");
    const auto target = [&](MoneyBox kind, const char* field, pavilo::widgets::DBEdit* box,
                            const QString& start) {
        return MoneyTarget{kind, prefix + QLatin1String(field), box, start};
    };
    const QList<MoneyTarget> amounts = {
        target(MoneyBox::Mask7x2, "discnt_amt", screen.wwDBEdit_DiscountAmt, cents),
        target(MoneyBox::Mask7x2, "shipping_amt", screen.wwDBEdit_ShippingAmt, cents),
        target(MoneyBox::Mask7x2, "sale_tax_amt", screen.wwDBEdit_SalesTaxAmt, cents),
        target(payments, "paid_cash_amt", screen.wwDBEdit_PayCash, cents),
        target(payments, "paid_credit_amt", screen.wwDBEdit_PayCredit, cents),
        target(payments, "paid_other_amt", screen.wwDBEdit_PayOther, cents),
        line};
    const QList<MoneyTarget> percents = {
        target(MoneyBox::Percent, "discnt_prcnt", screen.wwDBEdit_DiscountPrcnt, {}),
        target(MoneyBox::Percent, "sale_tax_prcnt", screen.wwDBEdit_SalesTaxPrcnt, {})};
    const auto post = [&] {
        pavilo::dialogs::ScriptedAnswers payQuestion;
        payQuestion.answer(pavilo::dialogs::Button::Ok);
        QTest::mouseClick(screen.DBNavigator1->button(pavilo::widgets::NavigateButton::Post),
                          Qt::LeftButton);
        ASSERT_EQ(transactions.state(), pavilo::data::DataSetState::dsBrowse);
    };
    const auto emptyPercents = [&] {
        for (const MoneyTarget& t : percents)
            putInto(t.box, QString());
    };
    QLabel* statusLine = screen.fcStatusBar1->Panel_Status_MainText;
    expectEveryEntryStoredAsShown(amounts, statusLine, emptyPercents, post, stored);
    expectEveryEntryStoredAsShown(percents, statusLine, {}, post, stored);
}

} // namespace pavilo::test
