#pragma once

// Counts the messages shown while a store transaction is open: a write that spans several
// rows of a server shows nothing until its transaction is closed. Answers come from the
// scripted answers it wraps.

#include "datastore/DataModuleDatabase.h"
#include "platform/dialogs/MessageDialogs.h"
#include "records/EntityDataModule.h"

namespace pavilo::test {

class DialogsOutsideTransactions : public pavilo::dialogs::Presenter {
public:
    explicit DialogsOutsideTransactions(pavilo::dialogs::Presenter& answers)
        : answers_(answers), scope_(*this) {}

    pavilo::dialogs::Button present(const pavilo::dialogs::Message& message) override {
        count();
        return answers_.present(message);
    }
    int choose(const pavilo::dialogs::Choice& choice) override {
        count();
        return answers_.choose(choice);
    }

    int shownInsideATransaction = 0;

private:
    void count() {
        if (EntityDataModule::StoreTransactionOpen() ||
            (DataModule_Database && DataModule_Database->SQLConnection_Application.inTransaction()))
            ++shownInsideATransaction;
    }

    pavilo::dialogs::Presenter& answers_;
    pavilo::dialogs::PresenterScope scope_;
};

} // namespace pavilo::test
