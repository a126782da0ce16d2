// The data grid over a real memory table: it follows the cursor both ways, shows edits,
// edits and posts like a data grid, sorts by title clicks, and offers masks, footers,
// multi-select and lookup combos.
#include "platform/widgets/DBGrid.h"

#include "WidgetTestTables.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dialogs/MessageDialogs.h"
#include "platform/widgets/DBLookupCombo.h"
#include "platform/widgets/GridFooter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPixmap>

using namespace pavilo::widgets;
using namespace pavilo::widgets::test;
using pavilo::data::DataSetState;

namespace {

class DBGridTest : public ::testing::Test {
protected:
    MemberTable members{someMembers()};
    TestWindow ui;
    DBGrid* grid = ui.add(new DBGrid, "wwDBGrid_Customer");

    void SetUp() override {
        grid->setDataSource(&members.source);
        ui.show();
        grid->setFocus();
    }

    QString cell(int row, const char* field) const {
        return grid->model()
            ->index(row, grid->columnOfField(QLatin1String(field)))
            .data()
            .toString();
    }
    QPoint cellCentre(int row, const char* field) const {
        return grid
            ->visualRect(grid->model()->index(row, grid->columnOfField(QLatin1String(field))))
            .center();
    }
    void clickCell(int row, const char* field, Qt::KeyboardModifiers mods = {}) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, mods, cellCentre(row, field));
    }
    QLineEdit* openEditorOn(int row, const char* field) {
        clickCell(row, field);
        QTest::keyClick(grid, Qt::Key_F2);
        return grid->viewport()->findChild<QLineEdit*>();
    }
};

} // namespace

TEST_F(DBGridTest, ShowsVisibleFieldsWithTheirLabels) {
    ASSERT_EQ(grid->model()->columnCount(), 3);
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Member Id"));
    EXPECT_EQ(grid->fieldNameOfColumn(1), QStringLiteral("name"));
    EXPECT_EQ(grid->model()->rowCount(), 6);
    EXPECT_EQ(cell(3, "name"), QStringLiteral("smythe"));
    // Widths follow the display widths (20 characters is wider than 11 digits).
    EXPECT_GT(grid->columnWidth(1), grid->columnWidth(0));
}

TEST_F(DBGridTest, FollowsTheCursorBothWays) {
    members.table.setRecNo(4);
    EXPECT_EQ(grid->currentIndex().row(), 3);
    members.table.last();
    EXPECT_EQ(grid->currentIndex().row(), 5);

    clickCell(1, "city");
    EXPECT_EQ(members.table.recNo(), 2);
    EXPECT_EQ(members.field("name").asString(), QStringLiteral("adams"));
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(members.table.recNo(), 3);
}

TEST_F(DBGridTest, ShowsEditsAndFieldsMadeVisibleLater) {
    members.table.setRecNo(2);
    members.table.edit();
    members.field("name").setAsString(QStringLiteral("Adamson"));
    EXPECT_EQ(cell(1, "name"), QStringLiteral("Adamson")) << "the pending edit shows";
    members.table.post();
    EXPECT_EQ(cell(1, "name"), QStringLiteral("Adamson"));

    // A layout changed in an after-open handler is picked up once the step has finished.
    members.field("kind").visible = true;
    members.table.first();
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->model()->columnCount(), 4);
}

TEST_F(DBGridTest, AnInsertedRowShowsAtItsPlaceAndTheRowsAfterItKeepTheirValues) {
    members.table.setRecNo(3);
    members.table.insert();
    ASSERT_EQ(grid->model()->rowCount(), 7);
    EXPECT_EQ(grid->currentIndex().row(), 2);
    EXPECT_EQ(cell(2, "name"), QString());
    EXPECT_EQ(cell(1, "name"), QStringLiteral("adams"));
    EXPECT_EQ(cell(3, "name"), QStringLiteral("Baker"));
    EXPECT_EQ(cell(4, "name"), QStringLiteral("smythe"));
    EXPECT_EQ(grid->model()->headerData(2, Qt::Vertical).toString(), QStringLiteral("*"));
    members.table.cancel();
    EXPECT_EQ(grid->model()->rowCount(), 6);
    EXPECT_EQ(cell(2, "name"), QStringLiteral("Baker"));
}

TEST_F(DBGridTest, TypingEditsTheRowAndMovingAwayPostsIt) {
    QLineEdit* editor = openEditorOn(2, "city");
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Wells"));
    EXPECT_EQ(members.table.state(), DataSetState::dsEdit) << "typing starts the edit";
    QTest::keyClick(editor, Qt::Key_Down);
    EXPECT_EQ(members.table.state(), DataSetState::dsBrowse) << "moving to another row posts";
    EXPECT_EQ(members.table.recNo(), 4);
    members.table.setRecNo(3);
    EXPECT_EQ(members.field("city").asString(), QStringLiteral("Wells"));
}

TEST_F(DBGridTest, EscapeCancelsTheEdit) {
    QLineEdit* editor = openEditorOn(0, "city");
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("X"));
    QTest::keyClick(editor, Qt::Key_Escape); // closes the cell editor
    QTest::keyClick(grid, Qt::Key_Escape);   // cancels the row
    EXPECT_EQ(members.table.state(), DataSetState::dsBrowse);
    EXPECT_EQ(members.field("city").asString(), QStringLiteral("Leeds"));
}

TEST_F(DBGridTest, AValueTheFieldRefusesIsReportedAndTheCellKeepsItsValue) {
    QLineEdit* editor = openEditorOn(1, "key");
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("abc"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the view commits the cell after the key
    // The error reaches the application's handler from the event loop, after the view's step.
    EXPECT_THROW(QCoreApplication::processEvents(), pavilo::data::DataSetError);
    EXPECT_EQ(cell(1, "key"), QStringLiteral("2"));
    members.table.cancel();
    EXPECT_EQ(members.table.state(), DataSetState::dsBrowse);
}

TEST_F(DBGridTest, ColumnPictureMaskRefusesWhatDoesNotFit) {
    grid->setColumnPictureMask(QStringLiteral("KEY"), QStringLiteral("#[#][#]"));
    QLineEdit* editor = openEditorOn(0, "key");
    ASSERT_NE(editor, nullptr);
    editor->clear();
    QTest::keyClicks(editor, QStringLiteral("45x6"));
    EXPECT_EQ(editor->text(), QStringLiteral("45")) << "the keys after a refused one wait";
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, QStringLiteral("6.7"));
    EXPECT_EQ(editor->text(), QStringLiteral("456"));
}

TEST_F(DBGridTest, ReadOnlyGridDoesNotEdit) {
    grid->setReadOnly(true);
    clickCell(0, "name");
    QTest::keyClick(grid, Qt::Key_F2);
    QTest::keyClicks(grid, QStringLiteral("abc"));
    EXPECT_EQ(grid->viewport()->findChild<QLineEdit*>(), nullptr);
    EXPECT_EQ(members.table.state(), DataSetState::dsBrowse);
}

// Typing on a grid cell that does not edit (a read-only list, a fixed column) moves nothing:
// "12 Elm Street" typed into a list must not go to member 12 and post the row being entered.
TEST_F(DBGridTest, TypingOnACellThatDoesNotEditNeitherMovesNorPosts) {
    struct Case {
        const char* what;
        bool readOnly;
        int fixedColumns;
    } cases[] = {{"read-only list", true, 0}, {"fixed column", false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid->setReadOnly(c.readOnly);
        grid->setFixedColumns(c.fixedColumns);
        members.table.first();
        const int rows = members.table.recordCount();
        members.table.insert();
        members.field("name").setAsString(QStringLiteral("Half typed"));
        grid->setCurrentIndex(grid->model()->index(0, 0));
        grid->setFocus();
        QTest::keyClicks(grid, QStringLiteral("12 Elm Street"));
        QApplication::processEvents(); // a refusal of a post would come from the event loop
        EXPECT_EQ(members.table.state(), DataSetState::dsInsert);
        EXPECT_EQ(members.table.recordCount(), rows);
        EXPECT_EQ(members.field("name").asString(), QStringLiteral("Half typed"));
        members.table.cancel();
        members.table.first();
        QTest::keyClicks(grid, QStringLiteral("12"));
        EXPECT_EQ(members.table.recNo(), 1) << "browsing";
    }
}

// With Tab between cells, Tab in a cell being typed goes to the next cell and, after the last
// column, out of the grid; Shift+Tab out before the first editable column. Without it, Tab
// on the grid leaves it at once. The typed text reaches its field either way.
TEST_F(DBGridTest, TabInACellGoesOnAndLeavesTheGridAtItsEdge) {
    auto* after = ui.add(new QLineEdit, "after");
    after->show();
    struct Case {
        const char* field;
        Qt::Key key;
        const char* focusedAfter; // a column, or "after" for the box after the grid
    } cases[] = {{"name", Qt::Key_Tab, "city"},
                 {"city", Qt::Key_Tab, "after"},
                 {"name", Qt::Key_Backtab, "after"},
                 {"city", Qt::Key_Backtab, "name"}};
    grid->setFixedColumns(1);
    grid->setAlwaysShowEditor(true);
    grid->setTabMovesBetweenCells(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + (c.key == Qt::Key_Tab ? " Tab" : " Shift+Tab"));
        grid->setCurrentIndex(grid->model()->index(0, 0)); // the fixed column opens nothing
        clickCell(0, c.field);
        QApplication::processEvents();
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << "the cell's editor is open";
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Typed"));
        QTest::keyClick(editor, c.key);
        QApplication::processEvents();
        EXPECT_EQ(members.field(c.field).asString(), QStringLiteral("Typed"));
        if (QString::fromLatin1(c.focusedAfter) == u"after") {
            EXPECT_EQ(QApplication::focusWidget(), after);
        } else {
            QWidget* focused = QApplication::focusWidget();
            EXPECT_TRUE(focused == grid || grid->isAncestorOf(focused));
            EXPECT_EQ(grid->currentIndex().column(),
                      grid->columnOfField(QLatin1String(c.focusedAfter)));
            EXPECT_EQ(grid->currentIndex().row(), 0);
        }
        grid->discardEditor();
        members.table.cancel();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    grid->setTabMovesBetweenCells(false);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
}

// The editor always shown opens as a cell becomes current only while the grid has the focus:
// a record moved from elsewhere (its copy refilled, the current cell following) leaves the
// focus in the box being typed in, and the typing there.
TEST_F(DBGridTest, TheEditorAlwaysShownNeverTakesTheFocusFromAnotherBox) {
    auto* typing = ui.add(new QLineEdit, "typing");
    typing->show();
    grid->setAlwaysShowEditor(true);
    typing->setFocus();
    QApplication::processEvents();
    members.table.setRecNo(3);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), typing);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Elm"));
    EXPECT_EQ(typing->text(), QStringLiteral("Elm"));
    EXPECT_EQ(members.table.state(), DataSetState::dsBrowse);
    // In the grid the editor opens with the current cell.
    clickCell(1, "name");
    QApplication::processEvents();
    EXPECT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
    EXPECT_TRUE(grid->isAncestorOf(QApplication::focusWidget()));
}

TEST_F(DBGridTest, KeyboardInsertAndDeleteFollowTheKeyOptions) {
    grid->setKeyInsertEnabled(false);
    grid->setKeyDeleteEnabled(false);
    QTest::keyClick(grid, Qt::Key_Insert);
    members.table.last();
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(members.table.state(), DataSetState::dsBrowse);
    EXPECT_EQ(members.table.recordCount(), 6);

    grid->setKeyInsertEnabled(true);
    grid->setKeyDeleteEnabled(true);
    QTest::keyClick(grid, Qt::Key_Down); // on the last row: a new row at the end
    EXPECT_EQ(members.table.state(), DataSetState::dsInsert);
    EXPECT_EQ(grid->currentIndex().row(), 6);
    members.table.cancel();

    pavilo::dialogs::ScriptedAnswers answers;
    answers.answer(pavilo::dialogs::Button::Cancel).answer(pavilo::dialogs::Button::Ok);
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(members.table.recordCount(), 6) << "refused";
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(members.table.recordCount(), 5);
    EXPECT_EQ(answers.texts(), QStringList({"Delete record?", "Delete record?"}));
}

TEST_F(DBGridTest, TitleClickSwitchesTheIndexAndTheSortImage) {
    QPixmap up(8, 8), down(8, 8), upEdit(8, 8), downEdit(8, 8);
    up.fill(Qt::red);
    upEdit.fill(Qt::green);
    down.fill(Qt::blue);
    downEdit.fill(Qt::yellow);
    const QList<QIcon> images{QIcon(up), QIcon(upEdit), QIcon(down), QIcon(downEdit)};
    grid->setTitleImages(images);
    grid->setTitleButtons(true);
    QString sortField = QStringLiteral("KEY");
    int direction = 1;
    grid->OnTitleButtonClick = [&](DBGrid&, const QString& field) {
        if (field.toUpper() == sortField)
            direction = -direction;
        else
            sortField = field.toUpper();
        members.table.setIndexName(QStringLiteral("X%1%2").arg(direction).arg(sortField));
    };
    grid->OnCalcTitleImage = [&](DBGrid&, const QString& field) {
        const QString index = members.table.indexName();
        const bool editing = members.table.state() != DataSetState::dsBrowse;
        if (index == QStringLiteral("X1") + field.toUpper())
            return editing ? 1 : 0;
        if (index == QStringLiteral("X-1") + field.toUpper())
            return editing ? 3 : 2;
        return -1;
    };
    auto imageOf = [&](const char* field) {
        const QIcon icon = grid->model()
                               ->headerData(grid->columnOfField(QLatin1String(field)),
                                            Qt::Horizontal, Qt::DecorationRole)
                               .value<QIcon>();
        for (int i = 0; i < images.size(); ++i)
            if (!icon.isNull() && icon.cacheKey() == images[i].cacheKey())
                return i;
        return -1;
    };
    EXPECT_EQ(imageOf("key"), 0);
    EXPECT_EQ(imageOf("name"), -1);

    QHeaderView* header = grid->horizontalHeader();
    auto clickTitle = [&](const char* field) {
        const int section = grid->columnOfField(QLatin1String(field));
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
    };
    clickTitle("name");
    EXPECT_EQ(members.table.indexName(), QStringLiteral("X1NAME"));
    EXPECT_EQ(cell(0, "name"), QStringLiteral("Baker")) << "the index compares case-sensitively";
    EXPECT_EQ(imageOf("name"), 0);
    EXPECT_EQ(imageOf("key"), -1);
    clickTitle("name");
    EXPECT_EQ(members.table.indexName(), QStringLiteral("X-1NAME"));
    EXPECT_EQ(cell(0, "name"), QStringLiteral("smythe"));
    EXPECT_EQ(imageOf("name"), 2);
    members.table.edit();
    EXPECT_EQ(imageOf("name"), 3) << "the edit-state picture";
    members.table.cancel();
    EXPECT_EQ(imageOf("name"), 2);
}

TEST_F(DBGridTest, FooterShowsTextsUnderTheColumns) {
    grid->setFooterVisible(true);
    grid->setColumnFooter(QStringLiteral("city"), QStringLiteral("6 cities"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(grid->footer()->isVisible());
    EXPECT_EQ(grid->footer()->textOfColumn(grid->columnOfField(QStringLiteral("city"))),
              QStringLiteral("6 cities"));
    EXPECT_GE(grid->footer()->geometry().top(), grid->viewport()->geometry().bottom());
    EXPECT_GT(grid->footer()->height(), 0);
}

// A column that is to show a sum in its footer stays as wide as the widest sum, also when the
// fields' layout changes and the columns are laid out again.
TEST_F(DBGridTest, AColumnKeepsTheWidthOfTheWidestTextItIsToShow) {
    grid->setFooterVisible(true);
    const QString widest = QStringLiteral("-99999999999.99");
    grid->setColumnWidestTexts(QStringLiteral("key"), {QStringLiteral("1"), widest});
    const int column = grid->columnOfField(QStringLiteral("key"));
    const auto wideEnough = [&] {
        EXPECT_GE(grid->columnWidth(column) - 2 * 3, grid->fontMetrics().horizontalAdvance(widest));
    };
    wideEnough();
    members.field("key").setDisplayWidth(2);
    QCoreApplication::processEvents();
    wideEnough();
    // A wider display width still wins.
    members.field("key").setDisplayWidth(40);
    QCoreApplication::processEvents();
    EXPECT_GE(grid->columnWidth(column), 40 * grid->fontMetrics().horizontalAdvance(u'0'));
}

TEST_F(DBGridTest, MultiSelectByClicksAndWholeList) {
    grid->setReadOnly(true);
    grid->setMultiSelect(true, DBGrid::MultiSelectOption::AutoUnselect |
                                   DBGrid::MultiSelectOption::ShiftSelect);
    clickCell(1, "name");
    clickCell(3, "name", Qt::ControlModifier);
    EXPECT_EQ(grid->selectedCount(), 2);
    EXPECT_TRUE(grid->isRowSelected(1));
    EXPECT_FALSE(grid->isRowSelected(2));
    clickCell(3, "name", Qt::ControlModifier); // Ctrl+click again takes it out
    EXPECT_EQ(grid->selectedCount(), 1);
    clickCell(4, "name", Qt::ShiftModifier); // the range from the last click (row 3) to row 4
    EXPECT_EQ(grid->selectedCount(), 3);
    EXPECT_FALSE(grid->isRowSelected(2));
    EXPECT_EQ(members.table.recNo(), 5) << "the range walk keeps the current row";
    clickCell(0, "name"); // a plain click clears the others
    EXPECT_EQ(grid->selectedCount(), 1);

    grid->selectAll();
    EXPECT_EQ(grid->selectedCount(), 6);
    // The list comes in the grid's order, also after another sort.
    members.table.setIndexName(QStringLiteral("X1NAME"));
    std::vector<int> keys;
    for (const auto& mark : grid->selectedList()) {
        members.table.gotoBookmark(mark);
        keys.push_back(members.field("key").asInteger());
    }
    EXPECT_EQ(keys, (std::vector<int>{3, 20, 1, 21, 2, 12}));
    grid->unselectAll();
    EXPECT_TRUE(grid->selectedList().empty());
}

// A multi-select list draws as selected the rows picked and no other: the current row looks
// picked only when it is (its cells and its indicator), so what looks selected is what a
// caller of the selection gets.
TEST_F(DBGridTest, AMultiSelectListLooksSelectedOnlyOnThePickedRows) {
    grid->setReadOnly(true);
    grid->setRowSelect(true);
    grid->setIndicatorVisible(true);
    grid->setMultiSelect(true, DBGrid::MultiSelectOption::AutoUnselect |
                                   DBGrid::MultiSelectOption::ShiftSelect);
    members.table.setRecNo(3);
    grid->selectRecord();
    members.table.first();
    QApplication::processEvents();
    ASSERT_EQ(grid->columnOfField(QStringLiteral("name")), 1);
    const QColor base = grid->palette().color(QPalette::Active, QPalette::Base);
    const QImage cells = grid->viewport()->grab().toImage();
    const QImage indicator = grid->verticalHeader()->viewport()->grab().toImage();
    // A cell looks selected when its background, right of its left-aligned text, is not the
    // grid's plain background.
    auto looksSelected = [&](int row) {
        const QRect cell = grid->visualRect(grid->model()->index(row, 1));
        return cells.pixelColor(cell.right() - 4, cell.center().y()) != base;
    };
    auto indicatorCorner = [&](int row) {
        const int top = grid->verticalHeader()->sectionViewportPosition(row);
        return indicator.pixelColor(2, top + 3);
    };
    for (int row = 0; row < members.table.recordCount(); ++row)
        EXPECT_EQ(looksSelected(row), grid->isRowSelected(row)) << "row " << row;
    EXPECT_TRUE(grid->isRowSelected(2));
    EXPECT_EQ(grid->selectedCount(), 1);
    EXPECT_EQ(indicatorCorner(0), indicatorCorner(1)) << "the current row's indicator";
}

TEST_F(DBGridTest, SelectedRowsAreTheRowsThemselvesNotTheirValues) {
    members.table.append(); // the same values as the last row
    members.field("key").setAsInteger(21);
    members.field("name").setAsString(QStringLiteral("Young"));
    members.field("city").setAsString(QStringLiteral("Wells"));
    members.table.post();
    grid->setMultiSelect(true);
    clickCell(5, "name", Qt::ControlModifier);
    clickCell(0, "name", Qt::ControlModifier);
    EXPECT_TRUE(grid->isRowSelected(5));
    EXPECT_FALSE(grid->isRowSelected(6)) << "an equal row is another row";
    members.table.edit(); // a selected row stays selected when its values change
    members.field("name").setAsString(QStringLiteral("Smithson"));
    members.table.post();
    EXPECT_TRUE(grid->isRowSelected(0));
    EXPECT_EQ(grid->selectedList().size(), 2u);
    members.table.insert(); // the new row is not selected, and not selectable yet
    EXPECT_FALSE(grid->isRowSelected(0));
    EXPECT_TRUE(grid->isRowSelected(1));
    grid->selectRecord();
    EXPECT_EQ(grid->selectedCount(), 2);
    members.table.cancel();
}

TEST_F(DBGridTest, LookupComboIsTheCellEditorAndItsDropDownCanBeRefused) {
    MemberTable cities({{1, QStringLiteral("Bath"), QString()},
                        {2, QStringLiteral("Ely"), QString()},
                        {3, QStringLiteral("Wells"), QString()}});
    auto* combo = ui.add(new DBLookupCombo, "wwDBLookupCombo_City");
    combo->setLookupTable(&cities.table);
    combo->setLookupField(QStringLiteral("name"));
    grid->setColumnEditor(QStringLiteral("city"), combo);

    pavilo::dialogs::ScriptedAnswers answers;
    bool refuse = true;
    combo->OnDropDown = [&](DBLookupCombo&) {
        if (refuse) {
            pavilo::dialogs::information(QStringLiteral("Choose a session first..."));
            pavilo::data::abortOperation();
        }
    };
    bool closedModified = false;
    combo->OnCloseUp = [&](DBLookupCombo&, bool modified) { closedModified = modified; };

    clickCell(0, "city");
    QTest::keyClick(grid, Qt::Key_F2);
    ASSERT_TRUE(combo->isVisible());
    EXPECT_EQ(combo->parentWidget(), grid->viewport());
    EXPECT_EQ(combo->value(), QStringLiteral("Leeds"));

    combo->showPopup();
    EXPECT_FALSE(combo->view()->isVisible()) << "refused";
    EXPECT_EQ(answers.texts(), QStringList{"Choose a session first..."});
    EXPECT_EQ(members.table.state(), DataSetState::dsBrowse);

    refuse = false;
    combo->showPopup();
    ASSERT_TRUE(combo->view()->isVisible());
    EXPECT_EQ(combo->count(), 3);
    QTest::keyClick(combo->view(), Qt::Key_Down);
    QTest::keyClick(combo->view(), Qt::Key_Return);
    EXPECT_FALSE(combo->view()->isVisible());
    EXPECT_EQ(members.table.state(), DataSetState::dsEdit);
    EXPECT_TRUE(closedModified);
    EXPECT_EQ(members.field("city").asString(), combo->value());
    EXPECT_EQ(cities.field("name").asString(), combo->value()) << "lookup table on the choice";
    members.table.post();
    EXPECT_NE(members.field("city").asString(), QStringLiteral("Leeds"));
}
