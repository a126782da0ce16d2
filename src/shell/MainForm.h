#pragma once

#include <QMainWindow>
#include <QPixmap>
#include <exception>
#include <functional>
#include <memory>

class QAction;
class QListWidget;
class QLabel;
class QMenu;
class QPushButton;
class QToolBar;
class QToolBox;
class QToolButton;
class TMainBackground;

// The main window: runs the start-up sequence behind the splash window, acts on the
// data-store mode when it is first shown, and from then on opens every screen from its
// menus, tool bar and outlook bar. Its error handler reports every error that a handler of
// any screen lets through. Closing it ends the program.
class TForm_Main : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm_Main(QWidget* parent = nullptr);
    ~TForm_Main() override;

    // ---- actions (objectName = the name) -------------------------------------------------
    QAction* Action_FormCustomer = nullptr;
    QAction* Action_FormVendor = nullptr;
    QAction* Action_Exit = nullptr;
    QAction* Action_FormPreferences = nullptr;
    QAction* Action_ReportMailingLabels = nullptr;
    QAction* Action_ReportNameTags = nullptr;
    QAction* Action_ReportAuctionBidList = nullptr;
    QAction* Action_ReportCompetitorList = nullptr;
    QAction* Action_ReportRegistrationCountList = nullptr;
    QAction* Action_ReportRegistrationList = nullptr;
    QAction* Action_ReportAuctionItemList = nullptr;
    QAction* Action_ReportAuctionPercentReturnList = nullptr;
    QAction* Action_ReportExpenseList = nullptr;
    QAction* Action_FormBackup = nullptr;
    QAction* Action_FormRestore = nullptr;
    QAction* Action_HelpContents = nullptr;
    QAction* Action_CheckForUpdate = nullptr;
    QAction* Action_HelpAbout = nullptr;

    // ---- controls -------------------------------------------------------------------------
    QToolBar* ToolBar_ApplicationShortcuts = nullptr;
    QToolButton* SpeedButton_Customer = nullptr;
    QToolButton* SpeedButton_Vendor = nullptr;
    QToolBox* fcOutlookBar_ApplicationOptions = nullptr;
    QLabel* Panel0 = nullptr; // the logon status panel of fcStatusBar1
    QLabel* fcLabel_Application = nullptr;
    QLabel* fcLabel_ByCvnx = nullptr;
    QPushButton* BitBtn_ClearDebugWindow = nullptr;
    QPushButton* BitBtn_GenerateXML = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* NotePad1 = nullptr;
    QAction* Calculator1 = nullptr;
    QAction* Calendar1 = nullptr;

    // 0 until the first activation has run the mode actions.
    int Tag = 0;

    // Chooses the store and sets the store actions and the status text from the result.
    bool ApplicationSetConnection();

    // The application-wide error handler: four "*** ERROR *** " trace lines and an error box.
    static void HandleExcepts(const std::exception& error);

    // The background tile; null when none could be read.
    const QPixmap* BackgroundTile() const { return tile_.get(); }

    // The action of the table by its name; null for an unknown name.
    QAction* ActionByName(const QString& name) const;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildActions();
    void BuildMenus();
    void BuildToolBar();
    void BuildOutlookBar();
    QWidget* outlookList(const char* name, const std::vector<QAction*>& actions);
    // Makes the list's font small enough for its longest caption to fit on one line.
    static void FitOutlookListFont(QListWidget* list);
    void BuildClientArea();
    void BuildStatusBar();
    void BuildPopupMenu();

    void FormCreate();
    void FormActivate();
    void FormClose();
    void FormDestroy();
    void FormResize();
    void EvaluateSplash();
    void ActivateDemoMode();
    void ActivateConversionMode(unsigned mode);
    void ActivateNoMode();
    void SetBackgroundBitMap();
    void BitBtn_ClearDebugWindowClick();
    void BitBtn_GenerateXMLClick();
    void NotePad1Click();
    void Calculator1Click();
    void Calendar1Click();
    void HelpContentsExecute();
    void PlaceLabels();
    void SetStoreActionsEnabled(bool enabled);
    void RunAction(QAction* action);

    std::unique_ptr<QPixmap> tile_;
    TMainBackground* background_ = nullptr;
    std::exception_ptr creationError_;
    bool destroyed_ = false;
    bool activationQueued_ = false;
};

// The main window from its creation until the end of the run; empty before and after.
extern TForm_Main* Form_Main;

// The name of the trace log the main window saves when it goes.
inline const QString MainTraceLogFileName = QStringLiteral("PV Log Debug File.txt");
