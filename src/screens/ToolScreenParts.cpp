/*
 * Builds the frame shared by the tool screens. CreateFrameParts fixes the dialog's width, stacks
 * the bevel, the bottom panel and the status bar in a vertical layout with no margins or spacing,
 * and fills the panel with a centred editing navigator and four buttons at fixed pixel places. The
 * free functions reach the trace window through the global debug data module, checking each
 * pointer because the module or its box may not exist, and open a help page in the desktop's
 * browser.
 */
#include "screens/ToolScreenParts.h"

#include "common/FrameApplicationStatusBar.h"
#include "program/ProgramFolders.h"
#include "screens/ScreenNavigator.h"
#include "trace/DataModuleDebug.h"
#include "trace/ZrvDebugBox.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFrame>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace pw = pavilo::widgets;

namespace {

// The bottom panel's fixed height, which is also used to centre the navigator vertically.
constexpr int PanelHeight = 48;

// Buttons are not auto-default, so Enter in the dialog never clicks a focused panel button.
QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QString& hint,
                    const QRect& place) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setStatusTip(hint);
    b->setGeometry(place);
    b->setAutoDefault(false);
    return b;
}

} // namespace

void TToolScreen::CreateFrameParts(const QString& objectName, const QString& caption, int width,
                                   int minimumHeight, int helpContext) {
    setObjectName(objectName);
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    // The width is fixed while the height may grow without limit from minimumHeight, and the
    // window starts at that minimum.
    setFixedWidth(width);
    setMinimumHeight(minimumHeight);
    setMaximumHeight(QWIDGETSIZE_MAX);
    resize(width, minimumHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The bevel takes the height the panel and the status bar leave.
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::StyledPanel);
    Bevel1->setFrameShadow(QFrame::Sunken);
    layout->addWidget(Bevel1, 1);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(PanelHeight);
    Panel1->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(Panel1);
    DBNavigator1 = new TScreenNavigator(Panel1);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setVisibleButtons(
        pw::NavigateButtons(pw::navigateFlag(pw::NavigateButton::Insert)) |
        pw::navigateFlag(pw::NavigateButton::Delete) | pw::navigateFlag(pw::NavigateButton::Edit) |
        pw::navigateFlag(pw::NavigateButton::Post) | pw::navigateFlag(pw::NavigateButton::Cancel));
    DBNavigator1->adjustSize();
    // The navigator is centred in both directions: for a width of 784 and a navigator 250 wide, x
    // = 392 - 125 = 267.
    DBNavigator1->move(width / 2 - DBNavigator1->width() / 2,
                       (PanelHeight - DBNavigator1->height()) / 2);
    HelpBtn =
        button(Panel1, "HelpBtn", QStringLiteral("&Help"), QStringLiteral("Help"), {8, 10, 75, 28});
    // The help context is stored both on the Help button and on the dialog itself (below), as the
    // "HelpContext" property.
    HelpBtn->setProperty("HelpContext", helpContext);
    BitBtn_ClearDebugWindow = button(Panel1, "BitBtn_ClearDebugWindow", QStringLiteral("C"),
                                     QStringLiteral("Clear Debug Window"), {90, 12, 24, 24});
    PrintBtn = button(Panel1, "PrintBtn", QStringLiteral("&Print"), QStringLiteral("Print note"),
                      {618, 10, 75, 28});
    CloseBtn = button(Panel1, "CloseBtn", QStringLiteral("Close"), QStringLiteral("Close"),
                      {700, 10, 75, 28});
    TFrame_ApplicationStatusBar1 = new TFrame_ApplicationStatusBar(this);
    TFrame_ApplicationStatusBar1->setObjectName(QStringLiteral("TFrame_ApplicationStatusBar1"));
    layout->addWidget(TFrame_ApplicationStatusBar1);
    setProperty("HelpContext", helpContext);
    connect(HelpBtn, &QPushButton::clicked, this,
            [helpContext] { ToolScreenParts::ShowHelp(helpContext); });
    // activate() lays out the children now, so their geometry is valid before the dialog is shown.
    layout->activate();
}

namespace ToolScreenParts {

// Returns false when the debug module or its box does not exist, so callers need no checks of
// their own.
bool TraceWindowShown() {
    return DataModule_Debug && DataModule_Debug->zrvDebugBox1 &&
           DataModule_Debug->zrvDebugBox1->Visible();
}

void ClearTraceWindow() {
    if (DataModule_Debug && DataModule_Debug->zrvDebugBox1)
        DataModule_Debug->zrvDebugBox1->Clear();
}

// "index.html" is appended directly, so ProgramHelpPath must end with a separator. Context 1220
// opens index.html#context-1220 as a local file URL.
void ShowHelp(int helpContext) {
    QUrl page = QUrl::fromLocalFile(ProgramHelpPath + QStringLiteral("index.html"));
    page.setFragment(QStringLiteral("context-%1").arg(helpContext));
    QDesktopServices::openUrl(page);
}

} // namespace ToolScreenParts
