/*
 * Stores and restores a window's position, and with sizable also its size, in a settings section
 * named from the window's objectName. Loading starts from the window centred in its work area,
 * takes stored values over that default, and pulls the result into the work area only when it lies
 * on no screen at all. Saving writes the normal geometry even for a minimized or maximized window,
 * together with its show state.
 */
#include "calculator/ui/FormPlacement.h"

#include "platform/ini/IniFile.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

QString SectionOf(const QWidget* window) {
    return window->objectName() + QStringLiteral(" Settings");
}

QRect WorkArea(const QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    // Without any screen, a 1024 by 768 area is assumed.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

bool OnSomeScreen(const QRect& rect) {
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(rect))
            return true;
    return false;
}

// Moves the rectangle into the work area, keeping its size where it fits.
QRect IntoWorkArea(QRect rect, const QRect& area) {
    rect.setWidth(std::min(rect.width(), area.width()));
    rect.setHeight(std::min(rect.height(), area.height()));
    // With a 1920-wide area starting at 0, a 400-wide rectangle at left 3000 is moved to left
    // 1520.
    rect.moveLeft(std::clamp(rect.left(), area.left(), area.right() - rect.width() + 1));
    rect.moveTop(std::clamp(rect.top(), area.top(), area.bottom() - rect.height() + 1));
    return rect;
}

} // namespace

void LoadFormPlacement(const pavilo::ini::IniFile& file, QWidget* window, bool sizable) {
    // "Left" and "Top" place the window's frame; "Right" and "Bottom" add its inner size.
    const QRect area = WorkArea(window);
    const QSize size = window->size();
    const int centredLeft = area.left() + (area.width() - size.width()) / 2;
    const int centredTop = area.top() + (area.height() - size.height()) / 2;
    const QString section = SectionOf(window);
    const int left = file.readInteger(section, QStringLiteral("Left"), centredLeft);
    const int top = file.readInteger(section, QStringLiteral("Top"), centredTop);
    QRect rect(left, top, size.width(), size.height());
    if (sizable) {
        const int right = file.readInteger(section, QStringLiteral("Right"), left + size.width());
        const int bottom = file.readInteger(section, QStringLiteral("Bottom"), top + size.height());
        // Stored Right and Bottom are used only when they give a positive size; otherwise the
        // current size stays.
        if (right > left && bottom > top)
            rect.setSize(QSize(right - left, bottom - top));
    }
    // A window that is still partly visible on some screen keeps its stored place.
    if (!OnSomeScreen(rect))
        rect = IntoWorkArea(rect, area);
    window->move(rect.topLeft());
    if (sizable)
        window->resize(rect.size());
}

void SaveFormPlacement(pavilo::ini::IniFile& file, const QWidget* window, bool sizable) {
    const QString section = SectionOf(window);
    const bool normalShown = !window->isMaximized() && !window->isMinimized();
    // For a maximized or minimized window the normal geometry is saved, so the next load restores
    // the ordinary size; if that geometry is invalid, the current one is used.
    const QRect rect = normalShown || !window->normalGeometry().isValid()
                           ? QRect(window->pos(), window->size())
                           : window->normalGeometry();
    file.writeInteger(section, QStringLiteral("Left"), rect.left());
    file.writeInteger(section, QStringLiteral("Top"), rect.top());
    if (sizable) {
        file.writeInteger(section, QStringLiteral("Right"), rect.left() + rect.width());
        file.writeInteger(section, QStringLiteral("Bottom"), rect.top() + rect.height());
    }
    // Kept for the file's sake: the minimized and maximized positions the desktop decides.
    file.writeInteger(section, QStringLiteral("MinX"), -1);
    file.writeInteger(section, QStringLiteral("MinY"), -1);
    file.writeInteger(section, QStringLiteral("MaxX"), -1);
    file.writeInteger(section, QStringLiteral("MaxY"), -1);
    // Writes 2 when minimized, 3 when maximized, and 1 otherwise.
    const int showCmd = window->isMinimized() ? 2 : window->isMaximized() ? 3 : 1;
    file.writeInteger(section, QStringLiteral("ShowCmd"), showCmd);
    file.writeInteger(section, QStringLiteral("flags"), 0);
}
