/*
 * Builds the widgets that the member and vendor screens share, one factory function per kind of
 * part, each tagged with its given name through named() and given a fixed size, place and
 * behaviour. Every widget is created with the parent passed in, so Qt frees it along with that
 * parent. addressTabs must run before addressFrame, because the frame is laid over the tab control
 * that addressTabs returns. sortImage works from its arguments alone and returns the image index
 * that a list column title shows.
 */
#include "screens/PartyScreenDesign.h"

#include "common/AlterIncrementalSearch.h"
#include "common/FrameApplicationAddress.h"
#include "platform/widgets/DBEdit.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/IncrementalSearch.h"
#include "platform/widgets/NamedWidget.h"
#include "screens/AddressFrameBinding.h"
#include "screens/ScreenNavigator.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QProxyStyle>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace pw = pavilo::widgets;
using pavilo::widgets::named;

namespace {

// The application's style with narrower tab padding.
class CompactTabStyle : public QProxyStyle {
public:
    // Only the horizontal space inside each tab is halved, using integer division: a base of 12
    // gives 6, and 13 also gives 6. Every other metric comes straight from the application's
    // style.
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        const int base = QProxyStyle::pixelMetric(metric, option, widget);
        return metric == PM_TabBarTabHSpace ? base / 2 : base;
    }
};

} // namespace

namespace PartyScreenDesign {

// The same text goes to the tooltip and the status tip, so hovering and the status bar show the
// same words.
void setHint(QWidget* widget, const QString& hint) {
    widget->setToolTip(hint);
    widget->setStatusTip(hint);
}

// adjustSize runs after the text is set, so the label's width fits its caption. The label is not
// in a layout, so it stays at x, y.
QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y) {
    auto* l = named(new QLabel(text, parent), name);
    l->move(x, y);
    l->adjustSize();
    return l;
}

// Every name edit is 21 pixels high; callers choose only its place and width.
pw::DBEdit* nameEdit(QWidget* parent, const char* name, int x, int y, int width) {
    auto* edit = named(new pw::DBEdit(parent), name);
    edit->setGeometry(x, y, width, 21);
    return edit;
}

// The vertical layout makes the grid fill the box, inset 6 pixels at the sides and bottom and 4 at
// the top. Rows are 20 pixels high. One column is fixed, the editor is always shown and Tab moves
// between cells.
pw::DBGrid* userFieldGrid(QGroupBox* box, const char* name) {
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(6, 4, 6, 6);
    auto* grid = named(new pw::DBGrid(box), name);
    grid->setTitlesVisible(false);
    grid->setIndicatorVisible(false);
    grid->setFixedColumns(1);
    grid->setAlwaysShowEditor(true);
    grid->setTabMovesBetweenCells(true);
    grid->setConfirmDelete(true);
    grid->setCancelOnExit(true);
    grid->setWordWrap(true);
    grid->verticalHeader()->setDefaultSectionSize(20);
    layout->addWidget(grid);
    return grid;
}

// The box carries AlterIncrementalSearch's property set to true. Matching ignores case. The width
// of 60 is only a starting size, while the height is SearchHeight, which is 22.
pw::IncrementalSearch* search(QWidget* parent, const char* name, const QString& hint) {
    auto* box = named(new pw::IncrementalSearch(parent), name);
    box->setProperty(AlterIncrementalSearch::IncrementalSearchProperty, true);
    box->setCaseSensitive(false);
    setHint(box, hint);
    box->resize(60, SearchHeight);
    return box;
}

// With autoDefault off, a focused button never becomes the dialog's default, so pressing Enter
// elsewhere does not click it.
QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QString& hint,
                    const QRect& place) {
    auto* b = named(new QPushButton(caption, parent), name);
    setHint(b, hint);
    b->setGeometry(place);
    b->setAutoDefault(false);
    return b;
}

// The grid gets no layout: it sits at 6, 16 inside the box, and the caller sets its size. It is
// read-only, selects whole rows, has sorting title buttons and elides long text on the right.
pw::DBGrid* listGrid(QGroupBox* box, const char* name) {
    auto* grid = named(new pw::DBGrid(box), name);
    grid->setReadOnly(true);
    grid->setRowSelect(true);
    grid->setIndicatorVisible(false);
    grid->setTitleButtons(true);
    grid->setWordWrap(true);
    grid->setTextElideMode(Qt::ElideRight);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->move(6, 16);
    return grid;
}

// With scroll buttons off, all three tabs have to fit across the control. That is why their
// padding is narrowed below.
QTabWidget* addressTabs(QWidget* parent, QWidget* screen) {
    auto* tabs = named(new QTabWidget(parent), "TabControl_Address");
    tabs->setUsesScrollButtons(false);
    // The three captions share the column's width: the tabs take less padding than the
    // style gives, so "Other Address" shows whole. The screen owns the style, which so
    // outlives the tab bar made before it.
    auto* compactTabs = new CompactTabStyle();
    compactTabs->setParent(screen);
    tabs->tabBar()->setStyle(compactTabs);
    for (const QString& caption :
         {QStringLiteral("Mailing Address"), QStringLiteral("Shipping Address"),
          QStringLiteral("Other Address")}) {
        // One shared page area: the address frame stands over it for every tab.
        auto* page = new QWidget(tabs);
        tabs->addTab(page, caption);
    }
    // The first tab, "Mailing Address", is current when the screen opens.
    tabs->setCurrentIndex(0);
    return tabs;
}

// The frame is created without a parent and then reparented. A widget reparented through setParent
// starts hidden, so it is shown explicitly. It is placed at 10, 28, below the tab bar, and raised
// above the tab control's page widgets so they cannot cover it.
TFrame_ApplicationAddress* addressFrame(QTabWidget* tabs, pavilo::data::DataSource* copy) {
    // The frame goes with the screen through its parent, the tab control.
    auto* frame = new TFrame_ApplicationAddress();
    frame->setParent(tabs);
    frame->move(10, 28);
    frame->setVisible(true);
    frame->raise();
    // The frame's boxes become data-aware edits with the same names, hints and places.
    BindAddressFrame(*frame, copy,
                     {QStringLiteral("proxy_address_1"), QStringLiteral("proxy_address_2"),
                      QStringLiteral("proxy_address_city"), QStringLiteral("proxy_address_state"),
                      QStringLiteral("proxy_address_zip"),
                      QStringLiteral("proxy_address_country")});
    // Each edit names its field in messages as the address table's captions do.
    const std::pair<QLineEdit*, const char*> captions[] = {
        {frame->DBEdit_AddressLine1, "Address Line 1"},
        {frame->DBEdit_AddressLine2, "Address Line 2"},
        {frame->DBEdit_City, "City"},
        {frame->DBEdit_State, "State"},
        {frame->DBEdit_Zip, "Zip"},
        {frame->DBEdit_Country, "Country"}};
    // qobject_cast gives null for any box that is not a DBEdit. Such a box keeps no field caption,
    // and nothing fails.
    for (const auto& [box, caption] : captions)
        if (auto* edit = qobject_cast<pw::DBEdit*>(box))
            edit->setFieldCaption(QString::fromLatin1(caption));
    return frame;
}

// The buttons are insert, delete, edit, post and cancel, with no movement buttons. The navigator
// sits at the left edge and is centred vertically: in a 48-pixel panel a 26-pixel navigator lands
// at (48 - 26) / 2 = 11.
TScreenNavigator* navigator(QWidget* panel, int panelHeight) {
    auto* nav = named(new TScreenNavigator(panel), "DBNavigator1");
    // The first flag is turned into a NavigateButtons set, so each following | adds a flag to that
    // set.
    nav->setVisibleButtons(
        pw::NavigateButtons(pw::navigateFlag(pw::NavigateButton::Insert)) |
        pw::navigateFlag(pw::NavigateButton::Delete) | pw::navigateFlag(pw::NavigateButton::Edit) |
        pw::navigateFlag(pw::NavigateButton::Post) | pw::navigateFlag(pw::NavigateButton::Cancel));
    nav->setConfirmDelete(false);
    nav->adjustSize();
    nav->move(0, (panelHeight - nav->height()) / 2);
    return nav;
}

// Worked case: field "last_name" with active index "X-1last_name" while editing gives 2, which
// becomes 3. The editing flag is ignored when neither prefix matches, so the result stays -1.
int sortImage(const QString& activeIndex, const QString& fieldName, bool editing) {
    int image = -1;
    if (activeIndex == QStringLiteral("X1") + fieldName)
        image = 0;
    else if (activeIndex == QStringLiteral("X-1") + fieldName)
        image = 2;
    if (image >= 0 && editing)
        ++image;
    return image;
}

} // namespace PartyScreenDesign
