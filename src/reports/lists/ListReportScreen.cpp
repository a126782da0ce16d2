/*
 * Base dialog for the list report screens: it builds the session combo, an optional grouping radio
 * group, a stretching area for subclass controls, the button panel and the status bar. A subclass
 * constructor calls FormCreate, which sets the screen code and help, reads the placement, opens
 * the session table and then runs CreateOwnParts, DataSourceAssignment and FormPositioning in that
 * order. done runs FormClose once to save the placement, and the subclass destructor calls
 * FormDestroy to close the session table and run DestroyOwnParts. The Print button reaches the
 * virtual Print, and Label builds the trace labels.
 */
#include "reports/lists/ListReportScreen.h"

#include "common/CommonFormPlacement.h"
#include "platform/widgets/DBLookupCombo.h"
#include "platform/widgets/DBRadioGroup.h"
#include "platform/widgets/NamedWidget.h"
#include "program/ApplicationHelp.h"
#include "program/ScreenCodes.h"
#include "records/session/DataModuleSession.h"
#include "reports/ScreenStatusBar.h"
#include "trace/DataModuleDebug.h"
#include "trace/TraceScope.h"
#include "trace/ZrvDebugBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace pw = pavilo::widgets;
using pw::named;

namespace {

void setHint(QWidget* widget, const QString& text) {
    widget->setToolTip(text);
    widget->setStatusTip(text);
}

} // namespace

ListReportScreen::ListReportScreen(const QString& className, const QString& caption, int screenCode,
                                   int helpContext, const QStringList& groupings)
    : className_(className), screenCode_(screenCode), helpContext_(helpContext) {
    // Named as its global ("Form_..."): its placement is kept under that name.
    setObjectName(QString(className).remove(0, 1));
    // Subclasses pass windowFlags() to setParent so these dialog flags survive reparenting.
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(caption);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 12, 12, 8);
    body->setSpacing(8);
    auto* sessionRow = new QHBoxLayout;
    Label_Session = named(new QLabel(QStringLiteral("&Session"), this), "Label_Session");
    wwDBLookupCombo_Session = named(new pw::DBLookupCombo(this), "wwDBLookupCombo_Session");
    wwDBLookupCombo_Session->setDropDownRows(30);
    wwDBLookupCombo_Session->setMinimumWidth(260);
    Label_Session->setBuddy(wwDBLookupCombo_Session);
    sessionRow->addWidget(Label_Session);
    sessionRow->addWidget(wwDBLookupCombo_Session);
    sessionRow->addStretch(1);
    body->addLayout(sessionRow);
    // Only screens that pass groupings get RadioGroup1, and only those screens read it in Print.
    if (!groupings.isEmpty()) {
        RadioGroup1 = named(new pw::DBRadioGroup(this), "RadioGroup1");
        RadioGroup1->setTitle(QStringLiteral("Grouping"));
        RadioGroup1->setItems(groupings);
        RadioGroup1->setItemIndex(0);
        body->addWidget(RadioGroup1);
    }
    // The stretching area between the session row and the buttons, left for subclass controls.
    extra_ = new QVBoxLayout;
    extra_->setContentsMargins(0, 0, 0, 0);
    body->addLayout(extra_, 1);
    body->addStretch(0);
    main->addLayout(body, 1);

    auto* panel = new QHBoxLayout;
    panel->setContentsMargins(12, 6, 12, 6);
    BitBtn_Print = named(new QPushButton(QStringLiteral("&Print"), this), "BitBtn_Print");
    BitBtn_Print->setDefault(true);
    // Print stays off until a session close-up enables it.
    BitBtn_Print->setEnabled(false);
    setHint(BitBtn_Print, QStringLiteral("Output document to printer"));
    CloseBtn = named(new QPushButton(QStringLiteral("Close"), this), "CloseBtn");
    setHint(CloseBtn, QStringLiteral("Close this screen"));
    HelpBtn = named(new QPushButton(QStringLiteral("&Help"), this), "HelpBtn");
    setHint(HelpBtn, QStringLiteral("Help for this screen"));
    BitBtn_ClearDebugWindow =
        named(new QPushButton(QStringLiteral("Clear"), this), "BitBtn_ClearDebugWindow");
    setHint(BitBtn_ClearDebugWindow, QStringLiteral("Clear Debug Window"));
    panel->addWidget(BitBtn_ClearDebugWindow);
    panel->addStretch(1);
    for (QPushButton* button : {BitBtn_Print, CloseBtn, HelpBtn})
        panel->addWidget(button);
    main->addLayout(panel);

    const ScreenStatusBar status = MakeScreenStatusBar(this);
    fcStatusBar1 = status.fcStatusBar1;
    Panel_Status_MainText = status.Panel_Status_MainText;
    Panel_Status_SecondaryText = status.Panel_Status_SecondaryText;
    Panel_Status_kbdOverWrite = status.Panel_Status_kbdOverWrite;
    Panel_Status_DateTime = status.Panel_Status_DateTime;
    main->addWidget(fcStatusBar1);

    // The width may grow by at most 2 pixels; subclasses size their controls from minimumWidth.
    setMinimumSize(486, 466);
    setMaximumWidth(488);
    resize(486, 466);

    connect(BitBtn_Print, &QPushButton::clicked, this, &ListReportScreen::BitBtn_PrintClick);
    connect(CloseBtn, &QPushButton::clicked, this, &ListReportScreen::reject);
    connect(HelpBtn, &QPushButton::clicked, this, &ListReportScreen::HelpBtnClick);
    // Clears the debug box only when the debug module and its box exist; FormCreate shows this
    // button only while the trace window is shown.
    connect(BitBtn_ClearDebugWindow, &QPushButton::clicked, this, [] {
        if (DataModule_Debug && DataModule_Debug->zrvDebugBox1)
            DataModule_Debug->zrvDebugBox1->Clear();
    });
}

ListReportScreen::~ListReportScreen() = default;

QString ListReportScreen::Session() const {
    // Empty until a session is chosen.
    return wwDBLookupCombo_Session->value();
}

void ListReportScreen::FormCreate() {
    Trace::Scope trace(Label(QStringLiteral("FormCreate")));
    // Reset to 0 in FormDestroy.
    ActiveScreenCode = screenCode_;
    // With help context 0 no HelpContext property is set and HelpBtnClick does nothing.
    if (helpContext_ > 0) {
        setProperty("HelpContext", helpContext_);
        HelpBtn->setProperty("HelpContext", helpContext_);
    }
    CommonFormPlacement::ReadFormParameters(this);
    if (DataModule_SESSION)
        DataModule_SESSION->DataSetOpen();
    // Own parts come first because a subclass's DataSourceAssignment binds to the modules they
    // create; positioning follows once the data is bound.
    CreateOwnParts();
    DataSourceAssignment();
    FormPositioning();
    BitBtn_ClearDebugWindow->setVisible(Trace::WindowShown());
}

void ListReportScreen::DataSourceAssignment() {
    Trace::Scope trace(Label(QStringLiteral("DataSourceAssignment")));
    if (DataModule_SESSION) {
        wwDBLookupCombo_Session->setLookupTable(&DataModule_SESSION->ClientDataSet_Session);
        wwDBLookupCombo_Session->setLookupField(QStringLiteral("ssn_session"));
    }
    // The close-up goes through the virtual, so a subclass override replaces this base behaviour.
    wwDBLookupCombo_Session->OnCloseUp = [this](pw::DBLookupCombo&, bool) {
        wwDBLookupCombo_SessionCloseUp();
    };
}

void ListReportScreen::wwDBLookupCombo_SessionCloseUp() {
    Trace::Scope trace(Label(QStringLiteral("wwDBLookupCombo_SessionCloseUp")));
    // Print is enabled exactly when the session is non-empty.
    BitBtn_Print->setEnabled(!wwDBLookupCombo_Session->value().isEmpty());
}

void ListReportScreen::BitBtn_PrintClick() {
    Trace::Scope trace(Label(QStringLiteral("BitBtn_PrintClick")));
    Print();
}

void ListReportScreen::HelpBtnClick() {
    if (helpContext_ > 0)
        ApplicationHelp::ShowContext(helpContext_);
}

void ListReportScreen::done(int result) {
    // closed_ keeps FormClose to a single run even when done is reached more than once.
    if (!closed_) {
        closed_ = true;
        FormClose();
    }
    QDialog::done(result);
}

void ListReportScreen::FormClose() {
    Trace::Scope trace(Label(QStringLiteral("FormClose")));
    CommonFormPlacement::WriteFormParameters(this);
}

void ListReportScreen::FormDestroy() {
    Trace::Scope trace(Label(QStringLiteral("FormDestroy")));
    // Called from a subclass destructor, so DestroyOwnParts reaches that subclass's override.
    if (DataModule_SESSION)
        DataModule_SESSION->DataSetClose();
    DestroyOwnParts();
    ActiveScreenCode = 0;
}
