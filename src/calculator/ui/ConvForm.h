#pragma once

#include "calculator/CalcSettings.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TConvertList;
class TMainZezaVoveulatorForm;

// "Convert options": the categories with their units on the left, the target units on the
// right; OK makes the chosen conversion the convert key's, Apply applies it once.
class TConvForm : public QDialog {
    Q_OBJECT
public:
    explicit TConvForm(TMainZezaVoveulatorForm* calculator);
    ~TConvForm() override;

    void Init(const TConvertList& list, const CalcConversion& current);
    // The chosen conversion (valid once OK is enabled).
    CalcConversion TakeResult() const { return result_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void NodeSelected();
    void ShowConversion();
    void Invert();
    void LayOut();
    QString CategoryOf(const QTreeWidgetItem* item) const;

    TMainZezaVoveulatorForm* calculator_;
    const TConvertList* list_ = nullptr;
    QString shownCategory_;
    CalcConversion result_;
    QTreeWidget* tvFrom_ = nullptr;
    QListWidget* lbTo_ = nullptr;
    QLabel* lblName_ = nullptr;
    QLabel* lblFactor_ = nullptr;
    QPushButton* btnOK_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
    QPushButton* btnApply_ = nullptr;
    QPushButton* btnInvert_ = nullptr;
};
