#pragma once

#include <QApplication>
#include <exception>
#include <functional>

// The application object. Every event a slot or handler raises an error from passes through
// notify, which hands the error to one replaceable application-wide handler, so the program
// goes on after it instead of ending.
class TApplicationObject : public QApplication {
    Q_OBJECT
public:
    using ErrorHandler = std::function<void(QObject* sender, const std::exception& error)>;

    TApplicationObject(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Runs one delivery; an error it raises goes to the handler and the delivery gives false.
    static bool DeliverCatching(QObject* receiver, const std::function<bool()>& deliver);

    // Installs the handler (an empty one restores the default) and returns the previous one.
    static ErrorHandler SetErrorHandler(ErrorHandler handler);
    // Passes an error to the installed handler; also for errors caught outside notify.
    static void HandleError(QObject* sender, const std::exception& error);

    // Set once the run is to end at a request from outside (logout, a service manager): nobody
    // answers a box any more, so nothing asks to try again, and what a box says about later
    // speaks of the next start.
    static void SetEnding(bool ending);
    static bool Ending();
};

// Until the main window installs its own: writes the four "*** ERROR *** " trace lines and
// shows an error box with the message (and the current routine while the trace is shown).
void DefaultErrorHandler(QObject* sender, const std::exception& error);

// The message and class name that the error handler reports.
QString ErrorMessageOf(const std::exception& error);
QString ErrorClassNameOf(const std::exception& error);
