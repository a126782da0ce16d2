// Field layout, navigator buttons, status text and state names of the data-store module.
#include "common/FrameApplicationStatusBar.h"
#include "datastore/DataNavigator.h"
#include "datastore/shared_steps_StoreFixture.h"

#include <QLabel>
#include <QLocale>
#include <QWidget>
#include <gtest/gtest.h>

using namespace pavilo::test;
namespace pd = pavilo::data;

namespace {

using B = TNavigateBtn;

// Test double that is both a QWidget and a DataNavigator. CommonSetNavigatorButtons reads the data
// set through navigatorDataSet and writes its choice through setVisibleButtons, so `buttons`
// records the chosen set. The widget's hidden flag records whether the call showed or hid the
// navigator.
class TestNavigator : public QWidget, public DataNavigator {
public:
    // Stays null until the test points it at the fixture's data set.
    pd::DataSet* dataSet = nullptr;
    // Starts with all ten buttons, so a call that leaves the buttons alone (the inactive case) can
    // be told apart from one that sets them.
    TNavigateButtons buttons{B::nbFirst,  B::nbPrior, B::nbNext, B::nbLast,   B::nbInsert,
                             B::nbDelete, B::nbEdit,  B::nbPost, B::nbCancel, B::nbRefresh};
    // Returns itself, so any show or hide the module applies lands on this widget.
    QWidget* navigatorWidget() override { return this; }
    pd::DataSet* navigatorDataSet() const override { return dataSet; }
    TNavigateButtons visibleButtons() const override { return buttons; }
    void setVisibleButtons(const TNavigateButtons& b) override { buttons = b; }
};

// Each test gets a fresh StoreFixture on the briefcase store, which creates DataModule_Database.
// It also gets a client data set with an integer key and a BCD balance field of size 4.
class DisplaySteps : public ::testing::Test {
protected:
    void SetUp() override {
        // Both fields are defined before createDataSet, which builds the data set from these
        // definitions.
        data.fieldDefs().add(QStringLiteral("cstmr_key"), pd::FieldType::Integer);
        data.fieldDefs().add(QStringLiteral("cstmr_balance_outstanding"), pd::FieldType::Bcd, 4);
        data.createDataSet();
    }
    // The decimal test changes the process-wide default locale. Resetting it to C keeps later
    // tests from formatting with the last locale set there, such as de_DE.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
    // Appends one row, fills both fields and posts it, leaving the data set in browse state with
    // one more row. The balance is passed as text and left to the field to convert.
    void addRow(int key, const QString& balance) {
        data.append();
        data.fieldByName(QStringLiteral("cstmr_key")).setAsInteger(key);
        data.fieldByName(QStringLiteral("cstmr_balance_outstanding")).setValue(balance);
        data.post();
    }
    // Members are constructed in declaration order, so the store and its modules exist before
    // `data` and are destroyed after it.
    StoreFixture store{StoreKind::Briefcase};
    pd::ClientDataSet data{QStringLiteral("ClientDataSet_Customer")};
};

// One row of the table: the state and kind passed to CommonSetNavigatorButtons, whether the data
// set holds a row, the buttons expected afterwards and whether the navigator should end up shown.
struct NavigatorCase {
    const char* name;
    pd::DataSetState state;
    int kind;
    bool rows;
    TNavigateButtons expected;
    bool shown;
};

TEST_F(DisplaySteps, NavigatorButtonsFollowStateKindAndRows) {
    const TNavigateButtons untouched{B::nbFirst,  B::nbPrior, B::nbNext, B::nbLast,   B::nbInsert,
                                     B::nbDelete, B::nbEdit,  B::nbPost, B::nbCancel, B::nbRefresh};
    // Browse with rows gives Insert, Delete and Edit for kind 0, drops Insert for kind 1 and keeps
    // only Edit for kind 2. Empty, kinds 0 and 2 give Insert alone, while kind 1 gives no buttons
    // and hides the navigator. Edit and insert give Post and Cancel, and inactive leaves all ten.
    const std::vector<NavigatorCase> cases{
        {"browse kind 0 with rows",
         pd::DataSetState::dsBrowse,
         0,
         true,
         {B::nbInsert, B::nbDelete, B::nbEdit},
         true},
        {"browse kind 1 with rows",
         pd::DataSetState::dsBrowse,
         1,
         true,
         {B::nbDelete, B::nbEdit},
         true},
        {"browse kind 2 with rows", pd::DataSetState::dsBrowse, 2, true, {B::nbEdit}, true},
        {"browse kind 0 empty", pd::DataSetState::dsBrowse, 0, false, {B::nbInsert}, true},
        {"browse kind 1 empty", pd::DataSetState::dsBrowse, 1, false, {}, false},
        {"browse kind 2 empty", pd::DataSetState::dsBrowse, 2, false, {B::nbInsert}, true},
        {"edit", pd::DataSetState::dsEdit, 1, true, {B::nbPost, B::nbCancel}, true},
        {"insert", pd::DataSetState::dsInsert, 0, false, {B::nbPost, B::nbCancel}, true},
        {"inactive leaves the buttons", pd::DataSetState::dsInactive, 0, true, untouched, true},
    };
    for (const NavigatorCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the row left by the previous case, so `c.rows` alone decides whether the data set
        // is empty.
        data.emptyDataSet();
        if (c.rows)
            addRow(1, QStringLiteral("0"));
        // A new navigator for each case, so the buttons start as the full set and no visibility
        // carries over from the case before.
        TestNavigator navigator;
        navigator.dataSet = &data;
        // Hidden before the call, so `shown` can only come out true if the call itself shows the
        // navigator.
        navigator.hide();
        DataModule_Database->CommonSetNavigatorButtons(&navigator, c.state, c.kind);
        EXPECT_EQ(navigator.buttons, c.expected);
        // The navigator has no parent and is never put on screen, so either check counts as shown.
        EXPECT_EQ(navigator.isVisibleTo(nullptr) || !navigator.isHidden(), c.shown);
    }
}

// Kind 1 with no rows hides a navigator that was shown. Once a row exists, the same call shows it
// again with Delete and Edit, so the hiding follows the row count and does not stick.
TEST_F(DisplaySteps, HiddenNavigatorOfKindOneReturnsWithRows) {
    TestNavigator navigator;
    navigator.dataSet = &data;
    navigator.show();
    DataModule_Database->CommonSetNavigatorButtons(&navigator, pd::DataSetState::dsBrowse, 1);
    EXPECT_TRUE(navigator.isHidden());
    addRow(5, QStringLiteral("0"));
    DataModule_Database->CommonSetNavigatorButtons(&navigator, pd::DataSetState::dsBrowse, 1);
    EXPECT_FALSE(navigator.isHidden());
    EXPECT_EQ(navigator.buttons, (TNavigateButtons{B::nbDelete, B::nbEdit}));
}

TEST_F(DisplaySteps, DecimalPlacesUseTheSystemSeparatorAndNoGrouping) {
    struct Case {
        const char* locale;
        int fixed;
        int optional;
        const char* value;
        const char* shown;
    };
    const std::vector<Case> cases{
        {"C", 2, 0, "1.5", "1.50"},
        {"de_DE", 2, 0, "1.5", "1,50"},
        {"C", 2, 0, "1234567.5", "1234567.50"},
        {"de_DE", 2, 0, "1234567.5", "1234567,50"},
        {"C", 2, 2, "1.23456", "1.2346"},
        {"C", 2, 2, "3", "3.00"},
        {"C", 0, 0, "0.4", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.value);
        // Changes the default for every QLocale made afterwards, including the one the field
        // formats with; TearDown puts C back.
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        data.emptyDataSet();
        addRow(1, QString::fromLatin1(c.value));
        DataModule_Database->FieldDisplayDecimalPlaces(
            data, QStringLiteral("cstmr_balance_outstanding"), c.fixed, c.optional);
        // The field is looked up again after FieldDisplayDecimalPlaces, so the text reflects the
        // settings it applied.
        EXPECT_EQ(data.fieldByName(QStringLiteral("cstmr_balance_outstanding")).displayText(),
                  QString::fromLatin1(c.shown));
    }
}

// Before each call the secondary panel is set to "before", so the inactive case proves the call
// clears the text to empty rather than leaving it as it was.
TEST_F(DisplaySteps, StatusTextNamesTheState) {
    TFrame_ApplicationStatusBar bar;
    const std::vector<std::pair<pd::DataSetState, QString>> cases{
        {pd::DataSetState::dsEdit, QStringLiteral("Database EDIT mode")},
        {pd::DataSetState::dsInsert, QStringLiteral("Database INSERT mode")},
        {pd::DataSetState::dsBrowse, QStringLiteral("Database BROWSE mode")},
        {pd::DataSetState::dsInactive, QString()},
    };
    for (const auto& [state, text] : cases) {
        bar.Panel_Status_SecondaryText->setText(QStringLiteral("before"));
        DataModule_Database->CommonSetfcStatusMessage(&bar, state);
        EXPECT_EQ(bar.Panel_Status_SecondaryText->text(), text);
    }
}

// Caption and width are set on the key field only. SetFieldVisible with false returns true and
// hides every field, as the balance field, never named here, shows.
TEST_F(DisplaySteps, FieldCaptionsWidthsAndVisibility) {
    DataModule_Database->SetFieldDisplayName(data, QStringLiteral("cstmr_key"),
                                             QStringLiteral("Member Id"));
    DataModule_Database->SetFieldDisplayWidth(data, QStringLiteral("cstmr_key"), 10);
    EXPECT_TRUE(DataModule_Database->SetFieldVisible(data, false));
    const pd::Field& key = data.fieldByName(QStringLiteral("cstmr_key"));
    EXPECT_EQ(key.displayLabel(), QStringLiteral("Member Id"));
    EXPECT_EQ(key.displayWidth(), 10);
    EXPECT_FALSE(key.visible);
    EXPECT_FALSE(data.fieldByName(QStringLiteral("cstmr_balance_outstanding")).visible);
}

// clearTrace drops earlier lines. dsEdit and dsInternalCalc each write a State line between their
// BEG and END lines, while dsFilter writes only the BEG/END pair, so DisplayState names only some
// states.
TEST_F(DisplaySteps, DisplayStateWritesTheNamedStatesOnly) {
    store.clearTrace();
    DataModule_Database->DisplayState(pd::DataSetState::dsEdit);
    DataModule_Database->DisplayState(pd::DataSetState::dsFilter);
    DataModule_Database->DisplayState(pd::DataSetState::dsInternalCalc);
    EXPECT_EQ(store.traceLines(),
              (QStringList{QStringLiteral("BEG    TDataModule_Database.DisplayState"),
                           QStringLiteral("       State = dsEdit"),
                           QStringLiteral("END    TDataModule_Database.DisplayState"),
                           QStringLiteral("BEG    TDataModule_Database.DisplayState"),
                           QStringLiteral("END    TDataModule_Database.DisplayState"),
                           QStringLiteral("BEG    TDataModule_Database.DisplayState"),
                           QStringLiteral("       State = dsInternalCalc"),
                           QStringLiteral("END    TDataModule_Database.DisplayState")}));
}

} // namespace
