/*
 * Sets up the mailing-label screen on the shared label screen. The constructor adds an
 * address-type choice to the options column and an application status frame at the bottom.
 * FormCreate then creates the label module, publishes it through the module's global pointer and
 * runs the shared setup. Before each run, PrepareRun hands the chosen address type's index to the
 * module.
 */
#include "reports/labels/FormReportSelectMailingLabels.h"

#include "common/FrameApplicationStatusBar.h"
#include "platform/widgets/DBRadioGroup.h"
#include "platform/widgets/NamedWidget.h"
#include "reports/labels/ReportModuleMailingLabels.h"
#include "trace/TraceScope.h"

#include <QVBoxLayout>

// Stays null in this file; only the module's global is set and cleared here.
TForm_ReportSelectMailingLabels* Form_ReportSelectMailingLabels = nullptr;

namespace {

constexpr int ScreenCode = 8100;
constexpr int HelpContext = 1920;

} // namespace

// Routines in the shared short set are traced with the first prefix and all others with the
// second; this screen adds no routines of its own to the short set.
TForm_ReportSelectMailingLabels::TForm_ReportSelectMailingLabels(QWidget* parent)
    : LabelScreen(QStringLiteral("TForm_ReportMailingLabel."),
                  QStringLiteral("TForm_ReportSelectMailingLabels."), {}, ScreenCode, HelpContext) {
    setParent(parent, windowFlags());
    setWindowTitle(QStringLiteral("Mailing Labels"));
    wwRadioGroup_AddressType =
        pavilo::widgets::named(new pavilo::widgets::DBRadioGroup(this), "wwRadioGroup_AddressType");
    wwRadioGroup_AddressType->setTitle(QStringLiteral("Address Type"));
    wwRadioGroup_AddressType->setItems(
        {QStringLiteral("&Mailing"), QStringLiteral("&Shipping"), QStringLiteral("O&ther")});
    // Index 0 is Mailing, 1 Shipping and 2 Other; this is the index that PrepareRun passes on.
    wwRadioGroup_AddressType->setItemIndex(0);
    // Position 1 puts the choice between the label location group and the print direction group.
    OptionsColumn()->insertWidget(1, wwRadioGroup_AddressType);
    TFrame_ApplicationStatusBar1 = new TFrame_ApplicationStatusBar(this);
    TFrame_ApplicationStatusBar1->setObjectName(QStringLiteral("TFrame_ApplicationStatusBar1"));
    BottomArea()->addWidget(TFrame_ApplicationStatusBar1);
    resize(782, 552);
    // Runs last because CreateCommon wires up the controls made above.
    FormCreate();
}

TForm_ReportSelectMailingLabels::~TForm_ReportSelectMailingLabels() {
    FormDestroy();
    // Runs before QObject frees the child module, so the global pointer never outlives the module.
    ReportModule_MailingLabels = nullptr;
}

void TForm_ReportSelectMailingLabels::FormCreate() {
    Trace::Scope trace(Label(QStringLiteral("FormCreate")));
    // The module is a child of the screen and is freed with it; module_ must be set before
    // CreateCommon, which binds the grid to the module's data source.
    auto* module = new TReportModule_MailingLabels(this);
    module_ = module;
    ReportModule_MailingLabels = module;
    CreateCommon();
}

void TForm_ReportSelectMailingLabels::PrepareRun() {
    // Called from the print click after the selected rows are taken and before the print direction
    // is set.
    static_cast<TReportModule_MailingLabels*>(module_)->PopulateSelectedAddressType(
        wwRadioGroup_AddressType->itemIndex());
}
