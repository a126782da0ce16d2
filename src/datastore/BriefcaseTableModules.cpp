/*
 * Gives each briefcase table a module object that opens, closes and saves its data, locally or to
 * the server. The fixed list in tableEntries holds every table. AUTO_INCREMENT and SYS_USE carry
 * an accessor over the store's own data modules, and the other tables take accessors registered
 * through RegisterBriefcaseModule. BriefcaseModuleFor tries the entry's accessor, then the
 * registered one. When neither yields a module, because none is set or its data module is not
 * created yet, it builds a TableWiseModule on a client dataset of its own, and the caller owns
 * each module returned.
 */
#include "datastore/BriefcaseTableModules.h"

#include "datastore/DataModuleAutoIncrement.h"
#include "datastore/DataModuleDatabase.h"
#include "datastore/DataModuleSysUse.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/DataSetProvider.h"
#include "trace/TraceCalls.h"

#include <QHash>
#include <utility>

using pavilo::data::ClientDataSet;

namespace {

// The system-use record opens the rows of one key; the bulk operations want every row.
class SystemUseModule final : public BriefcaseTableModule {
public:
    // Holds a reference only, so the data module must outlive this wrapper.
    explicit SystemUseModule(TDataModule_SYSUSE& module) : module_(module) {}

    bool DataSetOpen() override { return module_.DataSetOpen(QString()); }
    void DataSetClose() override { module_.DataSetClose(); }
    void DataSetSaveLocal() override { module_.DataSetSaveLocal(); }
    void DataSetSaveServer() override { module_.DataSetSaveServer(); }
    QString GetXMLTableName() override { return module_.GetXMLTableName(); }
    pavilo::data::ClientDataSet& ClientDataSet() override { return module_.ClientDataSet_SysUse; }
    // True because it works on the existing data module's dataset, not on one of its own.
    bool IsOwnModule() const override { return true; }

private:
    TDataModule_SYSUSE& module_;
};

// A table whose module is not created: the family's steps on a client dataset of its own, fed by a
// provider over the server table while connected, else by the briefcase file. Each post is applied
// (or merged) at once, as in every module.
class TableWiseModule final : public BriefcaseTableModule {
public:
    // Members start in declaration order: name, provider, dataset. For "CUSTOMER" the provider is
    // "DataSetProvider_CUSTOMER" over the application connection, and the dataset is
    // "ClientDataSet_CUSTOMER".
    explicit TableWiseModule(const QString& tableName)
        : tableName_(tableName),
          provider_(RequireDataModuleDatabase().SQLConnection_Application, tableName,
                    QStringLiteral("DataSetProvider_") + tableName),
          dataSet_(QStringLiteral("ClientDataSet_") + tableName) {
        // The dataset fetches its rows through this provider, which must outlive it.
        dataSet_.setProvider(&provider_);
        // Each post goes to the database module at once, so no changes wait for a later apply.
        dataSet_.AfterPost = [](pavilo::data::DataSet& dataSet) {
            RequireDataModuleDatabase().ApplyUpdateToDataset(dataSet);
        };
    }

    // Closed in the body, before the dataset and provider members are destroyed; errors are
    // swallowed, since an exception leaving a destructor would end the program.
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
        // Opens first so the table has rows to write, then closes again, so the table ends closed
        // even when it was open before.
        DataSetOpen();
        dataSet_.saveToFile(RequireDataModuleDatabase().SetBriefcaseFileName(tableName_));
        DataSetClose();
        Trace::Leave();
    }

    void DataSetSaveServer() override {
        Trace::Enter(label(QStringLiteral("DataSetSaveServer")));
        // The same open-then-close pattern around the server step; the table ends closed here too.
        DataSetOpen();
        RequireDataModuleDatabase().PopulateServerDataFields(dataSet_, tableName_);
        DataSetClose();
        Trace::Leave();
    }

    QString GetXMLTableName() override {
        // The XML name is the table's briefcase file name from the database module.
        return RequireDataModuleDatabase().SetBriefcaseFileName(tableName_);
    }
    pavilo::data::ClientDataSet& ClientDataSet() override { return dataSet_; }
    bool IsOwnModule() const override { return false; }

private:
    QString label(const QString& routine) const {
        // For "CUSTOMER" and "DataSetOpen" this gives "TBriefcaseTable_CUSTOMER.DataSetOpen".
        return QStringLiteral("TBriefcaseTable_") + tableName_ + QLatin1Char('.') + routine;
    }

    QString tableName_;
    pavilo::data::DataSetProvider provider_;
    pavilo::data::ClientDataSet dataSet_;
};

struct TableEntry {
    BriefcaseTable table;
    BriefcaseModuleAccessor module; // the store's own modules; the records register theirs
};

// THE list of briefcase tables, with the modules of the store itself.
const QList<TableEntry>& tableEntries() {
    // The list order is the order of BriefcaseTables and the starting point of
    // BriefcaseWritingOrder; entryOf matches the names here exactly, case included.
    static const QList<TableEntry> entries{
        {{QStringLiteral("APPLICATION_FIELDS"), QStringLiteral("DataModule_APPLICATIONFIELDS")},
         nullptr},
        {{QStringLiteral("AUTO_INCREMENT"), QStringLiteral("DataModule_AUTOINCREMENT")},
         []() -> std::unique_ptr<BriefcaseTableModule> {
             // A null result, while the data module does not exist yet, sends BriefcaseModuleFor
             // to its fallback.
             if (!DataModule_AUTOINCREMENT)
                 return nullptr;
             return OwnBriefcaseModule(DataModule_AUTOINCREMENT,
                                       DataModule_AUTOINCREMENT->ClientDataSet_AutoIncrement);
         }},
        {{QStringLiteral("BUSINESS"), QStringLiteral("DataModule_BUSINESS")}, nullptr},
        {{QStringLiteral("BUSINESS_USER"), QStringLiteral("DataModule_BUSINESSUSER")}, nullptr},
        {{QStringLiteral("CUSTOMER"), QStringLiteral("DataModule_CUSTOMER")}, nullptr},
        {{QStringLiteral("CUSTOMER_ADDRESS"), QStringLiteral("DataModule_CUSTOMERADDRESS")},
         nullptr},
        {{QStringLiteral("CUSTOMER_USER"), QStringLiteral("DataModule_CUSTOMERUSER")}, nullptr},
        {{QStringLiteral("CUSTOMER_USER_NAME"), QStringLiteral("DataModule_CUSTOMERUSERNAME")},
         nullptr},
        {{QStringLiteral("CUSTOMER_ORDER"), QStringLiteral("DataModule_CUSTOMERORDER")}, nullptr},
        {{QStringLiteral("CUSTOMER_ORDER_DETAIL"),
          QStringLiteral("DataModule_CUSTOMERORDERDETAIL")},
         nullptr},
        {{QStringLiteral("CUSTOMER_ORDER_USER"), QStringLiteral("DataModule_CUSTOMERORDERUSER")},
         nullptr},
        {{QStringLiteral("CUSTOMER_AUCTION"), QStringLiteral("DataModule_CUSTOMERAUCTION")},
         nullptr},
        {{QStringLiteral("CUSTOMER_AUCTION_DETAIL"),
          QStringLiteral("DataModule_CUSTOMERAUCTIONDETAIL")},
         nullptr},
        {{QStringLiteral("CUSTOMER_AUCTION_USER"),
          QStringLiteral("DataModule_CUSTOMERAUCTIONUSER")},
         nullptr},
        {{QStringLiteral("SYS_USE"), QStringLiteral("DataModule_SYSUSE")},
         []() -> std::unique_ptr<BriefcaseTableModule> {
             // The same fallback applies while the system-use module is not created.
             if (!DataModule_SYSUSE)
                 return nullptr;
             return std::make_unique<SystemUseModule>(*DataModule_SYSUSE);
         }},
        {{QStringLiteral("VENDOR"), QStringLiteral("DataModule_VENDOR")}, nullptr},
        {{QStringLiteral("VENDOR_ADDRESS"), QStringLiteral("DataModule_VENDORADDRESS")}, nullptr},
        {{QStringLiteral("VENDOR_USER"), QStringLiteral("DataModule_VENDORUSER")}, nullptr},
        {{QStringLiteral("VENDOR_AUCTION"), QStringLiteral("DataModule_VENDORAUCTION")}, nullptr},
        {{QStringLiteral("VENDOR_AUCTION_USER"), QStringLiteral("DataModule_VENDORAUCTIONUSER")},
         nullptr},
        {{QStringLiteral("VENDOR_AUCTION_ITEM"), QStringLiteral("DataModule_VENDORAUCTIONITEM")},
         nullptr},
        {{QStringLiteral("VENDOR_EXPENSE"), QStringLiteral("DataModule_VENDOREXPENSE")}, nullptr},
        {{QStringLiteral("VENDOR_EXPENSE_USER"), QStringLiteral("DataModule_VENDOREXPENSEUSER")},
         nullptr},
        {{QStringLiteral("VENDOR_EXPENSE_DETAIL"),
          QStringLiteral("DataModule_VENDOREXPENSEDETAIL")},
         nullptr},
        {{QStringLiteral("SESSION"), QStringLiteral("DataModule_SESSION")}, nullptr},
        {{QStringLiteral("SESSION_PACKAGE"), QStringLiteral("DataModule_SESSIONPACKAGE")}, nullptr},
    };
    return entries;
}

// The record modules' accessors, by table; registered from above the store.
QHash<QString, BriefcaseModuleAccessor>& registeredAccessors() {
    // Filled by RegisterBriefcaseModule and read only for entries whose own accessor is null.
    static QHash<QString, BriefcaseModuleAccessor> accessors;
    return accessors;
}

} // namespace

void RegisterBriefcaseModule(const QString& tableName, BriefcaseModuleAccessor accessor) {
    // Registering a name again replaces its accessor; the name must match the list's spelling
    // exactly to be found.
    registeredAccessors().insert(tableName, std::move(accessor));
}

const QList<BriefcaseTable>& BriefcaseTables() {
    // Built once, at the first call, from the entry list in the same order.
    static const QList<BriefcaseTable> tables = [] {
        QList<BriefcaseTable> list;
        for (const TableEntry& entry : tableEntries())
            list << entry.table;
        return list;
    }();
    return tables;
}

// Starts from the list order and swaps two pairs: CUSTOMER_ORDER_DETAIL at 9 and
// CUSTOMER_ORDER_USER at 10 trade places, as do CUSTOMER_AUCTION_DETAIL at 12 and
// CUSTOMER_AUCTION_USER at 13, so each user table comes before its detail table.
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
        // When either name is absent, the order is left unchanged.
        if (a >= 0 && b >= 0)
            order.swapItemsAt(a, b);
    };
    swapTables(QStringLiteral("CUSTOMER_ORDER_DETAIL"), QStringLiteral("CUSTOMER_ORDER_USER"));
    swapTables(QStringLiteral("CUSTOMER_AUCTION_DETAIL"), QStringLiteral("CUSTOMER_AUCTION_USER"));
    return order;
}

namespace {

// A linear search on exact, case-sensitive names; an unknown name raises pavilo::Exception.
const TableEntry& entryOf(const QString& tableName) {
    for (const TableEntry& entry : tableEntries()) {
        if (entry.table.tableName == tableName)
            return entry;
    }
    throw pavilo::Exception(QStringLiteral("%1 is not a briefcase table").arg(tableName));
}

} // namespace

std::unique_ptr<BriefcaseTableModule> TableWiseModuleFor(const QString& tableName) {
    // entryOf checks the name first, so an unknown table raises before any dataset is made.
    return std::make_unique<TableWiseModule>(entryOf(tableName).table.tableName);
}

std::unique_ptr<BriefcaseTableModule> BriefcaseModuleFor(const QString& tableName) {
    const TableEntry& entry = entryOf(tableName);
    // The store's own accessor wins, and a registered one is used only for entries without one;
    // value() gives an empty function when none is registered.
    const BriefcaseModuleAccessor& accessor =
        entry.module ? entry.module : registeredAccessors().value(tableName);
    // An empty accessor and one that returns null both lead to the fallback below.
    if (std::unique_ptr<BriefcaseTableModule> module = accessor ? accessor() : nullptr)
        return module;
    // So a known table always gets a module; this call never returns null.
    return std::make_unique<TableWiseModule>(tableName);
}
