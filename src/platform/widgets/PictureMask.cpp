/*
 * Compiles a picture mask into a list of steps and matches text against it as a nondeterministic
 * automaton. The constructor turns each '#' into a digit step, each escaped or plain character
 * into a literal step, and each '[' into a skip step whose target is set at its ']'. closure
 * follows the skips, and match advances the set of live steps one character at a time. describe
 * reads the same steps back as words.
 */
#include "platform/widgets/PictureMask.h"

#include <algorithm>

namespace pavilo::widgets {

PictureMask::PictureMask(const QString& mask) : mask_(mask) {
    std::vector<size_t> open; // steps of the '[' not yet closed
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (c == QLatin1Char('#')) {
            steps_.push_back({Step::Digit, QChar(), 0});
        } else if (c == QLatin1Char(';')) {
            // A ';' at the very end of the mask escapes nothing and is dropped.
            if (++i < mask.size())
                steps_.push_back({Step::Literal, mask[i], 0});
        } else if (c == QLatin1Char('[')) {
            open.push_back(steps_.size());
            steps_.push_back({Step::Skip, QChar(), 0});
        } else if (c == QLatin1Char(']') && !open.empty()) {
            // For "#[#][;.[#]]" the steps are: digit, skip to 3, digit, skip to 7, literal '.',
            // skip to 7, digit. That makes seven steps, with slot 7 as the accepting end.
            steps_[open.back()].skipTo = static_cast<int>(steps_.size());
            open.pop_back();
        } else {
            steps_.push_back({Step::Literal, c, 0});
        }
    }
    // An optional part left open runs to the end of the mask.
    for (const size_t at : open)
        steps_[at].skipTo = static_cast<int>(steps_.size());
}

void PictureMask::closure(std::vector<bool>& states) const {
    // Jumps only go forward, so one pass in order reaches every state.
    for (size_t i = 0; i < steps_.size(); ++i) {
        if (!states[i] || steps_[i].kind != Step::Skip)
            continue;
        // A live skip makes both its optional part and the step after it live; states has one slot
        // beyond the last step, so a jump to the end marks the text as fitting.
        states[i + 1] = true;
        states[static_cast<size_t>(steps_[i].skipTo)] = true;
    }
}

bool PictureMask::takesLiteral(QChar c) const {
    return std::any_of(steps_.begin(), steps_.end(), [c](const Step& step) {
        return step.kind == Step::Literal && step.literal == c;
    });
}

PictureMask::Match PictureMask::match(QStringView text) const {
    if (mask_.isEmpty())
        return Match::Complete;
    const size_t end = steps_.size();
    std::vector<bool> states(end + 1, false);
    states[0] = true;
    // Optional parts at the start are live before the first character.
    closure(states);
    for (const QChar c : text) {
        std::vector<bool> next(end + 1, false);
        bool any = false;
        for (size_t i = 0; i < end; ++i) {
            if (!states[i])
                continue;
            const Step& step = steps_[i];
            const bool fits =
                (step.kind == Step::Digit && c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                (step.kind == Step::Literal && c == step.literal);
            if (fits) {
                next[i + 1] = true;
                any = true;
            }
        }
        // A character that fits no live step rules out every longer text too, so matching stops
        // with Invalid.
        if (!any)
            return Match::Invalid;
        closure(next);
        states.swap(next);
    }
    // With the mask above, "12." leaves steps 5, 6 and the end live, so it is Complete. "12" is
    // Complete as well, while "" is Partial because the first digit is required.
    return states[end] ? Match::Complete : Match::Partial;
}

QString PictureMask::describe() const {
    // The number masks: digits, then optionally one literal (the decimal point) and digits.
    const QString other = QStringLiteral("text that fits the picture \"%1\"").arg(mask_);
    int before = 0;
    int after = 0;
    QChar point;
    for (const Step& step : steps_) {
        if (step.kind == Step::Skip)
            continue;
        if (step.kind == Step::Literal) {
            // A second literal, or a literal before any digit, is no plain number, so the generic
            // wording is used.
            if (!point.isNull() || before == 0)
                return other;
            point = step.literal;
        } else {
            // Optional digits are counted too, so the counts are the most digits each part can
            // take.
            ++(point.isNull() ? before : after);
        }
    }
    // An example of the longest text, digits counted from 1.
    const auto digits = [](int count) {
        QString text;
        for (int i = 0; i < count; ++i)
            text += QChar(u'0' + (i + 1) % 10);
        return text;
    };
    if (before == 0)
        return other;
    if (point.isNull())
        return QStringLiteral("a whole number of up to %1 digits").arg(before);
    return QStringLiteral("a number of up to %1 digits and %2 decimals, such as %3")
        .arg(before)
        .arg(after)
        .arg(digits(before) + point + digits(after));
}

} // namespace pavilo::widgets
