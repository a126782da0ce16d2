#pragma once

// The member screen as the main window shows it, with the steps a person takes on it
// (the shared screen steps, aimed at the member screen's navigator and list).
#include "platform/dialogs/MessageDialogs.h"
#include "platform/widgets/DBGrid.h"
#include "records/MemberTestStore.h"
#include "records/customer/DataModuleCustomer.h"
#include "screens/ScreenDriving.h"
#include "screens/ScreenNavigator.h"
#include "screens/customer/FormCustomer.h"
#include "shell/MainFormScreens.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

namespace pavilo::test {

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
        clickNavigator(screen->DBNavigator1, which);
    }
    void type(QWidget* widget, const QString& text) { typeInto(widget, text); }
    void typeCell(pavilo::widgets::DBGrid* grid, int row, int column, const QString& text) {
        pavilo::test::typeCell(grid, row, column, text);
    }
    int rowOf(pavilo::widgets::DBGrid* grid, const QString& fieldName, const QString& value) {
        return pavilo::test::rowOf(grid, fieldName, value);
    }
    void clickTitle(const QString& fieldName) {
        pavilo::test::clickTitle(screen->wwDBGrid_Customer, fieldName);
    }
};

// Each test on the demonstration show in briefcase files of its own.
class MemberScreenOnTheDemonstrationShow : public ::testing::Test {
protected:
    void SetUp() override {
        store =
            std::make_unique<MemberStore>(StoreKind::Briefcase, MemberStoreContent::Demonstration);
    }
    std::unique_ptr<MemberStore> store;
};

} // namespace pavilo::test
