#pragma once

#include <QString>
#include <QStringView>
#include <vector>

namespace pavilo::widgets {

// A picture mask of the entry controls and grid columns: "#" is a required digit, a part in
// square brackets is optional (parts may nest), ";" makes the next character a literal, any
// other character stands for itself. "#[#][#][;.[#][#]]" takes "1", "12.5" and "123.45": the
// decimals only after the point.
class PictureMask {
public:
    enum class Match {
        Invalid,  // no text that begins like this fits the mask
        Partial,  // the text may still become a fit by typing more
        Complete, // the text fits the mask
    };

    PictureMask() = default;
    explicit PictureMask(const QString& mask);

    const QString& mask() const { return mask_; }
    bool isEmpty() const { return mask_.isEmpty(); }
    Match match(QStringView text) const;
    bool accepts(QStringView text) const { return match(text) == Match::Complete; }
    // Whether the character stands for itself somewhere in the mask (a decimal point).
    bool takesLiteral(QChar c) const;
    // What the mask takes, in words for a person: "a whole number of up to 9 digits", "a
    // number of up to 7 digits and 2 decimals, such as 1234567.12".
    QString describe() const;

private:
    // The mask as a little automaton: a character step or an optional jump forward.
    struct Step {
        enum Kind { Digit, Literal, Skip } kind;
        QChar literal;
        int skipTo = 0; // for Skip: the step after the optional part
    };
    void closure(std::vector<bool>& states) const;

    QString mask_;
    std::vector<Step> steps_;
};

} // namespace pavilo::widgets
