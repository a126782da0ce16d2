/*
 * Opens the committed demonstration briefcase files as read-only client datasets and turns each
 * table into a list of rows keyed by lower-case field name. The money, integer and text helpers
 * read one field from such a row. rows() reads a table through openTable() only on its first call
 * for that table, then keeps the list for the rest of the process.
 */
#include "DemoFiles.h"

#include "demo/DemoTableFields.h"

#include <QDir>
#include <map>

namespace demo_test {

QString committedFolder() {
    return QStringLiteral(PAVILO_DEMO_DATA_DIR);
}

std::unique_ptr<pavilo::data::ClientDataSet> openTable(const QString& table,
                                                       const QString& folder) {
    auto dataSet = std::make_unique<pavilo::data::ClientDataSet>(table);
    dataSet->readOnly = true;
    dataSet->setFileName(QDir(folder).filePath(DemoData::briefcaseFileName(table)));
    dataSet->open();
    return dataSet;
}

const std::vector<QVariantMap>& rows(const QString& table) {
    // Function-local static, so each table is read at most once. The returned references stay
    // valid as other tables are added, because std::map never moves its elements on insert.
    static std::map<QString, std::vector<QVariantMap>> cache;
    const auto found = cache.find(table);
    if (found != cache.end())
        return found->second;
    auto dataSet = openTable(table);
    std::vector<QVariantMap> list;
    for (dataSet->first(); !dataSet->eof(); dataSet->next()) {
        QVariantMap row;
        for (const pavilo::data::Field* f : dataSet->fields())
            row.insert(f->fieldName().toLower(), f->value());
        list.push_back(std::move(row));
    }
    dataSet->close();
    return cache.emplace(table, std::move(list)).first->second;
}

pavilo::Currency money(const QVariantMap& row, const char* field) {
    return row.value(QLatin1String(field)).value<pavilo::Currency>();
}

int integer(const QVariantMap& row, const char* field) {
    // A field the row lacks gives an invalid QVariant, which converts to 0.
    return row.value(QLatin1String(field)).toInt();
}

QString text(const QVariantMap& row, const char* field) {
    return row.value(QLatin1String(field)).toString();
}

} // namespace demo_test
