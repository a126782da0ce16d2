/*
 * Writes every briefcase table of a show to its own file in a folder through a client dataset.
 * writeBriefcase makes the folder, then for each name from briefcaseTables() gives a dataset that
 * table's field definitions, checks and appends each row, and saves the file; a table the show
 * lacks is written with definitions and no rows. existingBriefcaseFiles lists which of those file
 * names are already present.
 */
#include "demo/DemoBriefcaseWriter.h"

#include "demo/DemoTableFields.h"
#include "platform/core/Exception.h"
#include "platform/dataset/ClientDataSet.h"

#include <QDir>
#include <QFileInfo>

namespace DemoData {
namespace {

// Throws for a key with no definition or whose found definition's name differs exactly, and for
// text longer than a string field; other types go unchecked here.
void checkRow(const QString& table, const pavilo::data::FieldDefs& fields, const Row& row) {
    for (auto it = row.begin(); it != row.end(); ++it) {
        const pavilo::data::FieldDef* def = fields.find(it.key());
        if (!def || def->name != it.key())
            throw pavilo::Exception(QStringLiteral("%1 has no field %2").arg(table, it.key()));
        if (def->dataType == pavilo::data::FieldType::String &&
            it.value().toString().size() > def->size)
            throw pavilo::Exception(QStringLiteral("%1.%2 holds %3 characters at most: \"%4\"")
                                        .arg(table, it.key())
                                        .arg(def->size)
                                        .arg(it.value().toString()));
    }
}

void writeTable(const QString& table, const std::vector<Row>& rows, const QString& path) {
    pavilo::data::ClientDataSet dataSet(table);
    dataSet.fieldDefs() = tableFields(table);
    dataSet.logChanges = false; // the file holds the rows as stored, no pending changes
    dataSet.createDataSet();
    for (const Row& row : rows) {
        // Checked before append, so a failing row throws before any record is started.
        checkRow(table, dataSet.fieldDefs(), row);
        dataSet.append();
        for (auto it = row.begin(); it != row.end(); ++it)
            dataSet.fieldByName(it.key()).setValue(it.value());
        dataSet.post();
    }
    dataSet.saveToFile(path);
    dataSet.close();
}

} // namespace

QStringList existingBriefcaseFiles(const QString& folder) {
    QStringList found;
    for (const QString& table : briefcaseTables()) {
        const QString name = briefcaseFileName(table);
        if (QFileInfo::exists(QDir(folder).filePath(name)))
            found << name;
    }
    return found;
}

void writeBriefcase(const Show& show, const QString& folder) {
    if (!QDir().mkpath(folder))
        throw pavilo::Exception(QStringLiteral("Cannot make the folder \"%1\"").arg(folder));
    for (const QString& table : briefcaseTables()) {
        const auto it = show.tables.find(table);
        // A static empty vector lets both branches of the conditional yield a reference.
        static const std::vector<Row> none;
        writeTable(table, it == show.tables.end() ? none : it->second.rows,
                   QDir(folder).filePath(briefcaseFileName(table)));
    }
}

} // namespace DemoData
