#pragma once

#include <QDialog>
#include <QString>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TFrame_ApplicationStatusBar;
class TScreenNavigator;
class EntityDataModule;

namespace pavilo::data {
class DataSet;
class DataSource;
} // namespace pavilo::data

// The preferences screen: a category tree on the left chooses a page (the business record,
// the sessions, the session packages, the user-field definitions of eight kinds of record),
// which is created by its registered class name ("T" + page name) when its node is chosen
// and freed when another node is chosen. One navigator works on whatever the page edits;
// the pop-up menu opens the note pad, the calculator and the calendar.
//
// The code that opens it stores it in Form_Preferences after the creation has returned and
// empties the global after freeing it. The modules read CurrentPageName and CurrentFrame.
class TForm_Preferences : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString CurrentPageName READ CurrentPageName)
    Q_PROPERTY(QWidget* CurrentFrame READ CurrentFrame)
public:
    explicit TForm_Preferences(QWidget* parent = nullptr);
    ~TForm_Preferences() override;

    // ---- controls (objectName = the name) -------------------------------------------------
    QFrame* Panel_CategoryContainer;
    QLabel* Panel_CategoryHeading;
    QTreeWidget* fcTreeView1;
    QLabel* Panel_Heading;
    QFrame* Panel1;
    TScreenNavigator* DBNavigator1;
    QPushButton* BitBtn_Help;
    QPushButton* BitBtn_ClearDebugWindow;
    QPushButton* BitBtn_Close;
    TFrame_ApplicationStatusBar* TFrame_ApplicationStatusBar1;
    QMenu* PopupMenu1;
    QAction* NotePad1;
    QAction* Calculator1;
    QAction* Calendar1;

    // ---- screen state -----------------------------------------------------------------
    const QString& CurrentPageName() const { return currentPageName_; }
    const QString& CurrentFrameName() const { return currentFrameName_; }
    QWidget* CurrentFrame() const { return currentFrame_; }
    int Tag = 0;

    // The node whose text and parent's text are given ("Business" under "Control"); null
    // when none.
    QTreeWidgetItem* FindNode(const QString& parentText, const QString& text) const;
    // Page name + "1".
    static QString FrameComponentName(const QString& pageName);

    // Closes as Escape and Close do: asks first when the page has a pending edit.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void CreateControls();
    void FormCreate();
    void FormActivate();
    void FormResize();
    bool FormCloseQuery();
    void FormClose();
    void FormDestroy();
    void CurrentNodeChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    bool fcTreeView1Changing(QTreeWidgetItem* node);
    void fcTreeView1Change(QTreeWidgetItem* node);
    void ShowFrame(const QString& pageName);
    void PreFrameCreate(const QString& pageName);
    void PostFrameCreate(const QString& pageName);
    void DisposeFrame(const QString& componentName);
    void CloseOpenTables(const QString& componentName);
    bool ReturnBooleanEvaluate(bool pageChanging);
    bool EvaluateCDSState(int state, bool pageChanging);
    void SetNavigatorToApplicationFields();
    void BindNavigator(pavilo::data::DataSource* source);
    void DBNavigator1BeforeAction();
    void DBNavigator1Click();
    void ShowPopupMenu(const QPoint& at);
    void BitBtn_ClearDebugWindowClick();

    // What the current page edits: its module and data set (null for none), and the field
    // the navigator focuses after a click.
    EntityDataModule* PageModule(const QString& pageName) const;
    QString PageFirstField(const QString& pageName) const;
    void PlaceFrame(QWidget* frame) const;
    void ChainTabOrder(QWidget* page);

    QString currentPageName_;
    QString currentFrameName_;
    QWidget* currentFrame_ = nullptr;
    bool closing_ = false;
    bool changingNode_ = false;
    bool ready_ = false;
};
