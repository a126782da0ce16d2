#include "records/applicationfields/PreferencesScreenState.h"

#include "records/applicationfields/DataModuleApplicationFields.h"

#include <QVariant>
#include <QWidget>

// Read through the screen's properties, so that the modules need nothing of its class.
QString PreferencesCurrentPageName() {
    return Form_Preferences ? Form_Preferences->property("CurrentPageName").toString() : QString();
}

QWidget* PreferencesCurrentFrame() {
    return Form_Preferences ? Form_Preferences->property("CurrentFrame").value<QWidget*>()
                            : nullptr;
}
