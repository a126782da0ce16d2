#pragma once

#include <QDialog>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class LabelModule;

namespace pavilo::widgets {
class DBGrid;
class DBLookupCombo;
class DBRadioGroup;
class IncrementalSearch;
} // namespace pavilo::widgets

// The start-label grid: one checkable button per label of the sheet, tagged 1 upwards and
// numbered down the columns, of which exactly one is pressed.
class LabelStartButtons : public QWidget {
    Q_OBJECT
public:
    explicit LabelStartButtons(QWidget* parent = nullptr);
    // Removes all buttons and adds columns x rows, tag 1 pressed and captioned "Start Here".
    void Build(int columns, int rows);
    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    QList<QAbstractButton*> Buttons() const;
    QAbstractButton* Button(int tag) const;
    // The tag of the pressed button; 0 when none is.
    int PressedTag() const;
    void Press(int tag);

signals:
    void labelClicked(QAbstractButton* button);

private:
    QButtonGroup* group_;
    int columns_ = 0;
    int rows_ = 0;
};

// What the mailing-label and name-tag screens share: the member list with its session
// filter, sort and four searches, the selection buttons, the start label and the print
// direction, and the print run through the label module.
class LabelScreen : public QDialog {
    Q_OBJECT
public:
    ~LabelScreen() override;

    QPushButton* Button_All;
    QLabel* Label_Filter;
    pavilo::widgets::DBLookupCombo* wwDBLookupCombo_Filter;
    QGroupBox* GroupBox_CustomerList;
    pavilo::widgets::DBGrid* wwDBGrid_Customer;
    pavilo::widgets::IncrementalSearch* wwIncrementalSearch_CustomerId;
    pavilo::widgets::IncrementalSearch* wwIncrementalSearch_BusinessName;
    pavilo::widgets::IncrementalSearch* wwIncrementalSearch_CustomerNameLast;
    pavilo::widgets::IncrementalSearch* wwIncrementalSearch_CustomerNameFirst;
    QGroupBox* GroupBox_LabelLocation;
    LabelStartButtons* fcButtonGroup_LabelSheet;
    pavilo::widgets::DBRadioGroup* wwRadioGroup_PrintDirection;
    QPushButton* BitBtn_Print;
    QPushButton* BitBtn_Close;
    QPushButton* BitBtn_Help;
    QPushButton* BitBtn_ClearDebugWindow;

    // The sort field in capitals.
    const QString& SortField() const { return sortField_; }

    void SetIndx(const QString& fieldName);
    // The number of labels to leave blank before the first printed one.
    int CalculateLabelStartingLocation(int tag);
    void FindPrintLocation();
    void SetComponents();
    void SetIncrementalLookupPositions();

    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

protected:
    // Most routines are traced as the short label + the name; the others as the class label
    // + the name.
    LabelScreen(const QString& shortLabel, const QString& classLabel,
                const QStringList& moreShortRoutines, int screenCode, int helpContext);

    // Trace label of a routine: some routines keep the shorter names of the screen's first
    // design.
    virtual QString Label(const QString& routine) const;

    // Parts of FormCreate between the common steps.
    void CreateCommon();
    // The column of extra controls right of the list (address type or stock list).
    QVBoxLayout* OptionsColumn() const { return options_; }
    // The bottom of the screen (status frame or status bar).
    QVBoxLayout* BottomArea() const { return bottom_; }
    // Hands the run its options beyond the common ones.
    virtual void PrepareRun() {}

    void FormClose();
    void FormDestroy();
    void BitBtn_PrintClick();
    void Button_AllClick();
    void BitBtn_HelpClick();
    void BitBtn_ClearDebugWindowClick();
    void LabelButtonClick(QAbstractButton* button);
    void wwDBGrid_CustomerTitleButtonClick(const QString& fieldName);
    int wwDBGrid_CustomerCalcTitleImage(const QString& fieldName) const;
    void wwDBLookupCombo_FilterCloseUp(bool modified);
    void wwIncrementalSearch_AfterSearch(pavilo::widgets::IncrementalSearch& box, bool found);

    LabelModule* module_ = nullptr;
    QString shortLabel_;
    QString classLabel_;
    QSet<QString> shortRoutines_;
    int screenCode_;
    int helpContext_;

private:
    void BuildControls();
    void FitListToItsBox();

    QVBoxLayout* options_ = nullptr;
    QVBoxLayout* bottom_ = nullptr;
    QString sortField_ = QStringLiteral("CSTMR_KEY");
    int sortDirection_ = 1;
    int toggle_ = 0;
    bool closed_ = false;
    int fittedGridWidth_ = 0;
    int businessWidth_ = 0;
};
