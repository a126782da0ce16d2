/*
 * Parses a report expression into a tree of nodes and evaluates it against an EvalContext.
 * tokenize() cuts the text into tokens, and ExpressionParser builds the tree by recursive descent,
 * noting each aggregate node and any PageCount() in the target Expression. Values travel as
 * QVariants, and the helpers in the Values section decide how text, integers, Currency and other
 * numbers mix in arithmetic and comparison. Aggregate nodes are driven from outside through the
 * Aggregate interface: reset(), then accumulate() for each row, then evaluate() to read the
 * result.
 */
#include "platform/report/Expression.h"

#include "platform/core/Currency.h"
#include "platform/report/PictureFile.h"
#include "platform/report/ReportError.h"
#include "platform/report/ValueFormat.h"

#include <algorithm>
#include <cmath>

namespace pavilo::report {

QString pageCountPlaceholder() {
    // PageCount() evaluates to this text. The name sits between two private-use characters, which
    // ordinary report text seldom contains.
    return QStringLiteral("\uE000PAGECOUNT\uE001");
}

// ---------------------------------------------------------------------------------------------
// Values

namespace {

bool isCurrency(const QVariant& v) {
    return v.metaType() == QMetaType::fromType<Currency>();
}

bool isText(const QVariant& v) {
    const int id = v.metaType().id();
    // QByteArray and QChar values count as text as well.
    return id == QMetaType::QString || id == QMetaType::QByteArray || id == QMetaType::QChar;
}

bool isInteger(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    // Bool counts as an integer, so true + 1 gives 2 as an integer.
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool isUnset(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

long double toNumber(const QVariant& v) {
    // Unset values count as 0, and so does text that does not parse: "abc" gives 0, while " 12.5 "
    // gives 12.5.
    if (isUnset(v))
        return 0;
    if (isCurrency(v))
        return v.value<Currency>().toLongDouble();
    if (isText(v)) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        return ok ? d : 0;
    }
    return static_cast<long double>(v.toDouble());
}

QString toText(const QVariant& v) {
    if (isUnset(v))
        return QString();
    if (isText(v))
        return v.toString();
    // Values that are not text are written out by formatValue.
    return formatValue(v);
}

QVariant numberResult(long double value, bool integral) {
    // The bound stays below the qlonglong limit (about 9.22e18), so llround cannot overflow;
    // larger integral results come back as double.
    if (integral && std::fabs(value) < 9.0e18L)
        return QVariant::fromValue(static_cast<qlonglong>(std::llround(value)));
    return QVariant::fromValue(static_cast<double>(value));
}

QVariant add(const QVariant& a, const QVariant& b, bool subtract) {
    // With '+', text on either side makes a concatenation. '-' never concatenates: '5' - 2 gives
    // 3.0 as a double, because text is not an integer.
    if (!subtract && (isText(a) || isText(b)))
        return toText(a) + toText(b);
    // Currency on either side wins: the other side is converted through toNumber and
    // Currency::fromDouble.
    if (isCurrency(a) || isCurrency(b)) {
        const Currency x = isCurrency(a) ? a.value<Currency>() : Currency::fromDouble(toNumber(a));
        const Currency y = isCurrency(b) ? b.value<Currency>() : Currency::fromDouble(toNumber(b));
        return QVariant::fromValue(subtract ? x - y : x + y);
    }
    // Null counts as an integer here, so null + 3 gives 3 as a qlonglong.
    const bool integral = (isInteger(a) || isUnset(a)) && (isInteger(b) || isUnset(b));
    const long double x = toNumber(a);
    const long double y = toNumber(b);
    return numberResult(subtract ? x - y : x + y, integral);
}

QVariant multiply(const QVariant& a, const QVariant& b, bool divide) {
    // The divisor is judged by toNumber, so 0, null and text that does not parse all throw.
    if (divide && toNumber(b) == 0)
        throw ReportError(QStringLiteral("Division by zero"));
    const long double x = toNumber(a);
    const long double y = toNumber(b);
    const long double r = divide ? x / y : x * y;
    if (isCurrency(a) || isCurrency(b))
        return QVariant::fromValue(Currency::fromDouble(r));
    // Division is never integral: 7 / 2 gives 3.5.
    const bool integral = !divide && (isInteger(a) || isUnset(a)) && (isInteger(b) || isUnset(b));
    return numberResult(r, integral);
}

int compareValues(const QVariant& a, const QVariant& b) {
    // Text on either side makes the comparison textual and case-sensitive, so '10' < '9' is true.
    if (isText(a) || isText(b)) {
        const int c = QString::compare(toText(a), toText(b));
        return (c > 0) - (c < 0);
    }
    const int ida = a.metaType().id();
    // Dates compare as dates only when both sides have the same type; an unordered result counts
    // as equal.
    if ((ida == QMetaType::QDate || ida == QMetaType::QDateTime) && a.metaType() == b.metaType()) {
        const QPartialOrdering order = QVariant::compare(a, b);
        return order == QPartialOrdering::Less ? -1 : order == QPartialOrdering::Greater ? 1 : 0;
    }
    // Everything else compares as numbers, with unset values taken as 0.
    const long double x = toNumber(a);
    const long double y = toNumber(b);
    return (x > y) - (x < y);
}

bool truthOf(const QVariant& v) {
    if (isUnset(v))
        return false;
    // Any non-empty text is true, including '0' and ' '.
    if (isText(v))
        return !v.toString().isEmpty();
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool();
    // Numbers and Currency are true when they are not zero.
    return toNumber(v) != 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Tree

class ExpressionNode {
public:
    // A node with no children has height 1.
    explicit ExpressionNode(int height = 1) : height_(height) {}
    virtual ~ExpressionNode() = default;
    // The levels of the tree below and including this node: evaluating and freeing it
    // recurse that deep.
    int height() const { return height_; }
    virtual QVariant evaluate(const EvalContext& context) const = 0;
    // Only field nodes add a name; nodes with children pass the call down to them.
    virtual void collectConnections(QStringList& into) const {}

private:
    int height_;
};

namespace {

using NodePtr = std::unique_ptr<ExpressionNode>;

// The tallest child plus one; with no children the height is 1.
int heightAbove(const std::vector<NodePtr>& children) {
    int height = 0;
    for (const NodePtr& child : children)
        height = std::max(height, child->height());
    return height + 1;
}

class LiteralNode : public ExpressionNode {
public:
    explicit LiteralNode(QVariant value) : value_(std::move(value)) {}
    QVariant evaluate(const EvalContext&) const override { return value_; }

private:
    QVariant value_;
};

class FieldNode : public ExpressionNode {
public:
    FieldNode(QString connection, QString name)
        : connection_(std::move(connection)), name_(std::move(name)) {}
    QVariant evaluate(const EvalContext& context) const override {
        // The connection name is empty for a bare field name.
        return context.field(connection_, name_);
    }
    void collectConnections(QStringList& into) const override { into << connection_; }

private:
    QString connection_;
    QString name_;
};

class ParameterNode : public ExpressionNode {
public:
    explicit ParameterNode(QString name) : name_(std::move(name)) {}
    QVariant evaluate(const EvalContext& context) const override {
        return context.parameter(name_);
    }

private:
    QString name_;
};

class UnaryMinusNode : public ExpressionNode {
public:
    explicit UnaryMinusNode(NodePtr operand)
        : ExpressionNode(operand->height() + 1), operand_(std::move(operand)) {}
    QVariant evaluate(const EvalContext& context) const override {
        // Multiplying by the integer -1 keeps the kind of the value: Currency stays Currency and
        // an integer stays an integer. Null gives 0.
        return multiply(operand_->evaluate(context), QVariant::fromValue(qlonglong(-1)), false);
    }
    void collectConnections(QStringList& into) const override {
        operand_->collectConnections(into);
    }

private:
    NodePtr operand_;
};

class BinaryNode : public ExpressionNode {
public:
    BinaryNode(QString op, NodePtr left, NodePtr right)
        : ExpressionNode(std::max(left->height(), right->height()) + 1), op_(std::move(op)),
          left_(std::move(left)), right_(std::move(right)) {}
    QVariant evaluate(const EvalContext& context) const override {
        // Both sides are evaluated on every call, left first, for every operator.
        const QVariant a = left_->evaluate(context);
        const QVariant b = right_->evaluate(context);
        if (op_ == u"+")
            return add(a, b, false);
        if (op_ == u"-")
            return add(a, b, true);
        if (op_ == u"*")
            return multiply(a, b, false);
        if (op_ == u"/")
            return multiply(a, b, true);
        // '&' always joins the text forms, whatever the types: 1 & 2 gives the two formatted
        // numbers side by side.
        if (op_ == u"&")
            return toText(a) + toText(b);
        // All comparisons share one compareValues result. An operator not matched above is taken
        // as ">=", the only one left among those the parser builds.
        const int c = compareValues(a, b);
        if (op_ == u"=")
            return c == 0;
        if (op_ == u"<>")
            return c != 0;
        if (op_ == u"<")
            return c < 0;
        if (op_ == u">")
            return c > 0;
        if (op_ == u"<=")
            return c <= 0;
        return c >= 0;
    }
    void collectConnections(QStringList& into) const override {
        left_->collectConnections(into);
        right_->collectConnections(into);
    }

private:
    QString op_;
    NodePtr left_;
    NodePtr right_;
};

class FunctionNode : public ExpressionNode {
public:
    FunctionNode(QString name, std::vector<NodePtr> args)
        : ExpressionNode(heightAbove(args)), name_(std::move(name)), args_(std::move(args)) {}

    QVariant evaluate(const EvalContext& context) const override {
        // Lower-cased on each call, so any spelling of the name works.
        const QString n = name_.toLower();
        if (n == u"pagenumber")
            return QVariant::fromValue(qlonglong(context.pageNumber()));
        if (n == u"pagecount")
            return pageCountPlaceholder();
        if (n == u"today")
            return context.now().date();
        if (n == u"now")
            return context.now();
        if (n == u"if")
            return truthOf(arg(0, context)) ? arg(1, context) : arg(2, context);
        if (n == u"trim")
            return toText(arg(0, context)).trimmed();
        if (n == u"upper")
            return toText(arg(0, context)).toUpper();
        if (n == u"lower")
            return toText(arg(0, context)).toLower();
        if (n == u"format")
            return formatValue(arg(0, context), toText(arg(1, context)));
        // True when the named picture can be read as an image.
        if (n == u"picturereadable")
            return !context.picture(toText(arg(0, context))).isNull();
        if (n == u"round") {
            const QVariant v = arg(0, context);
            // The places are truncated to an int. A negative count rounds to tens or hundreds:
            // Round(1234, -2) gives 12.34, then 12, then 1200.0.
            const int places = static_cast<int>(toNumber(arg(1, context)));
            const long double factor = std::pow(10.0L, places);
            // nearbyint uses the current rounding mode, which by default sends halves to the even
            // neighbour: Round(2.5, 0) gives 2.0 and Round(3.5, 0) gives 4.0.
            const long double r = std::nearbyint(toNumber(v) * factor) / factor;
            return isCurrency(v) ? QVariant::fromValue(Currency::fromDouble(r))
                                 : QVariant::fromValue(static_cast<double>(r));
        }
        return {};
    }
    void collectConnections(QStringList& into) const override {
        for (const NodePtr& a : args_)
            a->collectConnections(into);
    }

private:
    QVariant arg(std::size_t i, const EvalContext& context) const {
        // An argument that was not given evaluates as an invalid QVariant.
        return i < args_.size() ? args_[i]->evaluate(context) : QVariant();
    }

    QString name_;
    std::vector<NodePtr> args_;
};

class AggregateNode : public ExpressionNode, public Aggregate {
public:
    AggregateNode(Kind kind, NodePtr argument)
        : ExpressionNode(argument ? argument->height() + 1 : 1), kind_(kind),
          argument_(std::move(argument)) {
        // The aggregate belongs to the first connection named in its argument: Sum(Orders.Amount *
        // Rate) gives "Orders". If a bare field name comes first, the name is empty.
        QStringList connections;
        if (argument_)
            argument_->collectConnections(connections);
        if (!connections.isEmpty())
            connection_ = connections.first();
    }

    Kind kind() const override { return kind_; }
    QString connection() const override { return connection_; }
    void reset() override {
        count_ = 0;
        total_ = QVariant();
        extreme_ = QVariant();
    }
    void accumulate(const EvalContext& context) override {
        // Count() with no argument counts every accumulate call, one for each row.
        if (!argument_) {
            ++count_;
            return;
        }
        const QVariant v = argument_->evaluate(context);
        // Null values are skipped entirely: they add nothing to the count, the total or the
        // extreme.
        if (isUnset(v))
            return;
        ++count_;
        // The first value is normalised, with Currency kept and anything else turned into a
        // number; later values are added with add(). For 2, 3 and 4 the total is 9 as an integer.
        total_ = isUnset(total_) ? (isCurrency(v) ? v : numberResult(toNumber(v), isInteger(v)))
                                 : add(total_, v, false);
        // The extreme is tracked for every kind but read only by Min and Max; the first value
        // seeds it.
        if (isUnset(extreme_) || (kind_ == Kind::Min && compareValues(v, extreme_) < 0) ||
            (kind_ == Kind::Max && compareValues(v, extreme_) > 0))
            extreme_ = v;
    }
    QVariant evaluate(const EvalContext&) const override {
        switch (kind_) {
        case Kind::Count:
            return QVariant::fromValue(qlonglong(count_));
        case Kind::Sum:
            // A Sum over no values gives 0 as an integer, not null.
            return isUnset(total_) ? QVariant::fromValue(qlonglong(0)) : total_;
        case Kind::Avg:
            // The average is the total divided by the count, so 9 / 3 gives 3.0 as a double; a
            // Currency total stays Currency. No values give null.
            return count_ == 0 ? QVariant()
                               : multiply(total_, QVariant::fromValue(qlonglong(count_)), true);
        case Kind::Min:
        case Kind::Max:
            return extreme_;
        }
        return {};
    }

private:
    Kind kind_;
    NodePtr argument_;
    QString connection_;
    qlonglong count_ = 0;
    QVariant total_;
    QVariant extreme_;
};

// ---------------------------------------------------------------------------------------------
// Tokens

// An expression as an error message quotes it: a very long one is cut short.
QString shown(const QString& text) {
    constexpr qsizetype longest = 80;
    // Texts over 80 characters are cut to their first 80, followed by "...".
    return text.size() <= longest ? text : text.left(longest) + QStringLiteral("...");
}

struct Token {
    // The position is a 0-based index into the text. The End token's position is the text length.
    enum Type { End, Number, String, Identifier, Operator, LParen, RParen, Comma, Dot } type = End;
    QString text;
    int position = 0;
};

std::vector<Token> tokenize(const QString& text) {
    std::vector<Token> tokens;
    int i = 0;
    const int n = static_cast<int>(text.size());
    // Positions are reported counting from 1.
    auto fail = [&](const QString& why, int at) {
        throw ReportError(QStringLiteral("Expression \"%1\": %2 at position %3")
                              .arg(shown(text), why, QString::number(at + 1)));
    };
    while (i < n) {
        const QChar c = text[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.position = i;
        if (c.isDigit()) {
            int j = i;
            // Digits and dots are gathered together, so "1.2.3" becomes one token that the parser
            // later rejects. ".5" begins with a Dot token instead.
            while (j < n && (text[j].isDigit() || text[j] == u'.'))
                ++j;
            t.type = Token::Number;
            t.text = text.mid(i, j - i);
            i = j;
        } else if (c == u'\'' || c == u'"') {
            int j = i + 1;
            QString value;
            while (true) {
                if (j >= n)
                    fail(QStringLiteral("unterminated text"), i);
                if (text[j] == c) {
                    // Both quote characters work, and a doubled quote stands for one: 'it''s'
                    // gives it's.
                    if (j + 1 < n && text[j + 1] == c) { // doubled quote stands for itself
                        value += c;
                        j += 2;
                        continue;
                    }
                    break;
                }
                value += text[j++];
            }
            t.type = Token::String;
            t.text = value;
            // Continues after the closing quote.
            i = j + 1;
        } else if (c.isLetter() || c == u'_') {
            int j = i;
            while (j < n && (text[j].isLetterOrNumber() || text[j] == u'_'))
                ++j;
            t.type = Token::Identifier;
            t.text = text.mid(i, j - i);
            i = j;
        } else if (c == u'(') {
            t.type = Token::LParen;
            ++i;
        } else if (c == u')') {
            t.type = Token::RParen;
            ++i;
        } else if (c == u',') {
            t.type = Token::Comma;
            ++i;
        } else if (c == u'.') {
            t.type = Token::Dot;
            ++i;
        } else if (c == u'<' || c == u'>') {
            t.type = Token::Operator;
            // "<=", ">=" and "<>" each become one token, while "=<" becomes "=" followed by "<".
            if (i + 1 < n && (text[i + 1] == u'=' || (c == u'<' && text[i + 1] == u'>'))) {
                t.text = text.mid(i, 2);
                i += 2;
            } else {
                t.text = c;
                ++i;
            }
        } else if (QStringLiteral("+-*/&=").contains(c)) {
            t.type = Token::Operator;
            t.text = c;
            ++i;
        } else {
            fail(QStringLiteral("unexpected character '%1'").arg(c), i);
        }
        tokens.push_back(t);
    }
    // The End token sits at the text length, so "unexpected end" points just past the last
    // character.
    tokens.push_back(Token{Token::End, QString(), n});
    return tokens;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Parser: comparison > additive > multiplicative > unary > primary

// Far deeper than any layout needs; parsing, evaluating and freeing recurse this deep, so the
// limit keeps a hostile project file from running the stack out.
constexpr int MaxExpressionDepth = 200;

class ExpressionParser {
public:
    ExpressionParser(const QString& text, Expression& target)
        : text_(text), tokens_(tokenize(text)), target_(target) {}

    // The whole text must be consumed: in "1 2", parsing stops at "2", which is then reported as
    // unexpected.
    NodePtr parseAll() {
        NodePtr node = comparison();
        if (peek().type != Token::End)
            fail(QStringLiteral("unexpected '%1'").arg(peek().text));
        return node;
    }

private:
    const Token& peek() const { return tokens_[pos_]; }
    Token take() { return tokens_[pos_++]; }
    // Matches the exact token text. Since the tokenizer already joins two-character operators, "<"
    // never matches a "<=" token.
    bool takeOperator(std::initializer_list<const char16_t*> ops, QString& found) {
        if (peek().type != Token::Operator)
            return false;
        for (const char16_t* op : ops)
            if (peek().text == QStringView(op)) {
                found = take().text;
                return true;
            }
        return false;
    }
    [[noreturn]] void fail(const QString& why) const {
        throw ReportError(QStringLiteral("Expression \"%1\": %2 at position %3")
                              .arg(shown(text_), why, QString::number(peek().position + 1)));
    }
    // Counts the parser's own recursion (brackets, signs, arguments) while a rule runs.
    class NestingGuard {
    public:
        explicit NestingGuard(ExpressionParser& parser) : parser_(parser) {
            // Counts the current depth and gives the level back on return. Each pair of brackets
            // passes through comparison and unary, two levels, so 99 nested pairs fit and a 100th
            // fails.
            if (++parser_.nesting_ > MaxExpressionDepth)
                parser_.failTooDeep();
        }
        ~NestingGuard() { --parser_.nesting_; }
        NestingGuard(const NestingGuard&) = delete;
        NestingGuard& operator=(const NestingGuard&) = delete;

    private:
        ExpressionParser& parser_;
    };
    [[noreturn]] void failTooDeep() const {
        fail(QStringLiteral("nested deeper than %1 levels").arg(MaxExpressionDepth));
    }
    // A long chain of operators builds a deep tree without deep recursion while parsing.
    NodePtr checked(NodePtr node) const {
        // A chain of n operators builds a left-deep tree of height n + 1, so 199 operators in one
        // chain pass and 200 fail.
        if (node->height() > MaxExpressionDepth)
            failTooDeep();
        return node;
    }
    void expect(Token::Type type, const QString& what) {
        if (peek().type != type)
            fail(QStringLiteral("%1 expected").arg(what));
        take();
    }

    // The lowest precedence. Comparisons chain from the left, so 1 < 2 < 3 compares the result of
    // 1 < 2 with 3.
    NodePtr comparison() {
        const NestingGuard nesting(*this);
        NodePtr left = additive();
        QString op;
        while (takeOperator({u"=", u"<>", u"<", u">", u"<=", u">="}, op))
            left = checked(std::make_unique<BinaryNode>(op, std::move(left), additive()));
        return left;
    }
    NodePtr additive() {
        NodePtr left = multiplicative();
        QString op;
        // '&' shares the precedence of '+' and '-', and all three group from the left.
        while (takeOperator({u"+", u"-", u"&"}, op))
            left = checked(std::make_unique<BinaryNode>(op, std::move(left), multiplicative()));
        return left;
    }
    NodePtr multiplicative() {
        NodePtr left = unary();
        QString op;
        while (takeOperator({u"*", u"/"}, op))
            left = checked(std::make_unique<BinaryNode>(op, std::move(left), unary()));
        return left;
    }
    NodePtr unary() {
        const NestingGuard nesting(*this);
        QString op;
        // Each leading sign recurses through unary and so counts against the depth. A '+' adds no
        // node.
        if (takeOperator({u"-"}, op))
            return checked(std::make_unique<UnaryMinusNode>(unary()));
        if (takeOperator({u"+"}, op))
            return unary();
        return primary();
    }
    NodePtr primary() {
        const Token t = peek();
        switch (t.type) {
        case Token::Number: {
            take();
            bool ok = false;
            // Without a dot, the text is tried as an integer first. A number too large for
            // qlonglong, such as 99999999999999999999, becomes a double.
            if (!t.text.contains(u'.')) {
                const qlonglong v = t.text.toLongLong(&ok);
                if (ok)
                    return std::make_unique<LiteralNode>(QVariant::fromValue(v));
            }
            const double d = t.text.toDouble(&ok);
            if (!ok)
                fail(QStringLiteral("bad number '%1'").arg(t.text));
            return std::make_unique<LiteralNode>(QVariant::fromValue(d));
        }
        case Token::String:
            take();
            return std::make_unique<LiteralNode>(t.text);
        case Token::LParen: {
            take();
            // Brackets add no node of their own and so do not raise the tree's height.
            NodePtr inner = comparison();
            expect(Token::RParen, QStringLiteral("')'"));
            return inner;
        }
        case Token::Identifier:
            return identifier();
        default:
            // fail() throws, so this case never returns.
            fail(t.type == Token::End ? QStringLiteral("unexpected end")
                                      : QStringLiteral("unexpected '%1'").arg(t.text));
        }
    }
    NodePtr identifier() {
        const QString name = take().text;
        if (peek().type == Token::LParen) {
            take();
            std::vector<NodePtr> args;
            // An empty list, as in "Now()", is allowed. Each argument is a full comparison, and so
            // counts against the depth.
            if (peek().type != Token::RParen) {
                args.push_back(comparison());
                while (peek().type == Token::Comma) {
                    take();
                    args.push_back(comparison());
                }
            }
            expect(Token::RParen, QStringLiteral("')'"));
            return function(name, std::move(args));
        }
        if (peek().type == Token::Dot) {
            take();
            if (peek().type != Token::Identifier)
                fail(QStringLiteral("name expected after '.'"));
            const QString member = take().text;
            // "Param.X", in any case, is a parameter. Any other prefix is taken as a connection
            // name.
            if (name.compare(u"Param", Qt::CaseInsensitive) == 0)
                return std::make_unique<ParameterNode>(member);
            return std::make_unique<FieldNode>(name, member);
        }
        // true and false are literals in any case. Every other bare name is a field with an empty
        // connection.
        if (name.compare(u"true", Qt::CaseInsensitive) == 0)
            return std::make_unique<LiteralNode>(true);
        if (name.compare(u"false", Qt::CaseInsensitive) == 0)
            return std::make_unique<LiteralNode>(false);
        return std::make_unique<FieldNode>(QString(), name);
    }
    NodePtr function(const QString& name, std::vector<NodePtr> args) {
        const QString n = name.toLower();
        static const QHash<QString, Aggregate::Kind> aggregateKinds{
            {QStringLiteral("sum"), Aggregate::Kind::Sum},
            {QStringLiteral("count"), Aggregate::Kind::Count},
            {QStringLiteral("avg"), Aggregate::Kind::Avg},
            {QStringLiteral("min"), Aggregate::Kind::Min},
            {QStringLiteral("max"), Aggregate::Kind::Max}};
        // Each pair gives the least and the most arguments the function accepts.
        static const QHash<QString, std::pair<int, int>> arity{
            {QStringLiteral("pagenumber"), {0, 0}},     {QStringLiteral("pagecount"), {0, 0}},
            {QStringLiteral("today"), {0, 0}},          {QStringLiteral("now"), {0, 0}},
            {QStringLiteral("trim"), {1, 1}},           {QStringLiteral("upper"), {1, 1}},
            {QStringLiteral("lower"), {1, 1}},          {QStringLiteral("if"), {3, 3}},
            {QStringLiteral("format"), {2, 2}},         {QStringLiteral("round"), {2, 2}},
            {QStringLiteral("picturereadable"), {1, 1}}};
        if (aggregateKinds.contains(n)) {
            const Aggregate::Kind kind = aggregateKinds.value(n);
            const std::size_t maxArgs = 1;
            // Count takes zero or one argument; Sum, Avg, Min and Max take exactly one.
            const std::size_t minArgs = kind == Aggregate::Kind::Count ? 0 : 1;
            if (args.size() < minArgs || args.size() > maxArgs)
                fail(QStringLiteral("%1 takes %2 argument")
                         .arg(name, QString::number(minArgs ? 1 : 0)));
            auto node = std::make_unique<AggregateNode>(
                kind, args.empty() ? nullptr : std::move(args.front()));
            // The pointer refers into the tree that root_ owns. The nodes live on the heap, so
            // moving the Expression leaves the pointer valid.
            target_.aggregates_.push_back(node.get());
            return checked(std::move(node));
        }
        if (!arity.contains(n))
            fail(QStringLiteral("unknown function '%1'").arg(name));
        const auto [minArgs, maxArgs] = arity.value(n);
        if (static_cast<int>(args.size()) < minArgs || static_cast<int>(args.size()) > maxArgs)
            fail(QStringLiteral("wrong number of arguments to '%1'").arg(name));
        // Recorded on the Expression, so callers can tell whether the text uses PageCount().
        if (n == u"pagecount")
            target_.usesPageCount_ = true;
        return checked(std::make_unique<FunctionNode>(name, std::move(args)));
    }

    QString text_;
    std::vector<Token> tokens_;
    std::size_t pos_ = 0;
    int nesting_ = 0;
    Expression& target_;
};

Expression::Expression() = default;
Expression::~Expression() = default;
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;

Expression Expression::parse(const QString& text) {
    Expression e;
    e.text_ = text;
    // Text that is empty or only blanks is rejected before tokenizing.
    if (text.trimmed().isEmpty())
        throw ReportError(QStringLiteral("Empty expression"));
    ExpressionParser parser(text, e);
    e.root_ = parser.parseAll();
    return e;
}

QImage EvalContext::picture(const QString& fileName) const {
    return readPictureFile(fileName);
}

QVariant Expression::evaluate(const EvalContext& context) const {
    // A default-constructed Expression has no root and evaluates to an invalid QVariant.
    return root_ ? root_->evaluate(context) : QVariant();
}

bool Expression::isTrue(const EvalContext& context) const {
    // Truth follows truthOf: empty or unset values are false, any non-empty text is true, and
    // numbers are true when not zero.
    return truthOf(evaluate(context));
}

} // namespace pavilo::report
