/*
 * Builds the main window from a shared action table (menus, tool bar, outlook bar, tiled
 * background, status bar, context menu), then runs FormCreate, which announces each start-up step
 * on the splash, connects to the data store and checks it. An error there is caught in the
 * constructor and passed to the application error handler once the window exists. The first
 * activation, or a queued call after the first show, sets Tag to 1 and runs the demonstration,
 * conversion or no-store flow chosen by DataStoreMode. Every action goes through RunAction, and
 * FormDestroy restores the error handler that FormCreate replaced.
 */
#include "shell/MainForm.h"

#include "common/CommonFormPlacement.h"
#include "common/CommonPopupDisplay.h"
#include "common/ResRetrieve.h"
#include "datastore/StoreFallback.h"
#include "maintenance/AppStartActivity.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dialogs/MessageDialogs.h"
#include "program/ApplicationHelp.h"
#include "program/ApplicationObject.h"
#include "program/DataStoreMode.h"
#include "program/ProductConstants.h"
#include "shell/ApplicationMaintenance.h"
#include "shell/ConnectionInformationForm.h"
#include "shell/MainBackground.h"
#include "shell/MainFormActions.h"
#include "shell/MainFormScreens.h"
#include "shell/ModalScreen.h"
#include "shell/SplashForm.h"
#include "shell/StoreConnectionCalls.h"
#include "trace/DataModuleDebug.h"
#include "trace/TraceCalls.h"
#include "trace/ZrvDebugBox.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>
#include <QVBoxLayout>

// Set by the constructor and cleared by the destructor only while it still points at that window.
TForm_Main* Form_Main = nullptr;

namespace {

// Prefix of every traced routine name in this file; for example, FormCreate is traced as
// "TForm_Main.FormCreate".
const QString ClassLabel = QStringLiteral("TForm_Main.");
// Also the width FitOutlookListFont fits captions into, so the two stay in step.
constexpr int OutlookBarWidth = 165;
constexpr int LabelMargin = 10;

// The trace window when the trace module exists.
TzrvDebugBox* traceWindow() {
    // Null when the trace module does not exist, so every helper below checks before use.
    return DataModule_Debug ? DataModule_Debug->zrvDebugBox1 : nullptr;
}

bool traceShown() {
    const TzrvDebugBox* box = traceWindow();
    return box && box->Visible();
}

void clearTrace() {
    if (TzrvDebugBox* box = traceWindow())
        box->Clear();
}

// Enter and leave a traced routine; the leave is a plain call at the normal end, so an
// error leaves the routine's label on the stack for the error handler to name.
struct Traced {
    explicit Traced(const QString& name) { Trace::Enter(ClassLabel + name); }
    void leave() { Trace::Leave(); }
};

void announce(const QString& text) {
    TSplashDlg::SetSplashInformation(SplashDlg, text);
}

TApplicationObject::ErrorHandler& previousErrorHandler() {
    // A function-local static, so the handler saved in FormCreate is still there for FormDestroy
    // to put back; until then it is default-constructed.
    static TApplicationObject::ErrorHandler handler;
    return handler;
}

QIcon standardIcon(QStyle::StandardPixmap pixmap) {
    return QApplication::style()->standardIcon(pixmap);
}

} // namespace

TForm_Main::TForm_Main(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form_Main"));
    // Registered before any build step, so the global already points here while FormCreate's calls
    // run.
    Form_Main = this;
    resize(713, 465);
    // The order matters: actions come first because menus, tool bar and outlook bar look them up
    // by name. The client area comes before the status bar and the pop-up menu because the pop-up
    // menu hangs on background_. FormCreate comes last because it uses Panel0 and background_.
    BuildActions();
    BuildMenus();
    BuildToolBar();
    BuildClientArea();
    BuildStatusBar();
    BuildPopupMenu();

    // Everything thrown is caught, so construction completes and the window exists before the
    // error is reported.
    try {
        FormCreate();
    } catch (...) {
        creationError_ = std::current_exception();
    }
    // An error of the start-up sequence is reported once the creation has ended; the
    // program then goes on with what the sequence reached.
    if (creationError_) {
        try {
            // Rethrowing recovers the type: a std::exception goes to HandleError as it is, and
            // anything else is reported as "Unknown error".
            std::rethrow_exception(creationError_);
        } catch (const std::exception& error) {
            TApplicationObject::HandleError(this, error);
        } catch (...) {
            TApplicationObject::HandleError(this,
                                            pavilo::Exception(QStringLiteral("Unknown error")));
        }
        // Cleared so the same error is not reported a second time.
        creationError_ = nullptr;
    }
}

TForm_Main::~TForm_Main() {
    FormDestroy();
    // Cleared only if no other window has registered itself since.
    if (Form_Main == this)
        Form_Main = nullptr;
}

// ---- building ---------------------------------------------------------------------------

void TForm_Main::BuildActions() {
    // Builds one action from a table entry: its caption, its object name from spec.name, tips
    // split from the hint, and a triggered handler that runs through RunAction.
    auto make = [this](const MainActionSpec& spec) {
        auto* action = new QAction(spec.caption, this);
        action->setObjectName(QString::fromLatin1(spec.name));
        if (!spec.hint.isEmpty()) {
            // "short|long": the short hint as the tip, the long one on the status line.
            const QString shortHint = spec.hint.section(QLatin1Char('|'), 0, 0);
            // For example, "Open|Opens the customer screen" gives the tip "Open" and the status
            // tip "Opens the customer screen". A hint without "|" is used whole for both.
            // section(…, 1) keeps everything after the first "|", including any further bars.
            const QString longHint = spec.hint.contains(QLatin1Char('|'))
                                         ? spec.hint.section(QLatin1Char('|'), 1)
                                         : spec.hint;
            action->setToolTip(shortHint);
            action->setStatusTip(longHint);
        }
        const QString name = action->objectName();
        const bool clears = spec.clearsTrace;
        // The flag is captured by value, so the connection does not depend on the table entry
        // after building.
        connect(action, &QAction::triggered, this, [this, action, clears] {
            if (clears)
                clearTrace();
            RunAction(action);
        });
        return action;
    };
    // Filled in step with MainActionTable by index. The table must list its entries in this order
    // and hold no more than these 18, or the wrong member gets an action.
    QAction** targets[] = {
        &Action_FormCustomer,
        &Action_FormVendor,
        &Action_Exit,
        &Action_FormPreferences,
        &Action_ReportMailingLabels,
        &Action_ReportNameTags,
        &Action_ReportAuctionBidList,
        &Action_ReportCompetitorList,
        &Action_ReportRegistrationCountList,
        &Action_ReportRegistrationList,
        &Action_ReportAuctionItemList,
        &Action_ReportAuctionPercentReturnList,
        &Action_ReportExpenseList,
        &Action_FormBackup,
        &Action_FormRestore,
        &Action_HelpContents,
        &Action_CheckForUpdate,
        &Action_HelpAbout,
    };
    const auto& table = MainActionTable();
    for (size_t i = 0; i < table.size(); ++i) {
        QAction* action = make(table[i]);
        *targets[i] = action;
        // Only entries marked Always start enabled; SetStoreActionsEnabled turns the store actions
        // on later once a connection succeeds.
        action->setEnabled(table[i].enabling == ActionEnabling::Always);
    }
    // Standard platform keys for quitting and for help contents.
    Action_Exit->setShortcut(QKeySequence::Quit);
    Action_Exit->setIcon(standardIcon(QStyle::SP_DialogCloseButton));
    Action_HelpContents->setShortcut(QKeySequence::HelpContents);
    Action_HelpContents->setIcon(standardIcon(QStyle::SP_DialogHelpButton));
    Action_FormCustomer->setIcon(standardIcon(QStyle::SP_DirHomeIcon));
    Action_FormVendor->setIcon(standardIcon(QStyle::SP_DriveNetIcon));
    Action_FormPreferences->setIcon(standardIcon(QStyle::SP_FileDialogDetailedView));
    Action_FormBackup->setIcon(standardIcon(QStyle::SP_DialogSaveButton));
    Action_FormRestore->setIcon(standardIcon(QStyle::SP_DialogOpenButton));
    // Each report group name must be the object name of an action built above, since the result of
    // ActionByName is used without a check.
    for (const char* name : ReportGroupActions())
        ActionByName(QString::fromLatin1(name))->setIcon(standardIcon(QStyle::SP_FileIcon));
}

// Returns the first direct child QAction with that object name, or null. Actions added to
// PopupMenu1 are its children, so they are not found here.
QAction* TForm_Main::ActionByName(const QString& name) const {
    for (QAction* action : findChildren<QAction*>(name, Qt::FindDirectChildrenOnly))
        return action;
    return nullptr;
}

void TForm_Main::BuildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("ActionMainMenuBar1"));
    // Menus appear in caption order, and each menu's actions in table order. A spec's menu must
    // equal the caption exactly, "&" included; "&File" gives the object name "Menu_File".
    for (const QString& caption : MainMenuCaptions()) {
        QMenu* menu = bar->addMenu(caption);
        menu->setObjectName(QStringLiteral("Menu_") + QString(caption).remove(QLatin1Char('&')));
        for (const MainActionSpec& spec : MainActionTable()) {
            if (spec.menu == caption)
                menu->addAction(ActionByName(QString::fromLatin1(spec.name)));
        }
    }
}

void TForm_Main::BuildToolBar() {
    // With setDefaultAction, each shortcut button takes its text, icon and enabled state from its
    // action.
    ToolBar_ApplicationShortcuts = addToolBar(QStringLiteral("Shortcuts"));
    ToolBar_ApplicationShortcuts->setObjectName(QStringLiteral("ToolBar_ApplicationShortcuts"));
    ToolBar_ApplicationShortcuts->setMovable(false);
    ToolBar_ApplicationShortcuts->setFixedHeight(58);
    ToolBar_ApplicationShortcuts->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    auto shortcut = [this](const char* name, QAction* action) {
        auto* button = new QToolButton(ToolBar_ApplicationShortcuts);
        button->setObjectName(QString::fromLatin1(name));
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setFixedHeight(44);
        button->setMinimumWidth(64);
        ToolBar_ApplicationShortcuts->addWidget(button);
        return button;
    };
    SpeedButton_Customer = shortcut("SpeedButton_Customer", Action_FormCustomer);
    SpeedButton_Vendor = shortcut("SpeedButton_Vendor", Action_FormVendor);
}

void TForm_Main::BuildOutlookBar() {
    // Created without a parent; BuildClientArea's layout adopts it.
    fcOutlookBar_ApplicationOptions = new QToolBox();
    fcOutlookBar_ApplicationOptions->setObjectName(
        QStringLiteral("fcOutlookBar_ApplicationOptions"));
    fcOutlookBar_ApplicationOptions->setFixedWidth(OutlookBarWidth);

    // A group of one action: one large button. A group of several: a list of their
    // captions, wrapped to the bar's width.
    auto groupPage = [this](const char* name, const std::vector<QAction*>& actions) -> QWidget* {
        // Several actions become a caption list; a single action becomes one large button.
        if (actions.size() > 1)
            return outlookList(name, actions);
        auto* page = new QWidget(fcOutlookBar_ApplicationOptions);
        page->setObjectName(QString::fromLatin1(name));
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(4, 4, 4, 4);
        auto* button = new QToolButton(page);
        button->setObjectName(QStringLiteral("OutlookItem_") + actions.front()->objectName());
        button->setDefaultAction(actions.front());
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(QSize(32, 32));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        layout->addWidget(button);
        layout->addStretch(1);
        return page;
    };
    // Turns object names into actions in the given order, for the report and utility groups.
    auto listOf = [this](const std::vector<const char*>& names) {
        std::vector<QAction*> actions;
        for (const char* name : names)
            actions.push_back(ActionByName(QString::fromLatin1(name)));
        return actions;
    };

    // Group captions follow their action's caption ("&Member..." reads "Member").
    auto bindTitle = [this](int index, QAction* action) {
        // The index is fixed when the title is bound, so a page inserted later in front of a bound
        // one would point the update at the wrong page.
        auto update = [this, index, action] {
            fcOutlookBar_ApplicationOptions->setItemText(index, action->iconText());
        };
        update();
        connect(action, &QAction::changed, this, update);
    };
    fcOutlookBar_ApplicationOptions->addItem(
        groupPage("OutlookGroup_Customer", {Action_FormCustomer}), QString());
    // Indexes 0, 1 and 4 match the order of the addItem calls; Reports and Utility keep fixed
    // titles.
    bindTitle(0, Action_FormCustomer);
    fcOutlookBar_ApplicationOptions->addItem(
        groupPage("OutlookGroup_Preferences", {Action_FormPreferences}), QString());
    bindTitle(1, Action_FormPreferences);
    fcOutlookBar_ApplicationOptions->addItem(
        groupPage("OutlookGroup_Reports", listOf(ReportGroupActions())), QStringLiteral("Reports"));
    fcOutlookBar_ApplicationOptions->addItem(
        groupPage("OutlookGroup_Utility", listOf(UtilityGroupActions())),
        QStringLiteral("Utility"));
    fcOutlookBar_ApplicationOptions->addItem(groupPage("OutlookGroup_Vendor", {Action_FormVendor}),
                                             QString());
    bindTitle(4, Action_FormVendor);
    // Index 2 is the Reports group, which is open at start.
    fcOutlookBar_ApplicationOptions->setCurrentIndex(2);
}

QWidget* TForm_Main::outlookList(const char* name, const std::vector<QAction*>& actions) {
    auto* list = new QListWidget(fcOutlookBar_ApplicationOptions);
    list->setObjectName(QString::fromLatin1(name));
    // One line per caption: a wrapped caption took three lines and pushed the last items
    // out of sight.
    list->setWordWrap(false);
    list->setUniformItemSizes(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setFrameShape(QFrame::NoFrame);
    list->setSpacing(2);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    for (QAction* action : actions) {
        auto* item = new QListWidgetItem(list);
        // Copies the caption, tips, enabled state and action name into the item. It runs again on
        // every changed signal, and the connection ends with the list because the list is its
        // context.
        auto update = [item, action] {
            item->setText(action->iconText());
            // Falls back to the caption when the action has no status tip, so every item shows a
            // tip.
            item->setToolTip(action->statusTip().isEmpty() ? action->iconText()
                                                           : action->statusTip());
            item->setStatusTip(action->statusTip());
            item->setFlags(action->isEnabled() ? Qt::ItemIsEnabled : Qt::NoItemFlags);
            // The object name stored here is what the click handler uses to find the action again.
            item->setData(Qt::UserRole, action->objectName());
        };
        update();
        connect(action, &QAction::changed, list, update);
    }
    // Fitted once, after all captions are set; a caption changed later is not refitted, only
    // elided.
    FitOutlookListFont(list);
    // The handler checks the action's enabled state again instead of relying on the item's flags.
    connect(list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        QAction* action = ActionByName(item->data(Qt::UserRole).toString());
        if (action && action->isEnabled())
            action->trigger();
    });
    return list;
}

void TForm_Main::FitOutlookListFont(QListWidget* list) {
    // The room a caption has: the bar's width less the item spacing and the view's own
    // margins and frame. The items have no icons: the captions need the width.
    constexpr int ItemPadding = 12;
    // For example, spacing 2 and no frame give 165 − 4 − 0 − 12 = 149 pixels.
    const int room = OutlookBarWidth - 2 * list->spacing() - 2 * list->frameWidth() - ItemPadding;
    int widest = 0;
    QString widestCaption;
    QFont font = list->font();
    // Only the widest caption in the starting font is kept and measured while the font shrinks.
    for (int row = 0; row < list->count(); ++row) {
        const int width = QFontMetrics(font).horizontalAdvance(list->item(row)->text());
        if (width > widest) {
            widest = width;
            widestCaption = list->item(row)->text();
        }
    }
    constexpr qreal SmallestPointSize = 7.0;
    // Shrinks by half a point until the widest caption fits or the size reaches 7 pt. For example,
    // a 9 pt font whose widest caption needs 160 pixels tries 8.5 pt, 8 pt and so on.
    while (font.pointSizeF() > SmallestPointSize &&
           QFontMetrics(font).horizontalAdvance(widestCaption) > room)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    list->setFont(font);
    // What still does not fit is shortened at its end; the tip shows it whole.
    list->setTextElideMode(Qt::ElideRight);
}

void TForm_Main::BuildClientArea() {
    BuildOutlookBar();
    // The outlook bar keeps its fixed width, and the background's stretch of 1 gives it all the
    // remaining width.
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    auto* row = new QHBoxLayout(client);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(fcOutlookBar_ApplicationOptions);
    background_ = new TMainBackground(client);
    row->addWidget(background_, 1);
    setCentralWidget(client);

    // The labels and buttons are children of the background without a layout; PlaceLabels sets
    // their positions.
    fcLabel_Application = new QLabel(background_);
    fcLabel_Application->setObjectName(QStringLiteral("fcLabel_Application"));
    QFont large(QStringLiteral("Tahoma"), 40, QFont::Bold);
    large.setItalic(true);
    fcLabel_Application->setFont(large);
    QPalette navy = fcLabel_Application->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    fcLabel_Application->setPalette(navy);
    // The extruded look: a solid offset shadow behind the text.
    auto* extrusion = new QGraphicsDropShadowEffect(fcLabel_Application);
    extrusion->setOffset(4, 4);
    // A blur of 0 gives a hard-edged shadow, the solid offset of the extruded look.
    extrusion->setBlurRadius(0);
    extrusion->setColor(QColor(128, 128, 160));
    fcLabel_Application->setGraphicsEffect(extrusion);

    fcLabel_ByCvnx = new QLabel(QStringLiteral("By Corvane PC Services"), background_);
    fcLabel_ByCvnx->setObjectName(QStringLiteral("fcLabel_ByCvnx"));
    fcLabel_ByCvnx->setFont(QFont(QStringLiteral("Tahoma"), 11, QFont::Bold));
    fcLabel_ByCvnx->setPalette(navy);

    BitBtn_ClearDebugWindow = new QPushButton(background_);
    BitBtn_ClearDebugWindow->setObjectName(QStringLiteral("BitBtn_ClearDebugWindow"));
    BitBtn_ClearDebugWindow->setIcon(standardIcon(QStyle::SP_DialogResetButton));
    BitBtn_ClearDebugWindow->setToolTip(QStringLiteral("Clear Debug Window"));
    BitBtn_ClearDebugWindow->setStatusTip(QStringLiteral("Clear Debug Window"));
    // Hidden until FormCreate shows it, and only when the trace window is visible.
    BitBtn_ClearDebugWindow->hide();
    connect(BitBtn_ClearDebugWindow, &QPushButton::clicked, this,
            [this] { BitBtn_ClearDebugWindowClick(); });

    BitBtn_GenerateXML = new QPushButton(QStringLiteral("Generate XML"), background_);
    BitBtn_GenerateXML->setObjectName(QStringLiteral("BitBtn_GenerateXML"));
    // Shown in FormActivate only while the trace window is visible and the run is not on
    // demonstration data.
    BitBtn_GenerateXML->hide();
    connect(BitBtn_GenerateXML, &QPushButton::clicked, this, [this] { BitBtn_GenerateXMLClick(); });
}

void TForm_Main::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("fcStatusBar1"));
    bar->setSizeGripEnabled(false);
    Panel0 = new QLabel(bar);
    Panel0->setObjectName(QStringLiteral("Panel0"));
    Panel0->setAutoFillBackground(true);
    Panel0->setFrameShape(QFrame::Panel);
    Panel0->setFrameShadow(QFrame::Sunken);
    // The bar is as high as the panel with its frame, so no edge of the panel is cut off.
    Panel0->setText(QStringLiteral(" Logon Failure..."));
    // Measured while the panel holds text, so the minimum height includes a line of text and the
    // frame.
    Panel0->setMinimumHeight(Panel0->sizeHint().height());
    Panel0->clear();
    // 90 % of the width for the logon status, the rest free.
    bar->addWidget(Panel0, 9);
    auto* rest = new QLabel(bar);
    rest->setObjectName(QStringLiteral("Panel1"));
    bar->addWidget(rest, 1);
}

void TForm_Main::BuildPopupMenu() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    NotePad1 = PopupMenu1->addAction(QStringLiteral("Note Pad..."));
    NotePad1->setObjectName(QStringLiteral("NotePad1"));
    Calculator1 = PopupMenu1->addAction(QStringLiteral("Calculator..."));
    Calculator1->setObjectName(QStringLiteral("Calculator1"));
    Calendar1 = PopupMenu1->addAction(QStringLiteral("Calendar..."));
    Calendar1->setObjectName(QStringLiteral("Calendar1"));
    connect(NotePad1, &QAction::triggered, this, [this] { NotePad1Click(); });
    connect(Calculator1, &QAction::triggered, this, [this] { Calculator1Click(); });
    connect(Calendar1, &QAction::triggered, this, [this] { Calendar1Click(); });
    // With CustomContextMenu, the background sends its local click point, which is mapped to
    // screen coordinates for the pop-up.
    background_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(background_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(background_->mapToGlobal(at)); });
}

// ---- start-up ---------------------------------------------------------------------------

void TForm_Main::FormCreate() {
    // Leaves only at the normal end, so an exception keeps this routine's label on the trace
    // stack.
    Traced trace(QStringLiteral("FormCreate"));

    announce(QStringLiteral("Initialization..."));
    // Every error reported through the application object goes to HandleExcepts from here on; the
    // old handler is kept to be restored in FormDestroy.
    previousErrorHandler() = TApplicationObject::SetErrorHandler(
        [](QObject*, const std::exception& error) { HandleExcepts(error); });
    QApplication::setApplicationDisplayName(ProductTitle);
    ApplicationHelp::SetHelpFile(ApplicationHelp::DefaultHelpFile());
    setWindowTitle(ProductTitle);
    // Through bindTitle, this caption change also retitles outlook group 0.
    Action_FormCustomer->setText(QStringLiteral("&Member..."));
    CommonFormPlacement::ReadFormParameters(this);
    SetBackgroundBitMap();

    announce(QStringLiteral("System Information..."));
    AppStartActivity::DisplaySystemParameters();

    announce(QStringLiteral("Check Resolution..."));
    AppStartActivity::CheckScreenParameters();

    announce(QStringLiteral("Database Parameters..."));
    StoreConnectionCalls::SetConnectionParameters();

    announce(QStringLiteral("Database Login..."));
    // A failed logon is held so the checks below still run; it is rethrown at the end and reaches
    // the constructor's catch.
    std::exception_ptr loginError;
    try {
        ApplicationSetConnection();
    } catch (...) {
        loginError = std::current_exception();
    }
    // The remaining steps run also after a failed logon.
    if (DataStoreMode != StoreNone) {
        announce(QStringLiteral("Check Last Backup Date..."));
        AppStartActivity::CheckLastDate();
    }
    // Structure checks run only for modes in the numeric range from StoreInterBase to
    // StoreBlackfish.
    if (DataStoreMode >= StoreInterBase && DataStoreMode <= StoreBlackfish) {
        announce(QStringLiteral("Check Application Maintenance..."));
        ApplicationMaintenance::CheckDatabaseStructure();
    }
    // The empty announcement follows the last start-up step.
    announce(QString());
    // The trace window's visibility decides whether the clear button is shown and whether the
    // window is made 1200 high.
    BitBtn_ClearDebugWindow->setVisible(traceShown());
    if (traceShown())
        traceWindow()->setHeight(1200);
    if (loginError)
        std::rethrow_exception(loginError);
    trace.leave();
}

bool TForm_Main::ApplicationSetConnection() {
    Traced trace(QStringLiteral("ApplicationSetConnection"));
    // A thrown connection error counts as not connected; it is held and rethrown after the status
    // panel is updated.
    bool connected = false;
    std::exception_ptr failure;
    try {
        connected = StoreConnectionCalls::SetDataStoreConnection();
    } catch (...) {
        failure = std::current_exception();
        connected = false;
    }
    // A server store that this start cannot use is named before the window, and its desktop
    // takes no work into local files that the next start on the server would not read.
    StoreFallback::RememberServerStore();
    // A non-empty answer from RefuseLocalFilesWhenServerLost turns even a successful connection
    // into a logon failure, which disables the store actions.
    if (!StoreFallback::RefuseLocalFilesWhenServerLost().isEmpty())
        connected = false;
    SetStoreActionsEnabled(connected);
    QPalette status = Panel0->palette();
    if (connected) {
        Panel0->setText(QStringLiteral(" Logged on..."));
        // Logged on shows the button colour and failure shows red, both in the panel's Window
        // role, which autoFillBackground paints.
        status.setColor(QPalette::Window, palette().color(QPalette::Button));
        Panel0->setPalette(status);
        // Sizes for table creation are read only while connected.
        StoreConnectionCalls::GetPhysicalSizesForTableCreation();
    } else {
        Panel0->setText(QStringLiteral(" Logon Failure..."));
        status.setColor(QPalette::Window, Qt::red);
        Panel0->setPalette(status);
    }
    if (failure)
        std::rethrow_exception(failure);
    trace.leave();
    return connected;
}

void TForm_Main::SetStoreActionsEnabled(bool enabled) {
    // The five actions that need a data store; the others keep the enabling they got from the
    // table.
    for (QAction* action : {Action_FormPreferences, Action_FormCustomer, Action_FormVendor,
                            Action_FormBackup, Action_ReportMailingLabels})
        action->setEnabled(enabled);
}

void TForm_Main::SetBackgroundBitMap() {
    Traced trace(QStringLiteral("SetBackgroundBitMap"));
    // Each call starts from a new pixmap; on any failure it is released, so the background gets
    // null and draws nothing.
    tile_ = std::make_unique<QPixmap>();
    try {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        TResRetrieve::GetStream(buffer, QStringLiteral("AppBitmapTile"),
                                TResRetrieve::InstallationKeyText());
        // Bytes that are not a readable image count as a failure, just like a thrown error.
        if (!tile_->loadFromData(buffer.data()))
            tile_.reset();
    } catch (const std::exception&) {
        tile_.reset();
    }
    background_->SetTile(tile_.get());
    trace.leave();
}

// ---- first activation -------------------------------------------------------------------

bool TForm_Main::event(QEvent* event) {
    // Every activation calls FormActivate, whose Tag check limits the work to the first one.
    // Activation is ignored once teardown has begun.
    if (event->type() == QEvent::WindowActivate && !destroyed_)
        FormActivate();
    return QMainWindow::event(event);
}

void TForm_Main::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // A desktop that does not activate new windows still gets the mode actions.
    if (Tag == 0 && !activationQueued_) {
        activationQueued_ = true;
        QTimer::singleShot(0, this, [this] {
            // Tag is checked again because a real activation may have run first.
            if (Tag == 0)
                FormActivate();
        });
    }
}

void TForm_Main::FormActivate() {
    Traced trace(QStringLiteral("FormActivate"));
    if (Tag != 0) {
        trace.leave();
        return;
    }
    // Tag is set before any work, so an activation arriving during the dialogs or processEvents
    // below returns at once.
    Tag = 1;
    EvaluateSplash();
    BitBtn_GenerateXML->setVisible(DataStoreMode != StoreDemonstration && traceShown());
    fcLabel_Application->setText(QApplication::applicationDisplayName());
    // Placed after the text is set, because adjustSize sizes the labels by their text.
    PlaceLabels();
    // Lets pending events, such as painting the window, run before a mode dialog opens.
    QCoreApplication::processEvents();
    // Any other mode, such as a connected server store, needs no first-activation step.
    switch (DataStoreMode) {
    case StoreDemonstration:
        ActivateDemoMode();
        break;
    case StoreConvertInterBase:
    case StoreConvertMySQL:
    case StoreConvertBlackfish:
        ActivateConversionMode(DataStoreMode);
        break;
    case StoreNone:
        ActivateNoMode();
        break;
    default:
        break;
    }
    trace.leave();
}

void TForm_Main::EvaluateSplash() {
    Traced trace(QStringLiteral("EvaluateSplash"));
    ReleaseSplashWindow();
    trace.leave();
}

void TForm_Main::ActivateDemoMode() {
    Traced trace(QStringLiteral("ActivateDemoMode"));
    ShowDemonstrationNotice(this);
    trace.leave();
}

void TForm_Main::ActivateConversionMode(unsigned mode) {
    Traced trace(QStringLiteral("ActivateConversionMode"));
    const QString breaks = QStringLiteral("\n\r\n\r");
    const QString question =
        QStringLiteral("Do you want to convert the demonstration data to the production "
                       "version?") +
        breaks +
        QStringLiteral("Answering \"Ok\" will permanently convert demonstration data to "
                       "production and remove the demonstration data.") +
        breaks +
        QStringLiteral("Any other response will allow you to continue manipulating "
                       "demonstration data with prompting for conversion every time you run "
                       "this program");
    // Only Ok converts; any other answer keeps the demonstration data.
    if (pavilo::dialogs::askOkCancel(question)) {
        try {
            StoreConnectionCalls::PopulateServerTables();
        } catch (...) {
            // A conversion that did not complete leaves the run on the demonstration data,
            // and the question comes again at the next start.
            DataStoreMode = StoreDemonstration;
            StoreConnectionCalls::DisconnectApplication();
            throw;
        }
        // Maps a conversion mode to its server mode by a fixed offset, which requires the
        // conversion modes to be in the same order as the server modes. For example,
        // StoreConvertMySQL becomes StoreMySQL.
        DataStoreMode = mode - (StoreConvertInterBase - StoreInterBase);
        // The converted store is remembered as the server store, as after a normal connection.
        StoreFallback::RememberServerStore();
        pavilo::dialogs::information(QStringLiteral("Conversion Completed"));
    } else {
        DataStoreMode = StoreDemonstration;
        StoreConnectionCalls::DisconnectApplication();
    }
    trace.leave();
}

void TForm_Main::ActivateNoMode() {
    Traced trace(QStringLiteral("ActivateNoMode"));
    try {
        // The screen is shown modally, and ScreenDisposal::Release is passed for what happens to
        // it after it closes.
        RunModalScreen<TForm_ConnectionMalfunction>(Form_ConnectionMalfunction,
                                                    ScreenDisposal::Release);
    } catch (...) {
        // The messages are cleared on both the error path and the normal path, so a later screen
        // does not show them again.
        StoreConnectionCalls::ClearConnectionMessages();
        throw;
    }
    StoreConnectionCalls::ClearConnectionMessages();
    trace.leave();
}

void TForm_Main::PlaceLabels() {
    // The two labels are right-aligned 10 pixels from the background's right edge, with the second
    // 4 pixels below the first. For example, a width of 548 and a label 300 wide put the label at
    // x 238. The buttons sit at the bottom left, 8 pixels apart.
    const int right = background_->width() - LabelMargin;
    fcLabel_Application->adjustSize();
    fcLabel_ByCvnx->adjustSize();
    fcLabel_Application->move(right - fcLabel_Application->width(), LabelMargin);
    fcLabel_ByCvnx->move(right - fcLabel_ByCvnx->width(),
                         fcLabel_Application->geometry().bottom() + 4);
    const int bottom = background_->height() - LabelMargin;
    BitBtn_ClearDebugWindow->adjustSize();
    BitBtn_GenerateXML->adjustSize();
    BitBtn_ClearDebugWindow->move(LabelMargin, bottom - BitBtn_ClearDebugWindow->height());
    BitBtn_GenerateXML->move(BitBtn_ClearDebugWindow->geometry().right() + 8,
                             bottom - BitBtn_GenerateXML->height());
}

// ---- actions ------------------------------------------------------------------------------

void TForm_Main::RunAction(QAction* action) {
    // The trace label is the action's object name followed by "Execute".
    Traced trace(action->objectName() + QStringLiteral("Execute"));
    if (action == Action_Exit) {
        close();
    } else if (action == Action_HelpContents) {
        HelpContentsExecute();
    } else if (const ScreenOpener open = ScreenOpenerFor(action->objectName())) {
        open();
        // After a restore the connection is made again, so the status panel and store actions
        // match the restored data.
        if (action == Action_FormRestore)
            ApplicationSetConnection();
    }
    trace.leave();
}

void TForm_Main::HelpContentsExecute() {
    ApplicationHelp::ShowContext(0);
}

void TForm_Main::BitBtn_ClearDebugWindowClick() {
    clearTrace();
}

void TForm_Main::BitBtn_GenerateXMLClick() {
    Traced trace(QStringLiteral("BitBtn_GenerateXMLClick"));
    clearTrace();
    StoreConnectionCalls::GenerateXMLDataSets();
    trace.leave();
}

// The context menu's pop-up tools, as the preferences screen opens them.
void TForm_Main::NotePad1Click() {
    Traced trace(QStringLiteral("NotePad1Click"));
    CommonPopupDisplay::DisplayNotePad();
    trace.leave();
}

void TForm_Main::Calculator1Click() {
    Traced trace(QStringLiteral("Calculator1Click"));
    CommonPopupDisplay::DisplayCalculator();
    trace.leave();
}

void TForm_Main::Calendar1Click() {
    Traced trace(QStringLiteral("Calendar1Click"));
    CommonPopupDisplay::DisplayCalendar();
    trace.leave();
}

// ---- errors -------------------------------------------------------------------------------

void TForm_Main::HandleExcepts(const std::exception& error) {
    // The silent abort of a dataset step is no error to report.
    if (dynamic_cast<const pavilo::data::Abort*>(&error))
        return;
    // The message is written to the trace between marker lines, followed by the error's class
    // name.
    const QString message = ErrorMessageOf(error);
    const QString marker = QStringLiteral("*** ERROR *** ");
    Trace::Write(marker);
    Trace::Write(marker + message);
    Trace::Write(marker + ErrorClassNameOf(error));
    Trace::Write(marker);
    // While the trace window is visible, the error also names the routine on top of the trace
    // stack.
    if (traceShown()) {
        pavilo::dialogs::error(DataModule_Debug->CurrentRoutine() + QStringLiteral("\n\r") +
                               message);
        pavilo::dialogs::information(QStringLiteral("HandleExcepts called "));
    } else {
        pavilo::dialogs::error(message);
    }
}

// ---- closing ------------------------------------------------------------------------------

void TForm_Main::closeEvent(QCloseEvent* event) {
    // Saves the window placement before the close is accepted.
    FormClose();
    event->accept();
    // Closing the main window ends the run, also while the trace window is open.
    QCoreApplication::quit();
}

void TForm_Main::FormClose() {
    Traced trace(QStringLiteral("FormClose"));
    CommonFormPlacement::WriteFormParameters(this);
    trace.leave();
}

void TForm_Main::FormDestroy() {
    // Set first, so activation and resize events arriving during teardown no longer reach
    // FormActivate or FormResize.
    destroyed_ = true;
    Traced trace(QStringLiteral("FormDestroy"));
    try {
        // The handler restored below is still HandleExcepts at this point, so a failed save is
        // reported through it.
        if (DataModule_Debug)
            DataModule_Debug->SaveTraceLog(MainTraceLogFileName);
    } catch (const std::exception& error) {
        // The window goes in any case; the failed save is reported like any error.
        TApplicationObject::HandleError(this, error);
    }
    // The background's pointer is cleared along with the pixmap, so no later paint draws the freed
    // tile.
    tile_.reset();
    background_->SetTile(nullptr);
    // Puts back the handler saved in FormCreate; after the move, the saved copy is left in a
    // moved-from state.
    TApplicationObject::SetErrorHandler(std::move(previousErrorHandler()));
    trace.leave();
}

void TForm_Main::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (!destroyed_)
        FormResize();
}

void TForm_Main::FormResize() {
    // A temporary: the routine is entered and left at once, only to mark the call in the trace.
    Traced(QStringLiteral("FormResize")).leave();
    // Labels are placed only after the first activation has set their text.
    if (Tag != 0)
        PlaceLabels();
}
