/*
 * Builds three things shared by the vendor's sub-screens: a caption suffix naming the vendor
 * current in DataModule_VENDOR's dataset, a label that mirrors one field of a data source's
 * current row, and the opening steps of a vendor receipt. The suffix and the receipt steps read
 * the global data modules directly. StampLabel instead follows whatever source bind gives it,
 * through its FieldLink, and redraws itself on both data and state changes of that link.
 */
#include "screens/vendor/VendorScreenParts.h"

#include "platform/dataset/ClientDataSet.h"
#include "records/business/DataModuleBusiness.h"
#include "records/business/DataModuleBusinessUser.h"
#include "records/vendor/DataModuleVendor.h"
#include "records/vendor/DataModuleVendorAddress.h"
#include "records/vendor/DataModuleVendorUser.h"
#include "reports/ReportRoad.h"
#include "reports/modules/ReportModuleBusiness.h"
#include "reports/modules/ReportModuleVendor.h"

namespace pd = pavilo::data;

QString VendorCaptionSuffix() {
    // A missing module, a closed vendor dataset or one with no row gives an empty suffix, so the
    // caption is left as it was.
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
    // With business "B" and names "F" and "L" the result is "    (Vendor 12;  F L of B)". With no
    // business the " of B" part is dropped. With no first or last name only "B" is shown. The key
    // itself is not trimmed.
    if (business.isEmpty())
        return QStringLiteral("    (Vendor %1;  %2 %3)").arg(key, first, last);
    if (first.isEmpty() && last.isEmpty())
        return QStringLiteral("    (Vendor %1;  %2)").arg(key, business);
    return QStringLiteral("    (Vendor %1;  %2 %3 of %4)").arg(key, first, last, business);
}

StampLabel::StampLabel(QWidget* parent) : QLabel(parent) {
    // Both callbacks redraw, so the text follows changes to the row's data as well as changes to
    // the link's state.
    link_.onDataChange = [this] { showValue(); };
    link_.onStateChange = [this] { showValue(); };
}

void StampLabel::bind(pd::DataSource* source, const QString& fieldName) {
    link_.setFieldName(fieldName);
    link_.setDataSource(source);
    // Shows the current value at once instead of waiting for the first change notification.
    showValue();
}

void StampLabel::showValue() {
    // An inactive link, or a field the link cannot resolve, clears the label instead of leaving a
    // stale value on it.
    const pd::Field* field = link_.active() ? link_.field() : nullptr;
    setText(field ? field->displayText() : QString());
}

void AddVendorReceiptSteps(TReportRoad& road) {
    // Appends to the road instead of replacing it, so the caller can add its own steps after
    // these. Both lists keep the same order: business, business user, vendor, vendor user, vendor
    // address.
    road.Fills.insert(
        road.Fills.end(),
        {ReportCopyStep(DataModule_BUSINESS, "DataModule_BUSINESS",
                        [](TDataModule_BUSINESS& m) { m.PopulateReportingProxy(); }),
         ReportCopyStep(DataModule_BUSINESSUSER, "DataModule_BUSINESSUSER",
                        [](TDataModule_BUSINESSUSER& m) { m.PopulateReportingProxy(); }),
         ReportCopyStep(DataModule_VENDOR, "DataModule_VENDOR",
                        [](TDataModule_VENDOR& m) { m.PopulateReportingProxy(0); }),
         ReportCopyStep(DataModule_VENDORUSER, "DataModule_VENDORUSER",
                        [](TDataModule_VENDORUSER& m) { m.PopulateReportingProxy(); }),
         ReportCopyStep(DataModule_VENDORADDRESS, "DataModule_VENDORADDRESS",
                        [](TDataModule_VENDORADDRESS& m) { m.PopulateReportingProxy(); })});
    road.Modules.insert(road.Modules.end(), {ReportModuleStep(ReportModule_BUSINESS),
                                             ReportModuleStep(ReportModule_BUSINESSUSER),
                                             ReportModuleStep(ReportModule_VENDOR),
                                             ReportModuleStep(ReportModule_VENDORUSER),
                                             ReportModuleStep(ReportModule_VENDORADDRESS)});
}
