#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

namespace pavilo::widgets {

// The desktop's group separator in a number a person types: it is taken where the desktop
// writes it, before a group of three digits of the whole part ("1,234,567.50"; under de_DE
// "1.234.567,50"; one left out is no fault), and skipped when the number is read. Anywhere
// else (in the decimals, at the start, twice in a row, before two digits) it is out of place:
// "12,50" is neither 12.50 nor 1250.
class NumberGrouping {
public:
    // The default locale's separators. A locale whose group separator is its decimal point,
    // or is more than one character, gives a grouping that takes no separator.
    static NumberGrouping desktop();

    NumberGrouping() = default; // takes no separator
    NumberGrouping(QChar separator, QChar point);

    bool takesSeparators() const { return !separator_.isNull(); }
    QChar separator() const { return separator_; }
    // The separator itself; a plain space stands for a no-break space (sv_SE), which no key
    // types.
    bool isSeparator(QChar c) const;

    // How many more digits of the whole part the text wants before every separator in it
    // stands in its place: 0 when each does (or there is none); 1 to 3 when the text ends in
    // its whole part and that many digits typed at its end would put them all in place
    // ("12,5" wants 2); -1 when no digits typed at the end can ("12,50.", "1,,234", "1,23,4").
    int digitsWanted(QStringView text) const;
    bool separatorsInPlace(QStringView text) const { return digitsWanted(text) == 0; }
    QString withoutSeparators(QStringView text) const;
    bool holdsSeparator(QStringView text) const;

    // The words a refusal says about the separator: where it stands, with an example.
    QString placeText() const;

private:
    // The separator is a no-break space (sv_SE), plain or narrow.
    bool separatesWithASpace() const;

    QChar separator_;
    QChar point_ = QLatin1Char('.');
};

} // namespace pavilo::widgets
