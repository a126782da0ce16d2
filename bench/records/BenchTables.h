#pragma once

// Briefcase files written for a benchmark, names that sort differently by each column, and the
// list benchmarks that the member and vendor screens share.
#include "../BenchFolder.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldValues.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/IncrementalSearch.h"
#include "program/ApplicationGlobal.h"

#include <QApplication>
#include <QHeaderView>
#include <QString>
#include <QTest>
#include <benchmark/benchmark.h>
#include <functional>
#include <map>
#include <memory>
#include <string>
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

// Files of each size written once for the whole run, each size in a folder of its own.
class FilesBySize {
public:
    explicit FilesBySize(std::function<void(int rows)> write) : write_(std::move(write)) {}
    // Points the data folder at the files of `rows` rows, written now if not yet (and kept
    // only once written whole). The screens' placement goes there too.
    void use(int rows) {
        if (const auto found = folders_.find(rows); found != folders_.end()) {
            ProgramDataPath = found->second->path() + QStringLiteral("/");
            ProgramConfigurationPath = ProgramDataPath;
            return;
        }
        auto folder = std::make_unique<bench_main::TemporaryFolder>();
        ProgramDataPath = folder->path() + QStringLiteral("/");
        ProgramConfigurationPath = ProgramDataPath;
        write_(rows);
        folders_.emplace(rows, std::move(folder));
    }
    void clear() { folders_.clear(); }

private:
    std::function<void(int)> write_;
    std::map<int, std::unique_ptr<bench_main::TemporaryFolder>> folders_;
};

// A click on the title of a grid's column, as the user sorts the list.
inline void clickTitle(pavilo::widgets::DBGrid* grid, const QString& fieldName) {
    QHeaderView* header = grid->horizontalHeader();
    const int section = grid->columnOfField(fieldName);
    const QPoint at(header->sectionViewportPosition(section) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
}

// A member or vendor screen open on its list, for the list benchmarks both share.
class ListScreen {
public:
    virtual ~ListScreen() = default;
    virtual pavilo::widgets::DBGrid& grid() = 0;
    virtual pavilo::data::DataSet& list() = 0;
    virtual pavilo::widgets::IncrementalSearch& lastNameSearch() = 0;
    virtual QString lastNameField() const = 0;
};
using OpenListScreen = std::function<std::unique_ptr<ListScreen>()>;

// How a benchmark opens its screen: on the files of its size (the argument).
inline OpenListScreen screenOn(const benchmark::State& state, FilesBySize& files,
                               const OpenListScreen& open) {
    files.use(static_cast<int>(state.range(0)));
    return open;
}

// Empty when the list shows `rows` rows in the order of its active index (named "X1" or "X-1"
// and the field); otherwise what is wrong.
inline std::string wrongOrder(pavilo::data::DataSet& list, const QString& fieldName, int rows) {
    const QString index = list.indexName().toUpper();
    const QString field = fieldName.toUpper();
    const bool descending = index == QStringLiteral("X-1") + field;
    if (!descending && index != QStringLiteral("X1") + field)
        return "the list is in the order " + index.toStdString() + ", not by " +
               field.toStdString();
    if (list.recordCount() != rows)
        return "the list shows " + std::to_string(list.recordCount()) + " rows, not " +
               std::to_string(rows);
    const pavilo::data::Field& sorted = list.fieldByName(fieldName);
    QVariant before = list.valueAt(0, sorted);
    for (int i = 1; i < rows; ++i) {
        const QVariant value = list.valueAt(i, sorted);
        const int c = pavilo::data::values::compare(before, value, sorted.dataType());
        if (descending ? c < 0 : c > 0)
            return "rows " + std::to_string(i) + " and " + std::to_string(i + 1) +
                   " are out of order";
        before = value;
    }
    return {};
}

// The first click on a column's title, the one a person waits for: it sorts the list. Each
// click is timed in a screen opened afresh (outside the clock), so no order made before helps.
inline void timeFirstTitleClick(benchmark::State& state, const OpenListScreen& open,
                                const QString& fieldName) {
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<ListScreen> screen = open();
        state.ResumeTiming();
        clickTitle(&screen->grid(), fieldName);
        state.PauseTiming();
        const std::string wrong = wrongOrder(screen->list(), fieldName, rows);
        screen.reset();
        state.ResumeTiming();
        if (!wrong.empty()) {
            state.SkipWithError(wrong.c_str());
            break;
        }
    }
}

// A click going back to an order made before (each column clicked once first), as a person
// goes back and forth between columns.
inline void timeReturningTitleClick(benchmark::State& state, const OpenListScreen& open,
                                    const QStringList& fieldNames) {
    const int rows = static_cast<int>(state.range(0));
    std::unique_ptr<ListScreen> screen = open();
    for (const QString& field : fieldNames)
        clickTitle(&screen->grid(), field);
    int next = 0;
    for (auto _ : state) {
        const QString& field = fieldNames.at(next++ % fieldNames.size());
        clickTitle(&screen->grid(), field);
        state.PauseTiming();
        const std::string wrong = wrongOrder(screen->list(), field, rows);
        state.ResumeTiming();
        if (!wrong.empty()) {
            state.SkipWithError(wrong.c_str());
            break;
        }
    }
}

// One keystroke in the last-name search box, which moves the list to the first last name
// beginning with the letter.
inline void timeSearchKeystroke(benchmark::State& state, const OpenListScreen& open) {
    std::unique_ptr<ListScreen> screen = open();
    clickTitle(&screen->grid(), screen->lastNameField());
    pavilo::widgets::IncrementalSearch& box = screen->lastNameSearch();
    box.setFocus();
    const QString letters = QStringLiteral("hgfedcba");
    int next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        box.clear();
        const QChar letter = letters.at(next++ % letters.size());
        state.ResumeTiming();
        QTest::keyClick(&box, letter.toLatin1());
        QApplication::processEvents();
        state.PauseTiming();
        const QString found = screen->list().fieldByName(screen->lastNameField()).asString();
        state.ResumeTiming();
        if (!found.startsWith(letter, Qt::CaseInsensitive)) {
            const std::string wrong = "typing " + QString(letter).toStdString() +
                                      " found the last name " + found.toStdString();
            state.SkipWithError(wrong.c_str());
            break;
        }
    }
}

} // namespace bench_tables
