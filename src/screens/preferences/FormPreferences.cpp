// The preferences screen's handlers: creation, first activation, node changes with the
// creation and disposal of the pages, the navigator, the pop-up menu and closing.
#include "screens/preferences/FormPreferences.h"

#include "common/AlterGrid.h"
#include "common/CommonFormPlacement.h"
#include "common/CommonPopupDisplay.h"
#include "common/FrameApplicationAddress.h"
#include "common/FrameApplicationStatusBar.h"
#include "common/FrameClassRegistry.h"
#include "datastore/DataModuleDatabase.h"
#include "platform/dialogs/MessageDialogs.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBRichEdit.h"
#include "platform/widgets/FieldFocus.h"
#include "platform/widgets/PendingInput.h"
#include "platform/widgets/TabChain.h"
#include "program/ApplicationHelp.h"
#include "program/ScreenCodes.h"
#include "records/applicationfields/DataModuleApplicationFields.h"
#include "records/business/DataModuleBusiness.h"
#include "records/business/DataModuleBusinessUser.h"
#include "records/session/DataModuleSession.h"
#include "records/session/DataModuleSessionPackage.h"
#include "screens/AddressFrameBinding.h"
#include "screens/ScreenNavigator.h"
#include "screens/preferences/FrameControlBusiness.h"
#include "screens/preferences/FrameControlSessionPackage.h"
#include "screens/preferences/PreferencePages.h"
#include "trace/DataModuleDebug.h"
#include "trace/TraceCalls.h"
#include "trace/TraceScope.h"
#include "trace/ZrvDebugBox.h"

#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace pd = pavilo::data;
namespace pw = pavilo::widgets;

namespace {

const QString ClassLabel = QStringLiteral("TForm_Preferences.");
constexpr int HelpContext = 1020;
// The button set passed to CommonSetNavigatorButtons for the business page.
constexpr int EditOnlyNavigator = 2;

// Only edit and insert count as pending changes; any other state lets a page change or a close
// pass without a question.
bool editing(pd::DataSetState state) {
    return state == pd::DataSetState::dsEdit || state == pd::DataSetState::dsInsert;
}

// Turns a component name back into its page name by dropping one trailing '1', undoing
// FrameComponentName. A name without that ending comes back unchanged.
QString pageOf(const QString& componentName) {
    return componentName.endsWith(QLatin1Char('1')) ? componentName.chopped(1) : componentName;
}

// A null module is skipped, so closing the tables of a page whose module was never made does
// nothing.
void closeQuietly(EntityDataModule* module) {
    if (module)
        module->DataSetClose();
}

// The program's own exceptions give their message; any other std::exception gives what(), read in
// the local 8-bit encoding.
QString errorText(const std::exception& error) {
    if (const auto* own = dynamic_cast<const pavilo::Exception*>(&error))
        return own->message();
    return QString::fromLocal8Bit(error.what());
}

} // namespace

TForm_Preferences::TForm_Preferences(QWidget* parent) : QDialog(parent) {
    CreateControls();
    FormCreate();
}

TForm_Preferences::~TForm_Preferences() {
    FormDestroy();
}

// ---- creation and activation ------------------------------------------------------------

void TForm_Preferences::FormCreate() {
    Trace::Scope trace(ClassLabel + QStringLiteral("FormCreate"));
    ActiveScreenCode = ScreenCodePreferences;
    CommonFormPlacement::ReadFormParameters(this);
    // No page exists yet; the first tree selection creates one through ShowFrame.
    currentFrameName_.clear();
    currentFrame_ = nullptr;
    setProperty("HelpContext", HelpContext);
    BitBtn_Help->setProperty("HelpContext", HelpContext);
    BitBtn_ClearDebugWindow->setVisible(Trace::WindowShown());
    // The navigator stays hidden until a page is shown. ShowFrame shows it, while DisposeFrame and
    // a failed creation hide it again.
    DBNavigator1->setVisible(false);

    connect(BitBtn_Close, &QPushButton::clicked, this, &TForm_Preferences::reject);
    connect(BitBtn_Help, &QPushButton::clicked, this,
            [] { ApplicationHelp::ShowContext(HelpContext); });
    connect(BitBtn_ClearDebugWindow, &QPushButton::clicked, this,
            &TForm_Preferences::BitBtn_ClearDebugWindowClick);
    connect(fcTreeView1, &QTreeWidget::currentItemChanged, this,
            &TForm_Preferences::CurrentNodeChanged);
    connect(this, &QWidget::customContextMenuRequested, this, &TForm_Preferences::ShowPopupMenu);
    connect(NotePad1, &QAction::triggered, this, [] {
        Trace::Scope trace(QString());
        CommonPopupDisplay::DisplayNotePad();
    });
    connect(Calculator1, &QAction::triggered, this, [] {
        Trace::Scope trace(ClassLabel + QStringLiteral("Calculator1Click"));
        CommonPopupDisplay::DisplayCalculator();
    });
    connect(Calendar1, &QAction::triggered, this, [] {
        Trace::Scope trace(ClassLabel + QStringLiteral("Calendar1Click"));
        CommonPopupDisplay::DisplayCalendar();
    });
    DBNavigator1->BeforeAction = [this](pw::DBNavigator&, pw::NavigateButton) {
        DBNavigator1BeforeAction();
    };
    DBNavigator1->OnClick = [this](pw::DBNavigator&, pw::NavigateButton) { DBNavigator1Click(); };
    // Set only after every connection, so resizeEvent lays out nothing before this point.
    ready_ = true;
}

bool TForm_Preferences::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && Tag == 0)
        FormActivate();
    return QDialog::event(event);
}

void TForm_Preferences::showEvent(QShowEvent* event) {
    // Here activation runs directly inside showEvent, so the first show completes it. A later
    // WindowActivate then finds Tag already set.
    QDialog::showEvent(event);
    // Offscreen a shown window may never be activated; the first showing completes it.
    if (Tag == 0)
        FormActivate();
}

void TForm_Preferences::FormActivate() {
    if (Tag != 0)
        return;
    Tag = 1;
    Trace::Scope trace(ClassLabel + QStringLiteral("FormActivate"));
    fcTreeView1->expandAll();
    fcTreeView1->setFocus(Qt::OtherFocusReason);
    TFrame_ApplicationStatusBar1->Panel_Status_MainText->setText(windowTitle() +
                                                                 QStringLiteral(" Information"));
}

void TForm_Preferences::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Trace::Scope trace(ClassLabel + QStringLiteral("FormResize"));
    if (ready_)
        FormResize();
}

// ---- the tree ----------------------------------------------------------------------------

QTreeWidgetItem* TForm_Preferences::FindNode(const QString& parentText, const QString& text) const {
    // Walks every item depth first and returns the first whose own text and parent's text both
    // match. Top-level items compare an empty parent text, and the result is null when nothing
    // matches.
    for (QTreeWidgetItemIterator it(fcTreeView1); *it; ++it) {
        QTreeWidgetItem* item = *it;
        const QString parent = item->parent() ? item->parent()->text(0) : QString();
        if (item->text(0) == text && parent == parentText)
            return item;
    }
    return nullptr;
}

QString TForm_Preferences::FrameComponentName(const QString& pageName) {
    return pageName + QStringLiteral("1");
}

void TForm_Preferences::CurrentNodeChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
    // changingNode_ stops the setCurrentItem that restores the old node from re-entering this
    // handler; a null current item is ignored.
    if (changingNode_ || !current)
        return;
    if (!fcTreeView1Changing(current)) {
        // The refused change keeps the node and the page.
        changingNode_ = true;
        fcTreeView1->setCurrentItem(previous);
        changingNode_ = false;
        return;
    }
    fcTreeView1Change(current);
}

bool TForm_Preferences::fcTreeView1Changing(QTreeWidgetItem* node) {
    Trace::Scope trace(ClassLabel + QStringLiteral("fcTreeView1Changing"));
    Trace::Write(QStringLiteral(" *** Node.Text we are changing to is ") + node->text(0));
    // True unless the current page's row is in edit or insert. With pageChanging true, a pending
    // edit is refused with a warning rather than a question.
    return ReturnBooleanEvaluate(true);
}

void TForm_Preferences::fcTreeView1Change(QTreeWidgetItem* node) {
    Trace::Scope trace(ClassLabel + QStringLiteral("fcTreeView1Change"));
    // The heading and disposal happen for any node. Only a child node whose UserRole data holds a
    // page name gets a new page, so a top-level node leaves the area empty.
    Panel_Heading->setText(QStringLiteral("  ") + node->text(0));
    DisposeFrame(currentFrameName_);
    Trace::Write(QStringLiteral(" *** Node.Text is ") + node->text(0));
    if (QTreeWidgetItem* parent = node->parent()) {
        Trace::Write(QStringLiteral(" *** Parent Node.Text is ") + parent->text(0));
        const QString pageName = node->data(0, Qt::UserRole).toString();
        if (!pageName.isEmpty())
            ShowFrame(pageName);
    }
}

// ---- pages -------------------------------------------------------------------------------

void TForm_Preferences::ShowFrame(const QString& pageName) {
    Trace::Scope trace(ClassLabel + QStringLiteral("ShowFrame"));
    Trace::Write(QStringLiteral("FrameName = ") + pageName);
    const QString componentName = FrameComponentName(pageName);
    // A child with this component name is shown again without reopening its tables. Otherwise the
    // tables are opened and the page is built from the class named "T" plus the page name.
    QWidget* frame = findChild<QWidget*>(componentName);
    currentFrame_ = frame;
    currentPageName_ = pageName;
    if (!frame) {
        try {
            // Tables open before the page is built. PostFrameCreate runs after, once currentFrame_
            // points at the new page.
            PreFrameCreate(pageName);
            frame = FrameClassRegistry::CreateFrame(QStringLiteral("T") + pageName, this);
            frame->setVisible(false);
            frame->setObjectName(componentName);
            currentFrame_ = frame;
            PlaceFrame(frame);
            Trace::Write(QStringLiteral(" *** Frame Created *** ") + componentName);
            PostFrameCreate(pageName);
        } catch (const std::exception& error) {
            // A page whose data cannot be read stays empty; its file is left as it is.
            delete frame;
            currentFrame_ = nullptr;
            CloseOpenTables(componentName);
            BindNavigator(nullptr);
            DBNavigator1->setVisible(false);
            currentPageName_.clear();
            pavilo::dialogs::error(errorText(error));
            return;
        }
    }
    // currentFrameName_ is set only on success, so the next node change disposes exactly this
    // page.
    currentFrameName_ = frame->objectName();
    frame->setVisible(true);
    frame->raise();
    DBNavigator1->setVisible(true);
    ChainTabOrder(frame);
}

// Tab walks the screen as it is read: the tree, the page (made after the panel, so it would
// otherwise come last), then the panel's buttons.
void TForm_Preferences::ChainTabOrder(QWidget* page) {
    QList<QWidget*> stops{fcTreeView1};
    // The business page supplies its own ordered stops; any other page enters as a single stop.
    if (const auto* business = qobject_cast<TFrame_ControlBusiness*>(page))
        stops += business->TabStops();
    else
        stops << page;
    stops += {DBNavigator1, BitBtn_ClearDebugWindow, BitBtn_Help, BitBtn_Close};
    pw::setTabChain(stops);
}

void TForm_Preferences::BindNavigator(pd::DataSource* source) {
    // Every rebinding, including unbinding with null, also switches delete confirmation on.
    DBNavigator1->setDataSource(source);
    DBNavigator1->setConfirmDelete(true);
}

void TForm_Preferences::SetNavigatorToApplicationFields() {
    Trace::Scope trace(ClassLabel + QStringLiteral("SetNavigatorToApplicationFields"));
    BindNavigator(&DataModule_APPLICATIONFIELDS->DataSource_ApplicationFields);
}

void TForm_Preferences::PreFrameCreate(const QString& pageName) {
    Trace::Scope trace(ClassLabel + QStringLiteral("PreFrameCreate"));
    // PostFrameCreate may have disabled the navigator for an empty session list, so each new page
    // starts with it enabled again.
    if (!DBNavigator1->isEnabled())
        DBNavigator1->setEnabled(true);
    if (IsUserFieldPage(pageName)) {
        SetNavigatorToApplicationFields();
        // The module reports a failed opening by its result only: name the file here.
        if (!DataModule_APPLICATIONFIELDS->DataSetOpen(PreferenceSectionKey(pageName))) {
            // With the application connected, the message names the table; otherwise it names
            // whatever text SetBriefcaseFileName returns for APPLICATION_FIELDS.
            const QString where = RequireDataModuleDatabase().ApplicationConnected()
                                      ? QStringLiteral("the table APPLICATION_FIELDS")
                                      : RequireDataModuleDatabase().SetBriefcaseFileName(
                                            QStringLiteral("APPLICATION_FIELDS"));
            // This throw reaches ShowFrame's catch, which closes the fields table again and shows
            // the message.
            throw pd::DataSetError(
                QStringLiteral("The user defined fields could not be read from %1.").arg(where));
        }
    } else if (pageName == BusinessPage) {
        BindNavigator(&DataModule_BUSINESS->DataSource_Business);
        // The user table opens before the business table, and the package table before the session
        // table. CloseOpenTables closes them in the same order.
        DataModule_BUSINESSUSER->DataSetOpen();
        DataModule_BUSINESS->DataSetOpen();
    } else if (pageName == SessionPage) {
        BindNavigator(&DataModule_SESSION->DataSource_Session);
        DataModule_SESSION->DataSetOpen();
    } else if (pageName == SessionPackagePage) {
        BindNavigator(&DataModule_SESSIONPACKAGE->DataSource_SessionPackage);
        DataModule_SESSIONPACKAGE->DataSetOpen();
        DataModule_SESSION->DataSetOpen();
    }
}

void TForm_Preferences::PostFrameCreate(const QString& pageName) {
    Trace::Scope trace(ClassLabel + QStringLiteral("PostFrameCreate"));
    if (pageName == SessionPackagePage) {
        auto* page = qobject_cast<TFrame_ControlSessionPackage*>(currentFrame_);
        if (!page)
            return;
        page->AttachRichTextEditor();
        // No package can be entered before a session exists.
        if (DataModule_SESSION->ClientDataSet_Session.isEmpty()) {
            DBNavigator1->setEnabled(false);
            page->wwDBGrid_Session->setReadOnly(true);
            page->wwDBGrid_Framed->setReadOnly(true);
            page->wwDBRichEdit_Package->setReadOnly(true);
        }
    } else if (pageName == BusinessPage) {
        auto* page = qobject_cast<TFrame_ControlBusiness*>(currentFrame_);
        if (!page)
            return;
        const pd::DataSetState state = DataModule_BUSINESS->ClientDataSet_Business.state();
        // The navigator buttons and status message follow the business row's state, but only when
        // the database module exists.
        if (DataModule_Database) {
            DataModule_Database->CommonSetNavigatorButtons(DBNavigator1, state, EditOnlyNavigator);
            DataModule_Database->CommonSetfcStatusMessage(TFrame_ApplicationStatusBar1, state);
        }
        // The address frame is made inside the page's address panel. A missing class throws, which
        // ShowFrame turns into an empty page and an error message.
        auto* address = qobject_cast<TFrame_ApplicationAddress*>(FrameClassRegistry::CreateFrame(
            QStringLiteral("TFrame_ApplicationAddress"), page->Panel_Address));
        if (!address)
            throw FrameClassRegistry::FrameClassNotFound(
                QStringLiteral("Class TFrame_ApplicationAddress not found"));
        address->move(2, 2);
        address->setObjectName(QStringLiteral("Frame_ApplicationAddress1"));
        BindAddressFrame(*address, &DataModule_BUSINESS->DataSource_Business,
                         {QStringLiteral("business_address1"), QStringLiteral("business_address2"),
                          QStringLiteral("business_city"), QStringLiteral("business_state"),
                          QStringLiteral("business_zip"), QStringLiteral("business_country")});
        address->setVisible(true);
        page->SetPrintoutOptionEnablability();
        page->SetSalesTaxOptionEnablability();
    }
}

void TForm_Preferences::DisposeFrame(const QString& componentName) {
    Trace::Scope trace(ClassLabel + QStringLiteral("DisposeFrame"));
    Trace::Write(QStringLiteral("ComponentFrameName = ") + componentName);
    // Tables are closed before the name is checked, even when no page widget is found; an empty
    // name stops right after.
    CloseOpenTables(componentName);
    if (componentName.isEmpty())
        return;
    if (QWidget* frame = findChild<QWidget*>(componentName)) {
        BindNavigator(nullptr);
        DBNavigator1->setVisible(false);
        Trace::Write(QStringLiteral(" *** Frame Disposing *** ") + componentName);
        // currentFrame_ is cleared only when it is this page, so it never points at a deleted
        // widget.
        if (currentFrame_ == frame)
            currentFrame_ = nullptr;
        delete frame;
    }
}

void TForm_Preferences::CloseOpenTables(const QString& componentName) {
    Trace::Scope trace(ClassLabel + QStringLiteral("CloseOpenTables"));
    const QString pageName = pageOf(componentName);
    if (IsUserFieldPage(pageName)) {
        closeQuietly(DataModule_APPLICATIONFIELDS);
    } else if (pageName == BusinessPage) {
        closeQuietly(DataModule_BUSINESSUSER);
        closeQuietly(DataModule_BUSINESS);
    } else if (pageName == SessionPage) {
        closeQuietly(DataModule_SESSION);
    } else if (pageName == SessionPackagePage) {
        closeQuietly(DataModule_SESSIONPACKAGE);
        closeQuietly(DataModule_SESSION);
    }
}

// Maps a page to the module whose row it edits. Unlisted pages give null, and the pending-edit
// check then lets them pass.
EntityDataModule* TForm_Preferences::PageModule(const QString& pageName) const {
    if (IsUserFieldPage(pageName))
        return DataModule_APPLICATIONFIELDS;
    if (pageName == BusinessPage)
        return DataModule_BUSINESS;
    if (pageName == SessionPage)
        return DataModule_SESSION;
    if (pageName == SessionPackagePage)
        return DataModule_SESSIONPACKAGE;
    return nullptr;
}

// The field to focus after a navigator action. Among the user-field pages only MemberNamePage has
// one, and an empty result turns the navigator hooks off for that page.
QString TForm_Preferences::PageFirstField(const QString& pageName) const {
    if (pageName == BusinessPage)
        return QStringLiteral("business_name");
    if (pageName == SessionPage)
        return QStringLiteral("ssn_session");
    if (pageName == SessionPackagePage)
        return QStringLiteral("ssnp_description");
    if (pageName == MemberNamePage)
        return QStringLiteral("application_field_key");
    return QString();
}

// ---- pending edits and closing -----------------------------------------------------------

bool TForm_Preferences::ReturnBooleanEvaluate(bool pageChanging) {
    Trace::Scope trace(ClassLabel + QStringLiteral("ReturnBooleanEvaluate"));
    // What is still being typed in the page reaches its row before the row is judged.
    pw::settlePendingInput(this);
    // With no page shown there is nothing to judge. currentPageName_ is cleared when a page's
    // creation fails.
    EntityDataModule* module = currentFrame_ ? PageModule(currentPageName_) : nullptr;
    if (!module)
        return true;
    return EvaluateCDSState(int(module->ClientDataSet().state()), pageChanging);
}

bool TForm_Preferences::EvaluateCDSState(int state, bool pageChanging) {
    Trace::Scope trace(ClassLabel + QStringLiteral("EvaluateCDSState"));
    if (!editing(pd::DataSetState(state)))
        return true;
    if (pageChanging) {
        pavilo::dialogs::warning(QStringLiteral("Please Post or Cancel edit before continuing..."));
        return false;
    }
    // When closing, the user may choose to leave anyway. OK returns true and leaves the edit for
    // FormDestroy to cancel.
    return pavilo::dialogs::askOkCancel(
        QStringLiteral("Are you sure you want to close without posting data entry?"));
}

void TForm_Preferences::reject() {
    // After a successful close, a second Escape or Close does nothing; a refusal leaves closing_
    // false.
    if (closing_)
        return;
    if (!FormCloseQuery())
        return;
    closing_ = true;
    FormClose();
    QDialog::reject();
}

bool TForm_Preferences::FormCloseQuery() {
    Trace::Scope trace(ClassLabel + QStringLiteral("FormCloseQuery"));
    return ReturnBooleanEvaluate(false);
}

void TForm_Preferences::FormClose() {
    Trace::Scope trace(ClassLabel + QStringLiteral("FormClose"));
    CommonFormPlacement::WriteFormParameters(this);
}

void TForm_Preferences::FormDestroy() {
    Trace::Scope trace(ClassLabel + QStringLiteral("FormDestroy"));
    // The edit the user chose not to post goes with the page's tables.
    if (EntityDataModule* module = currentFrame_ ? PageModule(currentPageName_) : nullptr) {
        try {
            // CancelInProgressFlag is raised around the cancel and lowered again even when the
            // cancel throws.
            if (editing(module->ClientDataSet().state())) {
                module->CancelInProgressFlag = true;
                module->ClientDataSet().cancel();
                module->CancelInProgressFlag = false;
            }
        } catch (...) {
            module->CancelInProgressFlag = false;
        }
    }
    try {
        // Errors while closing are swallowed, so destruction completes and the screen number is
        // reset.
        CloseOpenTables(currentFrameName_);
    } catch (...) {
    }
    ActiveScreenCode = 0;
}

// ---- navigator, pop-up menu, buttons -----------------------------------------------------

void TForm_Preferences::DBNavigator1BeforeAction() {
    Trace::Scope trace(ClassLabel + QStringLiteral("DBNavigator1BeforeAction"));
    // Pages without a focus field never raise the flag.
    if (PageFirstField(currentPageName_).isEmpty())
        return;
    EntityDataModule* module = PageModule(currentPageName_);
    if (!module)
        return;
    module->NavigatorActionFlag = true;
    // A refused or failed action never reaches OnClick; the flag must not outlive it.
    QPointer<EntityDataModule> guarded(module);
    QTimer::singleShot(0, this, [guarded] {
        if (guarded)
            guarded->NavigatorActionFlag = false;
    });
}

void TForm_Preferences::DBNavigator1Click() {
    Trace::Scope trace(ClassLabel + QStringLiteral("DBNavigator1Click"));
    const QString field = PageFirstField(currentPageName_);
    EntityDataModule* module = PageModule(currentPageName_);
    if (field.isEmpty() || !module)
        return;
    module->NavigatorActionFlag = false;
    // After a completed action, focus goes to the page's control bound to the first field.
    if (currentFrame_)
        pw::focusFieldControl(currentFrame_, module->ClientDataSet(), field);
}

void TForm_Preferences::ShowPopupMenu(const QPoint& at) {
    // The request position is in this dialog's coordinates and is mapped to screen coordinates for
    // the menu.
    PopupMenu1->popup(mapToGlobal(at));
}

void TForm_Preferences::BitBtn_ClearDebugWindowClick() {
    // Does nothing when the debug module or its box does not exist.
    if (DataModule_Debug && DataModule_Debug->zrvDebugBox1)
        DataModule_Debug->zrvDebugBox1->Clear();
}
