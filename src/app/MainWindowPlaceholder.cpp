/*
 * Gives an empty main window the object name Form_Main, the product title and a fixed size.
 */
#include "app/MainWindowPlaceholder.h"

#include "shell/ApplicationGlobal.h"

TMainWindowPlaceholder::TMainWindowPlaceholder(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form_Main"));
    setWindowTitle(ProductTitle);
    resize(713, 465);
}
