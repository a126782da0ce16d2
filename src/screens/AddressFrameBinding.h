#pragma once

#include <QList>
#include <QStringList>

class QWidget;

class TFrame_ApplicationAddress;

namespace pavilo::data {
class DataSource;
}

// Turns the six boxes of an address frame into data-aware edits of the source's fields (in
// the order line 1, line 2, city, state, zip, country), keeping their names, hints, help
// contexts and places.
void BindAddressFrame(TFrame_ApplicationAddress& frame, pavilo::data::DataSource* source,
                      const QStringList& fieldNames);

// The six boxes in the order they are read: line 1, line 2, city, state, zip, country.
QList<QWidget*> AddressBoxes(const TFrame_ApplicationAddress& frame);
