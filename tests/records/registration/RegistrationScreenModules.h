#pragma once

// The registration screen's modules open on a member, as the screen has them: the modules'
// screen-only steps run while Form_CustomerRegistration is set, and the screen opens them under
// its screen number.
#include "program/ScreenCodes.h"
#include "records/customer/DataModuleCustomer.h"
#include "records/registration/RegistrationModules.h"

#include <QWidget>

namespace pavilo::test {

class RegistrationScreen {
public:
    explicit RegistrationScreen(int memberKey) {
        ActiveScreenCode = ScreenCodeCustomerRegistration;
        Form_CustomerRegistration = &screen_;
        DataModule_CUSTOMER->DataSetOpen();
        DataModule_CUSTOMER->ClientDataSet().locate(QStringLiteral("cstmr_key"), memberKey);
        OpenRegistrationModules();
    }
    ~RegistrationScreen() {
        CloseRegistrationModules();
        DataModule_CUSTOMER->DataSetClose();
        Form_CustomerRegistration = nullptr;
    }
    RegistrationScreen(const RegistrationScreen&) = delete;
    RegistrationScreen& operator=(const RegistrationScreen&) = delete;

private:
    QWidget screen_;
};

} // namespace pavilo::test
