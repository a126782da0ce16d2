#include "platform/dataset/PrefixSearch.h"

#include <algorithm>
#include <utility>

namespace pavilo::data {

namespace {

// Every UTF-16 character paired with its case-folded form, sorted by the folded form: the
// characters a case-blind comparison takes as one.
const std::vector<std::pair<char16_t, char16_t>>& foldTable() {
    static const std::vector<std::pair<char16_t, char16_t>> table = [] {
        std::vector<std::pair<char16_t, char16_t>> made;
        made.reserve(0x10000);
        for (char32_t c = 0; c <= 0xFFFF; ++c) {
            const QChar ch(static_cast<char16_t>(c));
            if (!ch.isSurrogate())
                made.emplace_back(ch.toCaseFolded().unicode(), static_cast<char16_t>(c));
        }
        std::sort(made.begin(), made.end());
        return made;
    }();
    return table;
}

// The characters that equal `c` when case is ignored, `c` among them, in ascending order.
std::vector<QChar> caseForms(QChar c) {
    const auto& table = foldTable();
    const char16_t folded = c.toCaseFolded().unicode();
    const auto from =
        std::lower_bound(table.begin(), table.end(), std::pair<char16_t, char16_t>(folded, 0));
    std::vector<QChar> forms;
    for (auto it = from; it != table.end() && it->first == folded; ++it)
        forms.emplace_back(it->second);
    return forms;
}

// The first place in [from, to) where `holds` stops holding (it holds up to some place and
// never after it).
template <typename Test> size_t firstNotMatching(size_t from, size_t to, const Test& holds) {
    size_t count = to - from;
    while (count > 0) {
        const size_t half = count / 2;
        if (holds(from + half)) {
            from += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    return from;
}

bool hasSurrogate(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); });
}

} // namespace

PrefixSearch::PrefixSearch(const std::vector<DataRow*>& rows, size_t slot, bool descending,
                           bool orderIgnoresCase)
    : rows_(rows), slot_(slot), descending_(descending), orderIgnoresCase_(orderIgnoresCase) {}

// A row without a value reads as empty text, which no prefix matches and which sorts first,
// as the order puts it. Values held as other types read as the order reads them.
QString PrefixSearch::textAt(size_t at) const {
    const QVariant& value = rows_[at]->values[slot_];
    if (value.isNull())
        return QString();
    if (value.typeId() == QMetaType::QString)
        return *static_cast<const QString*>(value.constData());
    return value.toString();
}

PrefixSearch::Range PrefixSearch::run(Range range, const QString& prefix) const {
    const Qt::CaseSensitivity cs = orderIgnoresCase_ ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const auto begins = [&](size_t at) { return textAt(at).startsWith(prefix, cs); };
    // Rows shown before the run: smaller texts ascending, greater ones descending.
    const auto beforeRun = [&](size_t at) {
        const QString text = textAt(at);
        if (text.startsWith(prefix, cs))
            return false;
        const int c = text.compare(prefix, cs);
        return descending_ ? c > 0 : c < 0;
    };
    const size_t lo = firstNotMatching(range.first, range.second, beforeRun);
    const size_t hi = firstNotMatching(lo, range.second, begins);
    return {lo, hi};
}

std::optional<size_t> PrefixSearch::firstAnyCase(Range range, const QString& prefix,
                                                 QString& matched) const {
    if (range.first == range.second)
        return std::nullopt;
    if (matched.size() == prefix.size())
        return range.first;
    std::vector<QChar> forms = caseForms(prefix.at(matched.size()));
    // The runs of the case forms lie in the order of their characters.
    if (descending_)
        std::reverse(forms.begin(), forms.end());
    for (const QChar form : forms) {
        matched.append(form);
        const std::optional<size_t> found = firstAnyCase(run(range, matched), prefix, matched);
        matched.chop(1);
        if (found)
            return found;
    }
    return std::nullopt;
}

std::optional<int> PrefixSearch::first(const QString& prefix, Qt::CaseSensitivity cs) const {
    if (prefix.isEmpty())
        return std::nullopt;
    const bool searchIgnoresCase = cs == Qt::CaseInsensitive;
    const Range all{0, rows_.size()};
    if (searchIgnoresCase == orderIgnoresCase_) {
        const Range found = run(all, prefix);
        return found.first < found.second ? static_cast<int>(found.first) : -1;
    }
    // A case-blind search over an order by case looks at each case form's run.
    if (orderIgnoresCase_ || hasSurrogate(prefix))
        return std::nullopt;
    QString matched;
    const std::optional<size_t> found = firstAnyCase(all, prefix, matched);
    return found ? static_cast<int>(*found) : -1;
}

} // namespace pavilo::data
