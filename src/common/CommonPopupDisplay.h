#pragma once

#include <functional>

class QAction;
class QDialog;
class QObject;
class QString;
class QWidget;

// The pop-up tools (note pad, calendar, calculator) opened from the preferences screen.
// The screens themselves are built elsewhere; each registers how it is made here.
namespace CommonPopupDisplay {

using DialogFactory = std::function<QDialog*()>;
using WindowFactory = std::function<QWidget*()>;

// The notes screen: created by the factory (owned by the application object), stored in
// its global by the store callback, shown modally, then released and the global emptied,
// also when showing fails. Not traced.
void RegisterNotePad(DialogFactory create, std::function<void(QDialog*)> storeGlobal);
void DisplayNotePad();

// The calendar screen, the same way.
void RegisterCalendar(DialogFactory create, std::function<void(QDialog*)> storeGlobal);
void DisplayCalendar();

// The calculator: shows and raises the open window whose objectName is
// "MainZezaVoveulatorForm", or creates one with the factory and shows it. Not modal: opened
// from a modal screen, it takes the mouse and keys beside that screen.
void RegisterCalculator(WindowFactory create);
void DisplayCalculator();
// Destroys the open calculator, if any, so that it writes its settings before the program
// ends.
void ReleaseCalculator();

// A screen's pop-up items "Note Pad...", "Calculator..." and "Calendar..." open the three
// tools as the preferences screen's do, each traced under the screen's label and the item's
// handler name (traceClass + "NotePad1Click", "Calculator1Click", "Calendar1Click").
void BindPopupTools(QObject* screen, const QString& traceClass, QAction* notePad,
                    QAction* calculator, QAction* calendar);

} // namespace CommonPopupDisplay
