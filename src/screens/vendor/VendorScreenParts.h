#pragma once

// The parts that the vendor's sub-screens (expenses, auction items) share: the caption text
// naming the vendor current on the vendor screen, the labels showing a row's stamps, and the
// first steps of their receipts.
#include "platform/widgets/FieldLink.h"

#include <QLabel>
#include <QString>

namespace pavilo::data {
class DataSource;
}

struct TReportRoad;

// "    (Vendor 12;  F L of B)", "    (Vendor 12;  B)" or "    (Vendor 12;  F L)" from the
// current vendor's trimmed names; empty when no vendor is current.
QString VendorCaptionSuffix();

// A label that shows a field of the current row (the entry and modification stamps).
class StampLabel : public QLabel {
public:
    explicit StampLabel(QWidget* parent);
    void bind(pavilo::data::DataSource* source, const QString& fieldName);

private:
    void showValue();
    pavilo::widgets::FieldLink link_;
};

// A receipt's first steps on the report road: the business, its user fields, the vendor, its
// user fields and addresses are copied for the report, and their report modules made.
void AddVendorReceiptSteps(TReportRoad& road);
