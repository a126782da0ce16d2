#pragma once

#include "platform/dataset/DataSource.h"

#include <QFlags>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QToolButton;

namespace pavilo::widgets {

enum class NavigateButton { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };
Q_DECLARE_FLAGS(NavigateButtons, NavigateButton)

// The flag of one button (for the visible-buttons set).
constexpr NavigateButtons::enum_type navigateFlag(NavigateButton button) {
    return static_cast<NavigateButtons::enum_type>(1 << static_cast<int>(button));
}

// A row of buttons that act on a data source's dataset: move to the first, prior, next or
// last row, insert, delete, edit, post, cancel, refresh. Buttons are enabled for the
// dataset's state; a click first settles what is being typed in the window
// (settlePendingInput), Cancel throws it away (discardPendingInput); BeforeAction may refuse a
// click by raising the silent abort (pavilo::data::abortOperation()); OnClick runs after the action
// was done. The buttons' object names are "nbFirst", "nbPrior", ... "nbRefresh".
class DBNavigator : public QWidget {
    Q_OBJECT
public:
    explicit DBNavigator(QWidget* parent = nullptr);
    ~DBNavigator() override;

    void setDataSource(data::DataSource* source);
    data::DataSource* dataSource() const;

    void setVisibleButtons(NavigateButtons buttons);
    NavigateButtons visibleButtons() const { return visible_; }
    QToolButton* button(NavigateButton which) const;
    // Ask "Delete record?" before deleting (on by default).
    void setConfirmDelete(bool confirm) { confirmDelete_ = confirm; }
    // Ten hints / captions in button order; missing entries keep the default.
    void setHints(const QStringList& hints);
    void setCaptions(const QStringList& captions);

    // Clicks a button as the user would (hook, action, OnClick).
    void click(NavigateButton which);

    std::function<void(DBNavigator&, NavigateButton)> BeforeAction;
    std::function<void(DBNavigator&, NavigateButton)> OnClick;

signals:
    // The focus came into the navigator from elsewhere.
    void entered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Link;
    void updateButtons();
    void doAction(NavigateButton which);
    void relayout();

    std::unique_ptr<Link> link_;
    std::array<QToolButton*, 10> buttons_{};
    NavigateButtons visible_;
    bool confirmDelete_ = true;
    bool enteredNow_ = false;
};

} // namespace pavilo::widgets

Q_DECLARE_OPERATORS_FOR_FLAGS(pavilo::widgets::NavigateButtons)
