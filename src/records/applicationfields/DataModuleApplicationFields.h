#pragma once

#include "records/EntityDataModule.h"
#include "records/applicationfields/SectionKeyProvider.h"

#include <QString>
#include <memory>
#include <optional>

class UserFieldValues;

class QWidget;

// The preferences screen while it is open (set by the code that creates it, emptied after
// it was released); the field definitions are laid out and checked only for it.
extern QWidget* Form_Preferences;

// The user-field definitions: table APPLICATION_FIELDS, one list of extra field names per
// section key ("UserCustomer", "UserCustomerName", ... one per kind of record). The module
// opens one section at a time; every user-field module reads its section's definitions
// through it when it fills its editing copy, and the preferences screen edits them.
//
// A field's stored values follow it (UserFieldValues): deleting a field deletes them after
// asking how many go, renaming it files them under the new name (refused where a record holds
// a value under that name already), each in the definition's own write.
//
// A section is chosen by value: on a server the rows are read through a provider that hands
// on only the section's rows, on briefcase files a filter compares each row's section with
// the current one. No section text ever becomes part of a statement or a filter text.
class TDataModule_APPLICATIONFIELDS : public EntityDataModule {
    Q_OBJECT
public:
    // Needs DataModule_Database.
    explicit TDataModule_APPLICATIONFIELDS(QObject* owner = nullptr);
    ~TDataModule_APPLICATIONFIELDS() override;

    TSQLDataSet& SQLDataSet_ApplicationFields;
    pavilo::data::DataSetProvider& DataSetProvider_ApplicationFields;
    pavilo::data::ClientDataSet& ClientDataSet_ApplicationFields;
    pavilo::data::DataSource& DataSource_ApplicationFields;

    // The section whose definitions are open (empty at creation).
    const QString& CurrentSection() const { return currentSection_; }

    // Opens the definitions of one section, ordered by sequence and field name; on a server
    // an empty key opens every section, on briefcase files it shows no rows. False when the
    // opening raised anything (nothing is shown; the trace keeps the reason).
    bool DataSetOpen(const QString& sectionKey);
    bool DataSetOpen() override { return DataSetOpen(QString()); }
    // Every section, from the server, into the briefcase file.
    void DataSetSaveLocal();
    // Every row of the briefcase file into the server table, each with its own section.
    void DataSetSaveServer();

    void SetCommonSettings(pavilo::data::DataSet* dataSet) override;
    QWidget* Screen() const override;

    // The label of the field name in the current section: "Field", or "Value" where the
    // section holds control or pricing values.
    QString FieldLabel() const;

protected:
    void LayoutFields(pavilo::data::DataSet& dataSet) override;
    bool BeforePostRuns() const override;
    void CheckRequiredFields(pavilo::data::DataSet& dataSet) override;
    void WriteWithPost() override;

private:
    static EntityDefinition Definition();
    void BindOwnHandlers();
    void AfterOpenHandler(pavilo::data::DataSet& dataSet);
    void AfterInsertOrEdit(const QString& event);
    void PostErrorHandler(const pavilo::Exception& error);
    bool InSection(const pavilo::data::DataSet& dataSet) const;
    void BeforeDeleteHandler(pavilo::data::DataSet& dataSet);
    // In edit state from the screen: a renamed field (in the name section also a new
    // sequence) takes its values along; refused where a record holds a value under the new
    // name already.
    void PrepareRename(pavilo::data::DataSet& dataSet);
    // The stored values of the row's field, open for the write; null for a section without
    // user table.
    std::unique_ptr<UserFieldValues> ValuesOf(pavilo::data::DataSet& dataSet,
                                              const QString& fieldName);
    void ReleaseValues();

    TSectionKeyProvider sectionProvider_;
    QString currentSection_;
    // The values that follow the row being posted or deleted, from its before-step until its
    // write is done.
    std::unique_ptr<UserFieldValues> followingValues_;
    // Whether another definition of the row's section bears its name, also in other case.
    bool NameOfAnotherField(pavilo::data::DataSet& dataSet);
    QString RepeatedNameText() const;
    // Why the values of the field `stored` cannot follow it to `name` (empty when they can).
    QString RenameRefusal(const UserFieldValues& values, const QString& stored,
                          const QString& name) const;

    struct Rename {
        QString stored;
        QString name;
        std::optional<int> sequence;
    };
    std::optional<Rename> pendingRename_;
};

// Created by the program body after the key generator; empty before and after.
extern TDataModule_APPLICATIONFIELDS* DataModule_APPLICATIONFIELDS;
