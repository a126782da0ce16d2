#pragma once

// The parts that the member and vendor screens are built of: name labels and edits, the
// list's searches, the user-field grids, the address tabs with their one address frame,
// the navigator, the panel's buttons, and the sort images of the list's titles.
#include <QString>
#include <QStringList>

class QGroupBox;
class QLabel;
class QPushButton;
class QRect;
class QTabWidget;
class QWidget;
class TFrame_ApplicationAddress;
class TScreenNavigator;

namespace pavilo::data {
class DataSource;
}
namespace pavilo::widgets {
class DBEdit;
class DBGrid;
class IncrementalSearch;
} // namespace pavilo::widgets

namespace PartyScreenDesign {

constexpr int SearchHeight = 22;

void setHint(QWidget* widget, const QString& hint);
QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y);
pavilo::widgets::DBEdit* nameEdit(QWidget* parent, const char* name, int x, int y, int width);
// The grid of a user-field copy filling its box: a fixed name column, no titles, editing with
// the editor shown, Tab between cells, no insert or delete by keyboard.
pavilo::widgets::DBGrid* userFieldGrid(QGroupBox* box, const char* name);
// A case-insensitive incremental search under a list column.
pavilo::widgets::IncrementalSearch* search(QWidget* parent, const char* name, const QString& hint);
QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QString& hint,
                    const QRect& place);
// The read-only list with whole-row selection and sorting title buttons.
pavilo::widgets::DBGrid* listGrid(QGroupBox* box, const char* name);
// "Mailing Address", "Shipping Address", "Other Address" on narrow tabs that show their
// captions whole; the screen owns the tab style.
QTabWidget* addressTabs(QWidget* parent, QWidget* screen);
// The address frame over the tab pages (left 10, top 28), its six edits bound to the
// address copy's fields and named in messages as the address captions.
TFrame_ApplicationAddress* addressFrame(QTabWidget* tabs, pavilo::data::DataSource* copy);
// The navigator with insert, delete, edit, post and cancel, without a delete question.
TScreenNavigator* navigator(QWidget* panel, int panelHeight);

// The image of a list title: 0 ascending or 2 descending when the active index is
// "X1" or "X-1" + the field name (exact comparison), one more while the list is edited,
// -1 otherwise.
int sortImage(const QString& activeIndex, const QString& fieldName, bool editing);

} // namespace PartyScreenDesign
