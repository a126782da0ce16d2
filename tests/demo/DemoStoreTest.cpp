// The demonstration files fit every store's definitions: each file's rows go into a fresh
// store made from the engine's definition script (in the briefcase order, which puts every
// master before its details, as Firebird's foreign keys need) and come back unchanged.
#include "DemoFiles.h"
#include "demo/DemoTableFields.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/FieldValues.h"
#include "support/TestDatabases.h"

#include <gtest/gtest.h>

using pavilo::test::StoreKind;

namespace {

class DemoStore : public ::testing::TestWithParam<StoreKind> {};

} // namespace

TEST_P(DemoStore, EveryFileLoadsIntoTheStoreAndReadsBackUnchanged) {
    PAVILO_SKIP_UNLESS_STORE(GetParam());
    auto store = pavilo::test::TestDatabase::create(GetParam(),
                                                    pavilo::test::programDefinitions(GetParam()));
    for (const QString& table : DemoData::briefcaseTables()) {
        SCOPED_TRACE(table.toStdString());
        auto file = demo_test::openTable(table);
        pavilo::data::DataSetProvider provider(store->connection(), table);
        pavilo::data::ClientDataSet server(table);
        server.setProvider(&provider);
        server.open();
        ASSERT_EQ(server.fieldCount(), file->fieldCount());
        for (file->first(); !file->eof(); file->next()) {
            server.append();
            for (int i = 0; i < server.fieldCount(); ++i) {
                pavilo::data::Field& f = server.field(i);
                f.setValue(file->fieldByName(f.fieldName()).value());
            }
            server.post();
        }
        ASSERT_EQ(server.applyUpdates(0), 0);
        server.close();

        server.open();
        ASSERT_EQ(server.recordCount(), file->recordCount());
        // Rows may come back in another order: match each stored row with its file row.
        std::vector<QStringList> stored, expected;
        auto snapshot = [](pavilo::data::ClientDataSet& ds, std::vector<QStringList>& out) {
            for (ds.first(); !ds.eof(); ds.next()) {
                QStringList values;
                for (int i = 0; i < ds.fieldCount(); ++i)
                    values << pavilo::data::values::toText(ds.field(i).value(),
                                                           ds.field(i).dataType());
                out.push_back(values);
            }
            std::sort(out.begin(), out.end());
        };
        snapshot(server, stored);
        snapshot(*file, expected);
        EXPECT_EQ(stored, expected);
        server.close();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DemoStore,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Firebird,
                                           StoreKind::MariaDb, StoreKind::FirebirdServer),
                         [](const auto& info) {
                             return std::string(pavilo::test::storeKindName(info.param));
                         });
