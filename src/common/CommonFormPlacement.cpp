/*
 * Saves and restores a window's size and position in the settings file, in a section named after
 * the window's objectName. Reading applies the stored size first, then either centres the window
 * on its screen or moves it to the stored place. The centred choice is kept as a dynamic property
 * so that writing stores it back. Each call loads the file again.
 */
#include "common/CommonFormPlacement.h"

#include "common/SettingsFile.h"
#include "platform/dialogs/MessageDialogs.h"
#include "trace/DataModuleDebug.h"
#include "trace/TraceCalls.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace CommonFormPlacement {

namespace {

// Dynamic property that holds the centred choice; when it is unset, the window counts as centred.
const char* const kPositionProperty = "PositionScreenCenter";
const QString kHeight = QStringLiteral("(TForm)_Height");
const QString kWidth = QStringLiteral("(TForm)_Width");
const QString kLeft = QStringLiteral("(TForm)_Left");
const QString kTop = QStringLiteral("(TForm)_Top");
const QString kPosition = QStringLiteral("(TForm)_Position");

void centreOnScreen(QWidget* form) {
    // A window that is not yet on a screen falls back to the primary screen; with neither, the
    // window stays where it is.
    const QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame geometry includes the title bar and borders, so the whole window is centred.
    // Example: a 1920-wide area and a 400-wide frame give a left of 760.
    const QSize frame = form->frameGeometry().size();
    form->move(area.left() + (area.width() - frame.width()) / 2,
               area.top() + (area.height() - frame.height()) / 2);
}

} // namespace

QString SettingsFileName() {
    return SettingsFilePath();
}

bool PositionScreenCenter(const QWidget* form) {
    const QVariant value = form->property(kPositionProperty);
    return !value.isValid() || value.toBool();
}

void SetPositionScreenCenter(QWidget* form, bool centred) {
    form->setProperty(kPositionProperty, centred);
}

void ReadFormParameters(QWidget* form) {
    Trace::Enter(QStringLiteral("CommonFormPlacement.ReadFormParameters"));
    const pavilo::ini::IniFile file = LoadSettingsFile();
    const QString section = form->objectName();
    const int height = file.readInteger(section, kHeight, form->height());
    const int width = file.readInteger(section, kWidth, form->width());
    const int left = file.readInteger(section, kLeft, form->x());
    const int top = file.readInteger(section, kTop, form->y());
    const bool centred = file.readBool(section, kPosition, true);
    // Resizing before centring lets the centring use the restored size.
    form->resize(width, height);
    SetPositionScreenCenter(form, centred);
    if (centred)
        centreOnScreen(form);
    else
        form->move(left, top);
    Trace::Leave();
}

void WriteFormParameters(QWidget* form) {
    Trace::Enter(QStringLiteral("CommonFormPlacement.WriteFormParameters"));
    pavilo::ini::IniFile file = LoadSettingsFile();
    const QString section = form->objectName();
    file.writeInteger(section, kHeight, form->height());
    file.writeInteger(section, kWidth, form->width());
    file.writeInteger(section, kLeft, form->x());
    file.writeInteger(section, kTop, form->y());
    file.writeBool(section, kPosition, PositionScreenCenter(form));
    if (!file.save())
        pavilo::dialogs::error(
            QStringLiteral("Error writing to the following configuration file:\n\r\n\r") +
            file.fileName());
    Trace::Leave();
}

} // namespace CommonFormPlacement
