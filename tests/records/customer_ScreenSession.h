#pragma once

// The member screen as the main window shows it, with the steps a person takes on it:
// clicks on the navigator and the titles, typing into edits and grid cells.
#include "platform/dialogs/MessageDialogs.h"
#include "platform/widgets/DBGrid.h"
#include "records/customer/DataModuleCustomer.h"
#include "records/customer/screen/FormCustomer.h"
#include "records/ScreenNavigator.h"
#include "records/customer_TestStore.h"
#include "shell/MainFormScreens.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace pavilo::test {

template <typename T> inline T* child(QWidget* screen, const char* name) {
    T* widget = screen->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

inline pavilo::data::ClientDataSet& members() {
    return DataModule_CUSTOMER->ClientDataSet_Customer;
}

inline QString current(const char* field) {
    return members().fieldByName(QString::fromLatin1(field)).asString();
}

// The screen as the main window shows it (created, then stored in its global, then shown).
class ScreenSession {
public:
    ScreenSession() {
        screen = new TForm_Customer();
        Form_Customer = screen;
        screen->show();
        QApplication::setActiveWindow(screen);
        QApplication::processEvents();
    }
    ~ScreenSession() {
        if (screen) {
            pavilo::dialogs::ScriptedAnswers discard;
            discard.answer(pavilo::dialogs::Button::Ok);
            screen->reject();
        }
        Form_Customer = nullptr;
        delete screen;
    }
    void close() {
        screen->reject();
        Form_Customer = nullptr;
        delete screen;
        screen = nullptr;
    }

    TForm_Customer* screen = nullptr;

    void click(pavilo::widgets::NavigateButton which) {
        QToolButton* b = screen->DBNavigator1->button(which);
        ASSERT_TRUE(b->isVisible() && b->isEnabled()) << int(which);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    void type(QWidget* widget, const QString& text) {
        widget->setFocus();
        QTest::keyClicks(widget, text);
    }
    // Types a value into a cell of a grid and leaves the cell with Enter.
    void typeCell(pavilo::widgets::DBGrid* grid, int row, int column, const QString& text) {
        ASSERT_GE(row, 0);
        const QRect cell = grid->visualRect(grid->model()->index(row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QApplication::processEvents();
        // Keys go where the focus is, as a keyboard sends them: the cell's editor may be
        // made anew once the row goes into edit.
        for (const QChar c : text)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
    }
    int rowOf(pavilo::widgets::DBGrid* grid, const QString& fieldName, const QString& value) {
        const int column = grid->columnOfField(fieldName);
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            if (grid->model()->index(row, column).data().toString() == value)
                return row;
        }
        return -1;
    }
    void clickTitle(const QString& fieldName) {
        QHeaderView* header = screen->wwDBGrid_Customer->horizontalHeader();
        const int section = screen->wwDBGrid_Customer->columnOfField(fieldName);
        const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
};

// Each test on the demonstration show in briefcase files of its own.
class MemberScreenOnTheDemonstrationShow : public ::testing::Test {
protected:
    void SetUp() override {
        store = std::make_unique<MemberStore>(MemberStoreKind::Briefcase,
                                              MemberStoreContent::Demonstration);
    }
    std::unique_ptr<MemberStore> store;
};

} // namespace pavilo::test
