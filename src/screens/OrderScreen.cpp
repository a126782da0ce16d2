// The handlers a member's transaction screens share: first activation, closing, the member
// in the caption, the line buttons, help, the pop-up tools and the trace-window buttons.
#include "screens/OrderScreen.h"

#include "common/FrameApplicationStatusBar.h"
#include "datastore/DataModuleDatabase.h"
#include "platform/dataset/MemTable.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/PendingInput.h"
#include "program/ApplicationHelp.h"
#include "records/customer/DataModuleCustomer.h"
#include "screens/LineCopyButtons.h"
#include "screens/ScreenNavigator.h"
#include "trace/DataModuleDebug.h"
#include "trace/TraceCalls.h"
#include "trace/ZrvDebugBox.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTimer>

namespace pd = pavilo::data;

// Both the window-activate event and the first show call ActivateOnce, so whichever comes first
// runs the first activation. The event is passed on to QDialog in every case.
bool TOrderScreen::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        ActivateOnce();
    return QDialog::event(event);
}

void TOrderScreen::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ActivateOnce();
}

// Tag is set to 1 before FormActivate runs. An activation or show that arrives while FormActivate
// is still working therefore returns here, so FormActivate runs at most once for each screen.
void TOrderScreen::ActivateOnce() {
    // A screen closed before it was ever activated has its modules closed already.
    if (Tag != 0 || closing_)
        return;
    Tag = 1;
    FormActivate();
}

// closing_ is raised only after FormCloseQuery agrees, so a refused close leaves the screen open
// and asks again next time. Once it is raised, a second Escape or Close returns at once, and a
// later activation never starts FormActivate.
void TOrderScreen::reject() {
    if (closing_)
        return;
    if (!FormCloseQuery())
        return;
    closing_ = true;
    FormClose();
    QDialog::reject();
}

// The status text takes the caption as it stands before the member text is appended, so it names
// the screen alone.
void TOrderScreen::ShowMemberInCaption(const QString& member) {
    fcStatusBar1->Panel_Status_MainText->setText(windowTitle() + QStringLiteral(" Information"));
    setWindowTitle(windowTitle() + member);
}

// Returns an empty string when there is no customer module. The key is not trimmed; the names are.
// For example, word "Member", key 17, no business name, first "Ann" and last "Lee" give "
// (Member 17;  Ann Lee)".
QString TOrderScreen::MemberCaption(const QString& word) {
    if (!DataModule_CUSTOMER)
        return {};
    const pd::ClientDataSet& member = DataModule_CUSTOMER->ClientDataSet_Customer;
    const auto text = [&member](const char* field) {
        return member.fieldByName(QLatin1String(field)).asString().trimmed();
    };
    const QString key = member.fieldByName(QStringLiteral("cstmr_key")).asString();
    const QString business = text("cstmr_business_name");
    const QString first = text("cstmr_first_name");
    const QString last = text("cstmr_last_name");
    if (business.isEmpty())
        return QStringLiteral("    (%1 %2;  %3 %4)").arg(word, key, first, last);
    if (first.isEmpty() && last.isEmpty())
        return QStringLiteral("    (%1 %2;  %3)").arg(word, key, business);
    return QStringLiteral("    (%1 %2;  %3 %4 of %5)").arg(word, key, first, last, business);
}

void TOrderScreen::FocusSessionField() {
    if (QWidget* control = FindFieldControl(this, layout_.fieldPrefix + QStringLiteral("session")))
        control->setFocus(Qt::OtherFocusReason);
}

// The hook keeps a reference to the caller's bool, so that bool must live as long as the navigator
// can act. The zero-delay timer lowers the mark only after the action and its own steps have run.
// Because the timer's context is this screen, a destroyed screen drops the pending lowering.
void TOrderScreen::LowerNavigatorMarkAfterEachAction(bool& mark) {
    DBNavigator1->BeforeAction = [this, &mark](pavilo::widgets::DBNavigator&,
                                               pavilo::widgets::NavigateButton) {
        QTimer::singleShot(0, this, [&mark] { mark = false; });
    };
}

void TOrderScreen::AddLine(pd::MemTable& copy) {
    AddCopyLine(*wwDBGrid_OrderItems, copy);
}

void TOrderScreen::DeleteLine(pd::MemTable& copy) {
    DeleteCopyLine(*wwDBGrid_OrderItems, copy);
}

void TOrderScreen::SettleTyping() {
    pavilo::widgets::settlePendingInput(this);
}

void TOrderScreen::ShowHelp() {
    ApplicationHelp::ShowContext(layout_.helpContext);
}

void TOrderScreen::ShowPopupMenu(const QPoint& at) {
    PopupMenu1->popup(mapToGlobal(at));
}

void TOrderScreen::ClearTraceWindow() {
    if (DataModule_Debug && DataModule_Debug->zrvDebugBox1)
        DataModule_Debug->zrvDebugBox1->Clear();
}

void TOrderScreen::WriteBlankTraceLines() {
    // Writes five lines to the trace, each of 18 spaces.
    for (int i = 0; i < 5; ++i)
        Trace::Write(QString(18, u' '));
}
