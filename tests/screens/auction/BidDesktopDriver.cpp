// A desktop stand-in for the two-desktop auction tests: connects to a shared store the way
// the program does, with its own XDG folders, opens the bid screen or the auction item
// screen offscreen and takes one step per line of standard input, answering each with one
// line on standard output.
//
// Input: the store's driver name, then one "NAME=value" parameter a line, then a line ".";
// then the steps:
//   seed [N]         the small auction show of the tests (members 1 and 2, vendor 1 with
//                    the spring show's transaction) and N more open items of the spring
//                    show numbered from 100, no screen
//   open MEMBER      the bid screen of the member             -> "ok"
//   new SESSION      a new transaction, its session chosen     -> "ok"
//   line ITEM BID    a new line on the item chosen from the list -> "ok" or "absent"
//   edit OLD NEW     the line on item OLD moved to item NEW     -> "ok" or "absent"
//   drop ITEM        the line on the item deleted               -> "ok" or "absent"
//   post             Alt+P                                      -> "posted KEY" or "refused TEXTS"
//   cancel           Alt+X                                      -> "ok"
//   delete           the current transaction deleted            -> "deleted" or "refused TEXTS"
//   close            the screen closed (unposted changes dropped) -> "ok"
// and on the auction item screen (post and close as above; post answers "posted" alone, or
// "unchanged" when nothing waits to be posted):
//   vendor KEY SESSION  the auction item screen of the vendor, on the session's transaction
//                       -> "ok" or "absent"
//   describe ITEM TEXT  the item's description changed              -> "ok" or "absent"
//   give TEXT           a new item with the description             -> "ok"
//   items               the editing copy's items -> "NUMBER:DESCRIPTION|..."
// Questions are answered with their default button; their texts go into the answer.
#include "datastore/DataModuleAutoIncrement.h"
#include "datastore/DataModuleBriefcaseContainer.h"
#include "datastore/DataModuleDatabase.h"
#include "platform/dialogs/MessageDialogs.h"
#include "platform/widgets/DBLookupCombo.h"
#include "program/ProgramFolders.h"
#include "records/applicationfields/DataModuleApplicationFields.h"
#include "records/auction/AuctionTestShow.h"
#include "records/auction/DataModuleCustomerAuctionUser.h"
#include "records/auction/DataModuleVendorAuction.h"
#include "records/auction/DataModuleVendorAuctionUser.h"
#include "records/session/DataModuleSessionPackage.h"
#include "records/vendor/DataModuleVendor.h"
#include "screens/ScreenNavigator.h"
#include "screens/auction/FormCustomerAuctionItem.h"
#include "screens/auction/FormVendorAuctionItem.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QToolButton>
#include <cstdio>
#include <memory>

namespace pd = pavilo::data;
using namespace pavilo::test;

namespace {

void connectFrom(QTextStream& input, pavilo::sql::SqlConnection& connection) {
    connection.driverName = input.readLine().trimmed();
    QStringList params;
    for (QString line = input.readLine(); !input.atEnd() && line != QLatin1String(".");
         line = input.readLine()) {
        if (!line.trimmed().isEmpty())
            params << line;
    }
    connection.params = params;
    connection.connectionName = connection.driverName == QLatin1String("BlackfishSQL")
                                    ? QStringLiteral("BlackfishSQLCONNECTION")
                                    : QStringLiteral("Devart MySQL");
    connection.setConnected(true);
}

// Items 100 onwards of the spring show, open.
void seedMoreItems(int count) {
    DataModule_VENDORAUCTIONITEM->DataSetOpen();
    pd::ClientDataSet& table = items();
    for (int i = 0; i < count; ++i) {
        table.append();
        table.fieldByName("vndr_key").setAsInteger(1);
        table.fieldByName("vndr_actn_session").setAsString(Spring);
        table.fieldByName("vndr_actn_item_no").setAsInteger(100 + i);
        table.fieldByName("vndr_actn_item_description")
            .setAsString(QStringLiteral("Lot %1").arg(i));
        table.fieldByName("vndr_actn_item_value").setAsFloat(10);
        table.fieldByName("vndr_actn_item_return_percent").setAsFloat(50);
        table.fieldByName("vndr_actn_item_return_minimum").setAsFloat(1);
        table.fieldByName("vndr_actn_item_bid_upon").setAsInteger(0);
        table.post();
    }
    DataModule_VENDORAUCTIONITEM->DataSetClose();
}

// The second member of the show.
void seedSecondMember() {
    pd::ClientDataSet& members = DataModule_CUSTOMER->ClientDataSet_Customer;
    DataModule_CUSTOMER->DataSetOpen();
    members.append();
    members.fieldByName("cstmr_key").setAsInteger(2);
    members.fieldByName("cstmr_last_name").setAsString("Jones");
    members.post();
    DataModule_CUSTOMER->DataSetClose();
}

// Vendor 1, who gives the show's items, with the spring show's transaction.
void seedVendor() {
    pd::ClientDataSet& vendors = DataModule_VENDOR->ClientDataSet_Vendor;
    DataModule_VENDOR->DataSetOpen();
    vendors.append();
    vendors.fieldByName("vndr_key").setAsInteger(1);
    vendors.fieldByName("vndr_last_name").setAsString("Moss");
    vendors.post();
    DataModule_VENDOR->DataSetClose();
    pd::ClientDataSet& auctions = DataModule_VENDORAUCTION->ClientDataSet_VendorAuction;
    DataModule_VENDORAUCTION->DataSetOpen();
    auctions.append();
    auctions.fieldByName("vndr_key").setAsInteger(1);
    auctions.fieldByName("vndr_actn_session").setAsString(Spring);
    auctions.post();
    DataModule_VENDORAUCTION->DataSetClose();
}

pd::MemTable& givenItems() {
    return DataModule_VENDORAUCTIONITEM->kbmMemTable_VendorAuctionItemProxy;
}

void choose(pavilo::widgets::DBLookupCombo* combo, int index) {
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

class Desktop {
public:
    QString step(const QStringList& words) {
        const QString& verb = words.value(0);
        answers_.clear();
        if (verb == QLatin1String("seed")) {
            seedShow();
            seedSecondMember();
            seedVendor();
            seedMoreItems(words.value(1).toInt());
            return QStringLiteral("ok");
        }
        if (verb == QLatin1String("open")) {
            DataModule_CUSTOMER->DataSetOpen();
            DataModule_CUSTOMER->ClientDataSet_Customer.locate("cstmr_key", words.value(1).toInt());
            screen_ = std::make_unique<TForm_CustomerAuctionItem>();
            Form_CustomerAuctionItem = screen_.get();
            screen_->show();
            QApplication::processEvents();
            return QStringLiteral("ok");
        }
        if (verb == QLatin1String("new")) {
            QTest::mouseClick(
                screen_->DBNavigator1->button(pavilo::widgets::NavigateButton::Insert),
                Qt::LeftButton);
            pavilo::widgets::DBLookupCombo* sessions = screen_->wwDBLookupCombo_Session;
            sessions->showPopup();
            const int index = sessions->findText(words.mid(1).join(QLatin1Char(' ')));
            sessions->hidePopup();
            if (index < 0)
                return QStringLiteral("absent");
            choose(sessions, index);
            return QStringLiteral("ok");
        }
        if (verb == QLatin1String("line")) {
            QTest::mouseClick(screen_->BitBtn_Add, Qt::LeftButton);
            if (!chooseItem(words.value(1)))
                return QStringLiteral("absent");
            lines().fieldByName("proxy_bid").setAsString(words.value(2));
            return QStringLiteral("ok");
        }
        if (verb == QLatin1String("edit")) {
            if (!lines().locate("proxy_item_no", words.value(1).toInt()))
                return QStringLiteral("absent");
            lines().edit();
            return chooseItem(words.value(2)) ? QStringLiteral("ok") : QStringLiteral("absent");
        }
        if (verb == QLatin1String("drop")) {
            if (!lines().locate("proxy_item_no", words.value(1).toInt()))
                return QStringLiteral("absent");
            QTest::mouseClick(screen_->BitBtn_Delete, Qt::LeftButton);
            return QStringLiteral("ok");
        }
        if (verb == QLatin1String("cancel")) {
            answers_.answer(pavilo::dialogs::Button::Ok);
            QApplication::setActiveWindow(screen_.get());
            QTest::keyClick(screen_.get(), Qt::Key_X, Qt::AltModifier);
            return QStringLiteral("ok");
        }
        if (verb == QLatin1String("delete")) {
            const int before = bids().recordCount();
            answers_.answer(pavilo::dialogs::Button::Ok);
            QTest::mouseClick(
                screen_->DBNavigator1->button(pavilo::widgets::NavigateButton::Delete),
                Qt::LeftButton);
            if (bids().recordCount() < before)
                return QStringLiteral("deleted");
            return refusal();
        }
        if (verb == QLatin1String("vendor"))
            return openItemScreen(words.value(1).toInt(), words.mid(2).join(QLatin1Char(' ')));
        if (verb == QLatin1String("describe")) {
            if (!givenItems().locate("proxy_item_no", words.value(1).toInt()))
                return QStringLiteral("absent");
            givenItems().edit();
            givenItems()
                .fieldByName("proxy_item_description")
                .setAsString(words.mid(2).join(QLatin1Char(' ')));
            givenItems().post();
            return QStringLiteral("ok");
        }
        if (verb == QLatin1String("give")) {
            QTest::mouseClick(itemScreen_->BitBtn_Add, Qt::LeftButton);
            givenItems()
                .fieldByName("proxy_item_description")
                .setAsString(words.mid(1).join(QLatin1Char(' ')));
            givenItems().fieldByName("proxy_item_value").setAsFloat(10);
            givenItems().fieldByName("proxy_item_return_percent").setAsFloat(50);
            givenItems().fieldByName("proxy_item_return_minimum").setAsFloat(1);
            givenItems().post();
            return QStringLiteral("ok");
        }
        if (verb == QLatin1String("items")) {
            pd::MemTable& copy = givenItems();
            QStringList shown;
            for (int row = 0; row < copy.recordCount(); ++row)
                shown
                    << copy.valueAt(row, copy.fieldByName("proxy_item_no")).toString() + ':' +
                           copy.valueAt(row, copy.fieldByName("proxy_item_description")).toString();
            return shown.join(QLatin1Char('|'));
        }
        if (verb == QLatin1String("post") && itemScreen_)
            return postItemScreen();
        if (verb == QLatin1String("close") && itemScreen_) {
            closeItemScreen();
            return QStringLiteral("ok");
        }
        if (verb == QLatin1String("post")) {
            QApplication::setActiveWindow(screen_.get());
            QTest::keyClick(screen_.get(), Qt::Key_P, Qt::AltModifier);
            if (bids().state() == pd::DataSetState::dsBrowse)
                return QStringLiteral("posted ") + bids().fieldByName("cstmr_actn_key").asString();
            return QStringLiteral("refused ") + answers_.texts()
                                                    .join(QLatin1Char('|'))
                                                    .replace(QLatin1Char('\n'), QLatin1Char(' '));
        }
        if (verb == QLatin1String("close")) {
            screen_->reject();
            Form_CustomerAuctionItem = nullptr;
            screen_.reset();
            DataModule_CUSTOMER->DataSetClose();
            return QStringLiteral("ok");
        }
        return QStringLiteral("unknown ") + verb;
    }

private:
    // The auction item screen as the vendor screen opens it for its current vendor, on the
    // vendor's transaction of the session.
    QString openItemScreen(int vendorKey, const QString& session) {
        DataModule_VENDOR->DataSetOpen();
        if (!DataModule_VENDOR->ClientDataSet_Vendor.locate("vndr_key", vendorKey))
            return QStringLiteral("absent");
        itemScreen_ = std::make_unique<TForm_VendorAuctionItem>();
        Form_VendorAuctionItem = itemScreen_.get();
        itemScreen_->show();
        QApplication::processEvents();
        if (!DataModule_VENDORAUCTION->ClientDataSet_VendorAuction.locate("vndr_actn_session",
                                                                          session))
            return QStringLiteral("absent");
        return QStringLiteral("ok");
    }
    // The navigator's Post; "unchanged" when there is nothing to post.
    QString postItemScreen() {
        TScreenNavigator* navigator = itemScreen_->DBNavigator1;
        if (!navigator->button(pavilo::widgets::NavigateButton::Post)->isEnabled())
            return QStringLiteral("unchanged");
        QTest::mouseClick(navigator->button(pavilo::widgets::NavigateButton::Post), Qt::LeftButton);
        if (answers_.texts().isEmpty() &&
            DataModule_VENDORAUCTION->ClientDataSet_VendorAuction.state() ==
                pd::DataSetState::dsBrowse)
            return QStringLiteral("posted");
        return refusal();
    }
    void closeItemScreen() {
        itemScreen_->reject();
        Form_VendorAuctionItem = nullptr;
        itemScreen_.reset();
        DataModule_VENDOR->DataSetClose();
    }

    // The item chosen from the list, as the user picks it; false when the list lacks it.
    bool chooseItem(const QString& item) {
        pavilo::widgets::DBLookupCombo* list = screen_->wwDBLookupCombo_Item;
        list->showPopup();
        const int index = list->findText(item);
        list->hidePopup();
        if (index < 0)
            return false;
        choose(list, index);
        return true;
    }
    QString refusal() const {
        return QStringLiteral("refused ") +
               answers_.texts().join(QLatin1Char('|')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    }

    pavilo::dialogs::ScriptedAnswers answers_;
    std::unique_ptr<TForm_CustomerAuctionItem> screen_;
    std::unique_ptr<TForm_VendorAuctionItem> itemScreen_;
};

template <class Module> void make(Module*& global) {
    global = new Module();
}

} // namespace

int main(int argc, char** argv) {
    // Folders of its own, as a desktop of its own has.
    QTemporaryDir home;
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        qputenv(name, home.path().toLocal8Bit() + '/' + name);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ProgramDataPath = home.path() + QStringLiteral("/data/");
    QTextStream input(stdin);
    QTextStream out(stdout);
    try {
        DataModule_Database = new TDataModule_Database();
        connectFrom(input, DataModule_Database->SQLConnection_Application);
        make(DataModule_AUTOINCREMENT);
        make(DataModule_BRIEFCASECONTAINER);
        make(DataModule_APPLICATIONFIELDS);
        make(DataModule_VENDOR);
        make(DataModule_CUSTOMER);
        make(DataModule_CUSTOMERAUCTION);
        make(DataModule_CUSTOMERAUCTIONDETAIL);
        make(DataModule_CUSTOMERAUCTIONUSER);
        make(DataModule_VENDORAUCTION);
        make(DataModule_VENDORAUCTIONITEM);
        make(DataModule_VENDORAUCTIONUSER);
        make(DataModule_SESSION);
        make(DataModule_SESSIONPACKAGE);
        DataModule_Database->GetPhysicalSizesForTableCreation();
        Desktop desktop;
        for (QString line = input.readLine(); !line.isNull() && line != QLatin1String("quit");
             line = input.readLine()) {
            out << desktop.step(line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) << Qt::endl;
        }
    } catch (const std::exception& error) {
        out.flush();
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
