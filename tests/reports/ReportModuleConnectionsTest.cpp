// The report modules of the business record and the members, read through their named
// connections over the entity modules' reporting copies filled from the demonstration show:
// the columns each announces, the computed columns and the address-kind filters.
#include "ConnectionValues.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/MemTable.h"
#include "platform/report/DataConnection.h"
#include "platform/report/PageCanvas.h"
#include "platform/report/ProjectFile.h"
#include "platform/report/ReportGenerator.h"
#include "records/MemberTestStore.h"
#include "records/business/DataModuleBusiness.h"
#include "records/business/DataModuleBusinessUser.h"
#include "records/customer/DataModuleCustomer.h"
#include "records/customer/DataModuleCustomerAddress.h"
#include "records/customer/DataModuleCustomerUser.h"
#include "reports/ReportRoad.h"
#include "reports/modules/ReportModuleBusiness.h"
#include "reports/modules/ReportModuleCustomer.h"

#include <functional>
#include <gtest/gtest.h>

using namespace pavilo::test;
using reports_test::columnValues;
using reports_test::setValue;
namespace pd = pavilo::data;
namespace pr = pavilo::report;

namespace {

// The values of one column over every row the connection delivers.
QStringList columnNames(const QString& connectionName) {
    // Looks up the connection by name and opens it so its column set is built. The result is
    // dereferenced directly, so the named connection must already exist, which the fixture's
    // module steps provide.
    pr::DataConnection* connection = pr::DataConnection::find(connectionName);
    connection->open();
    QStringList names;
    // Names come back in the column set's order; the test below relies on that order for first and
    // last.
    for (const pr::Column& column : connection->columnSet()->columns())
        names << column.name;
    return names;
}

// The demonstration show's reporting copies filled as a receipt fills them, and the five
// report modules made in their globals; all undone in reverse order at the end.
class MemberReportModules : public ::testing::Test {
protected:
    // Copies are filled before any module is made, so each module's connections open over copies
    // that already hold rows.
    void SetUp() override {
        // Each entry pairs a Do action with its Undo. The customer fill takes an argument that the
        // other fills here do not.
        fills = {{[] { DataModule_BUSINESS->PopulateReportingProxy(); },
                  [] { DataModule_BUSINESS->EmptyReportingProxy(); }},
                 {[] { DataModule_BUSINESSUSER->PopulateReportingProxy(); },
                  [] { DataModule_BUSINESSUSER->EmptyReportingProxy(); }},
                 {[] { DataModule_CUSTOMER->PopulateReportingProxy(0); },
                  [] { DataModule_CUSTOMER->EmptyReportingProxy(); }},
                 {[] { DataModule_CUSTOMERUSER->PopulateReportingProxy(); },
                  [] { DataModule_CUSTOMERUSER->EmptyReportingProxy(); }},
                 {[] { DataModule_CUSTOMERADDRESS->PopulateReportingProxy(); },
                  [] { DataModule_CUSTOMERADDRESS->EmptyReportingProxy(); }}};
        // Each ReportModuleStep makes one module into its global. The freeing test shows its Undo
        // leaves the global null and removes the module's connections.
        modules = {
            ReportModuleStep(ReportModule_BUSINESS), ReportModuleStep(ReportModule_BUSINESSUSER),
            ReportModuleStep(ReportModule_CUSTOMER), ReportModuleStep(ReportModule_CUSTOMERUSER),
            ReportModuleStep(ReportModule_CUSTOMERADDRESS)};
        // The fills must run before the modules, as described above.
        for (auto& step : fills)
            step.Do();
        for (auto& step : modules)
            step.Do();
    }
    // Modules are freed before copies are emptied, the reverse of SetUp, so no connection is left
    // over a copy while it is emptied.
    void TearDown() override {
        for (auto it = modules.rbegin(); it != modules.rend(); ++it)
            it->Undo();
        for (auto it = fills.rbegin(); it != fills.rend(); ++it)
            it->Undo();
    }

    // Built before SetUp runs, since it is a member initializer; the fills copy from its
    // demonstration content, and the column test reads its trace lines.
    MemberStore store{StoreKind::Briefcase, MemberStoreContent::Demonstration};
    // The copy steps and the module steps are kept apart so the freeing test can undo the modules
    // alone.
    std::vector<TReportRoadStep> fills;
    std::vector<TReportRoadStep> modules;
};

struct ConnectionCase {
    const char* what;
    // Runs before the connection is read, so changes here are what the connection delivers.
    std::function<void()> arrange; // changes the filled copies
    const char* connection;
    const char* column;
    // An empty list stands for every city in the address copy, in table order; the test loop fills
    // it in.
    QStringList expected;
};

TEST_F(MemberReportModules, ConnectionsDeliverTheirRowsAndComputedColumns) {
    // The reporting copies the cases change in place, all belonging to the entity modules'
    // globals.
    pd::ClientDataSet& member = DataModule_CUSTOMER->ClientDataSet_CustomerRpt;
    pd::MemTable& business = DataModule_BUSINESS->kbmMemTable_BusinessRpt;
    pd::MemTable& contacts = DataModule_BUSINESSUSER->kbmMemTable_BusinessUserRpt;
    pd::MemTable& addresses = DataModule_CUSTOMERADDRESS->kbmMemTable_CustomerAddressRpt;
    // Appends and posts one address row with only member key, address kind and city set.
    const auto addAddress = [&addresses](int member, int kind, const QString& city) {
        addresses.append();
        addresses.fieldByName("cstmr_key").setValue(member);
        addresses.fieldByName("cstmr_address_id_key").setValue(kind);
        addresses.fieldByName("cstmr_address_city").setValue(city);
        addresses.post();
    };
    // Deletes from the first row until none are left, so every row goes whatever the count.
    const auto emptyAddresses = [&addresses] {
        while (!addresses.isEmpty()) {
            addresses.first();
            addresses.deleteRecord();
        }
    };
    // Replaces all addresses with four rows: kind 2 once, kind 0 twice and kind 1 once. The
    // expectations below show kind 0 read as mailing, 1 as shipping and 2 as other, in table
    // order.
    const auto kindsFixture = [&] {
        emptyAddresses();
        addAddress(7, 2, "Other town");
        addAddress(7, 0, "Mail town");
        addAddress(8, 1, "Ship town");
        addAddress(8, 0, "Second mail town");
    };

    // The cases share one set of copies and run in order, so a change made by an earlier case
    // stays for later ones. For example, the second case overwrites the business name the first
    // case blanked, and each address case resets its rows through kindsFixture.
    const std::vector<ConnectionCase> cases{
        {"a business name of blanks gives last name, comma and empty first name",
         [&] {
             // A business name of blanks counts as none. The computed name then becomes last name,
             // ", " and the unset first name as empty, giving "Smith, " for the one member row
             // delivered.
             setValue(member, "cstmr_business_name", "   ");
             setValue(member, "cstmr_last_name", "Smith");
             setValue(member, "cstmr_first_name", QVariant());
         },
         "RvDataSetConnection_Customer",
         "CSTMR_CALCULATED_NAME",
         {"Smith, "}},
        {"a business name is printed as stored",
         [&] { setValue(member, "cstmr_business_name", " Harbor Crafts "); },
         "RvDataSetConnection_Customer",
         "CSTMR_CALCULATED_NAME",
         {" Harbor Crafts "}},
        {"the business address block: lines, city line, country",
         [] {},
         "RvDataSetConnection_Business",
         "BUSINESS_ADDRESS",
         {"412 Harbor Street\r\nSuite 2\r\nGrand Haven MI  49417\r\nUSA\r\n"}},
        {"empty city, state and zip still give their line of three blanks",
         [&] {
             for (const char* field : {"business_address2", "business_city", "business_state",
                                       "business_zip", "business_country"})
                 setValue(business, field, QVariant());
         },
         "RvDataSetConnection_Business",
         "BUSINESS_ADDRESS",
         {"412 Harbor Street\r\n   \r\n"}},
        {"the demonstration contacts: phone and e-mail, no web site and no tax id",
         [] {},
         "RvDataSetConnection_BusinessUser",
         "BUSINESS_USER_DEFINED",
         {"Phone: (616) 555-0142\r\nE-mail: show@lakeshorequilters.example.org\r\n"}},
        {"Home Phone is kept, Web is left out, a blank E-Mail is left out",
         [&] {
             // Removes every contact row so only the three added below remain, all under business
             // key 1.
             while (!contacts.isEmpty()) {
                 contacts.first();
                 contacts.deleteRecord();
             }
             // Each kept contact becomes id, ": ", value and CRLF. Here only Home Phone survives,
             // since Web is left out and an E-Mail of blanks counts as empty.
             for (const auto& [id, value] :
                  {std::pair{"Web", "www.example.org"}, std::pair{"Home Phone", "555"},
                   std::pair{"E-Mail", "  "}}) {
                 contacts.append();
                 contacts.fieldByName("business_key").setValue(1);
                 contacts.fieldByName("business_user_id_key").setValue(id);
                 contacts.fieldByName("business_user_value").setValue(value);
                 contacts.post();
             }
         },
         "RvDataSetConnection_BusinessUser",
         "BUSINESS_USER_DEFINED",
         {"Home Phone: 555\r\n"}},
        {"all addresses",
         kindsFixture,
         "RvDataSetConnection_CustomerAddress",
         "cstmr_address_city",
         {}},
        {"mailing addresses only",
         kindsFixture,
         "RvDataSetConnection_CustomerAddressMailing",
         "cstmr_address_city",
         {"Mail town", "Second mail town"}},
        {"shipping addresses only",
         kindsFixture,
         "RvDataSetConnection_CustomerAddressShipping",
         "cstmr_address_city",
         {"Ship town"}},
        {"other addresses only",
         kindsFixture,
         "RvDataSetConnection_CustomerAddressOther",
         "cstmr_address_city",
         {"Other town"}},
    };
    for (const ConnectionCase& c : cases) {
        // Failures are labelled with the case's text, since all cases run in one test.
        SCOPED_TRACE(c.what);
        c.arrange();
        QStringList expected = c.expected;
        // Read after arrange has run, so for the address cases this lists the four cities
        // kindsFixture wrote.
        if (expected.isEmpty()) // every row of the table, in its order
            for (addresses.first(); !addresses.eof(); addresses.next())
                expected << addresses.fieldByName("cstmr_address_city").asString();
        EXPECT_EQ(columnValues(c.connection, c.column), expected);
    }
}

TEST_F(MemberReportModules, ConnectionsAnnounceTheTableFieldsThenTheirComputedColumn) {
    // The member connection announces every field of its copy first, then exactly one computed
    // column, so its count is the field count plus one.
    const QStringList member = columnNames("RvDataSetConnection_Customer");
    EXPECT_EQ(member.first(), "cstmr_key");
    EXPECT_EQ(member.last(), "CSTMR_CALCULATED_NAME");
    EXPECT_EQ(member.size(), DataModule_CUSTOMER->ClientDataSet_CustomerRpt.fieldCount() + 1);
    EXPECT_EQ(columnNames("RvDataSetConnection_BusinessUser").last(), "BUSINESS_USER_DEFINED");
    // This connection has no computed column: exactly the copy's three fields.
    EXPECT_EQ(columnNames("RvDataSetConnection_CustomerUser"),
              (QStringList{"cstmr_key", "cstmr_user_id_key", "cstmr_user_value_key"}));
    // The unfiltered and the other-kind address connections both announce exactly the copy's
    // fields, with nothing added by the filter.
    for (const char* name :
         {"RvDataSetConnection_CustomerAddress", "RvDataSetConnection_CustomerAddressOther"})
        EXPECT_EQ(columnNames(name).size(),
                  DataModule_CUSTOMERADDRESS->kbmMemTable_CustomerAddressRpt.fieldCount());
    // Announcing columns writes a BEG trace line naming the module's GetCols handler, so opening
    // the connections above must leave these lines in the store's trace.
    const QString trace = store.traceLines().join('\n');
    for (const char* label :
         {"BEG    TReportModule_CUSTOMER.RvDataSetConnection_CustomerGetCols",
          "BEG    TReportModule_BUSINESSUSER.RvDataSetConnection_BusinessUserGetCols"})
        EXPECT_TRUE(trace.contains(QLatin1String(label))) << label;
}

TEST_F(MemberReportModules, FreedModulesLeaveNoConnectionAndEmptyGlobals) {
    // The modules are undone in reverse here.
    for (auto it = modules.rbegin(); it != modules.rend(); ++it)
        it->Undo();
    // Cleared so TearDown does not undo the same modules a second time.
    modules.clear();
    EXPECT_EQ(ReportModule_BUSINESS, nullptr);
    EXPECT_EQ(ReportModule_CUSTOMERADDRESS, nullptr);
    // Freeing a module removes its connections, including the filtered address ones.
    EXPECT_EQ(pr::DataConnection::find("RvDataSetConnection_CustomerAddressMailing"), nullptr);
}

} // namespace

namespace {

// The business contact lines as a layout reads them: a region over the connection, and the
// memo in the page header.
const QByteArray ContactsProject = R"X(<reportProject><report name="Contacts">
  <pageHeader height="0.5">
    <field x="0" y="0" width="4" height="0.4" source="RvDataSetConnection_BusinessUser.BUSINESS_USER_DEFINED"/>
  </pageHeader>
  <data connection="RvDataSetConnection_BusinessUser">
    <detail height="0.2">
      <field x="0" y="0" width="2" height="0.2" source="business_user_id_key"/>
      <field x="2" y="0" width="4" height="0.2" source="BUSINESS_USER_DEFINED"/>
    </detail>
  </data>
  <summary height="0.2"><text x="0" y="0" width="2" height="0.2">end</text></summary>
</report></reportProject>)X";

struct CopyCase {
    const char* what;
    // When true, the copy is filled and emptied before the module is made, so both ways of
    // reaching a copy without fields are tested.
    bool filledBefore; // a receipt filled and emptied the copy before the list
};

// Only the store is set up; no copy is filled, matching the list screens.
class ReportModuleWithoutStructure : public ::testing::TestWithParam<CopyCase> {
protected:
    MemberStore store{StoreKind::Briefcase, MemberStoreContent::Demonstration};
};

// The list screens make the business user-field module without filling its copy: the copy
// has no structure (never filled, or emptied by an earlier receipt). Its connection then
// delivers no rows and a layout over it prints nothing of it, without an error.
TEST_P(ReportModuleWithoutStructure, TheConnectionDeliversNoRowsAndALayoutPrintsNothingOfIt) {
    // The ASSERT proves the fill produced rows, so the zero field count checked next comes from
    // emptying.
    if (GetParam().filledBefore) {
        DataModule_BUSINESSUSER->PopulateReportingProxy();
        ASSERT_FALSE(DataModule_BUSINESSUSER->kbmMemTable_BusinessUserRpt.isEmpty());
        DataModule_BUSINESSUSER->EmptyReportingProxy();
    }
    // In both cases the copy has no fields before the module is made.
    EXPECT_EQ(DataModule_BUSINESSUSER->kbmMemTable_BusinessUserRpt.fieldCount(), 0);
    TReportRoadStep module = ReportModuleStep(ReportModule_BUSINESSUSER);
    module.Do();
    EXPECT_EQ(columnValues("RvDataSetConnection_BusinessUser", "BUSINESS_USER_DEFINED"),
              QStringList{});

    // Parses the layout and generates the Contacts report with the global connection lookup and no
    // parameters.
    const pr::ProjectDefinition project = pr::parseProject(ContactsProject, "contacts.rav");
    pr::Document document;
    pr::PageCanvas canvas(document);
    EXPECT_NO_THROW(
        pr::generateReport(*project.find("Contacts"), canvas,
                           [](const QString& name) { return pr::DataConnection::find(name); }, {}));
    ASSERT_EQ(document.pages.size(), 1u);
    // Only text with something besides blanks is kept. The header memo and detail fields over the
    // empty connection add none, so only the summary's "end" remains.
    QStringList texts;
    for (const pr::DrawOp& op : document.pages.front().ops)
        if (const auto* text = std::get_if<pr::TextOp>(&op.shape))
            if (!text->text.trimmed().isEmpty())
                texts << text->text;
    EXPECT_EQ(texts, QStringList{"end"});
    // Undone by hand, since this step is in no vector the fixture undoes.
    module.Undo();
}

INSTANTIATE_TEST_SUITE_P(Copies, ReportModuleWithoutStructure,
                         ::testing::Values(CopyCase{"NeverFilled", false},
                                           CopyCase{"EmptiedByAReceipt", true}),
                         [](const ::testing::TestParamInfo<CopyCase>& info) {
                             // The case's what string becomes the test name suffix, so it must
                             // hold only letters and digits as googletest requires.
                             return std::string(info.param.what);
                         });

} // namespace
