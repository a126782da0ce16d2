// A program of its own for the error-hook test: the application object must be the real one
// to show that errors raised in slots reach the handler and the program goes on.
#include "platform/core/Exception.h"
#include "platform/dialogs/MessageDialogs.h"
#include "program/ApplicationObject.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <stdexcept>

int main(int argc, char** argv) {
    TApplicationObject app(argc, argv);
    pavilo::dialogs::ScriptedAnswers answers;
    QPushButton button(QStringLiteral("Raise"));
    QObject::connect(&button, &QPushButton::clicked,
                     [] { throw pavilo::Exception(QStringLiteral("raised in a click")); });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    QTimer::singleShot(0, [] { throw std::runtime_error("raised in a timer"); });
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    const int result = TApplicationObject::exec();
    for (const QString& text : answers.texts())
        std::printf("%s\n", qPrintable(text));
    return result;
}
