#pragma once

#include "records/EntityDataModule.h"

class QWidget;

// The vendor screen while it is open: set by the code that creates it, after its creation
// has returned, and emptied after it was released.
extern QWidget* Form_Vendor;

// The vendor module: the table VENDOR with its eight client indexes, its grid layout under
// the vendor screen, the posting rules (trimmed names, at least one name, a new key from the
// counter "VENDOR") and the delete rules (no auction transactions or expenses, a
// confirmation, then the vendor's addresses and user fields removed first, all in one write).
// Every field is hidden whatever opens the table; the vendor screen shows four of them.
class TDataModule_VENDOR : public EntityDataModule {
    Q_OBJECT
public:
    // Needs DataModule_Database; the key generator is used when a vendor is inserted.
    explicit TDataModule_VENDOR(QObject* owner = nullptr);
    ~TDataModule_VENDOR() override;

    TSQLDataSet& SQLDataSet_Vendor;
    pavilo::data::DataSetProvider& DataSetProvider_Vendor;
    pavilo::data::ClientDataSet& ClientDataSet_Vendor;
    pavilo::data::DataSource& DataSource_Vendor;
    pavilo::data::ClientDataSet& ClientDataSet_VendorRpt;
    pavilo::data::DataSource& DataSource_VendorRpt;

    // The vendor module's name for the family's grid focus.
    void VendorGridSetFocus() { GridSetFocus(); }

    QWidget* Screen() const override;

protected:
    bool LayoutApplies() const override { return true; }
    void LayoutFields(pavilo::data::DataSet& dataSet) override;
    void CheckRequiredFields(pavilo::data::DataSet& dataSet) override;

private:
    static EntityDefinition VendorDefinition();
};

// Created by the program body after the briefcase container, before the member modules;
// empty before and after.
extern TDataModule_VENDOR* DataModule_VENDOR;

// The vendor module that a detail is created under: DataModule_VENDOR, which must exist.
TDataModule_VENDOR& ProgramVendorModule();
