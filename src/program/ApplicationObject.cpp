/*
 * Makes every event delivery run inside a try block, so that an exception from a slot or handler
 * reaches one replaceable handler instead of ending the run. notify passes each delivery to
 * DeliverCatching, which catches the exception and calls HandleError. HandleError calls the
 * installed handler, or DefaultErrorHandler when none is installed. The handler and the ending
 * flag are function-local statics shared by the static members.
 */
#include "program/ApplicationObject.h"

#include "platform/core/Exception.h"
#include "platform/dialogs/MessageDialogs.h"
#include "trace/DataModuleDebug.h"
#include "trace/ZrvDebugBox.h"

#include <typeinfo>

namespace {

// An empty std::function here means DefaultErrorHandler is used.
TApplicationObject::ErrorHandler& installedHandler() {
    static TApplicationObject::ErrorHandler handler;
    return handler;
}

bool& endingFlag() {
    static bool ending = false;
    return ending;
}

// Lets a thrown value that is not a std::exception still reach the handler as one, with the
// message "Unknown error".
class UnknownError : public std::exception {
public:
    const char* what() const noexcept override { return "Unknown error"; }
};

} // namespace

// The program's own exceptions give their message. Any other exception's what() text is decoded as
// local 8-bit.
QString ErrorMessageOf(const std::exception& error) {
    if (const auto* own = dynamic_cast<const pavilo::Exception*>(&error))
        return own->message();
    return QString::fromLocal8Bit(error.what());
}

QString ErrorClassNameOf(const std::exception& error) {
    if (const auto* own = dynamic_cast<const pavilo::Exception*>(&error))
        return own->className();
    // typeid names are chosen by the compiler and may be mangled.
    return QString::fromLatin1(typeid(error).name());
}

void DefaultErrorHandler(QObject*, const std::exception& error) {
    const QString message = ErrorMessageOf(error);
    // Whether the trace box is visible is read before anything is written to it. The current
    // routine is added to the box text only while the trace is visible.
    const bool traceShown = DataModule_Debug && DataModule_Debug->zrvDebugBox1 &&
                            DataModule_Debug->zrvDebugBox1->Visible();
    // The four trace lines are written whenever the box exists, even while it is hidden.
    if (DataModule_Debug && DataModule_Debug->zrvDebugBox1) {
        TzrvDebugBox* box = DataModule_Debug->zrvDebugBox1;
        const QString marker = QStringLiteral("*** ERROR *** ");
        box->Write(marker);
        box->Write(marker + message);
        box->Write(marker + ErrorClassNameOf(error));
        box->Write(marker);
    }
    const QString text = traceShown
                             ? DataModule_Debug->CurrentRoutine() + QStringLiteral("\n\r") + message
                             : message;
    pavilo::dialogs::error(text);
}

TApplicationObject::TApplicationObject(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplicationObject::notify(QObject* receiver, QEvent* event) {
    return DeliverCatching(receiver, [&] { return QApplication::notify(receiver, event); });
}

bool TApplicationObject::DeliverCatching(QObject* receiver, const std::function<bool()>& deliver) {
    try {
        return deliver();
    } catch (const std::exception& error) {
        HandleError(receiver, error);
    } catch (...) {
        HandleError(receiver, UnknownError());
    }
    // Reached only after an error was handled, so a failed delivery reports the event as not
    // handled.
    return false;
}

TApplicationObject::ErrorHandler TApplicationObject::SetErrorHandler(ErrorHandler handler) {
    // Moves the old handler out before installing the new one and returns it, possibly empty, so a
    // caller can put it back later.
    ErrorHandler previous = std::move(installedHandler());
    installedHandler() = std::move(handler);
    return previous;
}

void TApplicationObject::HandleError(QObject* sender, const std::exception& error) {
    // The catch-all keeps a failing handler from throwing out of notify, which would end the run.
    try {
        if (installedHandler())
            installedHandler()(sender, error);
        else
            DefaultErrorHandler(sender, error);
    } catch (...) {
        // An error inside the handler must not end the program.
    }
}

void TApplicationObject::SetEnding(bool ending) {
    endingFlag() = ending;
}

bool TApplicationObject::Ending() {
    return endingFlag();
}
