/*
 * Builds a row of ten tool buttons that move through, change, post or cancel a data source's
 * dataset, each enabled from the dataset's state. The inner Link hears dataset events and
 * recomputes the enabled states on every event but UpdateRecord. A click goes through click: it
 * first settles or discards input pending in the window, checks the button again, runs
 * BeforeAction and then doAction. OnClick runs only if nothing raised the silent abort. The event
 * filter on every button discards pending input on a press on Cancel before the focus moves, and
 * emits entered once each time the focus comes into the navigator.
 */
#include "platform/widgets/DBNavigator.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dialogs/MessageDialogs.h"
#include "platform/widgets/PendingInput.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QToolButton>

namespace pavilo::widgets {

using data::DataSetState;

namespace {

// The three tables are indexed by NavigateButton value, 0 to 9, in the same order; the constructor
// relies on this to name, draw and hint each button.
const char* const ButtonNames[] = {"nbFirst",  "nbPrior", "nbNext", "nbLast",   "nbInsert",
                                   "nbDelete", "nbEdit",  "nbPost", "nbCancel", "nbRefresh"};

// Glyphs drawn from text, so the navigator needs no image files.
const char16_t* const Glyphs[] = {u"\u23EE", u"\u25C0", u"\u25B6", u"\u23ED", u"+",
                                  u"\u2212", u"\u25B2", u"\u2714", u"\u2716", u"\u21BB"};

// setHints replaces these by position.
const char* const DefaultHints[] = {"First record",  "Prior record",  "Next record", "Last record",
                                    "Insert record", "Delete record", "Edit record", "Post edit",
                                    "Cancel edit",   "Refresh data"};

} // namespace

class DBNavigator::Link : public data::DataLink {
public:
    explicit Link(DBNavigator& navigator) : navigator_(navigator) {}

protected:
    void dataEvent(data::DataEvent event, data::Field*) override {
        if (event != data::DataEvent::UpdateRecord)
            navigator_.updateButtons();
    }

private:
    DBNavigator& navigator_;
};

DBNavigator::DBNavigator(QWidget* parent) : QWidget(parent), link_(std::make_unique<Link>(*this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // A button's index is also its NavigateButton value, captured so click knows which one fired.
    // StrongFocus lets a click take the focus from the box being typed in.
    for (int i = 0; i < 10; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(ButtonNames[i]));
        b->setText(QString::fromUtf16(Glyphs[i]));
        b->setToolTip(QLatin1String(DefaultHints[i]));
        b->setAutoRaise(false);
        b->setFocusPolicy(Qt::StrongFocus);
        b->setMinimumSize(25, 25);
        b->installEventFilter(this);
        layout->addWidget(b);
        const auto which = static_cast<NavigateButton>(i);
        connect(b, &QToolButton::clicked, this, [this, which] { click(which); });
        buttons_[static_cast<size_t>(i)] = b;
    }
    // 0x3ff sets the ten low bits, so every button shows at first.
    setVisibleButtons(NavigateButtons(0x3ff));
}

DBNavigator::~DBNavigator() = default;

void DBNavigator::setDataSource(data::DataSource* source) {
    link_->setDataSource(source);
    // The buttons are enabled for the new source at once, not on its next event.
    updateButtons();
}

data::DataSource* DBNavigator::dataSource() const {
    return link_->dataSource();
}

QToolButton* DBNavigator::button(NavigateButton which) const {
    return buttons_[static_cast<size_t>(which)];
}

void DBNavigator::setVisibleButtons(NavigateButtons buttons) {
    visible_ = buttons;
    for (int i = 0; i < 10; ++i)
        buttons_[static_cast<size_t>(i)]->setVisible(
            (buttons & navigateFlag(static_cast<NavigateButton>(i))) != 0);
    relayout();
}

void DBNavigator::relayout() {
    adjustSize();
}

void DBNavigator::setHints(const QStringList& hints) {
    // Entries past the tenth are ignored, and a shorter list leaves the remaining hints as they
    // were.
    for (int i = 0; i < 10 && i < hints.size(); ++i)
        buttons_[static_cast<size_t>(i)]->setToolTip(hints[i]);
}

void DBNavigator::setCaptions(const QStringList& captions) {
    // Captions replace glyphs and switch to text-only style. A shorter list leaves the remaining
    // buttons with their glyphs.
    for (int i = 0; i < 10 && i < captions.size(); ++i) {
        buttons_[static_cast<size_t>(i)]->setText(captions[i]);
        buttons_[static_cast<size_t>(i)]->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    relayout();
}

void DBNavigator::updateButtons() {
    data::DataSet* ds = link_->dataSet();
    // Without a source the navigator counts as inactive.
    const DataSetState state =
        link_->dataSource() ? link_->dataSource()->state() : DataSetState::dsInactive;
    const bool active = ds && state != DataSetState::dsInactive;
    const bool browse = state == DataSetState::dsBrowse;
    const bool editing = state == DataSetState::dsEdit || state == DataSetState::dsInsert;
    const bool canModify = active && ds->canModify();
    const bool empty = !active || ds->isEmpty();
    // recNo counts from 1. On record 1 of 5, First and Prior are disabled; on record 5, Next and
    // Last are. An empty or inactive dataset disables all four.
    const bool atFirst = !active || empty || ds->recNo() <= 1;
    const bool atLast = !active || empty || ds->recNo() >= ds->recordCount();
    auto enable = [this](NavigateButton b, bool on) { button(b)->setEnabled(on); };
    enable(NavigateButton::First, active && !atFirst);
    enable(NavigateButton::Prior, active && !atFirst);
    enable(NavigateButton::Next, active && !atLast);
    enable(NavigateButton::Last, active && !atLast);
    // Insert, Delete and Edit need browse state; Post and Cancel need edit or insert state. All of
    // them need canModify.
    enable(NavigateButton::Insert, canModify && browse);
    enable(NavigateButton::Delete, canModify && browse && !empty);
    enable(NavigateButton::Edit, canModify && browse && !empty);
    enable(NavigateButton::Post, canModify && editing);
    enable(NavigateButton::Cancel, canModify && editing);
    enable(NavigateButton::Refresh, active && browse);
}

void DBNavigator::click(NavigateButton which) {
    // The state is checked here and again after pending input settles, since settling can change
    // it.
    if (!button(which)->isEnabled())
        return;
    try {
        // What is still being typed reaches its field first, so that the action (and the
        // questions a post asks) sees it, also when the click took no focus from it. A
        // cancel throws it away instead: a refused text must not hold up the step that drops
        // it.
        if (which == NavigateButton::Cancel) {
            discardPendingInput(window());
        } else {
            settlePendingInput(window());
            if (!button(which)->isEnabled())
                return; // what was typed changed the state the button was for
        }
        if (BeforeAction)
            BeforeAction(*this, which);
        // The silent abort from settling, BeforeAction or the action itself (a refused post, say)
        // ends the click quietly, without OnClick. Other exceptions propagate.
        doAction(which);
    } catch (const data::Abort&) {
        return; // refused
    }
    if (OnClick)
        OnClick(*this, which);
}

void DBNavigator::doAction(NavigateButton which) {
    data::DataSet* ds = link_->dataSet();
    if (!ds)
        return;
    switch (which) {
    case NavigateButton::First:
        ds->first();
        break;
    case NavigateButton::Prior:
        ds->prior();
        break;
    case NavigateButton::Next:
        ds->next();
        break;
    case NavigateButton::Last:
        ds->last();
        break;
    case NavigateButton::Insert:
        ds->insert();
        break;
    case NavigateButton::Delete:
        // Declining the question returns without deleting, yet raises no abort, so click still
        // runs OnClick.
        if (confirmDelete_ && !dialogs::askOkCancel(QStringLiteral("Delete record?")))
            return;
        ds->deleteRecord();
        break;
    case NavigateButton::Edit:
        ds->edit();
        break;
    case NavigateButton::Post:
        ds->post();
        break;
    case NavigateButton::Cancel:
        ds->cancel();
        break;
    case NavigateButton::Refresh:
        // The datasets hold every row in memory; there is nothing to fetch again.
        break;
    }
}

bool DBNavigator::eventFilter(QObject* watched, QEvent* event) {
    // Only a press on an enabled Cancel discards input. The press still reaches the button, since
    // the filter never consumes it.
    if (event->type() == QEvent::MouseButtonPress && watched == button(NavigateButton::Cancel) &&
        button(NavigateButton::Cancel)->isEnabled()) {
        // The press takes the focus from the box being typed in, which would write (or refuse)
        // the typing the cancel is about to throw away: it is thrown away first.
        discardPendingInput(window());
    } else if (event->type() == QEvent::FocusIn) {
        // Entered only when the focus comes from outside, not from button to button.
        if (!enteredNow_) {
            // The flag stays set while the focus moves from button to button.
            enteredNow_ = true;
            emit entered();
        }
    } else if (event->type() == QEvent::FocusOut) {
        QWidget* next = QApplication::focusWidget();
        // Focus going nowhere, or to a widget outside the navigator, ends the entry, so the next
        // FocusIn emits entered again.
        if (!next || !isAncestorOf(next))
            enteredNow_ = false;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace pavilo::widgets
