#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QGroupBox;
class QLabel;
class QPushButton;
class QStatusBar;
class QVBoxLayout;

namespace pavilo::widgets {
class DBLookupCombo;
class DBRadioGroup;
} // namespace pavilo::widgets

// What the list report screens share: the session to report on, an optional grouping, the
// Print, Close, Help and trace-clearing buttons and the status bar. A screen adds its own
// controls to ExtraArea() and prints in its Print().
class ListReportScreen : public QDialog {
    Q_OBJECT
public:
    ~ListReportScreen() override;

    QLabel* Label_Session;
    pavilo::widgets::DBLookupCombo* wwDBLookupCombo_Session;
    pavilo::widgets::DBRadioGroup* RadioGroup1 = nullptr;
    QPushButton* BitBtn_Print;
    QPushButton* CloseBtn;
    QPushButton* HelpBtn;
    QPushButton* BitBtn_ClearDebugWindow;
    QStatusBar* fcStatusBar1;
    QLabel* Panel_Status_MainText;
    QLabel* Panel_Status_SecondaryText;
    QLabel* Panel_Status_kbdOverWrite;
    QLabel* Panel_Status_DateTime;

    // The chosen session as the lookup shows it.
    QString Session() const;

    void done(int result) override;

protected:
    // groupings: the grouping's choices, none for a screen without one.
    ListReportScreen(const QString& className, const QString& caption, int screenCode,
                     int helpContext, const QStringList& groupings = {});

    // The trace label of a handler; a screen whose handlers were copied from a sister screen
    // keeps the sister's labels.
    virtual QString Label(const QString& routine) const { return className_ + u'.' + routine; }
    QVBoxLayout* ExtraArea() const { return extra_; }

    // FormCreate's common steps; a screen runs its own between them through these hooks.
    void FormCreate();
    virtual void CreateOwnParts() {}
    virtual void DestroyOwnParts() {}
    virtual void DataSourceAssignment();
    virtual void FormPositioning() {}
    virtual void FormClose();
    virtual void FormDestroy();
    virtual void wwDBLookupCombo_SessionCloseUp();
    virtual void Print() = 0;

private:
    void BitBtn_PrintClick();
    void HelpBtnClick();

    QString className_;
    int screenCode_;
    int helpContext_;
    QVBoxLayout* extra_ = nullptr;
    bool closed_ = false;
};
