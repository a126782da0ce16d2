#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTextEdit;
class QFrame;

// The demonstration notice shown once after start on the demonstration data: a thank-you
// heading, the notice text (rich text) and a Continue button. It fades in over a second.
class TForm_Demonstration : public QDialog {
    Q_OBJECT
public:
    explicit TForm_Demonstration(QWidget* parent = nullptr);

    QLabel* Label_Heading;
    QTextEdit* RichEdit1;
    QPushButton* Button_Continue;
    QFrame* Panel_Bottom;
    QLabel* Label_Evaluation;

    // The length of the opening transition.
    static constexpr int TransitionMilliseconds = 1000;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void FormCreate();
    bool transitionDone_ = false;
};

// Set while the notice exists.
extern TForm_Demonstration* Form_Demonstration;
