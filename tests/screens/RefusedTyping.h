/*
 * Types each case into the cell and leaves it with Enter, gathers what is said during the typing
 * and one event pass after it, and expects exactly one message built from the case's wording, the
 * typed text and the caption, with the field's value unchanged.
 */
#pragma once

// Text no amount cell takes as typed, typed into a line's cell on a screen's grid: each text
// is refused once, in words naming the cell's caption, and the field keeps its value.
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "records/StepFailure.h"
#include "screens/ScreenDriving.h"

#include <QApplication>
#include <QStringList>
#include <gtest/gtest.h>

namespace pavilo::test {

inline void expectTypingRefused(pavilo::widgets::DBGrid* grid, int row,
                                pavilo::data::DataSet& lines, const QString& fieldName,
                                const QString& caption, int decimals) {
    const QString notDecimal = QStringLiteral("'%1' is not a valid decimal value for field '%2'");
    // With decimals 2, `finer` below is "1.001", refused in this wording with %3 filled by 2.
    const QString tooFine =
        QStringLiteral("'%1' is not a valid value for field '%2'. At most %3 decimals are allowed");
    const QString beyond = QStringLiteral("'%1' is not a valid value for field '%2'. The allowed "
                                          "range is -99999999999.99 to 99999999999.99");
    // One decimal more than the field keeps.
    const QString finer =
        QStringLiteral("1.") + QString(decimals, QLatin1Char('0')) + QLatin1Char('1');
    // The last case's wording depends on `decimals`: up to 2 kept, its third decimal is refused
    // first; with 3 or more, its range.
    const struct {
        QString typed;
        QString said;
    } cases[] = {
        {"999999999999999999", notDecimal},
        {"-999999999999999999", notDecimal},
        {"1e30", notDecimal},
        {"12,50abc", notDecimal},
        {"0.0000001", tooFine},
        {finer, tooFine},
        {"100000000000", beyond},
        {"-99999999999.991", decimals < 3 ? tooFine : beyond},
    };
    const int column = grid->columnOfField(fieldName);
    ASSERT_GE(column, 0) << fieldName.toStdString();
    // Read once before every case, so each case also checks that no earlier refused text reached
    // the field.
    const QVariant kept = lines.fieldByName(fieldName).value();
    for (const auto& c : cases) {
        SCOPED_TRACE((fieldName + QLatin1Char(' ') + c.typed).toStdString());
        QStringList said;
        said << failureOf([&] { typeCell(grid, row, column, c.typed); });
        // Messages raised after Enter arrive on this pass; "(done)" entries are dropped just
        // below.
        said << failureOf([] { QApplication::processEvents(); });
        said.removeAll(QStringLiteral("(done)"));
        // arg(typed, caption) fills only %1 and %2, leaving %3 for `decimals`.
        QString expected = c.said.arg(c.typed, caption);
        if (expected.contains(QLatin1String("%3")))
            expected = expected.arg(decimals);
        // Comparing the whole list fails when the refusal is said twice, not at all, or alongside
        // another message.
        EXPECT_EQ(said, QStringList{expected});
        EXPECT_EQ(lines.fieldByName(fieldName).value(), kept);
    }
}

} // namespace pavilo::test
