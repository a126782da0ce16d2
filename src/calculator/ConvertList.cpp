/*
 * Builds the unit conversion table from tab-separated text and answers lookups on it. ParseTable
 * reads each line after the two headings and records its factor as a link from the from-unit to
 * the to-unit, plus the reverse link. LinkAll then chains links inside each category until every
 * unit reachable from another links to it directly, reports categories whose first unit does not
 * reach every unit, and orders the listed units by size. The constructor runs ParseTable before
 * LinkAll and marks the list loaded only when both finish without an exception. GetUnits and
 * GetFactor use the same listed order, so an index from one is valid for the other.
 */
#include "calculator/ConvertList.h"

#include "calculator/CalcNumberText.h"
#include "calculator/FormatCalcNumber.h"

#include <algorithm>

namespace {

// Compared without regard to case; LinkAll passes over this category, so its units keep only the
// links read from the table and stay in order of first appearance.
const QString CategoryTemperature = QStringLiteral("temperature");

// The kind letter and number of an "x" or "d" factor; false for any other factor.
bool MultiplierOf(const QString& factor, QChar decimalSeparator, QChar& kind, long double& number) {
    if (factor.isEmpty())
        return false;
    // `kind` is written before the checks, so on false it may already hold the first letter while
    // `number` is left untouched.
    kind = factor.front();
    if (kind != QLatin1Char('x') && kind != QLatin1Char('d'))
        return false;
    // Only the text after the letter is parsed: "x1000" gives 'x' and 1000, while "s3" is refused
    // above by its letter.
    const std::optional<long double> value = TextToCalcNumber(factor.mid(1), decimalSeparator);
    if (!value)
        return false;
    number = *value;
    return true;
}

QString SkippedLineText(const QString& line, const QString& error) {
    QString shown = line;
    // Spaces become underscores so that leading, trailing or doubled spaces in the skipped line
    // can be seen in the message.
    shown.replace(QLatin1Char(' '), QLatin1Char('_'));
    return QStringLiteral("Tape Calculator was unable to process this line from the conversion "
                          "file:\r\n\r\n%1\r\n\r\nThis line caused the following error:\r\n\r\n%2"
                          "\r\n\r\nThe conversion defined by that line will be omitted. You can "
                          "restore the undamaged conversion file by reinstalling Tape Calculator.")
        .arg(shown, error);
}

QString Unquoted(QString field) {
    // Only one pair of outer quotes is removed; a lone `"` is kept because the size check needs at
    // least two characters, and inner quotes are untouched.
    if (field.size() >= 2 && field.startsWith(QLatin1Char('"')) && field.endsWith(QLatin1Char('"')))
        return field.mid(1, field.size() - 2);
    return field;
}

} // namespace

bool TUnit::AddLink(const TUnit* target, const QString& factor) {
    // A second table line for an already linked pair is ignored, so the first factor read wins.
    if (target == this || LinkTo(target))
        return false;
    Links.push_back({factor, target});
    return true;
}

bool TUnit::AddInverseLink(const TUnit* target, const QString& factor) {
    if (target == this || LinkTo(target) || factor.isEmpty())
        return false;
    // Only the kind letter flips and the number text stays: a target's "x1000" becomes "d1000"
    // here, so dividing by 1000 undoes multiplying by it.
    if (factor.front() == QLatin1Char('d'))
        Links.push_back({QLatin1Char('x') + factor.mid(1), target});
    else if (factor.front() == QLatin1Char('x'))
        Links.push_back({QLatin1Char('d') + factor.mid(1), target});
    else
        return false;
    return true;
}

// A linear search; the returned pointer points into Links and is invalidated when Links next
// grows.
const TUnitLink* TUnit::LinkTo(const TUnit* target) const {
    for (const TUnitLink& link : Links)
        if (link.Target == target)
            return &link;
    return nullptr;
}

TUnit* TConvertList::Category::FindOrAdd(const QString& name) {
    // Exact, case-sensitive match; ParseTable has already lowercased the names.
    for (const auto& unit : Owned)
        if (unit->Name == name)
            return unit.get();
    // The unit is added to both vectors, so Units follows Owned until LinkAll rebuilds it;
    // pointers stay valid as the vector grows because each unit sits in its own unique_ptr.
    Owned.push_back(std::make_unique<TUnit>(name));
    Units.push_back(Owned.back().get());
    return Owned.back().get();
}

TConvertList::TConvertList(const QByteArray& table, const CalcLocale& locale,
                           const ConvertListReporter& report)
    : locale_(locale) {
    // A std::exception from either step stops the build: loaded_ stays false, whatever categories
    // were built so far remain, and the failure is reported as an error.
    try {
        ParseTable(table, report);
        LinkAll(report);
        loaded_ = true;
    } catch (const std::exception& error) {
        report({false, QStringLiteral("The following error occurred while attempting to load Tape "
                                      "Calculator's conversion data: \"%1\". The conversion file "
                                      "is damaged. Please reinstall Tape Calculator to restore "
                                      "the file. Unit conversion will not be available until you "
                                      "do so.")
                           .arg(QString::fromUtf8(error.what()))});
    }
}

void TConvertList::ParseTable(const QByteArray& table, const ConvertListReporter& report) {
    // Lines are split on LF and a trailing CR is chopped, so both CR LF and LF files read alike;
    // one empty last line from a final line end is dropped.
    QStringList lines = QString::fromUtf8(table).split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // A table with nothing but its headings gives an empty list without any report.
    if (lines.size() < 3)
        return;
    for (qsizetype i = 2; i < lines.size(); ++i) {
        // The whole line is lowercased, so category names, unit names and the factor letter are
        // all stored in lower case.
        const QString line = lines.at(i).toLower();
        QStringList fields = line.split(QLatin1Char('\t'));
        for (QString& field : fields)
            field = Unquoted(field);
        // A first field of "x" marks a line that is skipped without a report.
        if (!fields.isEmpty() && fields.front() == QLatin1String("x"))
            continue;
        // Unlike a bad factor, a short line fails the whole build; a blank line inside the table
        // also ends up here, since it splits into a single empty field.
        if (fields.size() < 4)
            throw EConvertListError(
                QStringLiteral("Line %1 of the conversion table has fewer than four fields")
                    .arg(i + 1));
        QString factor = fields.at(3);
        // Only the first '.' is replaced, so a table written with '.' parses under a locale that
        // uses ',': "x0.5" becomes "x0,5", and the stored factor keeps that separator for
        // MultiplierOf later.
        const qsizetype point = factor.indexOf(QLatin1Char('.'));
        if (point >= 0)
            factor[point] = locale_.DecimalSeparator;
        // The letter is not checked here, so a formula factor such as "s3" passes as long as its
        // number parses; only a bad number skips the line with a report.
        if (factor.isEmpty() || !TextToCalcNumber(factor.mid(1), locale_.DecimalSeparator)) {
            report({false, SkippedLineText(line, QStringLiteral("'%1' is not a valid floating "
                                                                "point value")
                                                     .arg(factor.mid(1)))});
            continue;
        }
        // A category and its units are created only once the factor is accepted, so every category
        // has at least one unit.
        Category& category = FindOrAddCategory(fields.at(0));
        TUnit* from = category.FindOrAdd(fields.at(1));
        TUnit* to = category.FindOrAdd(fields.at(2));
        // When both names are the same unit, both calls refuse the self link and the unit is left
        // without it.
        from->AddLink(to, factor);
        to->AddInverseLink(from, factor);
    }
}

void TConvertList::LinkAll(const ConvertListReporter& report) {
    for (Category& category : categories_) {
        if (category.Name.compare(CategoryTemperature, Qt::CaseInsensitive) == 0)
            continue;
        // Each pass can build on links made by the previous pass, so the loop repeats until a pass
        // adds nothing; it ends because each ordered pair of units is linked at most once.
        while (LinkCategory(category) > 0) {
        }
        // Safe to take because ParseTable never creates a category without a unit.
        TUnit* first = category.Owned.front().get();
        const int unitCount = static_cast<int>(category.Owned.size());
        // The first unit counts itself plus every unit it links to: with 5 units and 3 links the
        // report reads "4 of the 5".
        const int linked = static_cast<int>(first->Links.size()) + 1;
        if (unitCount != linked)
            report({true,
                    QStringLiteral("Error loading the conversions file. In the category "
                                   "\"%1\", at least one necessary item is missing. Without "
                                   "this item, only %2 of the %3 conversions are linked "
                                   "together. Unlinked items will not be displayed in the "
                                   "conversion dialog.\r\n\r\nPlease reinstall Tape "
                                   "Calculator to restore the conversions file.")
                        .arg(category.Name, QString::number(linked), QString::number(unitCount))});
        // Ordered by the size relative to the first unit, the smallest unit first.
        struct Ranked {
            long double Multiplier;
            const TUnit* Unit;
        };
        // Each entry holds how many of its unit make one first unit: the first unit is 1, a link
        // "x100" gives 100 and "d1000" gives 0.001.
        std::vector<Ranked> ranked{{1.0L, first}};
        for (const TUnitLink& link : first->Links) {
            QChar kind;
            long double number = 0;
            // A formula factor outside the temperature category throws here and fails the whole
            // build.
            if (!MultiplierOf(link.Factor, locale_.DecimalSeparator, kind, number))
                throw EConvertListError(QStringLiteral("Invalid character in factor."));
            ranked.push_back({kind == QLatin1Char('x') ? number : 1.0L / number, link.Target});
        }
        // Sorting from the largest count down puts the smallest unit first: 100, 1, 0.001 in the
        // example above. stable_sort keeps units with equal counts in link order, with the first
        // unit ahead of them.
        std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
            return a.Multiplier > b.Multiplier;
        });
        // Units is rebuilt from the ranked entries alone, so units the first unit cannot reach
        // drop out of the listed order but stay in Owned.
        category.Units.clear();
        for (const Ranked& entry : ranked)
            category.Units.push_back(entry.Unit);
    }
}

// One pass over all units that composes each link u→q with each link q→v into a direct link u→v,
// returning how many new links it made.
int TConvertList::LinkCategory(Category& category) const {
    const QChar separator = locale_.DecimalSeparator;
    // Factor mode writes no thousands separators, so a composed factor parses back through
    // MultiplierOf with the same decimal separator.
    const auto text = [this](long double value) {
        return FormatCalcNumber(dmFactor, value, locale_);
    };
    int added = 0;
    for (const auto& owned : category.Owned) {
        TUnit* u = owned.get();
        // Links added below are seen by later steps of the same pass, as in a growing list.
        for (std::size_t i = 0; i < u->Links.size(); ++i) {
            QChar kindA;
            long double a = 0;
            // Formula links ("s") are never composed.
            if (!MultiplierOf(u->Links[i].Factor, separator, kindA, a))
                continue;
            const TUnit* q = u->Links[i].Target;
            for (std::size_t j = 0; j < q->Links.size(); ++j) {
                const TUnit* v = q->Links[j].Target;
                QChar kindB;
                long double b = 0;
                // A path that leads back to u would make a self link, so it is skipped.
                if (v == u || !MultiplierOf(q->Links[j].Factor, separator, kindB, b))
                    continue;
                QString composed;
                const bool divideA = kindA == QLatin1Char('d');
                const bool divideB = kindB == QLatin1Char('d');
                // Each case keeps the written number at least 1 by choosing "x" or "d": "d12" then
                // "x3" is u/12·3, and since 12 > 3 it becomes "d4".
                if (divideA && divideB)
                    composed = QLatin1Char('d') + text(a * b);
                else if (divideA)
                    composed =
                        a <= b ? QLatin1Char('x') + text(b / a) : QLatin1Char('d') + text(a / b);
                else if (!divideB)
                    composed = QLatin1Char('x') + text(a * b);
                else
                    composed =
                        a <= b ? QLatin1Char('d') + text(b / a) : QLatin1Char('x') + text(a / b);
                // AddLink refuses when u already links to v, so the existing factor is kept and
                // only new links count toward the pass result that ends LinkAll's loop.
                if (u->AddLink(v, composed)) {
                    // Target is a pointer to const, but each unit is owned without const by its
                    // category's Owned, so the cast writes to an object that can be changed.
                    const_cast<TUnit*>(v)->AddInverseLink(u, composed);
                    ++added;
                }
            }
        }
    }
    return added;
}

TConvertList::Category& TConvertList::FindOrAddCategory(const QString& name) {
    // Binary search by the case-sensitive QString order keeps categories_ sorted; inserting moves
    // the other categories, so a reference from an earlier call must not be kept across this one.
    const auto at = std::lower_bound(
        categories_.begin(), categories_.end(), name,
        [](const Category& category, const QString& key) { return category.Name < key; });
    if (at != categories_.end() && at->Name == name)
        return *at;
    Category category;
    category.Name = name;
    return *categories_.insert(at, std::move(category));
}

const TConvertList::Category* TConvertList::FindCategory(const QString& name) const {
    // A case-insensitive linear scan, unlike the case-sensitive insertion in FindOrAddCategory;
    // both find the stored lowercase names.
    for (const Category& category : categories_)
        if (category.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &category;
    return nullptr;
}

QString TConvertList::CategoryName(int index) const {
    if (index < 0 || index >= CategoryCount())
        throw EConvertListError(QStringLiteral("Index out of bounds: %1").arg(index));
    return categories_[static_cast<std::size_t>(index)].Name;
}

int TConvertList::IndexOfCategory(const QString& name) const {
    for (int i = 0; i < CategoryCount(); ++i)
        if (categories_[static_cast<std::size_t>(i)].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QStringList TConvertList::GetUnits(const QString& category) const {
    QStringList names;
    if (const Category* found = FindCategory(category))
        for (const TUnit* unit : found->Units)
            names << unit->Name;
    return names;
}

QString TConvertList::GetFactor(const QString& category, int fromIndex, int toIndex) const {
    const Category* found = FindCategory(category);
    // Indices count positions in Units, the same order GetUnits returns.
    const int count = found ? static_cast<int>(found->Units.size()) : 0;
    if (!found || fromIndex < 0 || toIndex < 0 || fromIndex >= count || toIndex >= count)
        throw EConvertListError(QString::fromLatin1(ConvertTextCorrupted));
    // Same index gives "x1" directly, since no unit ever links to itself.
    if (fromIndex == toIndex)
        return QStringLiteral("x1");
    const TUnit* from = found->Units[static_cast<std::size_t>(fromIndex)];
    const TUnitLink* link = from->LinkTo(found->Units[static_cast<std::size_t>(toIndex)]);
    // A pair with no link, such as two temperatures the table does not connect, is treated as a
    // corrupted list.
    if (!link)
        throw EConvertListError(QString::fromLatin1(ConvertTextCorrupted));
    return link->Factor;
}
