/*
 * Reads one section's field names from the APPLICATION_FIELDS rows already in the show, and writes
 * one user row per defined field for an owner. The user rows therefore depend on the definitions
 * being added first.
 */
#include "demo/DemoUserFields.h"

#include "platform/core/Exception.h"

#include <algorithm>

namespace DemoData {

QStringList sectionFields(const Show& show, const char* section) {
    std::vector<std::pair<int, QString>> fields;
    for (const Row& r : show.rows(QStringLiteral("APPLICATION_FIELDS"))) {
        if (r.value("application_section_key").toString() == QLatin1String(section))
            fields.emplace_back(r.value("application_field_sequence_key").toInt(),
                                r.value("application_field_key").toString());
    }
    // Pairs sort by sequence first, then by name, so the names come out in sequence order.
    std::sort(fields.begin(), fields.end());
    QStringList names;
    for (const auto& f : fields)
        names << f.second;
    return names;
}

void addUserRows(Show& show, const char* table, const char* section, const Row& ownerKeys,
                 const char* idField, const char* valueField, const QVariantMap& values) {
    const QStringList fields = sectionFields(show, section);
    // Every value is checked before any row is added, so a value for an undefined field throws and
    // adds nothing.
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (!fields.contains(it.key()))
            throw pavilo::Exception(QStringLiteral("Section %1 defines no field %2")
                                        .arg(QLatin1String(section), it.key()));
    }
    for (const QString& field : fields) {
        Row row = ownerKeys;
        row.insert(QLatin1String(idField), field);
        // values.value gives a null QVariant for a field the caller did not pass.
        row.insert(QLatin1String(valueField), values.value(field));
        show[QString::fromLatin1(table)].add(std::move(row));
    }
}

} // namespace DemoData
