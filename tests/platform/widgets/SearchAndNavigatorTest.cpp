// Incremental search boxes and the navigator, typed into and clicked.
#include "WidgetTestTables.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dialogs/MessageDialogs.h"
#include "platform/widgets/DBNavigator.h"
#include "platform/widgets/IncrementalSearch.h"

#include <QToolButton>

using namespace pavilo::widgets;
using namespace pavilo::widgets::test;
using pavilo::data::DataSetState;

TEST(IncrementalSearch, LocatesTheFirstRowThatBeginsWithTheTextInTheCurrentOrder) {
    MemberTable members(someMembers());
    TestWindow ui;
    // Each box is added under an object name, which OnAfterSearch reports through record().
    auto* byName = ui.add(new IncrementalSearch, "wwIncrementalSearch_BusinessName");
    auto* byKey = ui.add(new IncrementalSearch, "wwIncrementalSearch_CustomerId");
    byName->setDataSource(&members.source);
    byName->setSearchField(QStringLiteral("name"));
    byKey->setDataSource(&members.source);
    byKey->setSearchField(QStringLiteral("key"));
    byKey->setPictureMask(QStringLiteral("#[#][#][#][#][#][#][#][#]"));
    std::vector<std::pair<QString, bool>> searches;
    // record() keeps, for each search, which box ran it and whether a row was found.
    auto record = [&](IncrementalSearch& box, bool found) {
        searches.emplace_back(box.objectName(), found);
    };
    byName->OnAfterSearch = record;
    byKey->OnAfterSearch = record;
    ui.show();

    // In key order "Smith" (1) comes before "smythe" (12); the case does not matter.
    members.table.last();
    // The search starts from the last row, yet "SM" lands on key 1, so a match is taken from the
    // start of the order and not from the current row.
    QTest::keyClicks(byName, QStringLiteral("SM"));
    EXPECT_EQ(members.field("key").asInteger(), 1);
    QTest::keyClicks(byName, QStringLiteral("y"));
    EXPECT_EQ(members.field("name").asString(), QStringLiteral("smythe"));
    // When no row matches, the data set stays on the row found before and OnAfterSearch reports
    // false.
    QTest::keyClicks(byName, QStringLiteral("q")); // no name begins with "smyq"
    EXPECT_EQ(members.field("name").asString(), QStringLiteral("smythe"));
    EXPECT_EQ(searches.back(),
              std::make_pair(QStringLiteral("wwIncrementalSearch_BusinessName"), false));

    // Under a descending name order the first match is the other one.
    members.table.setIndexName(QStringLiteral("X-1NAME"));
    // The box is cleared so that the next search text starts afresh under the new order.
    byName->clear();
    // Under this descending order "s" first meets "smythe"; only "smi" narrows it to "Smith".
    QTest::keyClicks(byName, QStringLiteral("s"));
    EXPECT_EQ(members.field("name").asString(), QStringLiteral("smythe"));
    QTest::keyClicks(byName, QStringLiteral("mi"));
    EXPECT_EQ(members.field("name").asString(), QStringLiteral("Smith"));

    // Number fields search by the text of the number; the mask keeps out letters.
    members.table.setIndexName(QStringLiteral("X1KEY"));
    // The mask refuses "x" as it is typed, so the box keeps "2" and the search for 2 finds key 2.
    QTest::keyClicks(byKey, QStringLiteral("2x"));
    EXPECT_EQ(byKey->text(), QStringLiteral("2"));
    EXPECT_EQ(members.field("key").asInteger(), 2);
    QTest::keyClick(byKey, Qt::Key_End); // typing goes on once the cursor moved
    QTest::keyClicks(byKey, QStringLiteral("1"));
    // With "21" in the box, the row whose number text begins with "21" is found, here key 21, and
    // OnAfterSearch reports it as found.
    EXPECT_EQ(members.field("key").asInteger(), 21);
    EXPECT_EQ(searches.back(),
              std::make_pair(QStringLiteral("wwIncrementalSearch_CustomerId"), true));
}

namespace {

class DBNavigatorTest : public ::testing::Test {
protected:
    // The fixture's window, table and navigator are built for each test, so every test starts on
    // the first of six rows in browse state.
    MemberTable members{someMembers()};
    TestWindow ui;
    DBNavigator* navigator = ui.add(new DBNavigator, "DBNavigator1");

    void SetUp() override {
        navigator->setDataSource(&members.source);
        ui.show();
    }
    // Buttons are found by object name, such as "nbFirst".
    QToolButton* button(const char* name) {
        return navigator->findChild<QToolButton*>(QLatin1String(name));
    }
    void click(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }
};

} // namespace

TEST_F(DBNavigatorTest, ButtonsActOnTheDataSetAndFollowItsState) {
    // In browse state on the first row, First is disabled and Post is disabled because there is
    // nothing to post.
    EXPECT_FALSE(button("nbFirst")->isEnabled()) << "on the first row";
    EXPECT_TRUE(button("nbNext")->isEnabled());
    EXPECT_FALSE(button("nbPost")->isEnabled());
    click("nbLast");
    EXPECT_EQ(members.table.recNo(), 6);
    EXPECT_FALSE(button("nbNext")->isEnabled());
    click("nbPrior");
    EXPECT_EQ(members.table.recNo(), 5);

    // While a row is being edited, Post becomes enabled and Insert is disabled.
    click("nbEdit");
    EXPECT_EQ(members.table.state(), DataSetState::dsEdit);
    EXPECT_TRUE(button("nbPost")->isEnabled());
    EXPECT_FALSE(button("nbInsert")->isEnabled());
    members.field("name").setAsString(QStringLiteral("Clarke"));
    click("nbPost");
    EXPECT_EQ(members.table.state(), DataSetState::dsBrowse);
    EXPECT_EQ(members.field("name").asString(), QStringLiteral("Clarke"));

    click("nbInsert");
    EXPECT_EQ(members.table.state(), DataSetState::dsInsert);
    // Cancelling the insert leaves the row count at six.
    click("nbCancel");
    EXPECT_EQ(members.table.recordCount(), 6);

    // The queued answers are given in order: the first delete is answered Cancel and removes
    // nothing, and the second is answered Ok and removes a row.
    pavilo::dialogs::ScriptedAnswers answers;
    answers.answer(pavilo::dialogs::Button::Cancel).answer(pavilo::dialogs::Button::Ok);
    click("nbDelete");
    EXPECT_EQ(members.table.recordCount(), 6);
    click("nbDelete");
    EXPECT_EQ(members.table.recordCount(), 5);
    // With confirmation off, the third delete asks nothing, so only two messages were shown.
    navigator->setConfirmDelete(false);
    click("nbDelete");
    EXPECT_EQ(members.table.recordCount(), 4);
    EXPECT_EQ(answers.messages().size(), 2u);
}

TEST_F(DBNavigatorTest, VisibleButtonsAreTheChosenOnes) {
    navigator->setVisibleButtons(
        navigateFlag(NavigateButton::Insert) | navigateFlag(NavigateButton::Delete) |
        navigateFlag(NavigateButton::Edit) | navigateFlag(NavigateButton::Post) |
        navigateFlag(NavigateButton::Cancel));
    EXPECT_FALSE(button("nbFirst")->isVisible());
    EXPECT_FALSE(button("nbRefresh")->isVisible());
    EXPECT_TRUE(button("nbInsert")->isVisible());
    EXPECT_TRUE(button("nbCancel")->isVisible());
    // Captions are matched to buttons by position in the list, so the fifth one, "&Add", goes to
    // the Insert button.
    navigator->setCaptions({"First", "Prior", "Next", "Last", "&Add", "&Delete"});
    EXPECT_EQ(button("nbInsert")->text(), QStringLiteral("&Add"));
}

TEST_F(DBNavigatorTest, BeforeActionCanRefuseAndOnClickFollowsTheAction) {
    std::vector<NavigateButton> before, after;
    bool refuse = true;
    // Calling abortOperation() in BeforeAction refuses the action: the data set stays in browse
    // state and OnClick is not called, while BeforeAction still saw the click.
    navigator->BeforeAction = [&](DBNavigator&, NavigateButton b) {
        before.push_back(b);
        if (refuse)
            pavilo::data::abortOperation();
    };
    navigator->OnClick = [&](DBNavigator&, NavigateButton b) { after.push_back(b); };
    click("nbInsert");
    EXPECT_EQ(members.table.state(), DataSetState::dsBrowse) << "refused";
    EXPECT_TRUE(after.empty());
    refuse = false;
    click("nbInsert");
    EXPECT_EQ(members.table.state(), DataSetState::dsInsert);
    EXPECT_EQ(before, (std::vector{NavigateButton::Insert, NavigateButton::Insert}));
    EXPECT_EQ(after, std::vector{NavigateButton::Insert});

    // An action the dataset refuses (a BeforePost error) skips OnClick and keeps the state.
    members.table.BeforePost = [](pavilo::data::DataSet&) {
        throw pavilo::data::DataSetError(QStringLiteral("Name cannot be blank."));
    };
    EXPECT_THROW(navigator->click(NavigateButton::Post), pavilo::data::DataSetError);
    EXPECT_EQ(members.table.state(), DataSetState::dsInsert);
    EXPECT_EQ(after.size(), 1u);
}

// entered is emitted only when the focus comes into the navigator from another widget; moving
// between its own buttons does not emit it again.
TEST_F(DBNavigatorTest, TellsWhenTheFocusComesIn) {
    int entered = 0;
    QObject::connect(navigator, &DBNavigator::entered, [&] { ++entered; });
    auto* other = ui.add(new QLineEdit, "other");
    other->show();
    other->setFocus();
    button("nbEdit")->setFocus();
    button("nbPost")->setFocus();
    EXPECT_EQ(entered, 1) << "moving between its own buttons is not entering";
    other->setFocus();
    button("nbEdit")->setFocus();
    EXPECT_EQ(entered, 2);
}
