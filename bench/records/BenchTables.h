#pragma once

// Briefcase files written for a benchmark, and names that sort differently by each column.
#include "platform/dataset/ClientDataSet.h"
#include "platform/widgets/DBGrid.h"
#include "program/ApplicationGlobal.h"

#include <QApplication>
#include <QHeaderView>
#include <QString>
#include <QTest>
#include <functional>
#include <vector>

namespace bench_tables {

struct Column {
    QString name;
    pavilo::data::FieldType type;
    int size;
};

inline void writeTable(const QString& table, const std::vector<Column>& columns, int rows,
                       const std::function<void(pavilo::data::ClientDataSet&, int)>& fill = {}) {
    pavilo::data::ClientDataSet data;
    for (const Column& c : columns)
        data.fieldDefs().add(c.name, c.type, c.size);
    data.createDataSet();
    for (int i = 0; i < rows; ++i) {
        data.append();
        fill(data, i);
        data.post();
    }
    // Merged as the program merges every post: the file holds rows, not pending inserts.
    data.mergeChangeLog();
    data.saveToFile(ProgramDataPath + QStringLiteral("cds") + table + QStringLiteral(".xml"));
}

// Unsigned, so that the scrambled row numbers of a large list wrap instead of going negative.
inline QString syllables(quint32 n) {
    static const char* parts[] = {"al", "ber", "cor", "dan", "el", "fen", "gar", "hol"};
    QString text;
    for (int i = 0; i < 4; ++i, n /= 8)
        text += QString::fromLatin1(parts[n % 8]);
    text[0] = text[0].toUpper();
    return text;
}

// A member or vendor list of `rows` names with empty address and user-field tables: the two
// differ only by their table names and column prefix ("CUSTOMER"/"cstmr", "VENDOR"/"vndr").
inline void writePartyTables(const QString& table, const QString& prefix, int rows) {
    using T = pavilo::data::FieldType;
    const auto column = [&prefix](const char* rest) { return prefix + QLatin1String(rest); };
    writeTable(table,
               {{column("_key"), T::Integer, 0},
                {column("_business_name"), T::String, 60},
                {column("_last_name"), T::String, 40},
                {column("_first_name"), T::String, 30},
                {column("_date_entry"), T::TimeStamp, 0},
                {column("_date_modify"), T::TimeStamp, 0},
                {column("_blob"), T::Memo, 0},
                {column("_balance_outstanding"), T::Float, 0}},
               rows, [&column](pavilo::data::ClientDataSet& d, int i) {
                   d.fieldByName(column("_key")).setAsInteger(i + 1);
                   d.fieldByName(column("_business_name"))
                       .setAsString(syllables(static_cast<quint32>(i) * 7919u));
                   d.fieldByName(column("_last_name"))
                       .setAsString(syllables(static_cast<quint32>(i) * 104729u));
                   d.fieldByName(column("_first_name"))
                       .setAsString(syllables(static_cast<quint32>(i) * 31u));
               });
    writeTable(table + QStringLiteral("_ADDRESS"),
               {{column("_key"), T::Integer, 0},
                {column("_address_id_key"), T::Integer, 0},
                {column("_address_1"), T::String, 60},
                {column("_address_2"), T::String, 60},
                {column("_address_city"), T::String, 40},
                {column("_address_state"), T::String, 30},
                {column("_address_zip"), T::String, 15},
                {column("_address_country"), T::String, 40},
                {column("_address_use"), T::Integer, 0}},
               0);
    writeTable(table + QStringLiteral("_USER"),
               {{column("_key"), T::Integer, 0},
                {column("_user_id_key"), T::String, 40},
                {column("_user_value_key"), T::String, 128}},
               0);
    writeTable("APPLICATION_FIELDS",
               {{"application_section_key", T::String, 40},
                {"application_field_sequence_key", T::Integer, 0},
                {"application_field_key", T::String, 40},
                {"application_field_required", T::Integer, 0},
                {"application_field_data_type", T::String, 20},
                {"application_field_data_mask", T::String, 60}},
               0);
    // The field widths the program takes from the store when it starts.
    dbpwUserFieldId = 41;
    dbpwUserFieldValue = 129;
    for (int* size :
         {&dbpwAddress, &dbpwAddressCity, &dbpwAddressState, &dbpwAddressZip, &dbpwAddressCountry})
        *size = 61;
}

// A click on the title of a grid's column, as the user sorts the list.
inline void clickTitle(pavilo::widgets::DBGrid* grid, const QString& fieldName) {
    QHeaderView* header = grid->horizontalHeader();
    const int section = grid->columnOfField(fieldName);
    const QPoint at(header->sectionViewportPosition(section) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
}

} // namespace bench_tables
