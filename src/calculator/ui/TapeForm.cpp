/*
 * Implements the paper tape window and its list model. TapeLinesModel keeps one TCalcState
 * snapshot per line, and the engine adds lines through the TCalcTape overrides. TapeLineDelegate
 * paints each row from that snapshot and formats the number through the calculator window, so it
 * follows the display mode. The tool bar and pop-up menu reuse the calculator's tape actions, and
 * changes to the selection or current line call UpdateActions, so enabled states follow the list.
 * Placement and tape font are read from the ini file when the window is built and written when it
 * is destroyed or put away for quit.
 */
#include "calculator/ui/TapeForm.h"

#include "calculator/TapeKeyCode.h"
#include "calculator/ui/FormPlacement.h"
#include "calculator/ui/MainZezaVoveulatorForm.h"
#include "platform/ini/IniFile.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Editable parts are dark green, or light green on a selected row so they stay readable against
// the highlight.
const QColor EditableColour(0, 128, 0);
const QColor EditableSelectedColour(192, 255, 192);

// The number states that mark a line's number as editable; any other state leaves the number in
// the normal colour.
bool IsEditableNumberState(int state) {
    return state == stEntry || state == stDecimal || state == stExponent;
}

// "sqrtW": the widest symbol and a letter of room.
constexpr const char* SymbolMeasure = "sqrtW";

} // namespace

// A valid parent means a query for children, and list rows have none.
int TapeLinesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QVariant TapeLinesModel::data(const QModelIndex& index, int role) const {
    // The display role carries only the symbol; the delegate draws the number itself from the
    // line's state.
    if (role == Qt::DisplayRole && index.isValid())
        return TapeSymbol(Line(index.row()).LastKey);
    return {};
}

void TapeLinesModel::Append(const TCalcState& line) {
    const int row = rowCount();
    // The begin/end calls around the push let attached views and the selection model see the new
    // row.
    beginInsertRows({}, row, row);
    lines_.push_back(line);
    endInsertRows();
}

void TapeLinesModel::SetLastKey(int row, int key) {
    // at() throws on a row out of range. Only the key changes, so only that one row is reported as
    // changed.
    lines_.at(static_cast<std::size_t>(row)).LastKey = key;
    emit dataChanged(index(row), index(row));
}

void TapeLinesModel::RemoveFrom(int row) {
    // A negative row removes every line; a row at or past the end removes nothing.
    if (row < 0)
        row = 0;
    if (row >= rowCount())
        return;
    beginRemoveRows({}, row, rowCount() - 1);
    lines_.erase(lines_.begin() + row, lines_.end());
    endRemoveRows();
}

void TapeLinesModel::Clear() {
    beginResetModel();
    lines_.clear();
    endResetModel();
}

void TapeLinesModel::Redraw() {
    // Reports every row as changed so views repaint after a font or display-mode change. An empty
    // model emits nothing, because index(-1) would be invalid.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1));
}

// Draws a tape line: the number right-aligned (shortened at its start when too wide), the
// symbol in its own column, editable parts in green, result and error lines underlined.
class TapeLineDelegate : public QStyledItemDelegate {
public:
    explicit TapeLineDelegate(TTapeForm* tape) : QStyledItemDelegate(tape), tape_(tape) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // Every row has the same height, one font line plus 3 pixels from ItemHeight, which
        // matches the list's uniform item sizes; the width is not used.
        return {10, tape_->ItemHeight()};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const TCalcState& line = tape_->Line(index.row());
        // The last line is never coloured as editable, whatever its state or key.
        const bool last = index.row() == tape_->LineCount() - 1;
        const bool selected = option.state & QStyle::State_Selected;
        const bool enabled = option.state & QStyle::State_Enabled;
        const QRect r = option.rect;
        painter->save();
        painter->fillRect(r, selected ? option.palette.highlight() : option.palette.base());
        const QColor text =
            selected ? option.palette.highlightedText().color() : option.palette.text().color();
        // A disabled list greys all text. Otherwise editable parts are green and everything else
        // uses the normal or highlighted text colour.
        const auto colour = [&](bool editable) {
            if (!enabled)
                return option.palette.color(QPalette::Disabled, QPalette::Text);
            if (editable)
                return selected ? EditableSelectedColour : EditableColour;
            return text;
        };
        painter->setFont(option.font);
        const QFontMetrics metrics(option.font);
        const int symbolWidth = tape_->symbolWidth_;
        // The number column leaves room for the symbol column plus 16 and 4 pixels of gap. For
        // example, a row 200 wide with a symbol width of 40 gives a number column 140 wide.
        const QRect numberRect(r.left(), r.top(), r.width() - symbolWidth - 16 - 4, r.height());
        // Shortened at its start: the end of a number is what tells it apart.
        QString number = tape_->calculator_->FormatDisplayNumber(line.LineValue);
        // Eliding the reversed text at its right end and then reversing it back cuts the number's
        // start instead. The ellipsis is one character, so after the second reversal it comes out
        // first: a too-wide 123456789 shows as …56789.
        std::reverse(number.begin(), number.end());
        number = metrics.elidedText(number, Qt::ElideRight, numberRect.width());
        std::reverse(number.begin(), number.end());
        painter->setPen(colour(!last && IsEditableNumberState(line.State)));
        painter->drawText(numberRect, Qt::AlignRight | Qt::AlignTop, number);
        painter->setPen(colour(!last && IsOperatorKey(line.LastKey)));
        // The symbol column starts symbolWidth + 4 pixels left of the row's right edge, so symbols
        // line up in one column.
        painter->drawText(
            QRect(r.right() - symbolWidth - 8 + 4, r.top(), symbolWidth + 8, r.height()),
            Qt::AlignLeft | Qt::AlignTop, TTapeForm::TapeSymbol(line.LastKey));
        // Result and error mark lines get a rule 2 pixels above the row's bottom, in the plain
        // text colour even on a selected row.
        if (line.LastKey == tkResultMark || line.LastKey == tkErrorMark) {
            painter->setPen(text);
            painter->drawLine(r.left(), r.bottom() - 2, r.right(), r.bottom() - 2);
        }
        painter->restore();
    }

private:
    TTapeForm* tape_;
};

TTapeForm::TTapeForm(TMainZezaVoveulatorForm* calculator)
    : QWidget(calculator, Qt::Tool | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      calculator_(calculator) {
    setObjectName(QStringLiteral("TapeForm"));
    setWindowTitle(QStringLiteral("Tape"));
    // Taken before any tape font is set. SetTapeFont changes only the list's font, so this keeps
    // the window's own font.
    defaultFont_ = font();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tbMain_ = new QToolBar(this);
    tbMain_->setObjectName(QStringLiteral("tbMain"));
    tbMain_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tbMain_->setMovable(false);
    tbMain_->setContentsMargins(0, 0, 0, 0);
    tbMain_->setIconSize(QSize(16, 16));
    // Tool buttons with their own images; the menus keep the actions' captions.
    const auto addTool = [this](const char* name, QAction* action, QStyle::StandardPixmap image) {
        auto* button = new QToolButton(tbMain_);
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setIcon(style()->standardIcon(image));
        button->setToolTip(action->text().remove(QLatin1Char('&')));
        button->setEnabled(action->isEnabled());
        // The button triggers the calculator's action and follows its enabled state through
        // QAction::changed.
        connect(button, &QToolButton::clicked, action, &QAction::trigger);
        connect(action, &QAction::changed, button,
                [button, action] { button->setEnabled(action->isEnabled()); });
        tbMain_->addWidget(button);
    };
    addTool("tbRollback", calculator->acTpRollback, QStyle::SP_ArrowUp);
    addTool("tbChangeNum", calculator->acTpNum, QStyle::SP_FileDialogDetailedView);
    addTool("tbChangeOp", calculator->acTpOp, QStyle::SP_ArrowRight);
    addTool("tbUndo", calculator->acTpUndo, QStyle::SP_ArrowBack);
    tbMain_->addSeparator();
    addTool("tbNew", calculator->acFilNew, QStyle::SP_FileIcon);
    layout->addWidget(tbMain_);

    lbTape_ = new QListView(this);
    lbTape_->setObjectName(QStringLiteral("lbTape"));
    lbTape_->setModel(&model_);
    lbTape_->setUniformItemSizes(true);
    lbTape_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lbTape_->setItemDelegate(new TapeLineDelegate(this));
    lbTape_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The custom menu lets UpdateActions run just before the pop-up opens, so its actions show
    // current enabled states.
    lbTape_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(lbTape_);

    pmTape_ = new QMenu(this);
    pmTape_->setObjectName(QStringLiteral("pmTape"));
    pmTape_->addActions(
        {calculator->acTpRollback, calculator->acTpNum, calculator->acTpOp, calculator->acTpUndo});
    pmTape_->addSeparator();
    pmTape_->addAction(calculator->acFilNew);
    pmTape_->addSeparator();
    pmTape_->addActions({calculator->acEdCopy, calculator->acEdPaste, calculator->acEdResult});
    QAction* popClearSel = pmTape_->addAction(QStringLiteral("C&lear selection"));
    popClearSel->setObjectName(QStringLiteral("popClearSel"));
    popClearSel->setShortcut(QKeySequence(QStringLiteral("Ctrl+L")));
    // The shortcut belongs to the widget the action was added to, the pop-up menu, so Ctrl+L only
    // works while that menu has focus.
    popClearSel->setShortcutContext(Qt::WidgetShortcut);
    connect(popClearSel, &QAction::triggered, this, &TTapeForm::ClearSelection);
    connect(lbTape_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        calculator_->UpdateActions();
        pmTape_->popup(lbTape_->viewport()->mapToGlobal(at));
    });
    // A right click on a line outside the selection makes it the only selected line; inside
    // the selection the selection stays for the menu.
    lbTape_->viewport()->installEventFilter(this);
    // Both selection and current-line changes recompute the calculator's actions, because the tape
    // edits depend on them.
    connect(lbTape_->selectionModel(), &QItemSelectionModel::selectionChanged, calculator,
            &TMainZezaVoveulatorForm::UpdateActions);
    connect(lbTape_->selectionModel(), &QItemSelectionModel::currentChanged, calculator,
            &TMainZezaVoveulatorForm::UpdateActions);

    minimumHeight_ = calculator->height();
    minimumWidth_ = tbMain_->sizeHint().width() + 25;
    // The minimum height is the calculator's height capped at 200; the minimum width fits the tool
    // bar plus 25 pixels.
    setMinimumSize(minimumWidth_, std::min(minimumHeight_, 200));

    const pavilo::ini::IniFile file = LoadCalcIniFile();
    // The settings section is the object name plus " Settings". When that section exists,
    // LoadFormPlacement restores the window from it.
    if (file.hasSection(objectName() + QStringLiteral(" Settings")))
        LoadFormPlacement(file, this, true);
    else
        placeBesideCalculator_ = true;
    TapeFontSettings tapeFont;
    tapeFont.Read(file);
    // The stored name and size build the tape font; SetTapeFont also measures the symbol column.
    QFont chosen(tapeFont.Name);
    chosen.setPointSize(tapeFont.Size);
    SetTapeFont(chosen);
}

TTapeForm::~TTapeForm() {
    WriteSettings();
}

void TTapeForm::WriteSettings() {
    // An ini write failure goes to the host's error handler, if one is set, instead of leaving the
    // destructor as an exception.
    try {
        UpdateCalcIniFile([this](pavilo::ini::IniFile& file) {
            SaveFormPlacement(file, this, true);
            TapeFontSettings{TapeFont().family(), TapeFont().pointSize()}.Write(file);
        });
    } catch (const std::exception& error) {
        if (calculator_->ErrorHandler)
            calculator_->ErrorHandler(error);
    }
}

void TTapeForm::PutAwayForQuit() {
    WriteSettings();
    hide();
}

void TTapeForm::ShowFirstTime(bool visible) {
    // The calculator's frame is known once it is shown.
    if (placeBesideCalculator_)
        PlaceBesideCalculator();
    // Cleared so that later calls keep wherever the user has since moved the window.
    placeBesideCalculator_ = false;
    setVisible(visible);
}

void TTapeForm::PlaceBesideCalculator() {
    const QRect calc = calculator_->frameGeometry();
    // Placed just right of the calculator's frame, level with its top, 160 wide and at least as
    // tall as the calculator's client area.
    setGeometry(calc.right() + 1, calc.top(), 160,
                std::max(calculator_->height(), minimumHeight()));
}

void TTapeForm::closeEvent(QCloseEvent* event) {
    // Closing only hides the tape; the calculator owns it.
    event->ignore();
    hide();
    // Tells the calculator the tape is hidden, so its visibility setting follows the close.
    calculator_->SetTapeVisible(false);
}

bool TTapeForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lbTape_->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const bool ctrl = mouse->modifiers() & Qt::ControlModifier;
        // Only a right click, or a click with Ctrl held, is taken over; a plain left click goes to
        // the list's usual selection handling.
        if (mouse->button() == Qt::RightButton || ctrl) {
            const QModelIndex index = lbTape_->indexAt(mouse->position().toPoint());
            if (index.isValid()) {
                // A Ctrl-click always leaves the clicked line selected alone. A right click inside
                // the selection only moves the current line, keeping the selection for the menu.
                if (ctrl || !lbTape_->selectionModel()->isSelected(index))
                    SelectLineAlone(index.row());
                else
                    lbTape_->selectionModel()->setCurrentIndex(index,
                                                               QItemSelectionModel::NoUpdate);
                // Consumed so the list does not change the selection again on the same press.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString TTapeForm::TapeSymbol(int key) {
    return ::TapeSymbol(key);
}

void TTapeForm::AddTapeLine(const TCalcState& line, bool selectNew) {
    model_.Append(line);
    if (selectNew)
        SelectLastLine();
}

void TTapeForm::ReplaceLastTapeOperator(int key) {
    const int last = LineCount() - 1;
    // Only a last line whose key passes TakesReplacedOperator gets the new operator; otherwise the
    // tape is left unchanged.
    if (last >= 0 && TakesReplacedOperator(Line(last).LastKey))
        model_.SetLastKey(last, key);
}

void TTapeForm::ClearTape() {
    model_.Clear();
}

QStringList TTapeForm::TapeToText() const {
    QStringList texts;
    for (int row = 0; row < LineCount(); ++row)
        texts << calculator_->FormatDisplayNumber(Line(row).LineValue) + QLatin1Char('\t') +
                     TapeSymbol(Line(row).LastKey);
    return texts;
}

bool TTapeForm::LinesToCopy(QStringList& texts, std::vector<TCalcState>& lines) const {
    texts.clear();
    lines.clear();
    QList<int> rows;
    for (const QModelIndex& index : lbTape_->selectionModel()->selectedRows())
        rows << index.row();
    // selectedRows comes in selection order, not row order, so the rows are sorted before the gap
    // test.
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty())
        for (int row = 0; row < LineCount(); ++row)
            rows << row;
    else if (rows.last() - rows.first() + 1 != rows.size())
        return false;
    // Each copied text is taken from the full export, so it reads exactly as the same line in
    // TapeToText.
    const QStringList all = TapeToText();
    for (const int row : rows) {
        texts << all.at(row);
        lines.push_back(Line(row));
    }
    return true;
}

void TTapeForm::SetTapeFont(const QFont& font) {
    lbTape_->setFont(font);
    const QFontMetrics metrics(font);
    // The measure string's width sets the symbol column. reset() makes the list, with its uniform
    // item sizes, pick up the new row height.
    symbolWidth_ = metrics.horizontalAdvance(QString::fromLatin1(SymbolMeasure));
    lbTape_->reset();
    Redraw();
}

QFont TTapeForm::TapeFont() const {
    return lbTape_->font();
}

QFont TTapeForm::DefaultTapeFont() const {
    return defaultFont_;
}

int TTapeForm::ItemHeight() const {
    return QFontMetrics(lbTape_->font()).height() + 3;
}

int TTapeForm::CurrentLine() const {
    const QModelIndex current = lbTape_->currentIndex();
    return current.isValid() ? current.row() : -1;
}

int TTapeForm::SelectedCount() const {
    return static_cast<int>(lbTape_->selectionModel()->selectedRows().size());
}

void TTapeForm::SelectLineAlone(int row) {
    if (row < 0 || row >= LineCount())
        return;
    const QModelIndex index = model_.index(row);
    // ClearAndSelect makes the row the only selected line and also the current one; scrollTo keeps
    // it in view.
    lbTape_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    lbTape_->scrollTo(index);
}

void TTapeForm::SelectLastLine() {
    SelectLineAlone(LineCount() - 1);
}

void TTapeForm::ClearSelection() {
    lbTape_->selectionModel()->clearSelection();
}

void TTapeForm::RemoveLinesFrom(int row) {
    model_.RemoveFrom(row);
}

void TTapeForm::SetListEnabled(bool enabled) {
    lbTape_->setEnabled(enabled);
}

void TTapeForm::Redraw() {
    model_.Redraw();
    // The viewport update repaints even when the model is empty and reports no changed rows.
    lbTape_->viewport()->update();
}
