#pragma once

// Amounts a person types or pastes into the money boxes and cells of a screen: nine entries,
// each typed (or pasted) and left with Tab. What the box shows then is what its field holds
// (and, after the post, what the store holds); whenever that is not what was typed, the box
// said so: a refused key in the screen's status line, a refused paste or value in a message.
#include "platform/core/Currency.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/FieldValues.h"
#include "platform/widgets/DBEdit.h"
#include "platform/widgets/DBGrid.h"
#include "records/StepFailure.h"
#include "screens/ScreenDriving.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <gtest/gtest.h>

namespace pavilo::test {

struct MoneyEntry {
    const char* text;
    bool pasted;
};

inline constexpr std::array<MoneyEntry, 9> MoneyEntries{{
    {"999999999.99", false},
    {"12345678901.23", false},
    {"100000000000", false},
    {"12345.678", false},
    {".5", false},
    {"-0.01", false},
    {"1e5", false},
    {"5,5", false},
    {"1234567890123456789012345678901234567890", true},
}};

// The kinds of money boxes: their picture mask and the decimals their field keeps. Each takes
// the group separator ("," in the C locale) only before a group of three digits of the whole
// part: "5,5" is refused, by the key where the mask leaves no room for the digits it waits
// for, else by the box when it is left.
enum class MoneyBox {
    Mask7x2,       // up to 7 digits and 2 decimals
    Mask7x4,       // up to 7 digits and 4 decimals, all kept
    Mask7x3,       // up to 7 digits and 3 decimals, all kept
    Percent,       // up to 3 digits and 2 or 3 decimals
    Unmasked,      // no mask: as many decimals as the box shows (2), within the bound
    UnmaskedSmall, // no mask, yet nothing negative and no more than the masked boxes take
    WholeCount7    // a whole number of up to 7 digits
};

// What a box of the kind holds after each entry, as exact decimal text; "" where it keeps the
// value it had.
inline const char* keptOf(MoneyBox kind, size_t entry) {
    static const char* const kept[][MoneyEntries.size()] = {
        {"9999999", "1234567", "1000000", "12345.67", "", "", "1", "", ""},
        {"9999999", "1234567", "1000000", "12345.678", "", "", "1", "", ""},
        {"9999999", "1234567", "1000000", "12345.678", "", "", "1", "", ""},
        {"999", "123", "100", "123", "", "", "1", "5", ""},
        {"999999999.99", "12345678901.23", "", "", "0.5", "-0.01", "", "", ""},
        {"", "", "", "", "0.5", "", "", "", ""},
        {"9999999", "1234567", "1000000", "12345", "", "", "1", "", ""},
    };
    return kept[static_cast<size_t>(kind)][entry];
}

// The decimal a box's text stands for ("" for an empty box).
inline QString decimalOf(const QString& shown) {
    return pavilo::data::values::decimalTextOf(shown);
}

// The decimal a stored amount stands for, whatever kind of value the store gave back.
inline QString storedDecimal(const QVariant& stored) {
    if (!stored.isValid() || stored.isNull())
        return QString();
    if (stored.metaType() == QMetaType::fromType<pavilo::Currency>())
        return decimalOf(stored.value<pavilo::Currency>().toString());
    if (stored.typeId() == QMetaType::Double)
        return pavilo::data::values::doubleToDecimalText(stored.toDouble());
    return decimalOf(stored.toString());
}

// What one entry came to: the box's text after Tab and everything said about it.
struct Entered {
    QString caption; // the box's, as its label or column title shows it
    QString shown;
    QStringList said;
};

namespace detail {

// Types or pastes the entry into the widget that has the focus, over its whole text.
inline void enter(const MoneyEntry& entry) {
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(edit, nullptr) << "no box has the focus";
    edit->selectAll();
    if (entry.pasted) {
        QGuiApplication::clipboard()->setText(QString::fromLatin1(entry.text));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        return;
    }
    for (const char c : std::string(entry.text))
        QTest::keyClicks(QApplication::focusWidget(), QString(QLatin1Char(c)));
}

inline void collect(QLabel* statusLine, QStringList& said) {
    said << failureOf([] { QApplication::processEvents(); });
    said.removeAll(QStringLiteral("(done)"));
    if (statusLine && !statusLine->text().isEmpty())
        said.prepend(statusLine->text());
}

} // namespace detail

inline Entered enterIntoBox(pavilo::widgets::DBEdit* box, QLabel* statusLine,
                            const MoneyEntry& entry) {
    Entered result;
    result.caption = box->fieldCaption();
    if (statusLine)
        statusLine->clear();
    box->setFocus();
    result.said << failureOf([&] {
        detail::enter(entry);
        QTest::keyClick(box, Qt::Key_Tab);
    });
    result.said.removeAll(QStringLiteral("(done)"));
    detail::collect(statusLine, result.said);
    result.shown = box->text();
    return result;
}

inline Entered enterIntoCell(pavilo::widgets::DBGrid* grid, int row, const QString& field,
                             QLabel* statusLine, const MoneyEntry& entry) {
    Entered result;
    result.caption = grid->dataModel()->fieldAt(grid->columnOfField(field))->displayLabel();
    if (statusLine)
        statusLine->clear();
    result.said << failureOf([&] {
        openCellEditor(grid, row, grid->columnOfField(field));
        detail::enter(entry);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    });
    result.said.removeAll(QStringLiteral("(done)"));
    detail::collect(statusLine, result.said);
    result.shown = grid->model()->index(row, grid->columnOfField(field)).data().toString();
    return result;
}

// The box of `kind` held `before` and now shows the entry's outcome: what the kind keeps of
// it, or what it held; and it said something, naming its caption, exactly when that is not
// what was typed.
inline void expectEntered(MoneyBox kind, size_t entry, const QString& before,
                          const Entered& entered) {
    const QString kept = QString::fromLatin1(keptOf(kind, entry));
    const QString expected = kept.isEmpty() ? decimalOf(before) : kept;
    EXPECT_EQ(decimalOf(entered.shown), expected) << "shown: " << entered.shown.toStdString();
    const bool asTyped = !MoneyEntries[entry].pasted &&
                         expected == pavilo::data::values::decimalTextOf(
                                         QString::fromLatin1(MoneyEntries[entry].text));
    if (asTyped)
        EXPECT_TRUE(entered.said.isEmpty()) << entered.said.join('|').toStdString();
    else
        EXPECT_TRUE(entered.said.join('|').contains(entered.caption))
            << "not said naming " << entered.caption.toStdString() << ": "
            << entered.said.join('|').toStdString();
}

// The text typed over the box's own, and the box left with Tab.
inline void putInto(pavilo::widgets::DBEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
}

// A money box, or a cell of a line, and the field that stores what it shows.
struct MoneyTarget {
    MoneyBox kind;
    QString storedField;
    pavilo::widgets::DBEdit* box = nullptr;
    QString start; // typed into the box before each entry, so a kept value is one of cents
    // A cell: the column of the line whose `keyField` shows `key`.
    pavilo::widgets::DBGrid* grid = nullptr;
    QString keyField;
    QString key;
    QString field;
};

// Each entry goes into every target (`beforeEach` first), then `post` runs; what each target
// showed after its Tab is what `stored` reads of its field.
inline void expectEveryEntryStoredAsShown(
    const QList<MoneyTarget>& targets, QLabel* statusLine, const std::function<void()>& beforeEach,
    const std::function<void()>& post, const std::function<QString(const MoneyTarget&)>& stored) {
    for (size_t e = 0; e < MoneyEntries.size(); ++e) {
        SCOPED_TRACE(MoneyEntries[e].text);
        if (beforeEach)
            beforeEach();
        QStringList shown;
        for (const MoneyTarget& t : targets) {
            SCOPED_TRACE(t.storedField.toStdString());
            Entered entered;
            QString before;
            if (t.box) {
                if (!t.start.isEmpty())
                    putInto(t.box, t.start);
                before = t.box->text();
                entered = enterIntoBox(t.box, statusLine, MoneyEntries[e]);
            } else {
                const int row = rowOf(t.grid, t.keyField, t.key);
                EXPECT_GE(row, 0) << t.key.toStdString();
                before =
                    t.grid->model()->index(row, t.grid->columnOfField(t.field)).data().toString();
                entered = enterIntoCell(t.grid, row, t.field, statusLine, MoneyEntries[e]);
            }
            expectEntered(t.kind, e, before, entered);
            shown << entered.shown;
        }
        post();
        for (qsizetype i = 0; i < targets.size(); ++i)
            EXPECT_EQ(stored(targets[i]), decimalOf(shown[i]))
                << targets[i].storedField.toStdString();
    }
}

} // namespace pavilo::test
