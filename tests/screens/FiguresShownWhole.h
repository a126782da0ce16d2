#pragma once

// Figures as a person reads them on a screen: a box shows the whole formatted value, in the
// screen's own font, inside the room its frame leaves for text (a line edit scrolls a wider
// text, and what it then shows of a number is another, smaller number); a grid's footer shows
// its whole text inside its column; a grid cell shows its whole text at every value a person
// may type into it, and any other value whole or its beginning ending in "…", never its end.
#include "platform/core/Currency.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBEdit.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/GridFooter.h"
#include "screens/OrderScreen.h"
#include "screens/ScreenFit.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QStyle>
#include <QStyleOptionFrame>
#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>

namespace pavilo::test {

// The largest amount any money field keeps, and its negative.
inline const pavilo::Currency LargestMoney = pavilo::Currency::fromRaw(999'999'999'999'900);
inline const pavilo::Currency LowestMoney = pavilo::Currency::fromRaw(-999'999'999'999'900);

// The desktops each figure is shown whole on (with the C locale of the test main).
inline const char* const FigureDesktops[] = {"C", "en_US", "en_GB", "de_DE", "sv_SE", "ja_JP"};

// A figure written with "." ("-99999999999.99") as the desktop shows it: with its decimal
// point.
inline QString asShown(const char* figure) {
    return QString::fromLatin1(figure).replace(QLatin1Char('.'), QLocale().decimalPoint());
}

// The width a line edit lays its text out in: its contents inside the frame the style draws,
// less its text margins and the two pixels Qt keeps on each side.
inline int textRoomOf(const QLineEdit& edit) {
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.lineWidth = edit.hasFrame()
                           ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit)
                           : 0;
    const QRect contents = edit.style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, &edit)
                               .marginsRemoved(edit.textMargins());
    return contents.width() - 2 * 2;
}

// The box shows `shown` whole at the screen's own size.
inline void expectBoxShowsWhole(const pavilo::widgets::DBEdit& box, const QString& shown) {
    SCOPED_TRACE(box.objectName().toStdString() + " showing " + shown.toStdString());
    QApplication::processEvents();
    EXPECT_EQ(box.text(), shown);
    EXPECT_LT(box.fontMetrics().horizontalAdvance(box.text()), textRoomOf(box))
        << "the box is " << box.width() << " pixels wide";
    EXPECT_EQ(QFontInfo(box.font()).pixelSize(), QFontInfo(box.window()->font()).pixelSize())
        << "shown smaller than the screen's other figures";
}

// The two ends of what the stores keep, as a box or cell over an amount shows them.
inline const std::pair<pavilo::Currency, const char*> MoneyEnds[] = {
    {LowestMoney, "-99999999999.99"}, {LargestMoney, "99999999999.99"}};

// Each box's field takes each end of what the stores keep, and the box shows it whole.
inline void expectAmountsShowWhole(pavilo::data::DataSet& dataSet,
                                   std::initializer_list<pavilo::widgets::DBEdit*> boxes) {
    for (pavilo::widgets::DBEdit* box : boxes)
        for (const auto& [amount, shown] : MoneyEnds) {
            dataSet.fieldByName(box->dataField()).setAsCurrency(amount);
            expectBoxShowsWhole(*box, asShown(shown));
        }
}

// Each payment takes each end of what the stores keep with the other payments at 0, so the
// paid total the rules work out shows it too.
inline void expectPaymentsShowWhole(pavilo::data::DataSet& dataSet,
                                    std::initializer_list<pavilo::widgets::DBEdit*> payments,
                                    const pavilo::widgets::DBEdit& paidTotal) {
    for (pavilo::widgets::DBEdit* box : payments)
        dataSet.fieldByName(box->dataField()).setAsCurrency(pavilo::Currency());
    for (pavilo::widgets::DBEdit* box : payments) {
        for (const auto& [amount, shown] : MoneyEnds) {
            dataSet.fieldByName(box->dataField()).setAsCurrency(amount);
            expectBoxShowsWhole(*box, asShown(shown));
            expectBoxShowsWhole(paidTotal, asShown(shown));
        }
        dataSet.fieldByName(box->dataField()).setAsCurrency(pavilo::Currency());
    }
}

// The footer under the column shows `shown` whole inside the column (GridFooter keeps three
// pixels free on each side of its text).
inline void expectFooterShowsWhole(const pavilo::widgets::DBGrid& grid, const QString& fieldName,
                                   const QString& shown) {
    SCOPED_TRACE(grid.objectName().toStdString() + " footer of " + fieldName.toStdString());
    QApplication::processEvents();
    EXPECT_EQ(grid.columnFooter(fieldName), shown);
    const int column = grid.columnOfField(fieldName);
    ASSERT_GE(column, 0);
    EXPECT_LE(grid.footer()->fontMetrics().horizontalAdvance(shown),
              grid.horizontalHeader()->sectionSize(column) - 2 * 3)
        << "the column is " << grid.horizontalHeader()->sectionSize(column) << " pixels wide";
}

// The room the cell of the current row, which holds `shown`, gives its text: the cell less
// the grid line and the style's focus margin and a pixel on each side.
inline qreal cellTextRoom(const pavilo::widgets::DBGrid& grid, const QString& fieldName,
                          const QString& shown) {
    QApplication::processEvents();
    const int column = grid.columnOfField(fieldName);
    EXPECT_GE(column, 0);
    const QModelIndex cell = grid.model()->index(grid.currentIndex().row(), column);
    EXPECT_EQ(cell.data(Qt::DisplayRole).toString(), shown);
    const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    return grid.horizontalHeader()->sectionSize(column) - 2 * margin - (grid.showGrid() ? 1 : 0);
}

// The cell of the current row shows `shown` whole: nothing of it is cut off, its glyphs
// measured to the fraction of a pixel as they are laid out.
inline void expectCellShowsWhole(const pavilo::widgets::DBGrid& grid, const QString& fieldName,
                                 const QString& shown) {
    SCOPED_TRACE(grid.objectName().toStdString() + " cell of " + fieldName.toStdString());
    const qreal room = cellTextRoom(grid, fieldName, shown);
    EXPECT_LE(QFontMetricsF(grid.font()).horizontalAdvance(shown), room)
        << "the text has " << room << " pixels";
}

// The cell of the current row shows `shown` whole, or its beginning followed by "…".
inline void expectCellShowsWholeOrItsBeginning(const pavilo::widgets::DBGrid& grid,
                                               const QString& fieldName, const QString& shown) {
    SCOPED_TRACE(grid.objectName().toStdString() + " cell of " + fieldName.toStdString());
    const QString painted = grid.fontMetrics().elidedText(
        shown, grid.textElideMode(), static_cast<int>(cellTextRoom(grid, fieldName, shown)));
    if (painted != shown) {
        EXPECT_TRUE(painted.endsWith(QChar(0x2026)) && shown.startsWith(painted.chopped(1)))
            << "the cell shows " << painted.toStdString();
    }
}

// The percents of a member's transaction screen at the widest their masks take, each cleared
// again (a percent would work its amount out of the lines to come).
inline void expectOrderPercentsShowWhole(TOrderScreen& screen,
                                         pavilo::data::DataSet& transactions) {
    for (const auto& [box, percent] : {std::pair{screen.wwDBEdit_DiscountPrcnt, "999.99"},
                                       std::pair{screen.wwDBEdit_SalesTaxPrcnt, "999.999"}}) {
        transactions.fieldByName(box->dataField()).setAsString(QString::fromLatin1(percent));
        expectBoxShowsWhole(*box, asShown(percent));
        transactions.fieldByName(box->dataField()).clear();
    }
}

// Its charges, payments and paid total at either end of what the stores keep (a discount or
// tax worked out from a percent and a total reach that far); every caption whole, and the
// wider boxes cover no label.
inline void expectOrderAmountsShowWhole(TOrderScreen& screen, pavilo::data::DataSet& transactions) {
    expectAmountsShowWhole(transactions,
                           {screen.wwDBEdit_DiscountAmt, screen.wwDBEdit_ShippingAmt,
                            screen.wwDBEdit_SalesTaxAmt, screen.wwDBEdit_ChargeTotalAmt});
    expectPaymentsShowWhole(
        transactions,
        {screen.wwDBEdit_PayCash, screen.wwDBEdit_PayCredit, screen.wwDBEdit_PayOther},
        *screen.wwDBEdit_PayTotalAmt);
    ExpectCaptionsWhole(screen);
    ExpectNoOverlaps(*screen.Bevel1);
}

} // namespace pavilo::test
