/*
 * Builds vendor screen captions from the vendor module's current row. It also provides a label
 * that shows one field's value and refreshes whenever its data source reports a data or state
 * change.
 */
#include "records/vendor/screen/VendorScreenParts.h"

#include "platform/dataset/ClientDataSet.h"
#include "records/vendor/DataModuleVendor.h"

namespace pd = pavilo::data;

// Empty when there is no module, the data set is closed or it has no rows. With key 7 and business
// "Hay Barn" but no person names the result is "    (Vendor 7;  Hay Barn)"; with all names blank
// it is "    (Vendor 7;   )".
QString VendorCaptionSuffix() {
    if (!DataModule_VENDOR || !DataModule_VENDOR->ClientDataSet_Vendor.active() ||
        DataModule_VENDOR->ClientDataSet_Vendor.isEmpty())
        return QString();
    const pd::ClientDataSet& vendor = DataModule_VENDOR->ClientDataSet_Vendor;
    const QString key = vendor.fieldByName(QStringLiteral("vndr_key")).asString();
    const QString business =
        vendor.fieldByName(QStringLiteral("vndr_business_name")).asString().trimmed();
    const QString first =
        vendor.fieldByName(QStringLiteral("vndr_first_name")).asString().trimmed();
    const QString last = vendor.fieldByName(QStringLiteral("vndr_last_name")).asString().trimmed();
    if (business.isEmpty())
        return QStringLiteral("    (Vendor %1;  %2 %3)").arg(key, first, last);
    if (first.isEmpty() && last.isEmpty())
        return QStringLiteral("    (Vendor %1;  %2)").arg(key, business);
    return QStringLiteral("    (Vendor %1;  %2 %3 of %4)").arg(key, first, last, business);
}

StampLabel::StampLabel(QWidget* parent) : QLabel(parent) {
    link_.onDataChange = [this] { showValue(); };
    link_.onStateChange = [this] { showValue(); };
}

// The value is shown at once, not only after the first change notification.
void StampLabel::bind(pd::DataSource* source, const QString& fieldName) {
    link_.setFieldName(fieldName);
    link_.setDataSource(source);
    showValue();
}

void StampLabel::showValue() {
    // A closed link or a missing field shows empty text.
    const pd::Field* field = link_.active() ? link_.field() : nullptr;
    setText(field ? field->asString() : QString());
}
