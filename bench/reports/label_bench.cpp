// The mailing labels on 10,000 members: the session filter of the member list, and 3,000
// labels printed to a PDF file.
#include "../BenchDefinition.h"
#include "../BenchFolder.h"
#include "../BenchMain.h"
#include "../records/BenchTables.h"
#include "datastore/DataModuleDatabase.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/report/OutputSystem.h"
#include "platform/report/PdfRenderer.h"
#include "platform/widgets/DBGrid.h"
#include "program/ApplicationGlobal.h"
#include "records/applicationfields/DataModuleApplicationFields.h"
#include "records/customer/DataModuleCustomer.h"
#include "records/customer/DataModuleCustomerAddress.h"
#include "records/customer/DataModuleCustomerUser.h"
#include "records/customer/DataModuleCustomerUserName.h"
#include "reports/labels/ReportModuleMailingLabels.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace pd = pavilo::data;
namespace pr = pavilo::report;

namespace {

using bench_tables::writeTable;

// The counts come from bench_main::size, and the checks below are derived from them by integer
// division. With the full sizes, 10000 / 3 gives 3333 members listed and 3000 / 30 gives 100
// sheets.
const int Members = bench_main::size(10000, 90);
const int Labels = bench_main::size(3000, 60);
constexpr int LabelsPerSheet = 30;
// The same string is written into every CUSTOMER_ORDER row and passed to PopulateCustomerList, so
// the filter matches every registration written below.
const QString Session = QStringLiteral("Spring Show");

// 10,000 members with a mailing address each; every third is registered for the session.
class LabelsOn10000 {
public:
    // ProgramDataPath is pointed at the temporary folder, with a trailing slash, before any table
    // is written or any module is made.
    LabelsOn10000() {
        ProgramDataPath = folder_.path() + QStringLiteral("/");
        using T = pd::FieldType;
        // Member keys run from 1 to Members, and each member gets generated last and first names.
        // Only every fifth member (i = 0, 5, 10, …) gets a business name; the others leave it
        // unset.
        writeTable(
            "CUSTOMER",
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
                if (i % 5 == 0)
                    d.fieldByName("cstmr_business_name")
                        .setAsString(QStringLiteral("Quilt Shop %1").arg(i));
                d.fieldByName("cstmr_last_name").setAsString(QStringLiteral("Last%1").arg(i));
                d.fieldByName("cstmr_first_name").setAsString(QStringLiteral("First%1").arg(i));
            });
        // Each member gets exactly one address under its own key, with address id 0, all in the
        // same city, state and zip.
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
                   Members, [](pd::ClientDataSet& d, int i) {
                       d.fieldByName("cstmr_key").setAsInteger(i + 1);
                       d.fieldByName("cstmr_address_id_key").setAsInteger(0);
                       d.fieldByName("cstmr_address_1")
                           .setAsString(QStringLiteral("%1 Main Street").arg(i));
                       d.fieldByName("cstmr_address_city").setAsString(QStringLiteral("Holland"));
                       d.fieldByName("cstmr_address_state").setAsString(QStringLiteral("MI"));
                       d.fieldByName("cstmr_address_zip").setAsString(QStringLiteral("49423"));
                       d.fieldByName("cstmr_address_country").setAsString(QStringLiteral("USA"));
                   });
        // There are Members / 3 registrations, with keys 3i + 1 (1, 4, 7, …). Each registered
        // member therefore has exactly one row, which is why the filter must list Members / 3. For
        // 10000 members the keys run from 1 to 9997 in 3333 rows.
        writeTable("CUSTOMER_ORDER",
                   {{"cstmr_key", T::Integer, 0},
                    {"cstmr_ord_key", T::Integer, 0},
                    {"cstmr_ord_session", T::String, 60}},
                   Members / 3, [](pd::ClientDataSet& d, int i) {
                       d.fieldByName("cstmr_key").setAsInteger(3 * i + 1);
                       d.fieldByName("cstmr_ord_key").setAsInteger(i + 1);
                       d.fieldByName("cstmr_ord_session").setAsString(Session);
                   });
        // Both user tables share one layout and are written with no rows, as is APPLICATION_FIELDS
        // below.
        for (const char* table : {"CUSTOMER_USER", "CUSTOMER_USER_NAME"})
            writeTable(QString::fromLatin1(table),
                       {{"cstmr_key", T::Integer, 0},
                        {"cstmr_user_id_key", T::String, 40},
                        {"cstmr_user_value_key", T::String, 128},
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
        // Each module is owned here by a unique_ptr, and its program-wide global is pointed at it
        // right after it is made, before the next module is created.
        database_ = std::make_unique<TDataModule_Database>();
        DataModule_Database = database_.get();
        fields_ = std::make_unique<TDataModule_APPLICATIONFIELDS>();
        DataModule_APPLICATIONFIELDS = fields_.get();
        members_ = std::make_unique<TDataModule_CUSTOMER>();
        DataModule_CUSTOMER = members_.get();
        user_ = std::make_unique<TDataModule_CUSTOMERUSER>();
        DataModule_CUSTOMERUSER = user_.get();
        userName_ = std::make_unique<TDataModule_CUSTOMERUSERNAME>();
        DataModule_CUSTOMERUSERNAME = userName_.get();
        address_ = std::make_unique<TDataModule_CUSTOMERADDRESS>();
        DataModule_CUSTOMERADDRESS = address_.get();
        // The report module is made last, once every global above is set.
        labels = std::make_unique<TReportModule_MailingLabels>();
        // Output is silent and goes through the PDF renderer into labels.pdf inside the temporary
        // folder, so nothing is written where the program was started.
        system.setSilent(true);
        system.addRenderer(&pdf);
        system.settings().destination = pr::Destination::File;
        system.settings().fileName = folder_.path() + QStringLiteral("/labels.pdf");
    }
    // Modules are released in the reverse order of creation, the report first. The database global
    // is cleared before the database itself is destroyed.
    ~LabelsOn10000() {
        labels.reset();
        address_.reset();
        userName_.reset();
        user_.reset();
        members_.reset();
        fields_.reset();
        DataModule_Database = nullptr;
        database_.reset();
    }

    std::unique_ptr<TReportModule_MailingLabels> labels;
    pr::OutputSystem system;
    pr::PdfRenderer pdf;

private:
    // Holds the tables and labels.pdf; as a member declared before the modules, it is destroyed
    // after them.
    bench_main::TemporaryFolder folder_;
    std::unique_ptr<TDataModule_Database> database_;
    std::unique_ptr<TDataModule_APPLICATIONFIELDS> fields_;
    std::unique_ptr<TDataModule_CUSTOMER> members_;
    std::unique_ptr<TDataModule_CUSTOMERUSER> user_;
    std::unique_ptr<TDataModule_CUSTOMERUSERNAME> userName_;
    std::unique_ptr<TDataModule_CUSTOMERADDRESS> address_;
};

// The fixture is built outside the timed loop, so each iteration times only the session filter
// over the prepared tables. A wrong count ends the benchmark with an error instead of reporting a
// time for wrong work.
void BM_SessionFilterOf10000Members(benchmark::State& state) {
    LabelsOn10000 bench;
    int listed = 0;
    for (auto _ : state) {
        bench.labels->PopulateCustomerList(Session);
        listed = bench.labels->ClientDataSet_ReportSelection.recordCount();
        // The members of the session's registrations (every third member).
        if (listed != Members / 3) {
            const std::string wrong = "the filter listed " + std::to_string(listed) +
                                      " members, not " + std::to_string(Members / 3);
            state.SkipWithError(wrong.c_str());
            break;
        }
    }
    // Reports the count from the last iteration, or 0 if the loop never ran.
    state.counters["listed"] = listed;
}
PAVILO_BENCHMARK(BM_SessionFilterOf10000Members)->Unit(benchmark::kMillisecond);

// Selecting the rows and filling the selected lists happens once, outside the timed loop, so each
// iteration times only the report run.
void BM_3000LabelsToPdf(benchmark::State& state) {
    LabelsOn10000 bench;
    pavilo::widgets::DBGrid grid;
    grid.setDataSource(&bench.labels->DataSource_ReportSelection);
    grid.setMultiSelect(true);
    pd::DataSet& list = bench.labels->ClientDataSet_ReportSelection;
    // Record numbers are 1-based: rows 1 through Labels are each selected in the multi-select
    // grid.
    for (int row = 1; row <= Labels; ++row) {
        list.setRecNo(row);
        grid.selectRecord();
    }
    bench.labels->PopulateSelectedCustomerList(grid);
    bench.labels->PopulateSelectedRowColumn(0);
    int pages = 0;
    for (auto _ : state) {
        // The selected index is set back to 0 before each Run, so every iteration starts from the
        // same index.
        bench.labels->SetSelectedIndx(0);
        bench.labels->Run(bench.system);
        // A run that leaves no document counts as 0 pages and so fails the check below.
        pages = bench.system.document() ? bench.system.document()->pageCount() : 0;
        // With the full sizes, 3000 labels at 30 per sheet must give exactly 100 pages.
        if (pages != Labels / LabelsPerSheet) {
            const std::string wrong = "the labels came out on " + std::to_string(pages) +
                                      " sheets, not " + std::to_string(Labels / LabelsPerSheet);
            state.SkipWithError(wrong.c_str());
            break;
        }
    }
    state.counters["pages"] = pages;
}
PAVILO_BENCHMARK(BM_3000LabelsToPdf)->Unit(benchmark::kMillisecond);

} // namespace

// The program ends with 1 before Qt starts if the temporary folder check fails. The offscreen
// platform is set before QApplication is constructed, because Qt reads QT_QPA_PLATFORM at that
// point, so no display is needed.
int main(int argc, char** argv) {
    if (!bench_main::temporaryFolderExists())
        return 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench_main::runBenchmarks(argc, argv);
}
