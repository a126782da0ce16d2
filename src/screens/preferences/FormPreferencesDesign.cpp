// The preferences screen's design: the category tree, the heading, the bottom panel with
// the navigator and buttons, the status bar and the pop-up menu.
#include "common/FrameApplicationStatusBar.h"
#include "platform/widgets/DBNavigator.h"
#include "platform/widgets/NamedWidget.h"
#include "screens/ScreenNavigator.h"
#include "screens/preferences/FormPreferences.h"
#include "screens/preferences/PreferencePages.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace pw = pavilo::widgets;
using pavilo::widgets::named;

namespace {

// Every fixed x in the bottom panel is worked out for the 796-pixel width: Close ends at 694+90 =
// 784, 12 pixels from the edge.
constexpr int DesignWidth = 796;
constexpr int MinimumHeight = 586;
constexpr int PanelHeight = 48;
constexpr int Margin = 4;
constexpr int CategoryWidth = 190;
constexpr int HeadingHeight = 24;

// Puts the hint in both the tool tip and the status tip. autoDefault is off so that, inside the
// QDialog, Enter does not click a button just because it has focus.
QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QString& hint,
                    const QRect& place) {
    auto* b = named(new QPushButton(caption, parent), name);
    b->setToolTip(hint);
    b->setStatusTip(hint);
    b->setGeometry(place);
    b->setAutoDefault(false);
    return b;
}

QLabel* headingPanel(QWidget* parent, const char* name, const QString& text) {
    auto* panel = named(new QLabel(text, parent), name);
    // A QLabel paints its Window colour only with autoFillBackground set, so the silver needs it.
    // The fixed height keeps both headings HeadingHeight tall, which PlaceFrame relies on.
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, QColor(0xc0, 0xc0, 0xc0)); // silver
    palette.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(palette);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    QFont bold = panel->font();
    bold.setBold(true);
    panel->setFont(bold);
    panel->setFixedHeight(HeadingHeight);
    return panel;
}

} // namespace

void TForm_Preferences::CreateControls() {
    setObjectName(QStringLiteral("Form_Preferences"));
    setWindowTitle(QStringLiteral("Preferences"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    // The width is fixed and only the height can grow from 586. The maximize button therefore
    // stretches the dialog vertically.
    setFixedWidth(DesignWidth);
    setMinimumHeight(MinimumHeight);
    setMaximumHeight(QWIDGETSIZE_MAX);
    resize(DesignWidth, MinimumHeight);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The body holds the tree column, the heading and the page; the page is placed by hand
    // under the heading, as the screen creates it.
    auto* body = named(new QWidget(this), "Panel_Body");
    layout->addWidget(body, 1);

    Panel_CategoryContainer = named(new QFrame(body), "Panel_CategoryContainer");
    // The 400 height is provisional; FormResize sets it from the body's height.
    Panel_CategoryContainer->setGeometry(Margin, Margin, CategoryWidth, 400);
    auto* categoryLayout = new QVBoxLayout(Panel_CategoryContainer);
    categoryLayout->setContentsMargins(0, 0, 0, 0);
    categoryLayout->setSpacing(0);
    Panel_CategoryHeading = headingPanel(Panel_CategoryContainer, "Panel_CategoryHeading",
                                         QStringLiteral("  Category"));
    categoryLayout->addWidget(Panel_CategoryHeading);
    fcTreeView1 = named(new QTreeWidget(Panel_CategoryContainer), "fcTreeView1");
    fcTreeView1->setHeaderHidden(true);
    fcTreeView1->setRootIsDecorated(true);
    fcTreeView1->setItemsExpandable(true);
    fcTreeView1->setExpandsOnDoubleClick(true);
    fcTreeView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    fcTreeView1->setMouseTracking(true); // hot tracking
    categoryLayout->addWidget(fcTreeView1, 1);
    QHash<QString, QTreeWidgetItem*> roots;
    // A root node must come before its children in PreferenceNodes(). A child whose parent text
    // names no earlier root gets a null parent and stays out of the tree. With a duplicate root
    // text, later children join the last root of that name.
    for (const PreferenceNode& node : PreferenceNodes()) {
        QTreeWidgetItem* item = node.parentText.isEmpty()
                                    ? new QTreeWidgetItem(fcTreeView1)
                                    : new QTreeWidgetItem(roots.value(node.parentText));
        item->setText(0, node.text);
        item->setToolTip(0, node.text);
        // The page name rides in Qt::UserRole, so a chosen item alone identifies the page to
        // create.
        item->setData(0, Qt::UserRole, node.pageName);
        if (node.parentText.isEmpty())
            roots.insert(node.text, item);
    }

    Panel_Heading = headingPanel(body, "Panel_Heading", QString());
    // The x is 4+190+6 = 200 and the width is 796-190-12-6-4 = 584. The heading's right edge, 784,
    // lines up with the Close button's.
    Panel_Heading->setGeometry(Margin + CategoryWidth + 6, Margin,
                               DesignWidth - CategoryWidth - 3 * Margin - 6 - 4, HeadingHeight);

    Panel1 = named(new QFrame(this), "Panel1");
    Panel1->setFixedHeight(PanelHeight);
    Panel1->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(Panel1);
    DBNavigator1 = named(new TScreenNavigator(Panel1), "DBNavigator1");
    DBNavigator1->setVisibleButtons(
        pw::NavigateButtons(pw::navigateFlag(pw::NavigateButton::Insert)) |
        pw::navigateFlag(pw::NavigateButton::Delete) | pw::navigateFlag(pw::NavigateButton::Edit) |
        pw::navigateFlag(pw::NavigateButton::Post) | pw::navigateFlag(pw::NavigateButton::Cancel));
    DBNavigator1->adjustSize();
    // The navigator starts at x 200 under the heading's left edge, centred in the 48-pixel panel.
    // It stays hidden until the screen shows it.
    DBNavigator1->move(Margin + CategoryWidth + 6, (PanelHeight - DBNavigator1->height()) / 2);
    DBNavigator1->setVisible(false);
    BitBtn_ClearDebugWindow = button(Panel1, "BitBtn_ClearDebugWindow", QStringLiteral("C"),
                                     QStringLiteral("Clear Debug Window"), {568, 12, 24, 24});
    BitBtn_Help = button(Panel1, "BitBtn_Help", QStringLiteral("&Help"),
                         QStringLiteral("Help for this screen"), {598, 10, 90, 28});
    BitBtn_Close = button(Panel1, "BitBtn_Close", QStringLiteral("Close"),
                          QStringLiteral("Close this screen"), {694, 10, 90, 28});

    TFrame_ApplicationStatusBar1 = new TFrame_ApplicationStatusBar(this);
    TFrame_ApplicationStatusBar1->setObjectName(QStringLiteral("TFrame_ApplicationStatusBar1"));
    layout->addWidget(TFrame_ApplicationStatusBar1);

    PopupMenu1 = named(new QMenu(this), "PopupMenu1");
    NotePad1 = named(PopupMenu1->addAction(QStringLiteral("Note Pad...")), "NotePad1");
    Calculator1 = named(PopupMenu1->addAction(QStringLiteral("Calculator...")), "Calculator1");
    Calendar1 = named(PopupMenu1->addAction(QStringLiteral("Calendar...")), "Calendar1");
    // A right-click emits customContextMenuRequested instead of a context menu event, so a slot
    // can show PopupMenu1.
    setContextMenuPolicy(Qt::CustomContextMenu);
    // Activating the layout now gives the body its real size before FormResize and PlaceFrame read
    // it.
    this->layout()->activate();
}

void TForm_Preferences::PlaceFrame(QWidget* frame) const {
    // The page starts 15 pixels under the heading (4+24+15 = 43). Its height of container height
    // minus 39 makes its bottom meet the tree column's bottom: a 400-high container gives 361,
    // ending at 404.
    const int top = Panel_Heading->y() + Panel_Heading->height() + 15;
    frame->setGeometry(Panel_Heading->x(), top, Panel_Heading->width(),
                       Panel_CategoryContainer->height() - Panel_Heading->height() - 15);
}

void TForm_Preferences::FormResize() {
    // The tree column and the page are anchored to the top and the bottom.
    const QWidget* body = Panel_CategoryContainer->parentWidget();
    // The container keeps a 4-pixel margin above and below. The page is re-placed after this so
    // its height follows the new column height.
    Panel_CategoryContainer->resize(Panel_CategoryContainer->width(), body->height() - 2 * Margin);
    if (currentFrame_)
        PlaceFrame(currentFrame_);
}
