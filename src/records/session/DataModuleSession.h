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
    // name the session of this key and name, in that order; the name is compared without
    // regard to case, as session names are kept unique. None while another session bears the
    // name too (a store kept from before they were): the records may name that one.
    QStringList SessionUses(const QString& sessionName, int sessionKey);

    // Moves to the first session (newest start first) named exactly so; with none, the walk
    // ends on the last row. A table closed meanwhile (by messages the trace window let run)
    // is left closed.
    void SessionRegisterFilter(const QString& sessionName);

    QWidget* Screen() const override;

protected:
    bool LayoutApplies() const override;
    // A name that another session bears, also in other case, is refused; a session that
    // records name keeps its name: a rename would leave them naming a session that no longer
    // exists.
    void CheckRequiredFields(pavilo::data::DataSet& dataSet) override;
    void LayoutFields(pavilo::data::DataSet& dataSet) override;

private:
    static EntityDefinition SessionDefinition();
    void BeforeDeleteHandler(pavilo::data::DataSet& dataSet);
    // Whether a session other than the one in edit bears the name, also in other case: the
    // sessions in memory, and on a server those stored.
    bool NameOfAnotherSession(int sessionKey, const QString& name);
    void PostErrorHandler(pavilo::data::DataSet& dataSet, const pavilo::Exception& error);
};

// Created by the program body after the expense modules, before the package module; empty
// before and after.
extern TDataModule_SESSION* DataModule_SESSION;
