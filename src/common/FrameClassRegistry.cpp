/*
 * Keeps a process-wide table from class name to frame factory, created on first use. Creating a
 * frame looks up the name and calls its factory with the parent.
 */
#include "common/FrameClassRegistry.h"

#include <QHash>
#include <QWidget>

namespace FrameClassRegistry {

namespace {

QHash<QString, FrameFactory>& registry() {
    static QHash<QString, FrameFactory> classes;
    return classes;
}

} // namespace

void RegisterClass(const QString& className, FrameFactory create) {
    registry().insert(className, std::move(create));
}

bool IsRegistered(const QString& className) {
    return registry().contains(className);
}

QStringList RegisteredClassNames() {
    QStringList names = registry().keys();
    names.sort();
    return names;
}

QWidget* CreateFrame(const QString& className, QWidget* parent) {
    const auto found = registry().constFind(className);
    // A name registered with an empty factory also counts as not found here, although IsRegistered
    // reports it.
    if (found == registry().constEnd() || !*found)
        throw FrameClassNotFound(QStringLiteral("Class %1 not found").arg(className));
    return (*found)(parent);
}

} // namespace FrameClassRegistry
