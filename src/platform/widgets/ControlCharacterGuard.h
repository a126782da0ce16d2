#pragma once

#include "platform/core/Exception.h"

#include <QObject>
#include <QString>
#include <functional>

class QLineEdit;

namespace pavilo::widgets {

// Text typed or pasted into a field that holds a control character other than tab, line
// feed and carriage return: no store keeps it reliably and a briefcase file cannot hold it.
PAVILO_DECLARE_EXCEPTION(InputRefused, pavilo::Exception)

// The number of control characters in the text that a field may not hold.
int refusedControlCharacters(const QString& text);

// Keeps a line edit free of refused control characters: a change by the user that brings
// one in is undone and reported through the application's error handler, naming the field.
// Text the program shows is never refused, so a stored value still shows as it is.
class ControlCharacterGuard : public QObject {
    Q_OBJECT
public:
    // Watches `edit` (its parent); `caption` names the field in the refusal.
    ControlCharacterGuard(QLineEdit& edit, std::function<QString()> caption);

    // The text now shown is the one to return to.
    void accept();
    // Called after the user changed the text: true when the change stands; otherwise the
    // earlier text is back and the refusal goes to the error handler.
    bool check();

    // The guard of an edit, if it has one.
    static ControlCharacterGuard* of(const QLineEdit& edit);

private:
    QLineEdit& edit_;
    std::function<QString()> caption_;
    QString accepted_;
    int cursor_ = 0;
};

} // namespace pavilo::widgets
