#pragma once

// A screen's pop-up items "Note Pad...", "Calculator..." and "Calendar..." open the real
// tools: the note pad and the calendar modally (each closed with its Close button and its
// global emptied after), the calculator as a window of its own, each while its item's handler
// is the routine the trace names.
#include "calculator/CalcSettings.h"
#include "calculator/ui/CalculatorRegistration.h"
#include "common/CommonPopupDisplay.h"
#include "program/ProgramFolders.h"
#include "records/notes/DataModuleApplicationNotes.h"
#include "screens/calendar/FormApplicationCalendar.h"
#include "screens/notes/FormApplicationNotes.h"
#include "trace/DataModuleDebug.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace pavilo::test {

// The tools registered as the program registers them at start (with a notes module when the
// test made none), for as long as it lives.
class RegisteredPopupTools {
public:
    RegisteredPopupTools() {
        if (!DataModule_APPLICATIONNOTES) {
            notes_ = std::make_unique<TDataModule_APPLICATIONNOTES>();
            DataModule_APPLICATIONNOTES = notes_.get();
        }
        RegisterApplicationNotesScreen();
        RegisterApplicationCalendarScreen();
        RegisterTapeCalculator([](TMainZezaVoveulatorForm&) {
            CalcIniFileName = CalcIniFileNameIn(ProgramConfigurationPath);
        });
    }
    ~RegisteredPopupTools() {
        CommonPopupDisplay::ReleaseCalculator();
        CommonPopupDisplay::RegisterNotePad({}, {});
        CommonPopupDisplay::RegisterCalendar({}, {});
        CommonPopupDisplay::RegisterCalculator({});
        if (notes_)
            DataModule_APPLICATIONNOTES = nullptr;
    }
    RegisteredPopupTools(const RegisteredPopupTools&) = delete;
    RegisteredPopupTools& operator=(const RegisteredPopupTools&) = delete;

private:
    std::unique_ptr<TDataModule_APPLICATIONNOTES> notes_;
};

inline QWidget* openCalculatorWindow() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == "MainZezaVoveulatorForm" && window->isVisible())
            return window;
    return nullptr;
}

// traceClass is the screen's trace label ("TForm_Main.", "TForm_CustomerAuctionItem." ...);
// with none the routine is not checked. `afterModalTool` checks the screen again after each
// modal tool has closed.
inline void expectPopupToolsOpen(QAction* notePad, QAction* calculator, QAction* calendar,
                                 const QString& traceClass,
                                 const std::function<void()>& afterModalTool = {}) {
    const struct {
        QAction* item;
        const char* handler;
        std::function<QWidget*()> global;
        const char* className;
    } modalTools[] = {
        {notePad, "NotePad1Click", [] { return Form_ApplicationNotes; }, "TForm_ApplicationNotes"},
        {calendar, "Calendar1Click", [] { return Form_ApplicationCalendar; },
         "TForm_ApplicationCalendar"},
    };
    for (const auto& tool : modalTools) {
        SCOPED_TRACE(tool.className);
        QString shown;
        QString routine;
        bool modal = false;
        QTimer::singleShot(0, [&] {
            QWidget* open = tool.global();
            if (!open)
                return;
            shown = QString::fromLatin1(open->metaObject()->className());
            modal = open->isModal() && open->isVisible();
            if (DataModule_Debug)
                routine = DataModule_Debug->CurrentRoutine();
            auto* close = open->findChild<QAbstractButton*>("CloseBtn");
            ASSERT_NE(close, nullptr);
            QTest::mouseClick(close, Qt::LeftButton);
        });
        ASSERT_NE(tool.item, nullptr);
        tool.item->trigger();
        EXPECT_EQ(shown, tool.className);
        EXPECT_TRUE(modal);
        EXPECT_EQ(tool.global(), nullptr) << "released after it closed";
        if (DataModule_Debug && !traceClass.isEmpty())
            EXPECT_EQ(routine, traceClass + QLatin1String(tool.handler));
        if (afterModalTool)
            afterModalTool();
    }
    ASSERT_NE(calculator, nullptr);
    calculator->trigger();
    QWidget* window = openCalculatorWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(window->metaObject()->className(), "TMainZezaVoveulatorForm");
    CommonPopupDisplay::ReleaseCalculator();
}

} // namespace pavilo::test
