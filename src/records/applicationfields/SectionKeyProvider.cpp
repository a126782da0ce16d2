/*
 * Passes on only the rows of the wrapped table whose section field equals the bound key, and every
 * row when no key is bound; changes go straight through to the wrapped table.
 */
#include "records/applicationfields/SectionKeyProvider.h"

#include "platform/dataset/DataSetError.h"

namespace {

const QString SectionField = QStringLiteral("application_section_key");

} // namespace

void TSectionKeyProvider::fetch(pavilo::data::FieldDefs& columns,
                                const std::function<void(std::vector<QVariant>&& values)>& onRow) {
    if (!section_) {
        table_.fetch(columns, onRow);
        return;
    }
    int sectionColumn = -1;
    table_.fetch(columns, [&](std::vector<QVariant>&& values) {
        // The section column is looked up once, on the first row; a fetch that yields no rows
        // never raises the missing-field error.
        if (sectionColumn < 0)
            sectionColumn = columns.indexOf(SectionField);
        if (sectionColumn < 0)
            throw pavilo::data::DataSetError(
                QStringLiteral("Field '%1' not found").arg(SectionField));
        const QVariant& stored = values.at(static_cast<size_t>(sectionColumn));
        // Equality as the stores compare text: exact, case included.
        if (!stored.isNull() && stored.toString() == *section_)
            onRow(std::move(values));
    });
}
