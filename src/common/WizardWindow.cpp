/*
 * Builds the common wizard dialog with fixed, absolute geometry and places pages beside its
 * picture. The constructor makes the bevel, the picture and the button row. Subclasses supply
 * FormActivate, which ActivateOnce runs at whichever comes first, the first window activation or
 * the first show, using Tag as the once flag. Pages come from FrameClassRegistry under "T" plus
 * the page name, fill the bevel right of the picture, and are named page name plus "1", the name
 * HidePage later finds them by.
 */
#include "common/WizardWindow.h"

#include "common/FrameClassRegistry.h"
#include "common/ResourcePicture.h"
#include "platform/core/Exception.h"
#include "trace/TraceCalls.h"
#include "trace/TraceScope.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

// Every button sits on the row at y 305 and is 75 by 27; only the x varies.
QPushButton* wizardButton(QWidget* parent, const char* name, const QString& caption, int x) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(x, 305, 75, 27);
    return button;
}

} // namespace

TWizardDialog::TWizardDialog(QWidget* parent, const QString& objectName, const QString& caption)
    : QDialog(parent) {
    setObjectName(objectName);
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(492, 342);
    Bevel_Container = new QFrame(this);
    Bevel_Container->setObjectName(QStringLiteral("Bevel_Container"));
    Bevel_Container->setFrameShape(QFrame::StyledPanel);
    Bevel_Container->setFrameShadow(QFrame::Sunken);
    Bevel_Container->setGeometry(10, 8, 472, 289);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(20, 23, 120, 257);
    Image1->setScaledContents(true);
    // The wizards work without their picture.
    Image1->setPixmap(ResourcePicture(QStringLiteral("AppBitmapImage")));

    // Resized to a 27-pixel square at the row's left edge.
    BitBtn_ClearDebugWindow =
        wizardButton(this, "BitBtn_ClearDebugWindow", QStringLiteral("C"), 10);
    BitBtn_ClearDebugWindow->resize(27, 27);
    BitBtn_ClearDebugWindow->setToolTip(QStringLiteral("Clear Debug Window"));
    BitBtn_ClearDebugWindow->setVisible(Trace::WindowShown());
    BitBtn_Help = wizardButton(this, "BitBtn_Help", QStringLiteral("Help"), 70);
    BitBtn_Back = wizardButton(this, "BitBtn_Back", QStringLiteral("< &Back"), 207);
    BitBtn_Next = wizardButton(this, "BitBtn_Next", QStringLiteral("&Next >"), 287);
    BitBtn_Cancel = wizardButton(this, "BitBtn_Cancel", QStringLiteral("Cancel"), 397);
    // Next is left out: with auto-default off on the others, Enter keeps pressing Next even when
    // another button has focus.
    for (QPushButton* button : {BitBtn_ClearDebugWindow, BitBtn_Help, BitBtn_Back, BitBtn_Cancel})
        button->setAutoDefault(false);
    BitBtn_Back->setEnabled(false);
    BitBtn_Next->setDefault(true);
    connect(BitBtn_ClearDebugWindow, &QPushButton::clicked, this,
            &TWizardDialog::BitBtn_ClearDebugWindowClick);
}

bool TWizardDialog::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        ActivateOnce();
    return QDialog::event(event);
}

void TWizardDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ActivateOnce();
}

// Tag is set before FormActivate runs, so an activation or show that arrives while it runs does
// not start it again.
void TWizardDialog::ActivateOnce() {
    if (Tag != 0)
        return;
    Tag = 1;
    FormActivate();
}

QWidget* TWizardDialog::CreatePageWidget(const QString& pageName) {
    const QString componentName = pageName + QStringLiteral("1");
    QWidget* frame = FrameClassRegistry::CreateFrame(QStringLiteral("T") + pageName, this);
    const int pictureLeft = Image1->x();
    // With the picture at x 20 and y 23, 120 wide and 257 high, and a bevel 472 wide, the page
    // goes to x 160, y 23, and is 312 by 257.
    frame->setGeometry(Image1->width() + 2 * pictureLeft, Image1->y(),
                       Bevel_Container->width() - Image1->width() - 2 * pictureLeft,
                       Image1->height());
    frame->setVisible(true);
    frame->setObjectName(componentName);
    Trace::Write(QStringLiteral(" *** Frame Created *** ") + componentName);
    return frame;
}

void TWizardDialog::RaiseNoWizardPage(const QString& pageName) {
    // Reached after CreatePage has deleted the created widget; the message names the registered
    // class.
    throw pavilo::Exception(QStringLiteral("Class T%1 is no wizard page").arg(pageName));
}

bool TWizardDialog::HidePage(const QString& componentName) {
    // An empty name returns false without searching, and only direct children of the dialog are
    // searched.
    QWidget* frame = componentName.isEmpty()
                         ? nullptr
                         : findChild<QWidget*>(componentName, Qt::FindDirectChildrenOnly);
    if (!frame)
        return false;
    frame->lower();
    frame->hide();
    Trace::Write(QStringLiteral(" *** Frame Hidden *** ") + componentName);
    return true;
}

void TWizardDialog::BitBtn_ClearDebugWindowClick() {
    if (DataModule_Debug && DataModule_Debug->zrvDebugBox1)
        DataModule_Debug->zrvDebugBox1->Clear();
}
