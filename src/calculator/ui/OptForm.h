#pragma once

#include <QDialog>
#include <functional>

class QButtonGroup;

// The paste options: where an operator is added to pasted numbers and which one.
class TOptForm : public QDialog {
    Q_OBJECT
public:
    explicit TOptForm(QWidget* owner);

    // A where-value other than 1 and 2 marks "No additions"; a what-value other than 1-3
    // marks "+".
    void SetValues(int addWhere, int addWhat);
    int AddWhere() const; // 0 when nothing is marked
    int AddWhat() const;

    std::function<void(int context)> HelpRequest;

protected:
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    QButtonGroup* where_ = nullptr;
    QButtonGroup* what_ = nullptr;
};
