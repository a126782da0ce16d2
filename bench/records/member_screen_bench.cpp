// The member screen on 10,000 members: a title click that sorts the list, and one keystroke
// in a search box that moves to the first match.
#include "BenchTables.h"
#include "datastore/DataModuleDatabase.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/IncrementalSearch.h"
#include "records/applicationfields/DataModuleApplicationFields.h"
#include "records/customer/DataModuleCustomer.h"
#include "records/customer/DataModuleCustomerAddress.h"
#include "records/customer/DataModuleCustomerUser.h"
#include "records/customer/DataModuleCustomerUserName.h"
#include "records/customer/screen/FormCustomer.h"
#include "shell/ApplicationGlobal.h"

#include <QApplication>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <memory>

namespace pd = pavilo::data;

namespace {

constexpr int Members = 10000;

using bench_tables::Column;
using bench_tables::syllables;
using bench_tables::writeTable;

class MemberScreenOn10000 {
public:
    MemberScreenOn10000() {
        ProgramDataPath = folder_.path() + QStringLiteral("/");
        using T = pd::FieldType;
        writeTable("CUSTOMER",
                   {{"cstmr_key", T::Integer, 0},
                    {"cstmr_business_name", T::String, 60},
                    {"cstmr_last_name", T::String, 40},
                    {"cstmr_first_name", T::String, 30},
                    {"cstmr_date_entry", T::TimeStamp, 0},
                    {"cstmr_date_modify", T::TimeStamp, 0},
                    {"cstmr_blob", T::Memo, 0},
                    {"cstmr_balance_outstanding", T::Float, 0}},
                   Members, [](pd::ClientDataSet& d, int i) {
                       d.fieldByName("cstmr_key").setAsInteger(i + 1);
                       d.fieldByName("cstmr_business_name").setAsString(syllables(i * 7919));
                       d.fieldByName("cstmr_last_name").setAsString(syllables(i * 104729));
                       d.fieldByName("cstmr_first_name").setAsString(syllables(i * 31));
                   });
        writeTable("CUSTOMER_ADDRESS",
                   {{"cstmr_key", T::Integer, 0},
                    {"cstmr_address_id_key", T::Integer, 0},
                    {"cstmr_address_1", T::String, 60},
                    {"cstmr_address_2", T::String, 60},
                    {"cstmr_address_city", T::String, 40},
                    {"cstmr_address_state", T::String, 30},
                    {"cstmr_address_zip", T::String, 15},
                    {"cstmr_address_country", T::String, 40},
                    {"cstmr_address_use", T::Integer, 0}},
                   0);
        writeTable("CUSTOMER_USER",
                   {{"cstmr_key", T::Integer, 0},
                    {"cstmr_user_id_key", T::String, 40},
                    {"cstmr_user_value_key", T::String, 128}},
                   0);
        writeTable("CUSTOMER_USER_NAME",
                   {{"cstmr_key", T::Integer, 0},
                    {"cstmr_user_id_key", T::String, 40},
                    {"cstmr_user_value_name_last", T::String, 128},
                    {"cstmr_user_value_name_first", T::String, 128},
                    {"cstmr_user_sort_key", T::Integer, 0}},
                   0);
        writeTable("APPLICATION_FIELDS",
                   {{"application_section_key", T::String, 40},
                    {"application_field_sequence_key", T::Integer, 0},
                    {"application_field_key", T::String, 40},
                    {"application_field_required", T::Integer, 0},
                    {"application_field_data_type", T::String, 20},
                    {"application_field_data_mask", T::String, 60}},
                   0);
        dbpwUserFieldId = 41;
        dbpwUserFieldValue = 129;
        for (int* size : {&dbpwAddress, &dbpwAddressCity, &dbpwAddressState, &dbpwAddressZip,
                          &dbpwAddressCountry})
            *size = 61;
        database_ = std::make_unique<TDataModule_Database>();
        DataModule_Database = database_.get();
        fields_ = std::make_unique<TDataModule_APPLICATIONFIELDS>();
        DataModule_APPLICATIONFIELDS = fields_.get();
        members_ = std::make_unique<TDataModule_CUSTOMER>();
        DataModule_CUSTOMER = members_.get();
        address_ = std::make_unique<TDataModule_CUSTOMERADDRESS>();
        DataModule_CUSTOMERADDRESS = address_.get();
        user_ = std::make_unique<TDataModule_CUSTOMERUSER>();
        DataModule_CUSTOMERUSER = user_.get();
        userName_ = std::make_unique<TDataModule_CUSTOMERUSERNAME>();
        DataModule_CUSTOMERUSERNAME = userName_.get();
        screen = std::make_unique<TForm_Customer>();
        Form_Customer = screen.get();
        screen->show();
        QApplication::processEvents();
    }
    ~MemberScreenOn10000() {
        screen->reject();
        Form_Customer = nullptr;
        screen.reset();
        userName_.reset();
        user_.reset();
        address_.reset();
        members_.reset();
        fields_.reset();
        DataModule_Database = nullptr;
        database_.reset();
    }

    void clickTitle(const QString& fieldName) {
        QHeaderView* header = screen->wwDBGrid_Customer->horizontalHeader();
        const int section = screen->wwDBGrid_Customer->columnOfField(fieldName);
        const QPoint at(header->sectionViewportPosition(section) + 5, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }

    std::unique_ptr<TForm_Customer> screen;

private:
    QTemporaryDir folder_;
    std::unique_ptr<TDataModule_Database> database_;
    std::unique_ptr<TDataModule_APPLICATIONFIELDS> fields_;
    std::unique_ptr<TDataModule_CUSTOMER> members_;
    std::unique_ptr<TDataModule_CUSTOMERADDRESS> address_;
    std::unique_ptr<TDataModule_CUSTOMERUSER> user_;
    std::unique_ptr<TDataModule_CUSTOMERUSERNAME> userName_;
};

void BM_TitleClickSorts10000Members(benchmark::State& state) {
    MemberScreenOn10000 bench;
    const QStringList fields{"cstmr_business_name", "cstmr_last_name", "cstmr_first_name",
                             "cstmr_key"};
    int next = 0;
    for (auto _ : state)
        bench.clickTitle(fields.at(next++ % fields.size()));
}
BENCHMARK(BM_TitleClickSorts10000Members)->Unit(benchmark::kMillisecond);

void BM_SearchKeystrokeOn10000Members(benchmark::State& state) {
    MemberScreenOn10000 bench;
    bench.clickTitle("cstmr_last_name");
    pavilo::widgets::IncrementalSearch* box = bench.screen->wwIncrementalSearch_CustomerNameLast;
    box->setFocus();
    const QString letters = QStringLiteral("hgfedcba");
    int next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        box->clear();
        state.ResumeTiming();
        QTest::keyClick(box, letters.at(next++ % letters.size()).toLatin1());
        QApplication::processEvents();
    }
}
BENCHMARK(BM_SearchKeystrokeOn10000Members)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
