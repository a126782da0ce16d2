#pragma once

#include "platform/core/Currency.h"
#include "platform/dataset/ClientDataSet.h"

#include <QString>
#include <QVariantMap>
#include <memory>
#include <vector>

// The committed demonstration files, read through the client dataset as the program
// reads them.
namespace demo_test {

QString committedFolder();

// The table's briefcase file opened read-only; raises what the dataset layer raises.
std::unique_ptr<pavilo::data::ClientDataSet> openTable(const QString& table,
                                                       const QString& folder = committedFolder());

// Every row of a committed file, field names in lower case (read once per test process).
const std::vector<QVariantMap>& rows(const QString& table);

pavilo::Currency money(const QVariantMap& row, const char* field);
int integer(const QVariantMap& row, const char* field);
QString text(const QVariantMap& row, const char* field);

} // namespace demo_test
