#pragma once

#include "calculator/ui/MainZezaVoveulatorForm.h"
#include "calculator/ui/TapeForm.h"
#include "platform/dialogs/MessageDialogs.h"

#include <QPointer>
#include <QString>
#include <gtest/gtest.h>
#include <memory>

// The calculator window as the host creates it, shown offscreen, with its settings file in
// the test's own configuration folder, scripted message answers and errors collected.
class CalcWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates and shows the window (after the test has written settings or a locale).
    TMainZezaVoveulatorForm& Open();
    // Closes the window as the user does and lets it be destroyed.
    void CloseWindow();

    template <typename T> T* Child(const char* name, QWidget* in = nullptr) {
        QWidget* root = in ? in : form.data();
        T* widget = root->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QAction* Action(const char* name);
    void Click(const char* buttonName);
    // Keys by their keypad buttons: "7 + 2 =" (names of keys as the buttons show them).
    void Press(const QString& keys);
    void Trigger(const char* actionName);
    QString Tape() const; // "7 +|2 =|9 T"
    void SelectLines(std::initializer_list<int> rows);
    void WriteSettings(const QString& text);
    QString IniText() const;

    QString iniFile;
    QPointer<TMainZezaVoveulatorForm> form;
    std::unique_ptr<pavilo::dialogs::ScriptedAnswers> answers;
    QStringList errors;
};
