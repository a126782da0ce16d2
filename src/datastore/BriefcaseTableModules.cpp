#include "datastore/BriefcaseTableModules.h"

#include "datastore/DataModuleAutoIncrement.h"
#include "datastore/DataModuleDatabase.h"
#include "datastore/DataModuleSysUse.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/DataSetProvider.h"
#include "records/applicationfields/DataModuleApplicationFields.h"
#include "records/auction/DataModuleCustomerAuction.h"
#include "records/auction/DataModuleCustomerAuctionDetail.h"
#include "records/auction/DataModuleCustomerAuctionUser.h"
#include "records/auction/DataModuleVendorAuction.h"
#include "records/auction/DataModuleVendorAuctionItem.h"
#include "records/auction/DataModuleVendorAuctionUser.h"
#include "records/business/DataModuleBusiness.h"
#include "records/business/DataModuleBusinessUser.h"
#include "records/customer/DataModuleCustomer.h"
#include "records/customer/DataModuleCustomerAddress.h"
#include "records/customer/DataModuleCustomerUser.h"
#include "records/customer/DataModuleCustomerUserName.h"
#include "records/expense/DataModuleVendorExpense.h"
#include "records/expense/DataModuleVendorExpenseDetail.h"
#include "records/expense/DataModuleVendorExpenseUser.h"
#include "records/registration/DataModuleCustomerOrder.h"
#include "records/registration/DataModuleCustomerOrderDetail.h"
#include "records/registration/DataModuleCustomerOrderUser.h"
#include "records/session/DataModuleSession.h"
#include "records/session/DataModuleSessionPackage.h"
#include "records/vendor/DataModuleVendor.h"
#include "records/vendor/DataModuleVendorAddress.h"
#include "records/vendor/DataModuleVendorUser.h"
#include "trace/TraceCalls.h"

#include <functional>

using pavilo::data::ClientDataSet;

namespace {

// A module of the program, called through its own operations.
template <class Module> class OwnModule final : public BriefcaseTableModule {
public:
    OwnModule(Module& module, pavilo::data::ClientDataSet& dataSet)
        : module_(module), dataSet_(dataSet) {}

    bool DataSetOpen() override { return module_.DataSetOpen(); }
    void DataSetClose() override { module_.DataSetClose(); }
    void DataSetSaveLocal() override { module_.DataSetSaveLocal(); }
    void DataSetSaveServer() override { module_.DataSetSaveServer(); }
    QString GetXMLTableName() override {
        QString fileName;
        module_.GetXMLTableName(fileName);
        return fileName;
    }
    pavilo::data::ClientDataSet& ClientDataSet() override { return dataSet_; }
    bool IsOwnModule() const override { return true; }

private:
    Module& module_;
    pavilo::data::ClientDataSet& dataSet_;
};

template <class Module>
std::unique_ptr<BriefcaseTableModule> ownModule(Module* module, ClientDataSet& dataSet) {
    return std::make_unique<OwnModule<Module>>(*module, dataSet);
}

// The system-use record opens the rows of one key; the bulk operations want every row.
class SystemUseModule final : public BriefcaseTableModule {
public:
    explicit SystemUseModule(TDataModule_SYSUSE& module) : module_(module) {}

    bool DataSetOpen() override { return module_.DataSetOpen(QString()); }
    void DataSetClose() override { module_.DataSetClose(); }
    void DataSetSaveLocal() override { module_.DataSetSaveLocal(); }
    void DataSetSaveServer() override { module_.DataSetSaveServer(); }
    QString GetXMLTableName() override { return module_.GetXMLTableName(); }
    pavilo::data::ClientDataSet& ClientDataSet() override { return module_.ClientDataSet_SysUse; }
    bool IsOwnModule() const override { return true; }

private:
    TDataModule_SYSUSE& module_;
};

// Any module of the entity family.
template <class Module> std::unique_ptr<BriefcaseTableModule> entityModule(Module* module) {
    if (!module)
        return nullptr;
    return ownModule(module, module->ClientDataSet());
}

// A table whose module is not created: the family's steps on a client dataset of its own, fed by a
// provider over the server table while connected, else by the briefcase file. Each post is applied
// (or merged) at once, as in every module.
class TableWiseModule final : public BriefcaseTableModule {
public:
    explicit TableWiseModule(const QString& tableName)
        : tableName_(tableName),
          provider_(RequireDataModuleDatabase().SQLConnection_Application, tableName,
                    QStringLiteral("DataSetProvider_") + tableName),
          dataSet_(QStringLiteral("ClientDataSet_") + tableName) {
        dataSet_.setProvider(&provider_);
        dataSet_.AfterPost = [](pavilo::data::DataSet& dataSet) {
            RequireDataModuleDatabase().ApplyUpdateToDataset(dataSet);
        };
    }

    ~TableWiseModule() override {
        // Nothing of a stand-in outlives it; an open briefcase table is written back first,
        // as a module's close would.
        try {
            if (dataSet_.active())
                dataSet_.close();
        } catch (...) {
        }
    }

    bool DataSetOpen() override {
        Trace::Enter(label(QStringLiteral("DataSetOpen")));
        const bool opened = RequireDataModuleDatabase().OpenClientDataSet(dataSet_, tableName_);
        Trace::Leave();
        return opened;
    }

    void DataSetClose() override {
        Trace::Enter(label(QStringLiteral("DataSetClose")));
        if (dataSet_.active())
            dataSet_.close();
        Trace::Leave();
    }

    void DataSetSaveLocal() override {
        Trace::Enter(label(QStringLiteral("DataSetSaveLocal")));
        DataSetOpen();
        dataSet_.saveToFile(RequireDataModuleDatabase().SetBriefcaseFileName(tableName_));
        DataSetClose();
        Trace::Leave();
    }

    void DataSetSaveServer() override {
        Trace::Enter(label(QStringLiteral("DataSetSaveServer")));
        DataSetOpen();
        RequireDataModuleDatabase().PopulateServerDataFields(dataSet_, tableName_);
        DataSetClose();
        Trace::Leave();
    }

    QString GetXMLTableName() override {
        return RequireDataModuleDatabase().SetBriefcaseFileName(tableName_);
    }
    pavilo::data::ClientDataSet& ClientDataSet() override { return dataSet_; }
    bool IsOwnModule() const override { return false; }

private:
    QString label(const QString& routine) const {
        return QStringLiteral("TBriefcaseTable_") + tableName_ + QLatin1Char('.') + routine;
    }

    QString tableName_;
    pavilo::data::DataSetProvider provider_;
    pavilo::data::ClientDataSet dataSet_;
};

using ModuleAccessor = std::function<std::unique_ptr<BriefcaseTableModule>()>;

struct TableEntry {
    BriefcaseTable table;
    ModuleAccessor module; // gives null while the module's global is empty
};

// THE list of briefcase tables and their modules.
const QList<TableEntry>& tableEntries() {
    static const QList<TableEntry> entries{
        {{QStringLiteral("APPLICATION_FIELDS"), QStringLiteral("DataModule_APPLICATIONFIELDS")},
         [] { return entityModule(DataModule_APPLICATIONFIELDS); }},
        {{QStringLiteral("AUTO_INCREMENT"), QStringLiteral("DataModule_AUTOINCREMENT")},
         []() -> std::unique_ptr<BriefcaseTableModule> {
             if (!DataModule_AUTOINCREMENT)
                 return nullptr;
             return ownModule(DataModule_AUTOINCREMENT,
                              DataModule_AUTOINCREMENT->ClientDataSet_AutoIncrement);
         }},
        {{QStringLiteral("BUSINESS"), QStringLiteral("DataModule_BUSINESS")},
         [] { return entityModule(DataModule_BUSINESS); }},
        {{QStringLiteral("BUSINESS_USER"), QStringLiteral("DataModule_BUSINESSUSER")},
         [] { return entityModule(DataModule_BUSINESSUSER); }},
        {{QStringLiteral("CUSTOMER"), QStringLiteral("DataModule_CUSTOMER")},
         [] { return entityModule(DataModule_CUSTOMER); }},
        {{QStringLiteral("CUSTOMER_ADDRESS"), QStringLiteral("DataModule_CUSTOMERADDRESS")},
         [] { return entityModule(DataModule_CUSTOMERADDRESS); }},
        {{QStringLiteral("CUSTOMER_USER"), QStringLiteral("DataModule_CUSTOMERUSER")},
         [] { return entityModule(DataModule_CUSTOMERUSER); }},
        {{QStringLiteral("CUSTOMER_USER_NAME"), QStringLiteral("DataModule_CUSTOMERUSERNAME")},
         [] { return entityModule(DataModule_CUSTOMERUSERNAME); }},
        {{QStringLiteral("CUSTOMER_ORDER"), QStringLiteral("DataModule_CUSTOMERORDER")},
         [] { return entityModule(DataModule_CUSTOMERORDER); }},
        {{QStringLiteral("CUSTOMER_ORDER_DETAIL"),
          QStringLiteral("DataModule_CUSTOMERORDERDETAIL")},
         [] { return entityModule(DataModule_CUSTOMERORDERDETAIL); }},
        {{QStringLiteral("CUSTOMER_ORDER_USER"), QStringLiteral("DataModule_CUSTOMERORDERUSER")},
         [] { return entityModule(DataModule_CUSTOMERORDERUSER); }},
        {{QStringLiteral("CUSTOMER_AUCTION"), QStringLiteral("DataModule_CUSTOMERAUCTION")},
         [] { return entityModule(DataModule_CUSTOMERAUCTION); }},
        {{QStringLiteral("CUSTOMER_AUCTION_DETAIL"),
          QStringLiteral("DataModule_CUSTOMERAUCTIONDETAIL")},
         [] { return entityModule(DataModule_CUSTOMERAUCTIONDETAIL); }},
        {{QStringLiteral("CUSTOMER_AUCTION_USER"),
          QStringLiteral("DataModule_CUSTOMERAUCTIONUSER")},
         [] { return entityModule(DataModule_CUSTOMERAUCTIONUSER); }},
        {{QStringLiteral("SYS_USE"), QStringLiteral("DataModule_SYSUSE")},
         []() -> std::unique_ptr<BriefcaseTableModule> {
             if (!DataModule_SYSUSE)
                 return nullptr;
             return std::make_unique<SystemUseModule>(*DataModule_SYSUSE);
         }},
        {{QStringLiteral("VENDOR"), QStringLiteral("DataModule_VENDOR")},
         [] { return entityModule(DataModule_VENDOR); }},
        {{QStringLiteral("VENDOR_ADDRESS"), QStringLiteral("DataModule_VENDORADDRESS")},
         [] { return entityModule(DataModule_VENDORADDRESS); }},
        {{QStringLiteral("VENDOR_USER"), QStringLiteral("DataModule_VENDORUSER")},
         [] { return entityModule(DataModule_VENDORUSER); }},
        {{QStringLiteral("VENDOR_AUCTION"), QStringLiteral("DataModule_VENDORAUCTION")},
         [] { return entityModule(DataModule_VENDORAUCTION); }},
        {{QStringLiteral("VENDOR_AUCTION_USER"), QStringLiteral("DataModule_VENDORAUCTIONUSER")},
         [] { return entityModule(DataModule_VENDORAUCTIONUSER); }},
        {{QStringLiteral("VENDOR_AUCTION_ITEM"), QStringLiteral("DataModule_VENDORAUCTIONITEM")},
         [] { return entityModule(DataModule_VENDORAUCTIONITEM); }},
        {{QStringLiteral("VENDOR_EXPENSE"), QStringLiteral("DataModule_VENDOREXPENSE")},
         [] { return entityModule(DataModule_VENDOREXPENSE); }},
        {{QStringLiteral("VENDOR_EXPENSE_USER"), QStringLiteral("DataModule_VENDOREXPENSEUSER")},
         [] { return entityModule(DataModule_VENDOREXPENSEUSER); }},
        {{QStringLiteral("VENDOR_EXPENSE_DETAIL"),
          QStringLiteral("DataModule_VENDOREXPENSEDETAIL")},
         [] { return entityModule(DataModule_VENDOREXPENSEDETAIL); }},
        {{QStringLiteral("SESSION"), QStringLiteral("DataModule_SESSION")},
         [] { return entityModule(DataModule_SESSION); }},
        {{QStringLiteral("SESSION_PACKAGE"), QStringLiteral("DataModule_SESSIONPACKAGE")},
         [] { return entityModule(DataModule_SESSIONPACKAGE); }},
    };
    return entries;
}

} // namespace

const QList<BriefcaseTable>& BriefcaseTables() {
    static const QList<BriefcaseTable> tables = [] {
        QList<BriefcaseTable> list;
        for (const TableEntry& entry : tableEntries())
            list << entry.table;
        return list;
    }();
    return tables;
}

QList<BriefcaseTable> BriefcaseWritingOrder() {
    QList<BriefcaseTable> order = BriefcaseTables();
    const auto swapTables = [&order](const QString& first, const QString& second) {
        qsizetype a = -1;
        qsizetype b = -1;
        for (qsizetype i = 0; i < order.size(); ++i) {
            if (order.at(i).tableName == first)
                a = i;
            else if (order.at(i).tableName == second)
                b = i;
        }
        if (a >= 0 && b >= 0)
            order.swapItemsAt(a, b);
    };
    swapTables(QStringLiteral("CUSTOMER_ORDER_DETAIL"), QStringLiteral("CUSTOMER_ORDER_USER"));
    swapTables(QStringLiteral("CUSTOMER_AUCTION_DETAIL"), QStringLiteral("CUSTOMER_AUCTION_USER"));
    return order;
}

std::unique_ptr<BriefcaseTableModule> BriefcaseModuleFor(const QString& tableName) {
    for (const TableEntry& entry : tableEntries()) {
        if (entry.table.tableName != tableName)
            continue;
        if (std::unique_ptr<BriefcaseTableModule> module = entry.module())
            return module;
        return std::make_unique<TableWiseModule>(tableName);
    }
    throw pavilo::Exception(QStringLiteral("%1 is not a briefcase table").arg(tableName));
}
