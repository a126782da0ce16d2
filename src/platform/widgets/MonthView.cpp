/*
 * Builds a month planner. MonthModel lays one month out as a six-by-eight table: a week-number
 * column, then Monday to Sunday. It keeps a text entry per date in a hash that outlives month
 * changes. MonthView shows that model in a table view under a bar with year and month steps and a
 * title. Every step goes through MonthView::setMonth, which moves the model first and then
 * rewrites the title, so the two stay in step. Setting the month, today or the locale resets the
 * model, so views read every cell again.
 */
#include "platform/widgets/MonthView.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace pavilo::widgets {

namespace {

// Six weeks always suffice: a 31-day month whose first falls on a Sunday fills offsets 6 to 36 of
// the grid's 0 to 41.
constexpr int Weeks = 6;
// Column 0 holds the week number and columns 1 to 7 are Monday to Sunday, which is why the day
// columns add or subtract 1 when turned into day offsets.
constexpr int WeekColumn = 0;

} // namespace

// Starts on the current month; today_ stays null until setToday, so no cell is highlighted before
// then.
MonthModel::MonthModel(QObject* parent) : QAbstractTableModel(parent) {
    setMonth(QDate::currentDate());
}

void MonthModel::setMonth(const QDate& date) {
    beginResetModel();
    // Only the first of the month is kept, so month() always returns day 1 and step() never has a
    // day clipped at a month's end.
    first_ = QDate(date.year(), date.month(), 1);
    endResetModel();
}

void MonthModel::setToday(const QDate& today) {
    beginResetModel();
    today_ = today;
    endResetModel();
}

void MonthModel::setLocale(const QLocale& locale) {
    beginResetModel();
    locale_ = locale;
    endResetModel();
    // The horizontal header's day names come from the locale; this signal tells the header to
    // fetch all eight titles again.
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

// A month whose first is a Thursday (dayOfWeek 4) starts the grid 3 days earlier; a month starting
// on a Monday starts on its first.
QDate MonthModel::gridStart() const {
    // The Monday on or before the first of the month.
    return first_.addDays(1 - first_.dayOfWeek());
}

QDate MonthModel::dateAt(const QModelIndex& index) const {
    if (!index.isValid() || index.column() == WeekColumn)
        return QDate();
    // Row and column become a day offset from the grid's Monday: row 1, column 3 is 1*7+3-1 = 9,
    // the Wednesday of the second week.
    return gridStart().addDays(index.row() * 7 + index.column() - 1);
}

QModelIndex MonthModel::indexOf(const QDate& date) const {
    // The inverse of dateAt: offset 9 gives row 9/7 = 1 and column 9%7+1 = 3. A date before the
    // grid, or 42 or more days after its start, has no cell and gets an invalid index.
    const qint64 offset = gridStart().daysTo(date);
    if (offset < 0 || offset >= Weeks * 7)
        return QModelIndex();
    return index(int(offset / 7), int(offset % 7) + 1);
}

int MonthModel::rowCount(const QModelIndex& parent) const {
    // A flat table: a valid parent has no children.
    return parent.isValid() ? 0 : Weeks;
}

int MonthModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 8;
}

QVariant MonthModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return QVariant();
    if (index.column() == WeekColumn) {
        if (role == Qt::DisplayRole)
            return gridStart().addDays(index.row() * 7).weekNumber();
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return QVariant();
    }
    const QDate date = dateAt(index);
    // A day without an entry gets an empty string from the hash, which every role below treats as
    // no entry.
    const QString entry = entries_.value(date);
    switch (role) {
    case Qt::DisplayRole:
        // The day number goes on the first line and the entry below it; the grid wraps words, so
        // longer entries spread over the cell.
        return entry.isEmpty() ? QString::number(date.day())
                               : QString::number(date.day()) + QLatin1Char('\n') + entry;
    case Qt::EditRole:
        // Editing starts from the entry alone, without the day number shown above it.
        return entry;
    case Qt::ToolTipRole:
        return locale_.toString(date, dateFormat_);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignTop);
    case Qt::BackgroundRole:
        // Today is coloured only when both a date and a valid colour have been set.
        if (date == today_ && todayColor_.isValid())
            return todayColor_;
        return QVariant();
    case Qt::ForegroundRole:
        // Days of the neighbouring months are shown greyed.
        if (date.month() != first_.month())
            return QColor(Qt::gray);
        return QVariant();
    default:
        return QVariant();
    }
}

bool MonthModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const QDate date = dateAt(index);
    // Week-column and invalid indexes give a null date and are refused, as is any role but
    // EditRole.
    if (role != Qt::EditRole || !date.isValid())
        return false;
    // Text is trimmed, and text that trims to nothing deletes the day's entry instead of storing a
    // blank one.
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        entries_.remove(date);
    else
        entries_.insert(date, text);
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags MonthModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || index.column() == WeekColumn)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant MonthModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == WeekColumn)
        return weekTitle_;
    return locale_.dayName(section, QLocale::ShortFormat); // 1 = Monday
}

MonthView::MonthView(QWidget* parent) : QWidget(parent), model_(new MonthModel(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* bar = new QHBoxLayout();
    auto makeButton = [this](const char* name, Qt::ArrowType arrow, bool doubled) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setArrowType(arrow);
        // The year steps show "<<" or ">>" as text only; the month steps show just their arrow.
        if (doubled)
            button->setText(arrow == Qt::LeftArrow ? QStringLiteral("<<") : QStringLiteral(">>"));
        button->setToolButtonStyle(doubled ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
        button->setAutoRaise(true);
        return button;
    };
    previousYear_ = makeButton("Button_PreviousYear", Qt::LeftArrow, true);
    previousMonth_ = makeButton("Button_PreviousMonth", Qt::LeftArrow, false);
    nextMonth_ = makeButton("Button_NextMonth", Qt::RightArrow, false);
    nextYear_ = makeButton("Button_NextYear", Qt::RightArrow, true);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("Label_Month"));
    title_->setAlignment(Qt::AlignCenter);
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    bar->addWidget(previousYear_);
    bar->addWidget(previousMonth_);
    bar->addWidget(title_, 1);
    bar->addWidget(nextMonth_);
    bar->addWidget(nextYear_);
    layout->addLayout(bar);

    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("Grid_Days"));
    grid_->setModel(model_);
    grid_->verticalHeader()->setVisible(false);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The day columns share the width, while the week column is held at 32 pixels.
    grid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    grid_->setColumnWidth(0, 32);
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid_->setWordWrap(true);
    // Any key typed on a selected day starts editing its entry, as well as a double click or the
    // edit key.
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    layout->addWidget(grid_, 1);

    // The model's day names and date tool tips follow the widget's locale as it is here; showTitle
    // reads the widget's locale each time it writes the title.
    model_->setLocale(locale());
    // Each button moves the month through step(), so the title is rewritten with it.
    connect(previousYear_, &QToolButton::clicked, this, [this] { step(-1, 0); });
    connect(previousMonth_, &QToolButton::clicked, this, [this] { step(0, -1); });
    connect(nextMonth_, &QToolButton::clicked, this, [this] { step(0, 1); });
    connect(nextYear_, &QToolButton::clicked, this, [this] { step(1, 0); });
    showTitle();
}

void MonthView::setMonth(const QDate& date) {
    // The model moves first because showTitle reads the month back from it.
    model_->setMonth(date);
    showTitle();
}

void MonthView::setHints(const QString& previousYear, const QString& previousMonth,
                         const QString& nextMonth, const QString& nextYear) {
    previousYear_->setToolTip(previousYear);
    previousMonth_->setToolTip(previousMonth);
    nextMonth_->setToolTip(nextMonth);
    nextYear_->setToolTip(nextYear);
}

void MonthView::step(int years, int months) {
    // Counting from the first of the month, January 2024 with step(0, -1) gives December 2023 and
    // with step(1, 0) gives January 2025.
    setMonth(model_->month().addYears(years).addMonths(months));
}

void MonthView::showTitle() {
    const QDate month = model_->month();
    // The locale's long month name followed by the year, such as "March 2024" under an English
    // locale.
    title_->setText(locale().monthName(month.month(), QLocale::LongFormat) + QLatin1Char(' ') +
                    QString::number(month.year()));
}

} // namespace pavilo::widgets
