#pragma once

// The steps a person takes on an entry screen, offscreen: navigator clicks, typing into edits
// and grid cells, clicks on list titles and tabs.
#include "platform/dialogs/MessageDialogs.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBLookupCombo.h"
#include "platform/widgets/DBNavigator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVariantMap>
#include <functional>
#include <gtest/gtest.h>

namespace pavilo::test {

template <typename T> inline T* child(QWidget* screen, const char* name) {
    T* widget = screen->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

inline void clickNavigator(pavilo::widgets::DBNavigator* navigator,
                           pavilo::widgets::NavigateButton which) {
    QToolButton* b = navigator->button(which);
    ASSERT_TRUE(b->isVisible() && b->isEnabled()) << int(which);
    QTest::mouseClick(b, Qt::LeftButton);
}

inline void typeInto(QWidget* widget, const QString& text) {
    widget->setFocus();
    QTest::keyClicks(widget, text);
}

// Types a value into a cell of a grid and leaves the cell with Enter (or the key given).
inline void typeCell(pavilo::widgets::DBGrid* grid, int row, int column, const QString& text,
                     Qt::Key leaveWith = Qt::Key_Return) {
    ASSERT_GE(row, 0);
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QApplication::processEvents();
    // Keys go where the focus is, as a keyboard sends them: the cell's editor may be made
    // anew once the row goes into edit.
    for (const QChar c : text)
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
    QTest::keyClick(QApplication::focusWidget(), leaveWith);
    QApplication::processEvents();
}

// Clicks a cell of a grid and opens its editor with F2.
inline void openCellEditor(pavilo::widgets::DBGrid* grid, int row, int column) {
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::keyClick(grid, Qt::Key_F2);
}

// Types a value into a cell of a grid and stays in the cell: its editor holds the text, which
// has not reached the line.
inline void typeCellAndStay(pavilo::widgets::DBGrid* grid, int row, int column,
                            const QString& text) {
    ASSERT_GE(row, 0);
    openCellEditor(grid, row, column);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "the cell has no editor";
    editor->selectAll();
    QTest::keyClicks(editor, text);
    ASSERT_TRUE(editor->isVisible());
}

// A click that takes no focus, as a button's shortcut or an accessibility tool gives it: a
// cell being typed in keeps its editor.
inline void clickWithoutTakingTheFocus(QAbstractButton* button) {
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->objectName().toStdString();
    button->click();
}

// Closes the screen as Close does: it asks about its unposted edit, the answer is OK, and it
// closes.
inline void expectCloseAsksAndCloses(QDialog& screen) {
    pavilo::dialogs::ScriptedAnswers answers;
    answers.answer(pavilo::dialogs::Button::Ok);
    screen.reject();
    EXPECT_EQ(answers.texts(), QStringList{"Close without posting modified data?"});
    EXPECT_FALSE(screen.isVisible());
}

// Values typed into a line's cells and not left, for expectPostCancelAndCloseSettle.
struct CellStillBeingTyped {
    pavilo::widgets::DBNavigator* navigator;
    pavilo::widgets::DBGrid* grid;
    int row;
    int postedColumn; // typed before the post
    QString posted;
    int closedColumn; // typed before the close
    QString closed;
    QString payQuestion;
    // Checks after the post's question was answered Cancel.
    std::function<void()> expectPosted;
    // Checks after the cancel, with what it asked (answered OK).
    std::function<void(const QStringList& asked)> expectCancelled;
};

// A value typed into a cell and not left: Post, Cancel and the close each settle the cell
// first, also when the click takes no focus from it. The post sees the value and asks the pay
// question (Cancel keeps everything pending, the record in edit and nothing stored); the
// cancel drops the edit; the close, with another value typed, asks and closes.
inline void expectPostCancelAndCloseSettle(QDialog& screen, const pavilo::data::DataSet& record,
                                           const CellStillBeingTyped& typing,
                                           const std::function<QList<QList<QVariantMap>>()>& tables,
                                           const QList<QList<QVariantMap>>& before) {
    typeCellAndStay(typing.grid, typing.row, typing.postedColumn, typing.posted);
    pavilo::dialogs::ScriptedAnswers answers;
    answers.answer(pavilo::dialogs::Button::Cancel);
    clickWithoutTakingTheFocus(typing.navigator->button(pavilo::widgets::NavigateButton::Post));
    EXPECT_EQ(answers.texts(), QStringList{typing.payQuestion});
    EXPECT_EQ(record.state(), pavilo::data::DataSetState::dsEdit);
    typing.expectPosted();
    EXPECT_EQ(tables(), before) << "nothing stored before the question is answered";

    answers.clear();
    answers.answer(pavilo::dialogs::Button::Ok);
    clickWithoutTakingTheFocus(typing.navigator->button(pavilo::widgets::NavigateButton::Cancel));
    EXPECT_EQ(record.state(), pavilo::data::DataSetState::dsBrowse);
    typing.expectCancelled(answers.texts());

    typeCellAndStay(typing.grid, typing.row, typing.closedColumn, typing.closed);
    expectCloseAsksAndCloses(screen);
}

inline int rowOf(pavilo::widgets::DBGrid* grid, const QString& fieldName, const QString& value) {
    const int column = grid->columnOfField(fieldName);
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        if (grid->model()->index(row, column).data().toString() == value)
            return row;
    }
    return -1;
}

inline void clickTitle(pavilo::widgets::DBGrid* grid, const QString& fieldName) {
    QHeaderView* header = grid->horizontalHeader();
    const int section = grid->columnOfField(fieldName);
    const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// Drops the lookup down, picks the entry with the text and closes it up, as a click on the
// entry does.
inline void chooseInLookup(pavilo::widgets::DBLookupCombo* combo, const QString& text) {
    combo->showPopup();
    const int index = combo->findText(text);
    combo->hidePopup();
    // The closed list's window may still take the activation later: the screen keeps it, so
    // that the next keys reach the screen.
    QApplication::processEvents();
    QApplication::setActiveWindow(combo->window());
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

inline void clickTab(QTabBar* tabs, int index) {
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
}

// Runs the steps on the screen that `open` shows modally into `global`, once `ready` says the
// screen is (it is asked again on each pass of the modal loop, a bounded number of times),
// then closes the screen, any question answered OK.
template <class Screen>
void whileShown(QWidget*& global, const std::function<void()>& open,
                const std::function<void(Screen&)>& steps,
                const std::function<bool(Screen&)>& ready = {}) {
    bool ran = false;
    int polls = 0;
    std::function<void()> whenShown = [&] {
        auto* screen = qobject_cast<Screen*>(global);
        if ((!screen || (ready && !ready(*screen))) && ++polls < 10000) {
            QTimer::singleShot(0, whenShown);
            return;
        }
        ASSERT_NE(screen, nullptr);
        QApplication::setActiveWindow(screen);
        ran = true;
        steps(*screen);
        if (screen->isVisible()) {
            pavilo::dialogs::ScriptedAnswers discard;
            discard.answer(pavilo::dialogs::Button::Ok);
            screen->reject();
        }
    };
    QTimer::singleShot(0, whenShown);
    open();
    EXPECT_TRUE(ran);
}

} // namespace pavilo::test
