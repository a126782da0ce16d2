#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <QStringList>

class TzrvDebugBox;

// The trace module: keeps the label stack of the running routines and writes their entry
// and exit to the trace window, which is shown when the program was started with "/DEBUG".
class TDataModule_Debug : public QObject {
    Q_OBJECT
public:
    // The arguments are the program's command line, program name first.
    explicit TDataModule_Debug(QObject* owner = nullptr,
                               const QStringList& arguments = QCoreApplication::arguments());
    ~TDataModule_Debug() override;

    void TraceEnter(const QString& label);
    void TraceLeave();
    QString CurrentRoutine() const;
    // Saves the trace window's lines under the file name while the window is shown.
    void SaveTraceLog(const QString& fileName);

    // True when the first parameter (after the program name) is "/DEBUG" in any case.
    static bool DebugOptionGiven(const QStringList& arguments);

    TzrvDebugBox* zrvDebugBox1 = nullptr;

private:
    void DataModule_DebugCreate(const QStringList& arguments);
    void DataModule_DebugDestroy();
};

// Created first of all modules by the program body; empty before and after.
extern TDataModule_Debug* DataModule_Debug;
