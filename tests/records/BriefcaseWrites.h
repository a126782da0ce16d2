#pragma once

// Writes of several briefcase tables as their screens make them, on the demonstration show,
// for the drivers of the crash and refusal tests. The modules are created as a run of the
// program creates them; plain windows stand in for the screens, so the modules take their
// screen roads (editing copies written back after the post, the delete question).

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

class EntityDataModule;

namespace pavilo::data {
class DataSet;
}

namespace pavilo::test::briefcase {

struct Write {
    // Opens the screen's modules and types the change, up to the press of the button.
    std::function<void()> prepare;
    // The press of Post or Delete (questions answered with OK); raises what the press raises.
    std::function<void()> act;
    // The tables it writes.
    QStringList tables;
    // The module whose row is posted or deleted, and the modules whose editing copies hold
    // what was typed.
    std::function<EntityDataModule*()> owner;
    std::function<QList<EntityDataModule*>()> copies;
    // The key field of a new record the write adds (its key is read as "new", so that runs
    // that handed out other keys compare alike); empty when it adds none.
    QString newKeyField;
    int newKeysAbove = 0;
    bool deletes = false;
};

// registration, registration-pay, business, expense, expense-delete, auction-items, bid-move,
// note, note-later, member, member-delete, field-delete, field-rename.
const QMap<QString, Write>& writes();

// The modules a write uses, created in the program's order (with the notes module) and freed
// in the reverse order.
class Modules {
public:
    Modules();
    ~Modules();
    Modules(const Modules&) = delete;
    Modules& operator=(const Modules&) = delete;
};

// Empties the screen globals the writes set (as closing the screens does) and drops their
// stand-in windows.
void closeScreens();

// "<rows> <digest>" of a table's rows without their date-and-time stamps, each row as
// "field=value" joined in field order, sorted; a key of the write's new record (above the
// demonstration show's keys) reads "new".
QString rowsState(pavilo::data::DataSet& rows, const Write& write);
// The same of a table's file in a folder as a new run reads it (a journal left behind is
// applied first); a missing file holds no rows.
QString fileState(const QString& folder, const QString& table, const Write& write);

void say(const QString& line);

} // namespace pavilo::test::briefcase
