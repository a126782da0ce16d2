/*
 * Every dialog call goes to the active Presenter: the one installed by the most recent live
 * PresenterScope, otherwise a static QtPresenter that shows modal Qt dialogs. The free helpers
 * build a Message through ask and return one Button. ScriptedAnswers installs itself through its
 * scope_ member while it lives, answers from queues filled beforehand and records each request for
 * a test to inspect.
 */
#include "platform/dialogs/MessageDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace pavilo::dialogs {

namespace {

QMessageBox::StandardButton toStandard(Button button) {
    switch (button) {
    case Button::Ok:
        return QMessageBox::Ok;
    case Button::Cancel:
        return QMessageBox::Cancel;
    case Button::Yes:
        return QMessageBox::Yes;
    case Button::No:
        return QMessageBox::No;
    case Button::Abort:
        return QMessageBox::Abort;
    case Button::Retry:
        return QMessageBox::Retry;
    case Button::Ignore:
        return QMessageBox::Ignore;
    case Button::Close:
        return QMessageBox::Close;
    }
    // Reached only for a value outside the enumeration, which then maps to Ok.
    return QMessageBox::Ok;
}

QMessageBox::Icon toIcon(Kind kind) {
    switch (kind) {
    case Kind::Information:
        return QMessageBox::Information;
    case Kind::Warning:
        return QMessageBox::Warning;
    case Kind::Error:
        return QMessageBox::Critical;
    case Kind::Confirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

bool stayOnTopWindowShown() {
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            return true;
    }
    return false;
}

// A box closed without a button (its window closed, or the program asked to end) answers
// the way that changes least: Cancel, else No, else Abort, else its only or default button.
Button closedWithoutAnswer(const Message& message) {
    // For Yes and No the answer is No; for Ok alone none of these is listed, so the default
    // button, Ok, comes back.
    for (const Button b : {Button::Cancel, Button::No, Button::Abort, Button::Close})
        if (message.buttons.contains(b))
            return b;
    return message.defaultButton;
}

class QtPresenter final : public Presenter {
public:
    Button present(const Message& message) override {
        // A message without a caption takes the application name; the box's parent is the active
        // window, or none when no window is active.
        QMessageBox box(toIcon(message.kind),
                        message.caption.isEmpty() ? QApplication::applicationName()
                                                  : message.caption,
                        message.text, QMessageBox::NoButton, QApplication::activeWindow());
        for (const Button b : message.buttons)
            box.addButton(toStandard(b));
        box.setDefaultButton(toStandard(message.defaultButton));
        // A box shown while a window that stays on top is up (the splash window) stays on
        // top as well, so that it is never hidden behind that window.
        if (stayOnTopWindowShown())
            box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        // exec returns the code of the standard button pressed. The loop maps that code back to
        // one of the message's buttons, and a result that matches none, as when the window is
        // closed, goes to closedWithoutAnswer.
        const int result = box.exec();
        for (const Button b : message.buttons)
            if (toStandard(b) == result)
                return b;
        return closedWithoutAnswer(message);
    }

    int choose(const Choice& choice) override {
        bool ok = false;
        const QString picked =
            QInputDialog::getItem(QApplication::activeWindow(), choice.caption, choice.text,
                                  choice.options, choice.defaultIndex, false, &ok);
        // The list is not editable, so a confirmed pick is one of the options; with two equal
        // texts, indexOf gives the first one's index. A cancelled dialog gives -1.
        return ok ? static_cast<int>(choice.options.indexOf(picked)) : -1;
    }
};

Presenter& defaultPresenter() {
    static QtPresenter presenter;
    return presenter;
}

// The presenter of the innermost live PresenterScope; null selects the Qt presenter.
Presenter* current = nullptr;

Presenter& active() {
    return current ? *current : defaultPresenter();
}

Button ask(Kind kind, const QString& text, const QString& caption, QList<Button> buttons,
           Button defaultButton) {
    return show(Message{kind, caption, text, std::move(buttons), defaultButton});
}

} // namespace

QString Presenter::openFile(const OpenFileRequest& request) {
    QFileDialog dialog(QApplication::activeWindow(), request.caption, request.directory);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(request.filters);
    // Only an accepted dialog with a selected file yields a path; anything else returns empty, the
    // same as a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString Presenter::openFolder(const OpenFolderRequest& request) {
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), request.caption,
                                             request.directory);
}

Button show(const Message& message) {
    return active().present(message);
}
QString chooseExistingFile(const OpenFileRequest& request) {
    return active().openFile(request);
}
QString chooseExistingFolder(const OpenFolderRequest& request) {
    return active().openFolder(request);
}
int choose(const Choice& choice) {
    return active().choose(choice);
}

void information(const QString& text, const QString& caption) {
    ask(Kind::Information, text, caption, {Button::Ok}, Button::Ok);
}
void warning(const QString& text, const QString& caption) {
    ask(Kind::Warning, text, caption, {Button::Ok}, Button::Ok);
}
void error(const QString& text, const QString& caption) {
    ask(Kind::Error, text, caption, {Button::Ok}, Button::Ok);
}
bool askYesNo(const QString& text, const QString& caption, Button defaultButton) {
    return ask(Kind::Confirmation, text, caption, {Button::Yes, Button::No}, defaultButton) ==
           Button::Yes;
}
bool askOkCancel(const QString& text, const QString& caption, Button defaultButton) {
    return ask(Kind::Confirmation, text, caption, {Button::Ok, Button::Cancel}, defaultButton) ==
           Button::Ok;
}

// Keeps the presenter that was active before, so scopes nest: each destructor reinstates its
// predecessor. This holds only while scopes end in the reverse order to how they began.
PresenterScope::PresenterScope(Presenter& presenter) : previous_(current) {
    current = &presenter;
}
PresenterScope::~PresenterScope() {
    current = previous_;
}

// scope_ is the last member, so the queues exist before it installs this object. It is also
// destroyed first, which restores the previous presenter before the queues go.
ScriptedAnswers::ScriptedAnswers() : scope_(*this) {}
ScriptedAnswers::~ScriptedAnswers() = default;

ScriptedAnswers& ScriptedAnswers::answer(Button button) {
    buttons_.push_back(button);
    return *this;
}
ScriptedAnswers& ScriptedAnswers::answerChoice(int index) {
    choiceAnswers_.push_back(index);
    return *this;
}

Button ScriptedAnswers::present(const Message& message) {
    messages_.push_back(message);
    // The message is recorded before the answer is picked, so messages() also lists those answered
    // by default.
    if (buttons_.empty())
        return message.defaultButton;
    const Button b = buttons_.front();
    buttons_.pop_front();
    return b;
}

ScriptedAnswers& ScriptedAnswers::answerFile(const QString& path) {
    fileAnswers_.push_back(path);
    return *this;
}

namespace {

// Shared by both path dialogs: the first queued path, or empty (a cancel) when the queue is empty.
QString takeFirstOrEmpty(std::deque<QString>& answers) {
    if (answers.empty())
        return QString();
    QString path = answers.front();
    answers.pop_front();
    return path;
}

} // namespace

QString ScriptedAnswers::openFile(const OpenFileRequest& request) {
    fileRequests_.push_back(request);
    return takeFirstOrEmpty(fileAnswers_);
}

ScriptedAnswers& ScriptedAnswers::answerFolder(const QString& path) {
    folderAnswers_.push_back(path);
    return *this;
}

QString ScriptedAnswers::openFolder(const OpenFolderRequest& request) {
    folderRequests_.push_back(request);
    return takeFirstOrEmpty(folderAnswers_);
}

int ScriptedAnswers::choose(const Choice& choice) {
    choices_.push_back(choice);
    if (choiceAnswers_.empty())
        return choice.defaultIndex;
    const int i = choiceAnswers_.front();
    choiceAnswers_.pop_front();
    return i;
}

QStringList ScriptedAnswers::texts() const {
    QStringList list;
    for (const auto& m : messages_)
        list << m.text;
    return list;
}

// Only the records of messages and choices are emptied; file and folder requests and any queued
// answers stay.
void ScriptedAnswers::clear() {
    messages_.clear();
    choices_.clear();
}

} // namespace pavilo::dialogs
