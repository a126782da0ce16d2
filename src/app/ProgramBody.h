#pragma once

#include <QStringList>
#include <functional>
#include <vector>

class QObject;
class QWidget;

// The program body: creates the data modules and the main window in their fixed order,
// each into its global, and frees them in the reverse order at the end of the run.
class TProgramBody {
public:
    // One entry of the creation order.
    struct Step {
        const char* name; // the global the step fills
        std::function<void(QObject* owner, const QStringList& arguments)> create;
        std::function<void()> release;
    };

    // The arguments are the command line, program name first.
    explicit TProgramBody(QObject* owner, const QStringList& arguments);
    ~TProgramBody();
    TProgramBody(const TProgramBody&) = delete;
    TProgramBody& operator=(const TProgramBody&) = delete;

    // The main window; the run ends when it closes.
    QWidget* MainWindow() const;
    // Restores the main window when minimised and brings it to the front.
    void RaiseMainWindow() const;

    // The names of the steps, in creation order.
    static QStringList CreationOrder();

private:
    static const std::vector<Step>& Steps();
    int created_ = 0;
};

// Unit shutdown steps: empty the version texts and the global texts, free the label stack.
void RunShutdownSteps();
