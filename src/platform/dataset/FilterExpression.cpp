/*
 * Filter text is parsed once into a tree of Nodes and then walked for each row. A Parser splits
 * the text into tokens with one token of lookahead and builds the tree by recursive descent: OR
 * binds loosest, then AND, then NOT, then a comparison, an IS [NOT] NULL test or a parenthesised
 * group. Field names are turned into slots and kinds by the caller's Resolver, and literals
 * compared with a field are converted to that field's kind at parse time. evaluate then needs only
 * the row, given either as a span of QVariants or as RowValues. pinnedText reads the same tree
 * without evaluating it.
 */
#include "platform/dataset/FilterExpression.h"

#include "platform/dataset/DataRow.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/FieldValues.h"

namespace pavilo::data {

// And and Or use left and right, Not uses left only, Compare uses op, a and b, and IsNull uses a
// and negate.
struct FilterExpression::Node {
    enum class Kind { And, Or, Not, Compare, IsNull } kind = Kind::Compare;
    enum class Op { Eq, Ne, Lt, Gt, Le, Ge } op = Op::Eq;
    std::unique_ptr<Node> left;
    std::unique_ptr<Node> right;
    // Compare / IsNull operands: a field or a literal.
    struct Operand {
        bool isField = false;
        FieldRef field;
        QVariant literal;
    } a, b;
    bool negate = false; // IS NOT NULL
};

namespace {

using Node = FilterExpression::Node;

enum class TokenKind { End, Name, Text, Number, Op, LParen, RParen };

struct Token {
    TokenKind kind = TokenKind::End;
    QString text;
};

// The constructor reads the first token, so token_ always holds the next unconsumed token; each
// parse step inspects it and calls advance to move on. Every syntax error throws DataSetError
// quoting the whole text.
class Parser {
public:
    Parser(const QString& text, const FilterExpression::Resolver& resolve)
        : text_(text), resolve_(resolve) {
        advance();
    }

    std::unique_ptr<Node> parse() {
        auto node = parseOr();
        if (token_.kind != TokenKind::End)
            fail(QStringLiteral("unexpected '%1'").arg(token_.text));
        return node;
    }

private:
    [[noreturn]] void fail(const QString& what) const {
        throw DataSetError(
            QStringLiteral("Filter expression \"%1\" is not valid: %2").arg(text_, what));
    }

    bool isKeyword(const char* word) const {
        return token_.kind == TokenKind::Name &&
               token_.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    // After whitespace is skipped, the end of the text leaves an End token, which parse and
    // operand use to detect leftover or missing input.
    void advance() {
        while (pos_ < text_.size() && text_.at(pos_).isSpace())
            ++pos_;
        token_ = Token();
        if (pos_ >= text_.size())
            return;
        const QChar c = text_.at(pos_);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString value;
            ++pos_;
            for (;;) {
                if (pos_ >= text_.size())
                    fail(QStringLiteral("a quoted text is not closed"));
                const QChar d = text_.at(pos_++);
                if (d == c) {
                    // A doubled quote stands for one quote character, so 'it''s' reads as it's;
                    // either quote kind may open a text, and only the same kind closes it.
                    if (pos_ < text_.size() && text_.at(pos_) == c) {
                        value += c;
                        ++pos_;
                        continue;
                    }
                    break;
                }
                value += d;
            }
            token_ = {TokenKind::Text, value};
        } else if (c == QLatin1Char('[')) {
            // Brackets let a field name hold spaces or symbols; the name ends at the first ']'
            // after the opening bracket.
            const qsizetype end = text_.indexOf(QLatin1Char(']'), pos_);
            if (end < 0)
                fail(QStringLiteral("a bracketed field name is not closed"));
            token_ = {TokenKind::Name, text_.mid(pos_ + 1, end - pos_ - 1)};
            pos_ = end + 1;
        } else if (c.isDigit() || ((c == QLatin1Char('-') || c == QLatin1Char('.')) &&
                                   pos_ + 1 < text_.size() && text_.at(pos_ + 1).isDigit())) {
            const qsizetype start = pos_++;
            while (pos_ < text_.size() && (text_.at(pos_).isDigit() || text_.at(pos_) == '.'))
                ++pos_;
            token_ = {TokenKind::Number, text_.mid(start, pos_ - start)};
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            const qsizetype start = pos_;
            while (pos_ < text_.size() &&
                   (text_.at(pos_).isLetterOrNumber() || text_.at(pos_) == QLatin1Char('_')))
                ++pos_;
            token_ = {TokenKind::Name, text_.mid(start, pos_ - start)};
        } else if (c == QLatin1Char('(')) {
            ++pos_;
            token_ = {TokenKind::LParen, QStringLiteral("(")};
        } else if (c == QLatin1Char(')')) {
            ++pos_;
            token_ = {TokenKind::RParen, QStringLiteral(")")};
        } else {
            // The two-character operators are tried first, so "<=" is not read as "<" followed by
            // "=".
            static const char* ops[] = {"<>", "!=", "<=", ">=", "=", "<", ">"};
            for (const char* op : ops) {
                const QLatin1String s(op);
                if (QStringView(text_).mid(pos_).startsWith(s)) {
                    pos_ += s.size();
                    token_ = {TokenKind::Op, s};
                    return;
                }
            }
            fail(QStringLiteral("unexpected '%1'").arg(c));
        }
    }

    std::unique_ptr<Node> binary(Node::Kind kind, std::unique_ptr<Node> l,
                                 std::unique_ptr<Node> r) {
        auto n = std::make_unique<Node>();
        n->kind = kind;
        n->left = std::move(l);
        n->right = std::move(r);
        return n;
    }

    // The loop builds a left-leaning tree: "a OR b OR c" becomes Or(Or(a, b), c).
    std::unique_ptr<Node> parseOr() {
        auto left = parseAnd();
        while (isKeyword("OR")) {
            advance();
            left = binary(Node::Kind::Or, std::move(left), parseAnd());
        }
        return left;
    }

    std::unique_ptr<Node> parseAnd() {
        auto left = parseNot();
        while (isKeyword("AND")) {
            advance();
            left = binary(Node::Kind::And, std::move(left), parseNot());
        }
        return left;
    }

    // NOT recurses into itself, so "NOT NOT x" nests two Not nodes and binds tighter than AND.
    std::unique_ptr<Node> parseNot() {
        if (isKeyword("NOT")) {
            advance();
            auto n = std::make_unique<Node>();
            n->kind = Node::Kind::Not;
            n->left = parseNot();
            return n;
        }
        return parsePrimary();
    }

    // An unknown field throws its own "not found" message rather than the syntax-error text.
    // Quoted texts and numbers are both kept as QString here; only adopt turns them into the
    // field's kind.
    Node::Operand operand() {
        Node::Operand o;
        if (token_.kind == TokenKind::Name) {
            const auto ref = resolve_(token_.text);
            if (!ref)
                throw DataSetError(QStringLiteral("Field '%1' not found").arg(token_.text));
            o.isField = true;
            o.field = *ref;
        } else if (token_.kind == TokenKind::Text) {
            o.literal = token_.text;
        } else if (token_.kind == TokenKind::Number) {
            o.literal = token_.text;
        } else {
            fail(token_.kind == TokenKind::End
                     ? QStringLiteral("it ends too early")
                     : QStringLiteral("unexpected '%1'").arg(token_.text));
        }
        advance();
        return o;
    }

    std::unique_ptr<Node> parsePrimary() {
        if (token_.kind == TokenKind::LParen) {
            advance();
            auto inner = parseOr();
            if (token_.kind != TokenKind::RParen)
                fail(QStringLiteral("a parenthesis is not closed"));
            advance();
            return inner;
        }
        auto n = std::make_unique<Node>();
        n->a = operand();
        if (isKeyword("IS")) {
            advance();
            n->kind = Node::Kind::IsNull;
            if (isKeyword("NOT")) {
                n->negate = true;
                advance();
            }
            if (!isKeyword("NULL"))
                fail(QStringLiteral("IS must be followed by NULL or NOT NULL"));
            advance();
            return n;
        }
        if (token_.kind != TokenKind::Op)
            fail(QStringLiteral("a comparison is missing"));
        const QString op = token_.text;
        // The tokenizer yields only the seven operator strings, so the final branch can only be
        // ">=".
        n->op = op == QLatin1String("=")                                   ? Node::Op::Eq
                : (op == QLatin1String("<>") || op == QLatin1String("!=")) ? Node::Op::Ne
                : op == QLatin1String("<")                                 ? Node::Op::Lt
                : op == QLatin1String(">")                                 ? Node::Op::Gt
                : op == QLatin1String("<=")                                ? Node::Op::Le
                                                                           : Node::Op::Ge;
        advance();
        n->b = operand();
        // A literal compared with a field takes the field's kind when it can.
        auto adopt = [](Node::Operand& lit, const Node::Operand& field) {
            if (lit.isField || !field.isField)
                return;
            try {
                lit.literal = values::convert(lit.literal, field.field.type, QString());
            } catch (const DataSetError&) {
                // Compared as text below.
            }
        };
        // Both directions are tried so that "10 < price" works like "price > 10"; with two fields
        // or two literals, neither call changes anything.
        adopt(n->b, n->a);
        adopt(n->a, n->b);
        return n;
    }

    QString text_;
    const FilterExpression::Resolver& resolve_;
    qsizetype pos_ = 0;
    Token token_;
};

// An operand's value in a row: its values as a list, or a stored row's.
const QVariant& valueOf(const Node::Operand& o, std::span<const QVariant> row) {
    // The slot is not range-checked here; it comes from the resolver. The span overload returns a
    // reference, while the RowValues overload builds a QVariant with toVariant.
    return o.isField ? row[static_cast<size_t>(o.field.slot)] : o.literal;
}
QVariant valueOf(const Node::Operand& o, const RowValues& row) {
    return o.isField ? row[static_cast<size_t>(o.field.slot)].toVariant() : o.literal;
}

bool isNull(const QVariant& v) {
    // Both an invalid QVariant and a valid one that holds null count as null.
    return !v.isValid() || v.isNull();
}

// And and Or short-circuit, so the right side is skipped once the left side decides the result.
template <typename Row> bool evaluate(const Node& n, const Row& row) {
    switch (n.kind) {
    case Node::Kind::And:
        return evaluate(*n.left, row) && evaluate(*n.right, row);
    case Node::Kind::Or:
        return evaluate(*n.left, row) || evaluate(*n.right, row);
    case Node::Kind::Not:
        return !evaluate(*n.left, row);
    case Node::Kind::IsNull:
        // negate flips the test, so IS NOT NULL is true exactly when the value is not null.
        return isNull(valueOf(n.a, row)) != n.negate;
    case Node::Kind::Compare:
        break;
    }
    const auto& a = valueOf(n.a, row);
    const auto& b = valueOf(n.b, row);
    // With a field that is null and 'a': = gives false, <> gives true, and <, >, <= and >= all
    // give false. Two nulls are equal.
    if (isNull(a) || isNull(b)) {
        const bool bothNull = isNull(a) && isNull(b);
        if (n.op == Node::Op::Eq)
            return bothNull;
        if (n.op == Node::Op::Ne)
            return !bothNull;
        return false;
    }
    // The kind comes from whichever operand is a field; two literals compare as String.
    FieldType type =
        n.a.isField ? n.a.field.type : (n.b.isField ? n.b.field.type : FieldType::String);
    // After adopt, a QString facing a value of another type means the literal did not fit the
    // field's kind.
    if (a.typeId() != b.typeId() &&
        (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString))
        type = FieldType::String; // a literal that did not fit the field's kind
    // For example, an integer field holding 25 compared with 'abc' gives "25" against "abc" as
    // ordinal text. Otherwise values::compare orders the two values by their kind.
    const int c =
        type == FieldType::String &&
                (a.typeId() != QMetaType::QString || b.typeId() != QMetaType::QString)
            ? values::toText(a, FieldType::Unknown).compare(values::toText(b, FieldType::Unknown))
            : values::compare(a, b, type);
    switch (n.op) {
    case Node::Op::Eq:
        return c == 0;
    case Node::Op::Ne:
        return c != 0;
    case Node::Op::Lt:
        return c < 0;
    case Node::Op::Gt:
        return c > 0;
    case Node::Op::Le:
        return c <= 0;
    case Node::Op::Ge:
        return c >= 0;
    }
    return false;
}

} // namespace

FilterExpression::FilterExpression() = default;
FilterExpression::~FilterExpression() = default;

// Text that is empty or only spaces leaves root_ null, and a null root matches every row. The
// resolver is used only during this call.
std::unique_ptr<FilterExpression> FilterExpression::compile(const QString& text,
                                                            const Resolver& resolve) {
    std::unique_ptr<FilterExpression> expr(new FilterExpression());
    if (!text.trimmed().isEmpty())
        expr->root_ = Parser(text, resolve).parse();
    return expr;
}

bool FilterExpression::matches(std::span<const QVariant> row) const {
    return !root_ || evaluate(*root_, row);
}

bool FilterExpression::matches(const RowValues& row) const {
    return !root_ || evaluate(*root_, row);
}

// Only And nodes are descended; Or and Not subtrees are skipped, because an equality inside them
// does not bind the whole expression. In "a = 'x' AND (b = 'y' OR c = 'z')", the slot of a gives
// "x" and the slot of b gives none.
std::optional<QString> FilterExpression::pinnedText(int slot) const {
    std::vector<const Node*> conjuncts{root_.get()};
    while (!conjuncts.empty()) {
        const Node* n = conjuncts.back();
        conjuncts.pop_back();
        if (!n)
            continue;
        if (n->kind == Node::Kind::And) {
            conjuncts.push_back(n->left.get());
            conjuncts.push_back(n->right.get());
            continue;
        }
        // Only an equality between exactly one field and one literal can pin a value.
        if (n->kind != Node::Kind::Compare || n->op != Node::Op::Eq || n->a.isField == n->b.isField)
            continue;
        const Node::Operand& field = n->a.isField ? n->a : n->b;
        const Node::Operand& literal = n->a.isField ? n->b : n->a;
        // Compared as texts are, whatever the order of the operands.
        if (field.field.slot == slot &&
            (field.field.type == FieldType::String || field.field.type == FieldType::Memo) &&
            literal.literal.typeId() == QMetaType::QString)
            return literal.literal.toString();
    }
    return std::nullopt;
}

} // namespace pavilo::data
