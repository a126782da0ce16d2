#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

class QWidget;

// Every message box and question of the program goes through here, so that a test can
// script the answers and nothing ever waits for a person during a test run.
namespace pavilo::dialogs {

enum class Kind { Information, Warning, Error, Confirmation };
enum class Button { Ok, Cancel, Yes, No, Abort, Retry, Ignore, Close };

struct Message {
    Kind kind = Kind::Information;
    QString caption;
    QString text;
    QList<Button> buttons{Button::Ok};
    Button defaultButton = Button::Ok;
};

// A question with named choices (used where the answer is one of several actions).
struct Choice {
    QString caption;
    QString text;
    QStringList options;
    int defaultIndex = 0;
};

// A file to open: the caption, the folder the dialog starts in and the name filters in
// Qt's form ("All (*.gif *.jpg)", then single ones). Only an existing file can be chosen.
struct OpenFileRequest {
    QString caption;
    QString directory;
    QStringList filters;
};

// A folder to choose: the caption and the folder the dialog starts in. Only an existing
// folder can be chosen.
struct OpenFolderRequest {
    QString caption;
    QString directory;
};

// Shows messages; the default one uses modal Qt message boxes and file dialogs.
class Presenter {
public:
    virtual ~Presenter() = default;
    virtual Button present(const Message& message) = 0;
    virtual int choose(const Choice& choice) = 0;
    // The chosen file's path; empty when the dialog was cancelled.
    virtual QString openFile(const OpenFileRequest& request);
    // The chosen folder's path; empty when the dialog was cancelled.
    virtual QString openFolder(const OpenFolderRequest& request);
};

Button show(const Message& message);
int choose(const Choice& choice);

void information(const QString& text, const QString& caption = QString());
void warning(const QString& text, const QString& caption = QString());
void error(const QString& text, const QString& caption = QString());
// An existing file chosen by the user; empty when cancelled.
QString chooseExistingFile(const OpenFileRequest& request);
// An existing folder chosen by the user; empty when cancelled.
QString chooseExistingFolder(const OpenFolderRequest& request);
// Yes/No question; true for Yes.
bool askYesNo(const QString& text, const QString& caption = QString(),
              Button defaultButton = Button::Yes);
// OK/Cancel question; true for OK.
bool askOkCancel(const QString& text, const QString& caption = QString(),
                 Button defaultButton = Button::Ok);

// Installs a presenter for as long as it lives and restores the previous one after.
class PresenterScope {
public:
    explicit PresenterScope(Presenter& presenter);
    ~PresenterScope();
    PresenterScope(const PresenterScope&) = delete;
    PresenterScope& operator=(const PresenterScope&) = delete;

private:
    Presenter* previous_;
};

// For tests: answers from a queue, records every message shown. When the queue is empty a
// message is answered with its default button and a choice with its default index.
class ScriptedAnswers : public Presenter {
public:
    ScriptedAnswers();
    ~ScriptedAnswers() override;

    ScriptedAnswers& answer(Button button);
    ScriptedAnswers& answerChoice(int index);

    Button present(const Message& message) override;
    int choose(const Choice& choice) override;
    // The next file dialog returns this path (an empty path: the dialog is cancelled).
    ScriptedAnswers& answerFile(const QString& path);
    QString openFile(const OpenFileRequest& request) override;
    // The next folder dialog returns this path (an empty path: the dialog is cancelled).
    ScriptedAnswers& answerFolder(const QString& path);
    QString openFolder(const OpenFolderRequest& request) override;

    const std::vector<Message>& messages() const { return messages_; }
    const std::vector<OpenFileRequest>& fileRequests() const { return fileRequests_; }
    const std::vector<OpenFolderRequest>& folderRequests() const { return folderRequests_; }
    const std::vector<Choice>& choices() const { return choices_; }
    QStringList texts() const;
    void clear();

private:
    std::deque<Button> buttons_;
    std::deque<int> choiceAnswers_;
    std::vector<Message> messages_;
    std::vector<Choice> choices_;
    std::deque<QString> fileAnswers_;
    std::vector<OpenFileRequest> fileRequests_;
    std::deque<QString> folderAnswers_;
    std::vector<OpenFolderRequest> folderRequests_;
    PresenterScope scope_;
};

} // namespace pavilo::dialogs
