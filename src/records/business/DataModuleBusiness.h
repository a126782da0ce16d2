#pragma once

#include "records/EntityDataModule.h"

// The organiser's own letterhead record: table BUSINESS (one row expected) with its name,
// address, letterhead picture, sales-tax percent and the two printing options the report
// layouts read. Edited on the business page of the preferences screen together with its
// user-defined fields (TDataModule_BUSINESSUSER), and copied for every receipt and list
// report through its reporting copy.
class TDataModule_BUSINESS : public EntityDataModule {
    Q_OBJECT
public:
    // Needs DataModule_Database; the key generator is used when the first row is posted.
    explicit TDataModule_BUSINESS(QObject* owner = nullptr);
    ~TDataModule_BUSINESS() override;

    TSQLDataSet& SQLDataSet_Business;
    pavilo::data::DataSetProvider& DataSetProvider_Business;
    pavilo::data::ClientDataSet& ClientDataSet_Business;
    pavilo::data::DataSource& DataSource_Business;
    pavilo::data::MemTable& kbmMemTable_BusinessRpt;
    pavilo::data::DataSource& DataSource_BusinessRpt;

    // True while the preferences screen shows the business page.
    bool EvaluateApplicationState() const;
    // Focuses the business name box of the business page (when it is shown).
    void FieldSetFocus();
    // Stores the letterhead picture's path, putting a browsing record into edit state.
    void SetGraphicFileName(const QString& fileName);

    // Every business row into the reporting copy; the table is closed afterwards.
    void PopulateReportingProxy();

    void SetCommonSettings(pavilo::data::DataSet* dataSet) override;
    QWidget* Screen() const override;

private:
    static EntityDefinition BusinessDefinition();
    void BindOwnHandlers();
    void AfterInsertOrEdit(const QString& event);
    void AfterPostHandler(pavilo::data::DataSet& dataSet);
};

// Created by the program body after the member modules; empty before and after.
extern TDataModule_BUSINESS* DataModule_BUSINESS;
