#pragma once

#include "records/EntityDataModule.h"

// The show's sessions: table SESSION (ssn_key, ssn_session, ssn_date_start,
// ssn_date_finish), listed newest start first and, among equal start dates, higher key
// first. Edited on the session pages of the preferences screen; the registration road
// chooses a session by name (SessionRegisterFilter). Other tables store the session's name,
// not its key; only the session packages hold the key.
class TDataModule_SESSION : public EntityDataModule {
    Q_OBJECT
public:
    // Needs DataModule_Database; the key generator is used when a session is inserted.
    explicit TDataModule_SESSION(QObject* owner = nullptr);
    ~TDataModule_SESSION() override;

    TSQLDataSet& SQLDataSet_Session;
    pavilo::data::DataSetProvider& DataSetProvider_Session;
    pavilo::data::ClientDataSet& ClientDataSet_Session;
    pavilo::data::DataSource& DataSource_Session;

    // Navigator and status text of the preferences screen, while it shows the session page.
    void SetCommonSettings(pavilo::data::DataSet* dataSet) override;
    // The kinds of record ("Registration", "Auction Bid", "Auction Item", "Expense") that
    // name the session, in that order; the name is compared without regard to case, as the
    // servers compare it.
    QStringList SessionUses(const QString& sessionName) const;

    // Moves to the first session (newest start first) named exactly so; with none, the walk
    // ends on the last row. A table closed meanwhile (by messages the trace window let run)
    // is left closed.
    void SessionRegisterFilter(const QString& sessionName);

    QWidget* Screen() const override;

protected:
    bool LayoutApplies() const override;
    // A session that records name keeps its name: a rename would leave them naming a session
    // that no longer exists.
    void CheckRequiredFields(pavilo::data::DataSet& dataSet) override;
    void LayoutFields(pavilo::data::DataSet& dataSet) override;

private:
    static EntityDefinition SessionDefinition();
    void BeforeDeleteHandler(pavilo::data::DataSet& dataSet);
    void PostErrorHandler(pavilo::data::DataSet& dataSet, const pavilo::Exception& error);
};

// Created by the program body after the expense modules, before the package module; empty
// before and after.
extern TDataModule_SESSION* DataModule_SESSION;
