// The trace of the member module's open, post and delete in briefcase work, line by line:
// the handlers in the family's order and the shared steps' own lines.
#include "platform/dialogs/MessageDialogs.h"
#include "records/MemberTestModules.h"

#include <functional>
#include <gtest/gtest.h>

using namespace pavilo::test;
namespace pd = pavilo::data;

namespace {

// Wraps the inner lines between a BEG line and an END line for the label, using the trace's own
// spacing after the tag.
QStringList enterLeave(const QString& label, const QStringList& inner = {}) {
    return QStringList{QStringLiteral("BEG    ") + label} + inner +
           QStringList{QStringLiteral("END    ") + label};
}

// Qualifies a routine name with the member module's class, as the trace writes it.
QString member(const char* routine) {
    return QStringLiteral("TDataModule_CUSTOMER.") + QString::fromLatin1(routine);
}

// The data source's state-change handler with the screen closed: both screen steps run and
// do nothing.
QStringList stateChange() {
    return enterLeave(member("DataSource_CustomerStateChange"),
                      enterLeave(member("SetCommonSettings")) +
                          enterLeave(member("FormButtonEvaluation")));
}

// The expected lines of one ApplyUpdateToDataset call on the named dataset, with its two fixed
// inner lines.
QStringList apply(const char* dataSetName) {
    return enterLeave(QStringLiteral("TDataModule_Database.ApplyUpdateToDataset"),
                      {QStringLiteral("Applying to Dataset= ") + QString::fromLatin1(dataSetName),
                       QStringLiteral("ChangeLog Delta values merged")});
}

// One traced step: an action on the shared modules and the complete trace it must write.
struct TraceCase {
    const char* name;
    std::function<void(MemberModules&)> action;
    QStringList expected;
};

// Briefcase work only. The steps share one set of modules, so their order matters: open, then post
// a member with key 1, then delete it. The address module is opened beforehand, outside the traced
// steps, and its dataset is the one the delete cascades into.
TEST(MemberTrace, OpenPostAndDeleteWriteTheirLinesInOrder) {
    MemberModules m(StoreKind::Briefcase);
    m.addresses->DataSetOpen();
    pavilo::dialogs::ScriptedAnswers answers; // the delete question: OK

    // Each case starts from the state the previous case left, so reordering them changes the
    // expected traces.
    const std::vector<TraceCase> cases{
        {"open", [](MemberModules& mm) { mm.customer->DataSetOpen(); },
         enterLeave(
             member("DataSetOpen"),
             enterLeave(
                 QStringLiteral("TDataModule_Database.OpenClientDataSet"),
                 QStringList{QStringLiteral("------ 1"),
                             QStringLiteral("       DataSet Name=>ClientDataSet_Customer<"),
                             QStringLiteral("------ 2")} +
                     enterLeave(QStringLiteral("TDataModule_Database.SetBriefcaseFileName")) +
                     QStringList{QStringLiteral("------ 3"), QStringLiteral("------ 4")} +
                     stateChange() + enterLeave(member("ClientDataSet_CustomerAfterOpen")) +
                     QStringList{QStringLiteral("------ 5")}))},
        {"post",
         [](MemberModules& mm) {
             pd::ClientDataSet& data = mm.customer->ClientDataSet_Customer;
             data.insert();
             // The key is set by hand, and the expected post trace contains no step that draws one
             // from the counter.
             data.fieldByName(QStringLiteral("cstmr_key")).setAsInteger(1);
             data.fieldByName(QStringLiteral("cstmr_last_name"))
                 .setAsString(QStringLiteral("Ives"));
             data.post();
         },
         enterLeave(member("ClientDataSet_CustomerBeforeScroll")) + stateChange() +
             enterLeave(member("ClientDataSet_CustomerAfterInsert")) +
             enterLeave(member("ClientDataSet_CustomerAfterScroll")) +
             enterLeave(member("ClientDataSet_CustomerBeforePost")) + stateChange() +
             enterLeave(member("ClientDataSet_CustomerAfterPost"),
                        apply("ClientDataSet_Customer"))},
        {"delete", [](MemberModules& mm) { mm.customer->ClientDataSet_Customer.deleteRecord(); },
         // The bids have no module here: their briefcase file is read after the
         // registrations are asked.
         enterLeave(
             member("ClientDataSet_CustomerBeforeDelete"),
             enterLeave(
                 QStringLiteral("TDataModule_CUSTOMERORDER.CheckForDependants"),
                 enterLeave(
                     QStringLiteral("TDataModule_CUSTOMERORDER.DataSetOpen"),
                     enterLeave(
                         QStringLiteral("TDataModule_Database.OpenClientDataSet"),
                         QStringList{QStringLiteral("------ 1"),
                                     QStringLiteral("       DataSet "
                                                    "Name=>ClientDataSet_"
                                                    "CustomerOrder<"),
                                     QStringLiteral("------ 2")} +
                             enterLeave(
                                 QStringLiteral("TDataModule_Database.SetBriefcaseFileName")) +
                             QStringList{QStringLiteral("------ 3"), QStringLiteral("------ 4")} +
                             enterLeave(QStringLiteral("TDataModule_CUSTOMERORDER.ClientDataSet_"
                                                       "CustomerOrderAfterOpen")) +
                             QStringList{QStringLiteral("------ 5")})) +
                     enterLeave(QStringLiteral("TDataModule_CUSTOMERORDER.DataSetClose"))) +
                 enterLeave(QStringLiteral("TDataModule_Database.SetBriefcaseFileName")) +
                 enterLeave(QStringLiteral("TDataModule_Database.NonInterbaseVersionCascadeDelete"),
                            QStringList{QStringLiteral(
                                "       DataSet Name=>ClientDataSet_CustomerAddress<")} +
                                enterLeave(QStringLiteral("TDataModule_Database.RemoveRecords")))) +
             enterLeave(member("ClientDataSet_CustomerBeforeScroll")) +
             enterLeave(member("ClientDataSet_CustomerAfterDelete"),
                        apply("ClientDataSet_Customer") + enterLeave(member("SetCommonSettings")) +
                            enterLeave(member("CustomerGridSetFocus")) +
                            enterLeave(member("FormButtonEvaluation"))) +
             enterLeave(member("ClientDataSet_CustomerAfterScroll"))},
    };
    // Each case clears the trace first, so only its own action's lines are compared.
    for (const TraceCase& c : cases) {
        // Labels any failure with the case's name.
        SCOPED_TRACE(c.name);
        m.store.clearTrace();
        c.action(m);
        // The lines are joined into one string per side, so a mismatch prints both traces whole.
        const QStringList lines = m.store.traceLines();
        EXPECT_EQ(lines.join(QLatin1Char('\n')).toStdString(),
                  c.expected.join(QLatin1Char('\n')).toStdString());
    }
}

} // namespace
