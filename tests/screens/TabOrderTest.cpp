// Tab on every record screen of the demonstration show, pressed as a person does: it walks the
// boxes in the order they are read, round from the first back to it, and what is typed after a
// Tab lands in the box Tab moved to and nowhere else.
#include "app/FrameClassRegistrations.h"
#include "common/CommonPopupDisplay.h"
#include "common/FrameApplicationAddress.h"
#include "platform/dataset/DataSet.h"
#include "platform/dialogs/MessageDialogs.h"
#include "platform/widgets/DBEdit.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBNavigator.h"
#include "platform/widgets/DBRadioGroup.h"
#include "records/MemberTestStore.h"
#include "records/applicationfields/DataModuleApplicationFields.h"
#include "records/auction/DataModuleCustomerAuction.h"
#include "records/auction/DataModuleVendorAuction.h"
#include "records/customer/DataModuleCustomer.h"
#include "records/customer/DataModuleCustomerAddress.h"
#include "records/customer/DataModuleCustomerUser.h"
#include "records/customer/DataModuleCustomerUserName.h"
#include "records/expense/DataModuleVendorExpense.h"
#include "records/registration/DataModuleCustomerOrder.h"
#include "screens/PopupTools.h"
#include "screens/ScreenDriving.h"
#include "screens/ScreenNavigator.h"
#include "screens/VendorSubScreenDriving.h"
#include "screens/auction/FormCustomerAuctionItem.h"
#include "screens/auction/FormVendorAuctionItem.h"
#include "screens/customer/FormCustomer.h"
#include "screens/customer/MemberScreenSession.h"
#include "screens/expense/FormVendorExpense.h"
#include "screens/notes/FormApplicationNotes.h"
#include "screens/preferences/FormPreferences.h"
#include "screens/registration/FormCustomerRegistration.h"
#include "screens/vendor/FormVendor.h"
#include "shell/MainFormScreens.h"

#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <ostream>

using namespace pavilo::test;
namespace pd = pavilo::data;
namespace pw = pavilo::widgets;

namespace {

// The control a focused widget belongs to: a grid for its cell editors, a navigator for its
// buttons, a radio group for its items, a tab control for its tab bar.
QString controlOf(QWidget* focused) {
    if (!focused)
        return QStringLiteral("(nothing)");
    if (qobject_cast<QTabBar*>(focused) && qobject_cast<QTabWidget*>(focused->parentWidget()))
        return focused->parentWidget()->objectName();
    for (QWidget* w = focused; w; w = w->parentWidget())
        if (qobject_cast<pw::DBGrid*>(w) || qobject_cast<pw::DBNavigator*>(w) ||
            qobject_cast<pw::DBRadioGroup*>(w))
            return w->objectName();
    return focused->objectName();
}

// Presses Tab from the control until the focus comes round to it again (within a bound): the
// controls it stopped at, each once in a row (Tab may step through a grid's cells).
QStringList tabWalk(QWidget* first) {
    QApplication::setActiveWindow(first->window());
    first->setFocus(Qt::TabFocusReason);
    QStringList stops{controlOf(QApplication::focusWidget())};
    for (int press = 0; press < 100; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const QString stop = controlOf(QApplication::focusWidget());
        if (stops.size() > 1 && stop == stops.front())
            break;
        if (stop != stops.back())
            stops << stop;
    }
    return stops;
}

// The controls of the list the screen lets Tab reach now: shown and enabled (the trace
// buttons show only with the trace window; some boxes follow an option, some buttons the
// state).
QStringList reachable(QWidget& screen, const QStringList& names) {
    QStringList shown;
    for (const QString& name : names) {
        const QWidget* control = screen.findChild<QWidget*>(name);
        EXPECT_NE(control, nullptr) << name.toStdString();
        if (control && control->isVisible() && control->isEnabled())
            shown << name;
    }
    return shown;
}

using Steps = std::function<void(QWidget&)>;
using OnScreen = std::function<void(const Steps&)>;

// A screen the main window's action shows, stored in its global while it is open.
template <class Screen> OnScreen onMainWindowScreen(QWidget*& global, const char* action) {
    return [&global, action](const Steps& steps) {
        whileShown<Screen>(
            global, [action] { ScreenOpenerFor(action)(); },
            [&](Screen& screen) { steps(screen); });
    };
}

OnScreen onMemberScreen() {
    return onMainWindowScreen<TForm_Customer>(Form_Customer, "Action_FormCustomer");
}

// A screen of member 6 (who has registrations and bids) through the member screen's button.
template <class Screen>
OnScreen onMemberSubScreen(QPushButton* TForm_Customer::*button, QWidget*& global) {
    return [button, &global](const Steps& steps) {
        onMemberScreen()([&](QWidget& shown) {
            auto& memberScreen = static_cast<TForm_Customer&>(shown);
            ASSERT_TRUE(DataModule_CUSTOMER->ClientDataSet_Customer.locate("cstmr_key", 6));
            whileShown<Screen>(
                global, [&] { QTest::mouseClick(memberScreen.*button, Qt::LeftButton); },
                [&](Screen& screen) { steps(screen); },
                [](Screen& screen) { return screen.Activated(); });
        });
    };
}

template <class Screen>
OnScreen onVendorSubScreenOf(QPushButton* TForm_Vendor::*button, QWidget*& global) {
    return [button, &global](const Steps& steps) {
        onVendorSubScreen<Screen>(1, button, global, [&](Screen& screen) { steps(screen); });
    };
}

// The preferences screen with the page of the node chosen in the tree.
OnScreen onPreferencesPage(const char* parent, const char* node) {
    return [parent, node](const Steps& steps) {
        onMainWindowScreen<TForm_Preferences>(Form_Preferences,
                                              "Action_FormPreferences")([&](QWidget& shown) {
            auto& screen = static_cast<TForm_Preferences&>(shown);
            QTreeWidgetItem* item =
                screen.FindNode(QString::fromLatin1(parent), QString::fromLatin1(node));
            ASSERT_NE(item, nullptr) << node;
            screen.fcTreeView1->setCurrentItem(item);
            QApplication::processEvents();
            ASSERT_NE(screen.CurrentFrame(), nullptr) << node;
            steps(screen);
        });
    };
}

OnScreen onNotesScreen() {
    return [](const Steps& steps) {
        const RegisteredPopupTools tools;
        whileShown<TForm_ApplicationNotes>(
            Form_ApplicationNotes, [] { CommonPopupDisplay::DisplayNotePad(); },
            [&](TForm_ApplicationNotes& screen) { steps(screen); });
    };
}

const QStringList Address{"DBEdit_AddressLine1", "DBEdit_AddressLine2", "DBEdit_City",
                          "DBEdit_State",        "DBEdit_Zip",          "DBEdit_Country"};
const QStringList PreferencesPanel{"DBNavigator1", "BitBtn_ClearDebugWindow", "BitBtn_Help",
                                   "BitBtn_Close"};

struct TabCase {
    const char* screen;
    OnScreen on;
    QStringList stops; // from the first box, in the order Tab reaches them
};

class TabOrder : public ::testing::Test {
protected:
    void SetUp() override { RegisterFrameClasses(); }

    MemberStore store{StoreKind::Briefcase, MemberStoreContent::Demonstration};
    // No box is shown while a screen opens, is walked or typed into.
    pavilo::dialogs::ScriptedAnswers boxes;
    void TearDown() override { EXPECT_EQ(boxes.texts().join('|').toStdString(), ""); }
};

TEST_F(TabOrder, EveryRecordScreenIsWalkedInTheOrderItIsRead) {
    const QStringList orderScreen{"wwDBGrid_Order",
                                  "wwIncrementalSearch_Order",
                                  "wwDBGrid_OrderItems",
                                  "wwIncrementalSearch_Item",
                                  "BitBtn_Add",
                                  "BitBtn_Delete",
                                  "wwDBGrid_OrderUserFields",
                                  "wwDBEdit_PayCash",
                                  "wwDBEdit_PayCredit",
                                  "wwDBEdit_PayOther",
                                  "wwDBEdit_DiscountPrcnt",
                                  "wwDBEdit_DiscountAmt",
                                  "wwDBEdit_ShippingAmt",
                                  "wwDBEdit_SalesTaxPrcnt",
                                  "wwDBEdit_SalesTaxAmt",
                                  "wwDBRichEdit_Note",
                                  "BitBtn_Need_Define_1",
                                  "DBNavigator1",
                                  "BitBtn_ClearDebugWindow",
                                  "BitBtn1",
                                  "BitBtn_Help",
                                  "CloseBtn"};
    const QStringList vendorSubScreenPanel{"DBNavigator1", "Receipt",     "BitBtn_ClearDebugWindow",
                                           "BitBtn1",      "BitBtn_Help", "CloseBtn"};
    auto withReceipt = [&](const char* receipt) {
        QStringList panel = vendorSubScreenPanel;
        panel.replace(1, QString::fromLatin1(receipt));
        return panel;
    };
    const TabCase cases[] = {
        {"member", onMemberScreen(),
         QStringList{"DBEdit_BusinessName", "DBEdit_LastName", "DBEdit_FirstName"} + Address +
             QStringList{"TabControl_Address", "wwDBGrid_CustomerUserFields",
                         "wwDBGrid_CustomerUserNameFields", "wwDBRichEdit_Note",
                         "BitBtn_Need_Define_1", "BitBtn_Need_Define_2", "DBNavigator1",
                         "BitBtn_ClearDebugWindow", "BitBtn_Help", "BitBtn_Close",
                         "wwDBGrid_Customer", "wwIncrementalSearch_CustomerId",
                         "wwIncrementalSearch_BusinessName", "wwIncrementalSearch_CustomerNameLast",
                         "wwIncrementalSearch_CustomerNameFirst"}},
        {"vendor", onMainWindowScreen<TForm_Vendor>(Form_Vendor, "Action_FormVendor"),
         QStringList{"DBEdit_BusinessName", "DBEdit_LastName", "DBEdit_FirstName"} + Address +
             QStringList{"TabControl_Address", "wwDBGrid_VendorUserFields", "wwDBRichEdit_Note",
                         "BitBtn_Need_Define_1", "BitBtn_Need_Define_2", "DBNavigator1",
                         "BitBtn_ClearDebugWindow", "BitBtn_Help", "BitBtn_Close",
                         "wwDBGrid_Vendor", "wwIncrementalSearch_VendorId",
                         "wwIncrementalSearch_BusinessName", "wwIncrementalSearch_VendorNameLast",
                         "wwIncrementalSearch_VendorNameFirst"}},
        {"registration",
         onMemberSubScreen<TForm_CustomerRegistration>(&TForm_Customer::BitBtn_Need_Define_1,
                                                       Form_CustomerRegistration),
         orderScreen},
        {"bid",
         onMemberSubScreen<TForm_CustomerAuctionItem>(&TForm_Customer::BitBtn_Need_Define_2,
                                                      Form_CustomerAuctionItem),
         orderScreen},
        {"expense",
         onVendorSubScreenOf<TForm_VendorExpense>(&TForm_Vendor::BitBtn_Need_Define_1,
                                                  Form_VendorExpense),
         QStringList{"wwDBGrid_Order", "wwIncrementalSearch_Order", "wwDBGrid_OrderItems",
                     "wwIncrementalSearch_Item", "BitBtn_Add", "BitBtn_Delete",
                     "wwDBGrid_OrderUserFields", "wwDBEdit_PayCash", "wwDBEdit_PayCredit",
                     "wwDBEdit_PayOther", "wwDBRichEdit_Note"} +
             withReceipt("BitBtn_ExpenseReceipt")},
        {"auction item",
         onVendorSubScreenOf<TForm_VendorAuctionItem>(&TForm_Vendor::BitBtn_Need_Define_2,
                                                      Form_VendorAuctionItem),
         QStringList{"wwDBGrid_Order", "wwDBGrid_OrderItems", "BitBtn_Add", "BitBtn_Delete",
                     "wwDBGrid_OrderUserFields", "wwDBRichEdit_Note"} +
             withReceipt("BitBtn_ItemReceipt")},
        {"business page", onPreferencesPage("Control", "Business"),
         QStringList{"fcTreeView1", "DBEdit_BusinessName"} + Address +
             QStringList{"wwRadioGroup_PrintoutOptions", "DBEdit_LetterHeadGraphic",
                         "BitBtn_BrowseFileName", "wwDBGrid_BusinessUser",
                         "wwRadioGroup_SalesTaxOptions", "DBEdit_SalesTax"} +
             PreferencesPanel},
        {"session page", onPreferencesPage("Control", "Session"),
         QStringList{"fcTreeView1", "wwDBGrid_Framed"} + PreferencesPanel},
        {"session package page", onPreferencesPage("Control", "Session Package"),
         QStringList{"fcTreeView1", "wwDBGrid_Session", "wwDBGrid_Framed", "wwDBRichEdit_Package"} +
             PreferencesPanel},
        {"member field page", onPreferencesPage("User Defined", "Member"),
         QStringList{"fcTreeView1", "wwDBGrid_Framed"} + PreferencesPanel},
        {"notes",
         onNotesScreen(),
         {"wwDBGrid_NoteId", "wwIncrementalSearch_Id", "wwDBRichEdit_Note", "HelpBtn",
          "BitBtn_ClearDebugWindow", "DBNavigator1", "PrintBtn", "CloseBtn"}},
    };
    for (const TabCase& c : cases) {
        SCOPED_TRACE(c.screen);
        bool walked = false;
        c.on([&](QWidget& screen) {
            const QStringList expected = reachable(screen, c.stops);
            QWidget* first = screen.findChild<QWidget*>(expected.value(0));
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(tabWalk(first).join(QStringLiteral(" > ")).toStdString(),
                      expected.join(QStringLiteral(" > ")).toStdString());
            walked = true;
        });
        EXPECT_TRUE(walked);
    }
}

// The member's boxes and copies as the screen holds them, to see where typing went.
struct MemberTyping {
    QStringList names;
    QStringList address;
    QList<QStringList> userFields; // member fields, then name fields: every row's values
    int members = 0;
    pd::DataSetState state = pd::DataSetState::dsInactive;

    bool operator==(const MemberTyping&) const = default;
    friend void PrintTo(const MemberTyping& seen, std::ostream* out) {
        QStringList fields;
        for (const QStringList& copy : seen.userFields)
            fields << copy.join('|');
        *out << "names " << seen.names.join('|').toStdString() << "; address "
             << seen.address.join('|').toStdString() << "; user fields "
             << fields.join(" / ").toStdString() << "; " << seen.members << " members, state "
             << int(seen.state);
    }
};

QStringList valuesOf(pd::DataSet& copy) {
    QStringList values;
    const pd::Bookmark here = copy.bookmark();
    for (copy.first(); !copy.eof(); copy.next())
        for (const pd::Field* field : copy.fields())
            values << field->asString();
    if (!here.isNull())
        copy.gotoBookmark(here);
    return values;
}

MemberTyping typingOn(TForm_Customer& screen) {
    MemberTyping seen;
    for (const pw::DBEdit* edit :
         {screen.DBEdit_BusinessName, screen.DBEdit_LastName, screen.DBEdit_FirstName})
        seen.names << edit->text();
    for (QWidget* box : {static_cast<QWidget*>(screen.AddressFrame()->DBEdit_AddressLine1),
                         static_cast<QWidget*>(screen.AddressFrame()->DBEdit_AddressLine2),
                         static_cast<QWidget*>(screen.AddressFrame()->DBEdit_City),
                         static_cast<QWidget*>(screen.AddressFrame()->DBEdit_State),
                         static_cast<QWidget*>(screen.AddressFrame()->DBEdit_Zip),
                         static_cast<QWidget*>(screen.AddressFrame()->DBEdit_Country)})
        seen.address << static_cast<QLineEdit*>(box)->text();
    seen.userFields
        << valuesOf(*DataModule_CUSTOMERUSER->DataSource_CustomerUserProxy.dataSet())
        << valuesOf(*DataModule_CUSTOMERUSERNAME->DataSource_CustomerUserNameProxy.dataSet());
    seen.members = members().recordCount();
    seen.state = members().state();
    return seen;
}

// Keys as a keyboard sends them: to the control that has the focus.
void typeKeys(const QString& text) {
    QTest::keyClicks(QApplication::focusWidget(), text);
    QApplication::processEvents();
}

// A new member typed in as a person does: Insert puts the focus in the business name and
// nothing takes it from there; a click into a box, the text, Tab, more text. The text typed
// after Tab from the first name is the first address line; after Tab from the country it
// lands in no field (the user fields and the list stay as they were, the member is not
// posted).
TEST_F(TabOrder, TypingAfterTabLandsInTheBoxTabMovedTo) {
    const QString street = QStringLiteral("12 Elm Street");
    struct Case {
        const char* from;
        int addressLine; // where the typing lands, -1 for nowhere
    } cases[] = {{"DBEdit_FirstName", 0}, {"DBEdit_Country", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        onMemberScreen()([&](QWidget& shown) {
            auto& screen = static_cast<TForm_Customer&>(shown);
            clickNavigator(screen.DBNavigator1, pw::NavigateButton::Insert);
            QApplication::processEvents();
            ASSERT_EQ(members().state(), pd::DataSetState::dsInsert);
            ASSERT_EQ(QApplication::focusWidget(), screen.DBEdit_BusinessName);
            typeKeys(QStringLiteral("Tabby Quilts"));
            auto* from = screen.findChild<QLineEdit*>(QString::fromLatin1(c.from));
            ASSERT_NE(from, nullptr);
            QTest::mouseClick(from, Qt::LeftButton);
            ASSERT_EQ(QApplication::focusWidget(), from);
            typeKeys(QStringLiteral("Ann"));
            MemberTyping expected = typingOn(screen);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            typeKeys(street);
            if (c.addressLine >= 0)
                expected.address[c.addressLine] = street;
            EXPECT_EQ(typingOn(screen), expected);
            EXPECT_EQ(members().state(), pd::DataSetState::dsInsert) << "the member was posted";
        });
    }
}

} // namespace
