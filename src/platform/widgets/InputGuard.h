#pragma once

#include "platform/core/Exception.h"
#include "platform/widgets/NumberGrouping.h"
#include "platform/widgets/PictureMask.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QLineEdit;

namespace pavilo::widgets {

// Text typed or pasted into a field that the field cannot take: a control character other
// than tab, line feed and carriage return (no store keeps it reliably and a briefcase file
// cannot hold it), or a paste that does not fit the box's picture mask.
PAVILO_DECLARE_EXCEPTION(InputRefused, pavilo::Exception)

// Keeps what a person types into a line edit to what its field takes, and lets every refusal
// be seen:
// - a key the picture mask cannot take is refused with a beep and a word in the screen's
//   status line and in a tool tip at the box, saying what the box takes; until the person
//   moves the cursor, deletes or clicks, the keys after a refused one are refused too, so no
//   digit is ever dropped from the middle of what was typed;
// - a paste that does not fit the mask, or that brings in a control character, is refused
//   whole through the application's error handler, naming the box's caption; the box keeps
//   its earlier text;
// - in a box of numbers the desktop's group separator is taken where the desktop writes it
//   (NumberGrouping): a separator key anywhere else is refused as a key the mask cannot take,
//   a paste that brings one out of its place as a paste that does not fit.
// Text the program shows is never refused, so a stored value still shows as it is.
class InputGuard : public QObject {
    Q_OBJECT
public:
    // Watches `edit` (its parent); `caption` names the box in the refusals.
    InputGuard(QLineEdit& edit, std::function<QString()> caption);

    // An empty mask takes any text.
    void setPictureMask(const QString& mask);
    // A box of numbers takes the desktop's group separator, typed or pasted, where the
    // desktop writes it ("1,234.50" is 1234.50; the field skips it), unless the box takes that
    // character itself.
    void setNumberEntry(bool numbers);

    // The text now shown is the one to return to (and typing starts afresh).
    void accept();
    // Called after the user changed the text: true when the change stands; otherwise the
    // earlier text is back and the refusal has been made known.
    bool check();

    // The guard of an edit, if it has one.
    static InputGuard* of(const QLineEdit& edit);

signals:
    // A key or paste was refused, in the words shown.
    void refused(const QString& message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The caption in the middle of a sentence ("this box" when the box has none), and at its start.
    QString caption() const;
    QString sentenceCaption() const;
    // What the box takes, in words ("a number of up to 7 digits and 2 decimals, ...").
    QString taken() const;
    QString takesText() const;
    // The text the edit would hold with `inserted` typed or pasted at the cursor.
    QString withInserted(const QString& inserted) const;
    // The group separators this box takes; none when it is no box of numbers.
    NumberGrouping grouping() const;
    // Whether the text may still become one the box takes by typing on: its separators in
    // place, or put in place by digits typed at its end, and the mask not out of reach.
    bool fitsTyping(const QString& text) const;
    // Whether pasted text fits: as typed, and a separator it brings stands in its place.
    bool fitsPaste(const QString& text, bool bringsSeparator) const;
    void refuseKey(const QString& key);
    void refusePaste(bool separatorOutOfPlace = false);
    void putBack();

    QLineEdit& edit_;
    std::function<QString()> caption_;
    PictureMask mask_;
    QString accepted_;
    // The text a key or paste let through was to bring, matched already: check() need not
    // match it again.
    std::optional<QString> matched_;
    int cursor_ = 0;
    bool refusing_ = false; // a key was refused: the keys after it are too
    bool numberEntry_ = false;
};

} // namespace pavilo::widgets
