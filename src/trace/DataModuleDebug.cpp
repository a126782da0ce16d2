/*
 * Builds the trace module around one trace window component, which is shown only when the command
 * line asks for it. Routine entry and exit go to the shared label stack and, while the component
 * exists, as BEG and END lines to the window. The stack is not owned here, so the current label is
 * kept even without a window.
 */
#include "trace/DataModuleDebug.h"

#include "trace/CallStack.h"
#include "trace/ZrvDebugBox.h"

TDataModule_Debug* DataModule_Debug = nullptr;

TDataModule_Debug::TDataModule_Debug(QObject* owner, const QStringList& arguments)
    : QObject(owner) {
    setObjectName(QStringLiteral("DataModule_Debug"));
    zrvDebugBox1 = new TzrvDebugBox(this);
    zrvDebugBox1->setObjectName(QStringLiteral("zrvDebugBox1"));
    zrvDebugBox1->setCaption(QStringLiteral("Debug Box"));
    zrvDebugBox1->setWidth(500);
    zrvDebugBox1->setHeight(1000);
    // Runs after the size and caption are set, so the window is placed with them when it is shown.
    DataModule_DebugCreate(arguments);
}

TDataModule_Debug::~TDataModule_Debug() {
    DataModule_DebugDestroy();
    // Never leave the global pointing at a freed module.
    if (DataModule_Debug == this)
        DataModule_Debug = nullptr;
}

bool TDataModule_Debug::DebugOptionGiven(const QStringList& arguments) {
    return arguments.size() > 1 && arguments.at(1).toUpper() == QLatin1String("/DEBUG");
}

void TDataModule_Debug::DataModule_DebugCreate(const QStringList& arguments) {
    if (DebugOptionGiven(arguments))
        zrvDebugBox1->setVisible(true);
}

void TDataModule_Debug::DataModule_DebugDestroy() {
    if (!zrvDebugBox1)
        return;
    zrvDebugBox1->setVisible(false);
    // The pointer is nulled after deletion, so the trace calls skip the window and a second
    // destroy call returns at once.
    delete zrvDebugBox1;
    zrvDebugBox1 = nullptr;
}

void TDataModule_Debug::TraceEnter(const QString& label) {
    TraceLabelStack().Push(label);
    if (zrvDebugBox1)
        zrvDebugBox1->Write(QStringLiteral("BEG    ") + label);
}

void TDataModule_Debug::TraceLeave() {
    if (zrvDebugBox1)
        zrvDebugBox1->Write(QStringLiteral("END    ") + TraceLabelStack().Current());
    TraceLabelStack().Pop();
}

QString TDataModule_Debug::CurrentRoutine() const {
    return TraceLabelStack().Current();
}

void TDataModule_Debug::SaveTraceLog(const QString& fileName) {
    if (zrvDebugBox1 && zrvDebugBox1->Visible())
        zrvDebugBox1->SaveToFile(fileName);
}
