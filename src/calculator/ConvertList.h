#pragma once

#include "calculator/CalcLocale.h"
#include "platform/core/Exception.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

PAVILO_DECLARE_EXCEPTION(EConvertListError, pavilo::Exception)

class TUnit;

// A link of a unit: the factor text ("x" n multiply, "d" n divide, "s" 1-6 a formula) that
// turns a value in the unit into a value in the target.
struct TUnitLink {
    QString Factor;
    const TUnit* Target = nullptr;
};

// One unit of measure of a category, with its links to the other units.
class TUnit {
public:
    explicit TUnit(QString name) : Name(std::move(name)) {}

    // Adds a link to `target` unless it is this unit or already linked; true when added.
    bool AddLink(const TUnit* target, const QString& factor);
    // The same for the reverse direction of a link of `target` to this unit: "x" becomes
    // "d" and "d" becomes "x"; a formula ("s") is not reversed.
    bool AddInverseLink(const TUnit* target, const QString& factor);
    const TUnitLink* LinkTo(const TUnit* target) const;

    QString Name;
    std::vector<TUnitLink> Links;
};

// How the list reports a line it skipped or a build that failed (the window shows it).
struct ConvertListMessage {
    bool IsError = false; // error icon; otherwise information
    QString Text;
};
using ConvertListReporter = std::function<void(const ConvertListMessage&)>;

// The unit conversion table: categories in sorted order, each with its units. Built from
// the table text, completed so that any two units of a category convert (except the
// temperatures, which keep their table's formulas), and ordered from the smallest unit up.
class TConvertList {
public:
    // Builds the list; Loaded() only when the whole build succeeded. Skipped lines and a
    // failed build are reported through `report`.
    TConvertList(const QByteArray& table, const CalcLocale& locale,
                 const ConvertListReporter& report);

    bool Loaded() const { return loaded_; }
    int CategoryCount() const { return static_cast<int>(categories_.size()); }
    // EConvertListError "Index out of bounds: n" when out of range.
    QString CategoryName(int index) const;
    int IndexOfCategory(const QString& name) const; // without regard to case; -1 when none
    // The unit names of a category, in the list's order (empty for an unknown category).
    QStringList GetUnits(const QString& category) const;
    // "x1" for the same unit, else the from-unit's link to the to-unit; a missing link
    // raises the corrupted-list error.
    QString GetFactor(const QString& category, int fromIndex, int toIndex) const;

private:
    struct Category {
        QString Name;
        std::vector<std::unique_ptr<TUnit>> Owned; // order of first appearance
        std::vector<const TUnit*> Units;           // the listed order
        TUnit* FindOrAdd(const QString& name);
    };

    void ParseTable(const QByteArray& table, const ConvertListReporter& report);
    void LinkAll(const ConvertListReporter& report);
    int LinkCategory(Category& category) const;
    Category& FindOrAddCategory(const QString& name);
    const Category* FindCategory(const QString& name) const;

    CalcLocale locale_;
    std::vector<Category> categories_; // sorted by name
    bool loaded_ = false;
};

inline constexpr const char* ConvertTextCorrupted =
    "Error: The conversion list object is corrupted. Try reinstalling to refresh the contents "
    "of the convert.dat file.";
