#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QDate>
#include <QHash>
#include <QLocale>
#include <QWidget>

class QLabel;
class QTableView;
class QToolButton;

namespace pavilo::widgets {

// The days of one month as a planner shows them: six weeks of seven days (Monday first) with
// the week number in front, each day with the text entered for it. Bound to no data: the
// entries live as long as the model.
class MonthModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit MonthModel(QObject* parent = nullptr);

    // The month shown: the one holding the date.
    QDate month() const { return first_; }
    void setMonth(const QDate& date);
    void setToday(const QDate& today);
    void setTodayColor(const QColor& color) { todayColor_ = color; }
    void setLocale(const QLocale& locale);
    void setWeekTitle(const QString& title) { weekTitle_ = title; }
    void setDateFormat(const QString& format) { dateFormat_ = format; }

    // The day of a cell (null for the week column).
    QDate dateAt(const QModelIndex& index) const;
    QModelIndex indexOf(const QDate& date) const;
    QString entry(const QDate& date) const { return entries_.value(date); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QDate gridStart() const;

    QDate first_;
    QDate today_;
    QColor todayColor_;
    QLocale locale_;
    QString weekTitle_ = QStringLiteral("Wk");
    QString dateFormat_ = QStringLiteral("dd/MM/yyyy");
    QHash<QDate, QString> entries_;
};

// The month view: the month's name and year between the year and month steps, and the grid
// of days, whose cells are edited to make an entry.
class MonthView : public QWidget {
    Q_OBJECT
public:
    explicit MonthView(QWidget* parent = nullptr);

    MonthModel& model() { return *model_; }
    QTableView* grid() const { return grid_; }
    QLabel* title() const { return title_; }
    QToolButton* previousYearButton() const { return previousYear_; }
    QToolButton* previousMonthButton() const { return previousMonth_; }
    QToolButton* nextMonthButton() const { return nextMonth_; }
    QToolButton* nextYearButton() const { return nextYear_; }

    void setMonth(const QDate& date);
    void setHints(const QString& previousYear, const QString& previousMonth,
                  const QString& nextMonth, const QString& nextYear);

private:
    void step(int years, int months);
    void showTitle();

    MonthModel* model_;
    QTableView* grid_;
    QLabel* title_;
    QToolButton* previousYear_;
    QToolButton* previousMonth_;
    QToolButton* nextMonth_;
    QToolButton* nextYear_;
};

} // namespace pavilo::widgets
