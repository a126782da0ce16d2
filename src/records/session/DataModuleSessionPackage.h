#pragma once

#include "records/EntityDataModule.h"

class TDataModule_SESSION;

// The packages each session offers: table SESSION_PACKAGE (ssn_key, ssnp_key,
// ssnp_description, ssnp_price, ssnp_blob), a detail of the sessions: while both are open it
// shows the packages of the current session. A package's name is unique within its session.
class TDataModule_SESSIONPACKAGE : public EntityDataModule {
    Q_OBJECT
public:
    // The session module given, or DataModule_SESSION (which must exist).
    explicit TDataModule_SESSIONPACKAGE(QObject* owner = nullptr);
    TDataModule_SESSIONPACKAGE(TDataModule_SESSION& sessions, QObject* owner);
    ~TDataModule_SESSIONPACKAGE() override;

    TSQLDataSet& SQLDataSet_SessionPackage;
    pavilo::data::DataSetProvider& DataSetProvider_SessionPackage;
    pavilo::data::ClientDataSet& ClientDataSet_SessionPackage;
    pavilo::data::DataSource& DataSource_SessionPackage;

    // Navigator and status text of the preferences screen, while it shows the package page.
    void SetCommonSettings(pavilo::data::DataSet* dataSet) override;
    // Whether the session has a package. The table is left open when it was open before.
    bool CheckForDependants(int sessionKey);
    // Deletes the session's packages (the InterBase store does it itself), as one
    // transaction on a server. The table is left open when it was open before.
    void CascadeDelete(int sessionKey);

    QWidget* Screen() const override;

protected:
    bool LayoutApplies() const override;

private:
    static EntityDefinition PackageDefinition();
    void BindOwnHandlers();
    void AfterInsertOrEdit(const QString& event);
    void BeforePostHandler(pavilo::data::DataSet& dataSet);
    void PostErrorHandler(const pavilo::Exception& error);
};

// Created by the program body right after the session module; empty before and after.
extern TDataModule_SESSIONPACKAGE* DataModule_SESSIONPACKAGE;
