#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class BriefcaseTableModule;

namespace pavilo::data {
class ClientDataSet;
}

// The values stored under one user-defined field: the rows of its section's user table that
// carry the field's name. A row belongs to the field when its name equals the field's without
// regard to case, as an editing copy matches them, unless it is spelled exactly as another
// field of the section (`definedElsewhere`), which keeps it.
//
// The table is read whole, table-wise (its own module, which shows one owner's rows at a
// time, must be closed meanwhile: the preferences screen, where definitions change, has
// none open). Changes stay pending until the caller applies them (ApplyToStore) inside the
// definition's own write; closing writes the briefcase file.
class UserFieldValues {
public:
    // None for a section that has no user table. Raises pavilo::Exception when the table's
    // own module has it open, or when it cannot be read.
    using NameTest = std::function<bool(const QString&)>;
    static std::unique_ptr<UserFieldValues> Open(const QString& section, const QString& field,
                                                 NameTest definedElsewhere);
    ~UserFieldValues();
    UserFieldValues(const UserFieldValues&) = delete;
    UserFieldValues& operator=(const UserFieldValues&) = delete;

    pavilo::data::ClientDataSet& Rows();

    // The rows of the field whose value is not blank.
    int ValueCount() const;
    // The records (owners) that hold rows both of the field and under another name (compared
    // without regard to case): a rename to that name would give them the field twice.
    int OwnersAlsoHolding(const QString& name) const;

    // Deletes every row of the field (pending).
    void DeleteRows();
    // Files every row of the field under the new name and, in the member name section, the
    // new sequence (pending).
    void RenameRows(const QString& name, std::optional<int> sequence);

    // Closes the table (the briefcase file is written when it changed); a failure to write it
    // is traced, not raised: what was applied is in the table's journal already.
    void Close();

    // A section's user table (the source's own list).
    struct Section;

private:
    UserFieldValues(const Section& section, QString field, NameTest definedElsewhere);
    bool OfField(const QString& name) const;
    QString OwnerOf() const;
    template <typename Step> void ForEachRowOfField(Step step);

    const Section& section_;
    QString field_;
    NameTest definedElsewhere_;
    std::unique_ptr<BriefcaseTableModule> table_;
};
