#pragma once

#include "platform/core/Exception.h"

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Frame classes registered by name, so that a screen can create a page from its text alone
// ("T" + page name). The preferences screen creates its pages this way on each visit to a
// node; the backup and update wizards create theirs on first show.
//
// Use:
//   - At start, once, each area registers its classes, for instance in a function called
//     from the program start:
//         FrameClassRegistry::RegisterClass<TFrame_ControlSession>("TFrame_ControlSession");
//     A class needs a constructor taking the parent widget (QWidget*).
//   - A screen creates a page by name; the frame gets the given parent (and so its owner):
//         QWidget* page = FrameClassRegistry::CreateFrame("T" + pageName, this);
//     An unknown name raises FrameClassNotFound ("Class TFrame_X not found").
//
// Registering a name again replaces its factory (a test may register a stand-in); the
// registry lives for the whole run and is read only after start, on the main thread.
namespace FrameClassRegistry {

// Raised for a name that no class was registered under.
PAVILO_DECLARE_EXCEPTION(FrameClassNotFound, pavilo::Exception)

using FrameFactory = std::function<QWidget*(QWidget* parent)>;

void RegisterClass(const QString& className, FrameFactory create);

template <typename TFrame> void RegisterClass(const QString& className) {
    RegisterClass(className, [](QWidget* parent) -> QWidget* { return new TFrame(parent); });
}

bool IsRegistered(const QString& className);
QStringList RegisteredClassNames();

// A new frame of the class, parented (owned) by `parent`.
QWidget* CreateFrame(const QString& className, QWidget* parent);

} // namespace FrameClassRegistry
