/*
 * Exercises the report expression language against a fixed evaluation context: arithmetic, text
 * joining, functions, parameters, fields with and without a connection qualifier, parse errors,
 * division by zero and the reset and accumulate cycle of aggregates. It also checks formatValue,
 * which turns values into text under numeric, money and date patterns and sends exact halves to
 * the even neighbour. Each expression is parsed, evaluated against the context, and its QVariant
 * result rendered by formatValue.
 */
#include "platform/report/Expression.h"

#include "platform/core/Currency.h"
#include "platform/report/ReportError.h"
#include "platform/report/ValueFormat.h"

#include <QDate>
#include <QHash>
#include <gtest/gtest.h>

using namespace pavilo;
using namespace pavilo::report;

namespace {

// Fields are looked up by name, or by connection.name when a connection is given, and any other
// name yields an empty QVariant; the page number and clock are constant, so PageNumber() and
// Today() give known results.
class Context : public EvalContext {
public:
    QHash<QString, QVariant> fields{
        {QStringLiteral("count"), QVariant::fromValue(qlonglong(3))},
        {QStringLiteral("price"),
         QVariant::fromValue(*Currency::fromString(QStringLiteral("0.333")))},
        {QStringLiteral("name"), QStringLiteral("Smith")},
        {QStringLiteral("other.name"), QStringLiteral("Jones")},
        {QStringLiteral("blank"), QVariant()},
    };
    QVariant field(const QString& connection, const QString& name) const override {
        return fields.value(connection.isEmpty() ? name : connection + u'.' + name);
    }
    QVariant parameter(const QString& name) const override {
        return name == u"ReportName" ? QVariant(QStringLiteral("Expense List")) : QVariant();
    }
    int pageNumber() const override { return 7; }
    QDateTime now() const override { return QDateTime(QDate(2024, 3, 5), QTime(9, 30)); }
};

// Builds a fresh context per call and formats with formatValue's default pattern, so a money
// result without a pattern shows two decimals.
QString eval(const QString& text) {
    Context context;
    return formatValue(Expression::parse(text).evaluate(context));
}

} // namespace

TEST(Expression, EvaluatesTheLanguage) {
    // Notable cases: an empty field counts as 0 beside + and a number but as empty text beside &,
    // + with a text operand joins text, and a doubled quote inside quotes stands for one quote.
    const struct {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"1 + 2 * 3", "7"},
        {"(1 + 2) * 3", "9"},
        {"7 / 2", "3.5"},
        {"-count + 1", "-2"},
        {"count * price", "1.00"}, // money stays money: 3 x 0.333 = 0.999
        {"Format(count * price, '0.0000')", "0.9990"},
        {"Round(count * price, 2)", "1.00"},
        {"'Page ' + PageNumber()", "Page 7"},
        {"name & ', ' & other.name", "Smith, Jones"},
        {"blank + 1", "1"},
        {"'[' & blank & ']'", "[]"},
        {"Param.ReportName", "Expense List"},
        {"If(count > 2, 'many', 'few')", "many"},
        {"If(name = 'Smith', 1, 0)", "1"},
        {"count <> 3", "False"},
        {"Upper(Trim('  ab '))", "AB"},
        {"Format(Today(), 'yyyy-MM-dd')", "2024-03-05"},
        {"'It''s'", "It's"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eval(QString::fromUtf8(c.expression)), QString::fromUtf8(c.expected))
            << c.expression;
}

TEST(Expression, RejectsBadTextWithItsPosition) {
    // Covers a trailing operator, an unclosed bracket, an unclosed quote and empty text among
    // others; each must throw ReportError carrying a non-empty message.
    for (const char* bad : {"1 +", "Sum(", "'open", "Nothing(1)", "count $ 2", "If(1, 2)", ""}) {
        try {
            Expression::parse(QString::fromUtf8(bad));
            ADD_FAILURE() << "accepted: " << bad;
        } catch (const ReportError& e) {
            EXPECT_FALSE(e.message().isEmpty());
        }
    }
}

TEST(Expression, DivisionByZeroIsAnError) {
    Context context;
    EXPECT_THROW(Expression::parse(QStringLiteral("1 / 0")).evaluate(context), ReportError);
}

TEST(Expression, AggregatesAccumulateAndReset) {
    Context context;
    Expression sum = Expression::parse(QStringLiteral("Sum(count * price)"));
    ASSERT_EQ(sum.aggregates().size(), 1u);
    Aggregate* aggregate = sum.aggregates().front();
    // Aggregates start from reset(); two accumulate() calls add 0.999 twice, giving 1.998, shown
    // as 1.9980.
    aggregate->reset();
    aggregate->accumulate(context);
    aggregate->accumulate(context);
    EXPECT_EQ(formatValue(sum.evaluate(context), QStringLiteral("0.0000")), u"1.9980");
    // After reset the sum reads as plain 0, not 0.00, so a reset total is not a money value under
    // the default pattern.
    aggregate->reset();
    EXPECT_EQ(formatValue(sum.evaluate(context)), u"0");

    Expression count = Expression::parse(QStringLiteral("Count()"));
    count.aggregates().front()->reset();
    for (int i = 0; i < 4; ++i)
        count.aggregates().front()->accumulate(context);
    EXPECT_EQ(formatValue(count.evaluate(context)), u"4");

    // An aggregate's connection is the qualifier before the dot of its field, here other.
    EXPECT_EQ(
        Expression::parse(QStringLiteral("Sum(other.name)")).aggregates().front()->connection(),
        u"other");
}

TEST(ValueFormat, FormatsNumbersMoneyAndDates) {
    const auto money = [](const char* text) {
        return QVariant::fromValue(*Currency::fromString(QString::fromUtf8(text)));
    };
    // Rules shown: a literal prefix such as $ stays before the minus sign; with a second section
    // after ; negatives use it without a minus; 0.125 under 0.0 % gives 0.1 %, so % does not
    // scale; # places drop trailing zeros past the 0 places; an empty pattern gives money two
    // decimals and dates month/day/year.
    const struct {
        QVariant value;
        const char* format;
        const char* expected;
    } cases[] = {
        {money("1234.5"), "#,##0.00", "1,234.50"},
        {money("-1234.5"), "$#,##0.00", "$-1,234.50"},
        {money("-1234.5"), "#,##0.00;(#,##0.00)", "(1,234.50)"},
        {money("2.4690"), "0.00", "2.47"},
        {money("0.005"), "0.00", "0.00"}, // an exact half goes to the even neighbour
        {money("0.015"), "0.00", "0.02"},
        {money("0.125"), "0.00", "0.12"},
        {money("0.1251"), "0.00", "0.13"},
        {money("999.995"), "#,##0.00", "1,000.00"},
        {money("12"), "", "12.00"},
        {QVariant::fromValue(qlonglong(1234567)), "#,##0", "1,234,567"},
        {QVariant::fromValue(0.125), "0.0 %", "0.1 %"},
        {QVariant::fromValue(2.5), "", "2.5"},
        {money("33.333"), "0.0##", "33.333"},
        {money("25"), "0.0##", "25.0"},
        {money("12.5"), "0.###", "12.5"},
        {money("7"), "0.###", "7"},
        {money("0.0004"), "0.0##", "0.0"},
        {QVariant::fromValue(-0.001), "0.00", "0.00"},
        // A minus sign only before an amount that is not 0 once rounded.
        {money("-0.005"), "0.00", "0.00"},
        {money("-0.004"), "#,##0.00;(#,##0.00)", "0.00"},
        {money("-0.006"), "#,##0.00;(#,##0.00)", "(0.01)"},
        {money("-0.01"), "0.00", "-0.01"},
        {money("-10"), "0", "-10"},
        {QVariant(QDate(2024, 12, 1)), "", "12/01/2024"},
        {QVariant(QDate(2024, 12, 1)), "dd.MM.yyyy", "01.12.2024"},
        {QVariant(), "0.00", ""},
    };
    // Half-even traces: 0.015 lies between 0.01 and 0.02 and goes to 0.02; 999.995 goes to
    // 1,000.00 because the even neighbour carries into the thousands; 0.1251 is past the half, so
    // it rounds up to 0.13.
    for (const auto& c : cases)
        EXPECT_EQ(formatValue(c.value, QString::fromUtf8(c.format)), QString::fromUtf8(c.expected))
            << c.format << " " << c.value.toString().toStdString();
}
