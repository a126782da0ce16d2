#pragma once

// The member module as the member screen uses it, for tests: the store, the member module
// with two detail modules made on the family base the way later modules are (the member
// addresses, cascaded before a member's delete, and the registrations, which refuse it),
// and a stand-in member screen whose controls carry the names the module looks for.

#include "datastore/DataNavigator.h"
#include "datastore/shared_steps_StoreFixture.h"
#include "records/customer/DataModuleCustomer.h"

#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <memory>

class TFrame_ApplicationStatusBar;

namespace pavilo::test {

// The address table as a detail of the members: its own table and links, the rest inherited.
class TestAddressModule : public EntityDataModule {
public:
    explicit TestAddressModule(EntityDataModule& master);
};

// The registrations, only as far as the member's delete rule reads them.
class TestOrderModule : public EntityDataModule {
public:
    explicit TestOrderModule(EntityDataModule& master);
};

class TestNavigator : public QWidget, public DataNavigator {
public:
    explicit TestNavigator(QWidget* parent) : QWidget(parent) {}
    pavilo::data::DataSet* dataSet = nullptr;
    TNavigateButtons buttons;
    int changes = 0;
    QWidget* navigatorWidget() override { return this; }
    pavilo::data::DataSet* navigatorDataSet() const override { return dataSet; }
    TNavigateButtons visibleButtons() const override { return buttons; }
    void setVisibleButtons(const TNavigateButtons& b) override {
        buttons = b;
        ++changes;
    }
};

class TestMemberScreen : public QWidget {
public:
    TestMemberScreen();
    TestNavigator* navigator;
    TFrame_ApplicationStatusBar* statusBar;
    QLineEdit* grid;
    QList<QLineEdit*> searches;
    QPushButton* registerButton;
    QPushButton* auctionButton;
    QLineEdit* businessName;
    QString statusText() const;
};

class MemberModules {
public:
    explicit MemberModules(StoreKind kind);
    ~MemberModules();

    // Sets the active-screen number and the global as the main window does, then opens the
    // member and address modules as the member screen does.
    void openScreen();
    void closeScreen();

    // Inserts and posts a member with the names given.
    void postMember(const QString& business, const QString& last, const QString& first);
    // Adds an address of the kind to the current member and posts it.
    void postAddress(int kind, const QString& city);

    StoreFixture store;
    std::unique_ptr<TDataModule_CUSTOMER> customer;
    std::unique_ptr<TestOrderModule> orders;
    std::unique_ptr<TestAddressModule> addresses;
    std::unique_ptr<TestMemberScreen> screen;

    void restart();

private:
    void createModules();
    void releaseModules();
};

} // namespace pavilo::test
