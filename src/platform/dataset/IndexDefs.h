#pragma once

#include <QFlags>
#include <QString>
#include <QStringList>
#include <vector>

namespace pavilo::data {

enum class IndexOption {
    Primary = 0x1, // refuses duplicates like Unique
    Unique = 0x2,
    Descending = 0x4,      // every field descending (or only those in descFields)
    CaseInsensitive = 0x8, // every text field (or only those in caseInsFields)
};
Q_DECLARE_FLAGS(IndexOptions, IndexOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(IndexOptions)

// A named ordering of the rows. `fields`, `descFields` and `caseInsFields` are field names
// joined by ";".
struct IndexDef {
    QString name;
    QString fields;
    IndexOptions options;
    QString descFields;
    QString caseInsFields;

    bool isUnique() const {
        return options.testFlag(IndexOption::Unique) || options.testFlag(IndexOption::Primary);
    }
};

class IndexDefs {
public:
    IndexDef& add(const QString& name, const QString& fields, IndexOptions options = {},
                  const QString& descFields = QString(), const QString& caseInsFields = QString());
    void clear();
    void remove(const QString& name);
    int count() const { return static_cast<int>(defs_.size()); }
    bool isEmpty() const { return defs_.empty(); }
    const IndexDef& operator[](int index) const { return defs_.at(index); }
    int indexOf(const QString& name) const;
    const IndexDef* find(const QString& name) const;
    // Grows with every change, so a dataset can tell that its orderings are out of date.
    quint64 revision() const { return revision_; }

    auto begin() const { return defs_.begin(); }
    auto end() const { return defs_.end(); }

private:
    std::vector<IndexDef> defs_;
    quint64 revision_ = 0;
};

// "a;b; c" -> {"a", "b", "c"}; empty parts dropped.
QStringList splitFieldNames(const QString& names);

} // namespace pavilo::data
