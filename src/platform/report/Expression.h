#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace pavilo::report {

// What an expression reads while it is evaluated.
class EvalContext {
public:
    virtual ~EvalContext() = default;
    // A field of the current row of a connection; an empty connection name means the
    // connection of the band being printed.
    virtual QVariant field(const QString& connection, const QString& name) const = 0;
    virtual QVariant parameter(const QString& name) const = 0;
    virtual int pageNumber() const = 0;
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
    // The picture in a file the data names (PictureReadable(), a picture item fed by a
    // field); a context that prints rows keeps what it read, so that a file is read once.
    virtual QImage picture(const QString& fileName) const;
};

// The text PageCount() yields while pages are generated; the generator replaces it by the
// final count once the last page is known.
QString pageCountPlaceholder();

// An accumulator of Sum, Count, Avg, Min or Max, fed by the generator with each printed row
// of its connection and reset where its band's scope begins.
class Aggregate {
public:
    enum class Kind { Sum, Count, Avg, Min, Max };
    virtual ~Aggregate() = default;
    virtual Kind kind() const = 0;
    // The connection whose rows feed it: the first connection its argument names, empty for
    // the band's own connection.
    virtual QString connection() const = 0;
    virtual void reset() = 0;
    virtual void accumulate(const EvalContext& context) = 0;
};

class ExpressionNode;

// A small expression language for report items:
//   literals       12  3.5  'text'  "text"
//   fields         cstmr_key   RvDataSetConnection_Customer.cstmr_key
//   parameters     Param.ReportName
//   operators      + - * /  & (joins texts)  = <> < > <= >=  unary -  ( )
//   functions      Sum(x) Count() Count(x) Avg(x) Min(x) Max(x) PageNumber() PageCount()
//                  Today() Now() Trim(x) Upper(x) Lower(x) If(c, a, b) Format(x, 'fmt')
//                  Round(x, n) PictureReadable(file)
// "+" joins when either side is text. Money stays money through + - and through * / by a
// number. An unset value counts as 0 in arithmetic and as empty text when joined.
class Expression {
public:
    // Throws ReportError naming the expression and the position of a syntax error.
    static Expression parse(const QString& text);

    Expression();
    ~Expression();
    Expression(Expression&&) noexcept;
    Expression& operator=(Expression&&) noexcept;

    QVariant evaluate(const EvalContext& context) const;
    // The value as a condition, as If() reads it: unset, empty text, false and 0 are false.
    bool isTrue(const EvalContext& context) const;
    const QString& text() const { return text_; }
    const std::vector<Aggregate*>& aggregates() const { return aggregates_; }
    bool usesPageCount() const { return usesPageCount_; }

private:
    QString text_;
    std::unique_ptr<ExpressionNode> root_;
    std::vector<Aggregate*> aggregates_; // owned by the tree
    bool usesPageCount_ = false;

    friend class ExpressionParser;
};

} // namespace pavilo::report
