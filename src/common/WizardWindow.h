#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QFrame;
class QLabel;
class QPushButton;

// What the program's wizards share: a fixed dialog of 492 x 342 with a bevel, the wizard
// picture at its left, the button row (help, trace clearing, back, next, cancel), the first
// activation, and pages that are frames created by registered class name and placed right
// of the picture.
class TWizardDialog : public QDialog {
    Q_OBJECT
public:
    QFrame* Bevel_Container;
    QLabel* Image1;
    QPushButton* BitBtn_Back;
    QPushButton* BitBtn_Next;
    QPushButton* BitBtn_Cancel;
    QPushButton* BitBtn_Help;
    QPushButton* BitBtn_ClearDebugWindow;

    // 0 until the first activation, then 1.
    int Tag = 0;

protected:
    // Names and sizes the window and makes its parts; Next is the one default button, Back
    // starts disabled, the trace-clearing button shows only while the trace window does.
    TWizardDialog(QWidget* parent, const QString& objectName, const QString& caption);

    // Runs once, at the first activation (or the first show, since offscreen a shown window
    // may never be activated).
    virtual void FormActivate() = 0;

    // Creates the page of the class registered as "T" + pageName, owned by the window,
    // placed right of the picture, visible and named pageName + "1"; adds pageName to
    // frameList. Raises when the class is not a TPage.
    template <typename TPage> TPage* CreatePage(const QString& pageName, QStringList& frameList) {
        QWidget* created = CreatePageWidget(pageName);
        auto* page = qobject_cast<TPage*>(created);
        if (!page) {
            delete created;
            RaiseNoWizardPage(pageName);
        }
        frameList << pageName;
        return page;
    }

    // Sends the named page to the back and hides it; false when there is none.
    bool HidePage(const QString& componentName);
    // Empties the trace window.
    void BitBtn_ClearDebugWindowClick();

    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ActivateOnce();
    QWidget* CreatePageWidget(const QString& pageName);
    [[noreturn]] static void RaiseNoWizardPage(const QString& pageName);
};
