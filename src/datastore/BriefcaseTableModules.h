#pragma once

#include "platform/dataset/ClientDataSet.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

// The 26 briefcase tables and the modules that own them, as the briefcase container sees
// them: each module offers the same five operations (open, close, write its briefcase file
// from the server, copy its briefcase file into the server, name its briefcase file).
//
// The tables and the store's own modules are listed in BriefcaseTableModules.cpp; the record
// modules sit above the store and register theirs (RegisterBriefcaseModule). A table whose
// module is not created (its global empty, as in a run that creates only the store's core
// modules) is worked on table-wise: a plain client dataset on the briefcase file or, while
// connected, on a provider over the server table, with the same steps the family's modules take.
class BriefcaseTableModule {
public:
    virtual ~BriefcaseTableModule() = default;

    virtual bool DataSetOpen() = 0;
    virtual void DataSetClose() = 0;
    virtual void DataSetSaveLocal() = 0;
    virtual void DataSetSaveServer() = 0;
    virtual QString GetXMLTableName() = 0;

    // The client dataset the module opens, saves and fills.
    virtual pavilo::data::ClientDataSet& ClientDataSet() = 0;
    // False for the table-wise stand-in.
    virtual bool IsOwnModule() const = 0;
};

struct BriefcaseTable {
    QString tableName;  // "CUSTOMER"
    QString moduleName; // "DataModule_CUSTOMER"
};

// The tables in the order the testing and copying operations visit them.
const QList<BriefcaseTable>& BriefcaseTables();

// The tables in the order the writing operation visits them (registration user fields
// before registration lines, bid user fields before bid lines).
QList<BriefcaseTable> BriefcaseWritingOrder();

// The module of a table: its own module when that exists, else the table-wise stand-in. Raises
// pavilo::Exception for a table that is not a briefcase table.
std::unique_ptr<BriefcaseTableModule> BriefcaseModuleFor(const QString& tableName);
// The table-wise stand-in of a table even where its own module is created: for a write
// outside that module, whose table must be closed meanwhile. Raises pavilo::Exception for a
// table that is not a briefcase table.
std::unique_ptr<BriefcaseTableModule> TableWiseModuleFor(const QString& tableName);

// A module of the program, called through its own operations.
template <class Module> class OwnBriefcaseModuleOf final : public BriefcaseTableModule {
public:
    OwnBriefcaseModuleOf(Module& module, pavilo::data::ClientDataSet& dataSet)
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
std::unique_ptr<BriefcaseTableModule> OwnBriefcaseModule(Module* module,
                                                         pavilo::data::ClientDataSet& dataSet) {
    return std::make_unique<OwnBriefcaseModuleOf<Module>>(*module, dataSet);
}

// Gives a table's module, or null while the module's global is empty.
using BriefcaseModuleAccessor = std::function<std::unique_ptr<BriefcaseTableModule>()>;

// Called by the records for each table whose module they own; a later call replaces the accessor.
void RegisterBriefcaseModule(const QString& tableName, BriefcaseModuleAccessor accessor);
