// Every money and percent field of every table, opened through its module on the
// demonstration show: text that is no exact amount within the bound the stores keep is
// refused where it is written, naming the field, the field keeps its value, and the stores
// still read whole and unchanged afterwards.
#include "datastore/BriefcaseTableModules.h"
#include "platform/dataset/DataSetError.h"
#include "program/ProgramFolders.h"
#include "records/MemberTestStore.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace pavilo::test;
namespace pd = pavilo::data;

namespace {

class TypedAmounts : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        PAVILO_SKIP_UNLESS_STORE(GetParam());
        store = std::make_unique<MemberStore>(GetParam(), MemberStoreContent::Demonstration);
    }

    // What the store holds of every table: the stored rows, and on the briefcase files the
    // files' bytes as well.
    QMap<QString, QString> everythingStored() const {
        QMap<QString, QString> held;
        for (const BriefcaseTable& table : BriefcaseTables()) {
            QStringList rows;
            for (const QVariantMap& row : store->storedRows(table.tableName)) {
                QStringList values;
                for (auto it = row.begin(); it != row.end(); ++it)
                    values << it.key() + QLatin1Char('=') + it.value().toString();
                rows << values.join(QLatin1Char('|'));
            }
            held[table.tableName] = rows.join(QLatin1Char('\n'));
            QFile file(ProgramDataPath + QStringLiteral("cds") + table.tableName +
                       QStringLiteral(".xml"));
            if (!store->serverWork() && file.open(QIODevice::ReadOnly))
                held[table.tableName] += QString::fromLatin1(file.readAll().toBase64());
        }
        return held;
    }

    std::unique_ptr<MemberStore> store;
};

TEST_P(TypedAmounts, EveryMoneyFieldRefusesWhatItCannotHoldExactlyAndKeepsItsValue) {
    const QMap<QString, QString> before = everythingStored();
    const char* const refused[] = {
        "999999999999999999", "-999999999999999999", "1e30", "0.0000001", "12,50abc",
        "100000000000",       "-99999999999.991"};
    int fieldsTried = 0;
    // Every table open at once, as the screens have their masters and details open.
    std::vector<std::unique_ptr<BriefcaseTableModule>> open;
    for (const BriefcaseTable& table : BriefcaseTables()) {
        std::unique_ptr<BriefcaseTableModule> module = BriefcaseModuleFor(table.tableName);
        if (module->IsOwnModule()) {
            ASSERT_TRUE(module->DataSetOpen()) << table.tableName.toStdString();
            open.push_back(std::move(module));
        }
    }
    for (const std::unique_ptr<BriefcaseTableModule>& module : open) {
        pd::ClientDataSet& rows = module->ClientDataSet();
        SCOPED_TRACE(module->GetXMLTableName().toStdString());
        if (rows.isEmpty())
            continue;
        rows.first();
        rows.edit();
        for (int i = 0; i < rows.fieldCount(); ++i) {
            pd::Field& field = rows.field(i);
            if (field.dataType() != pd::FieldType::Currency)
                continue;
            ++fieldsTried;
            const QVariant kept = field.value();
            for (const char* text : refused) {
                SCOPED_TRACE(field.fieldName().toStdString() + " " + text);
                try {
                    field.setAsString(QString::fromLatin1(text));
                    ADD_FAILURE() << "taken";
                } catch (const pd::DataSetError& error) {
                    EXPECT_TRUE(
                        error.message().contains(QStringLiteral("'%1'").arg(field.displayLabel())))
                        << error.message().toStdString();
                }
                EXPECT_EQ(field.value(), kept);
            }
        }
        rows.cancel();
    }
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        (*it)->DataSetClose();
    EXPECT_GT(fieldsTried, 20) << "the show's money fields were not reached";
    store->restart();
    EXPECT_EQ(everythingStored(), before);
}

INSTANTIATE_TEST_SUITE_P(Stores, TypedAmounts,
                         ::testing::Values(StoreKind::Briefcase, StoreKind::Sqlite,
                                           StoreKind::MariaDb),
                         [](const auto& info) { return storeKindName(info.param); });

} // namespace
