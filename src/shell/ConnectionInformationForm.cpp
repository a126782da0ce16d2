/*
 * The dialog shown when the program cannot reach its database. It has a fixed explanation, four
 * tabs (XML, MySQL, Blackfish, InterBase), each with a read-only message box, and edit boxes for
 * the server host and file names. The constructor builds and connects every widget and then calls
 * FormCreate. FormCreate loads the stored host and file names, sorts each connection message line
 * into a tab by its prefix, and opens the tab most likely to hold the cause. While the dialog
 * exists it sets ActiveScreenCode, and the destructor clears it again.
 */
#include "shell/ConnectionInformationForm.h"

#include "common/CommonAppPropertiesStorage.h"
#include "common/FrameApplicationStatusBar.h"
#include "datastore/StoreFallback.h"
#include "program/ApplicationHelp.h"
#include "program/DataStoreMode.h"
#include "program/ProgramFolders.h"
#include "program/ScreenCodes.h"
#include "shell/StoreConnectionCalls.h"
#include "trace/DataModuleDebug.h"
#include "trace/TraceCalls.h"
#include "trace/ZrvDebugBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

// Global pointer to the dialog, starting null; the destructor nulls it only when it still points
// at the instance being destroyed.
TForm_ConnectionMalfunction* Form_ConnectionMalfunction = nullptr;

namespace {

// Prefix for trace entry names, for example "TForm_ConnectionMalfunction.FormCreate".
const QString ClassLabel = QStringLiteral("TForm_ConnectionMalfunction.");
// Settings-file sections and keys for the server host and database file names; the Apply buttons
// write them and FormCreate reads them back.
const QString MySQLSection = QStringLiteral("MySQL");
const QString BlackfishSection = QStringLiteral("Blackfish");
const QString HostKey = QStringLiteral("HostAddress");
const QString FileNameKey = QStringLiteral("HostDatabaseFileName");
// Appended to each edit caption, because the stored names are only read again when the application
// restarts.
const QString RestartNote =
    QStringLiteral("         NOTE: Application restart is required if this is changed.");

// Makes a read-only message box with no line wrapping and a vertical scroll bar that is always
// shown, so long connection lines scroll sideways instead of breaking.
QPlainTextEdit* memo(QWidget* parent, const char* name) {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    return box;
}

// A labelled edit box: the caption above the box.
QLineEdit* labeledEdit(QWidget* parent, QVBoxLayout* layout, const char* name,
                       const QString& caption) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name) + QStringLiteral("_Label"));
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    // A host or file name is one line: line breaks that come with pasted text are dropped.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& text) {
        // Text without line breaks is left alone. This also ends the second call that the setText
        // below causes, because its new text has none.
        if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
            return;
        const int cursor = edit->cursorPosition();
        QString oneLine = text;
        oneLine.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        edit->setText(oneLine);
        // Keeps the cursor inside the shortened text: "host\r\n" with the cursor at 6 becomes
        // "host", and the cursor moves to 4.
        edit->setCursorPosition(std::min<int>(cursor, oneLine.size()));
    });
    // The label's mnemonic moves focus to the edit. Only the label goes into the layout here; the
    // caller places the edit in a row with its button.
    label->setBuddy(edit);
    layout->addWidget(label);
    return edit;
}

// Makes a named push button. A non-empty hint becomes both its tool tip and its status-bar tip.
QPushButton* button(QWidget* parent, const char* name, const QString& caption,
                    const QString& hint = QString()) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty()) {
        b->setToolTip(hint);
        b->setStatusTip(hint);
    }
    return b;
}

// Null when the debug module is absent; callers must check before using the trace window.
TzrvDebugBox* traceWindow() {
    return DataModule_Debug ? DataModule_Debug->zrvDebugBox1 : nullptr;
}

} // namespace

// Lines of the fixed explanation at the top, joined with line breaks; each empty string gives a
// blank line between paragraphs.
QStringList TForm_ConnectionMalfunction::ExplanationLines() {
    return {
        QStringLiteral("The program cannot access the database that it requires to operate.  "
                       "Access to the system is not available until the "),
        QStringLiteral("problem is corrected."),
        QString(),
        QStringLiteral("Information presented in this screen is used to help facilitate the "
                       "troubleshooting to regain access to the database.  There "),
        QStringLiteral("are any number of reasons that may have caused the loss of connection "
                       "to the database."),
        QString(),
        QStringLiteral("If you have been using this program successfully and this is the first "
                       "time you have seen this screen, a normal shut down "),
        QStringLiteral("and restart of the computer may correct the problem.  If, after a "
                       "restart of the computer, you continue to see this screen, "),
        QStringLiteral("please contact Corvane PC Services for assistance."),
    };
}

TForm_ConnectionMalfunction::TForm_ConnectionMalfunction(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("Form_ConnectionMalfunction"));
    setWindowTitle(QStringLiteral("Connection Information"));
    resize(752, 552);

    Memo1 = memo(this, "Memo1");
    // Unlike the tab boxes, the explanation box only scrolls when its text overflows.
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Painted in the button colour on both the widget and its viewport, so the read-only text
    // reads as part of the panel and not as an input box.
    Memo1->setBackgroundRole(QPalette::Button);
    Memo1->viewport()->setBackgroundRole(QPalette::Button);
    Memo1->setPlainText(ExplanationLines().join(QLatin1Char('\n')));
    // Fixed height, so all spare height goes to the tabs, which get the only stretch in the main
    // layout.
    Memo1->setFixedHeight(150);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    auto* xmlTab = new QWidget(PageControl1);
    xmlTab->setObjectName(QStringLiteral("TabSheet_XML"));
    auto* xmlLayout = new QVBoxLayout(xmlTab);
    Memo_XML = memo(xmlTab, "Memo_XML");
    xmlLayout->addWidget(Memo_XML);

    auto* mysqlTab = new QWidget(PageControl1);
    mysqlTab->setObjectName(QStringLiteral("TabSheet_MySQL"));
    auto* mysqlLayout = new QVBoxLayout(mysqlTab);
    Memo_MySQL = memo(mysqlTab, "Memo_MySQL");
    mysqlLayout->addWidget(Memo_MySQL);
    LabeledEdit_MySQLHost = labeledEdit(
        mysqlTab, mysqlLayout, "LabeledEdit_MySQLHost",
        QStringLiteral("MySQL Server Host Name or IP Address  (If this application is a client)") +
            RestartNote);
    BitBtn_MySQLHostApply = button(mysqlTab, "BitBtn_MySQLHostApply", QStringLiteral("Apply"));
    auto* mysqlRow = new QHBoxLayout();
    mysqlRow->addWidget(LabeledEdit_MySQLHost, 1);
    mysqlRow->addWidget(BitBtn_MySQLHostApply);
    mysqlLayout->addLayout(mysqlRow);

    auto* blackfishTab = new QWidget(PageControl1);
    blackfishTab->setObjectName(QStringLiteral("TabSheet_Blackfish"));
    auto* blackfishLayout = new QVBoxLayout(blackfishTab);
    Memo_Blackfish = memo(blackfishTab, "Memo_Blackfish");
    blackfishLayout->addWidget(Memo_Blackfish);
    LabeledEdit_BlackfishHost = labeledEdit(
        blackfishTab, blackfishLayout, "LabeledEdit_BlackfishHost",
        QStringLiteral(
            "Blackfish Server Host Name or IP Address  (If this application is a client)") +
            RestartNote);
    BitBtn_BlackfishHostApply =
        button(blackfishTab, "BitBtn_BlackfishHostApply", QStringLiteral("Apply"));
    auto* hostRow = new QHBoxLayout();
    hostRow->addWidget(LabeledEdit_BlackfishHost, 1);
    hostRow->addWidget(BitBtn_BlackfishHostApply);
    blackfishLayout->addLayout(hostRow);
    LabeledEdit_BlackfishHostFileName = labeledEdit(
        blackfishTab, blackfishLayout, "LabeledEdit_BlackfishHostFileName",
        QStringLiteral("Blackfish Server Database File Name (If this application is a client)") +
            RestartNote);
    SpeedButton1 = new QToolButton(blackfishTab);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    auto* fileRow = new QHBoxLayout();
    fileRow->addWidget(LabeledEdit_BlackfishHostFileName, 1);
    fileRow->addWidget(SpeedButton1);
    blackfishLayout->addLayout(fileRow);

    auto* interbaseTab = new QWidget(PageControl1);
    interbaseTab->setObjectName(QStringLiteral("TabSheet_InterBase"));
    auto* interbaseLayout = new QVBoxLayout(interbaseTab);
    Memo_InterBase = memo(interbaseTab, "Memo_InterBase");
    interbaseLayout->addWidget(Memo_InterBase);

    PageControl1->addTab(xmlTab, QStringLiteral("XML Version"));
    PageControl1->addTab(mysqlTab, QStringLiteral("MySQL Version"));
    PageControl1->addTab(blackfishTab, QStringLiteral("Blackfish Version"));
    PageControl1->addTab(interbaseTab, QStringLiteral("InterBase Version"));
    // Blackfish tab stays open when no message line names a reason; OpenOnReasonTab may choose
    // another.
    PageControl1->setCurrentWidget(blackfishTab);

    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("Panel_Bottom"));
    auto* bottomRow = new QHBoxLayout(bottom);
    HelpBtn =
        button(bottom, "HelpBtn", QStringLiteral("&Help"), QStringLiteral("Help for this screen"));
    BitBtn_ClearDebugWindow =
        button(bottom, "BitBtn_ClearDebugWindow", QString(), QStringLiteral("Clear Debug Window"));
    // Icon-only button; its purpose is given only by the hint, and FormCreate hides it unless the
    // trace window is showing.
    BitBtn_ClearDebugWindow->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
    CloseBtn =
        button(bottom, "CloseBtn", QStringLiteral("Close"), QStringLiteral("Close this screen"));
    CloseBtn->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    bottomRow->addWidget(HelpBtn);
    bottomRow->addWidget(BitBtn_ClearDebugWindow);
    bottomRow->addStretch(1);
    bottomRow->addWidget(CloseBtn);

    Frame_ApplicationStatusBar1 = new TFrame_ApplicationStatusBar(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo1);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(bottom);
    layout->addWidget(Frame_ApplicationStatusBar1);

    // Escape closes with the cancel result, as the close button does.
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn_MySQLHostApply, &QPushButton::clicked, this,
            [this] { BitBtn_MySQLHostApplyClick(); });
    connect(BitBtn_BlackfishHostApply, &QPushButton::clicked, this,
            [this] { BitBtn_BlackfishHostApplyClick(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(BitBtn_ClearDebugWindow, &QPushButton::clicked, this,
            [this] { BitBtn_ClearDebugWindowClick(); });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });

    // Runs last, once every widget exists, because it fills the edits and message boxes and may
    // switch tabs.
    FormCreate();
}

// Clears the screen code set in FormCreate, so the program no longer reports this screen as
// active.
TForm_ConnectionMalfunction::~TForm_ConnectionMalfunction() {
    Trace::Enter(ClassLabel + QStringLiteral("FormDestroy"));
    ActiveScreenCode = 0;
    Trace::Leave();
    if (Form_ConnectionMalfunction == this)
        Form_ConnectionMalfunction = nullptr;
}

// Picks a tab by a case-insensitive prefix: "mysql ..." goes to MySQL and "Blackfish ..." to
// Blackfish. Any other line, including one with no store prefix, goes to the XML tab.
QPlainTextEdit* TForm_ConnectionMalfunction::MemoForLine(const QString& line) const {
    if (line.left(5).toUpper() == QStringLiteral("MYSQL"))
        return Memo_MySQL;
    const QString store = line.left(9).toUpper();
    if (store == QStringLiteral("INTERBASE"))
        return Memo_InterBase;
    if (store == QStringLiteral("BLACKFISH"))
        return Memo_Blackfish;
    return Memo_XML;
}

// Returns true only for lines that carry a reason. A line with no blank has empty text after its
// first word and never counts.
bool TForm_ConnectionMalfunction::IsReasonLine(const QString& line) {
    // A line that says what went wrong, not one of the bare or counting lines around it.
    if (line.startsWith(QStringLiteral("BriefCase ")))
        return line.startsWith(QStringLiteral("BriefCase file "));
    const QString text = line.section(QLatin1Char(' '), 1).trimmed();
    return !text.isEmpty() && !text.startsWith(QStringLiteral("InterBase Installed:")) &&
           !text.startsWith(QStringLiteral("InterBase Running:"));
}

// Switches to the page holding the chosen message box; with no reason lines the current tab is
// left as it was.
void TForm_ConnectionMalfunction::OpenOnReasonTab(const QList<QPlainTextEdit*>& withReasons) {
    // The server this desktop works with comes first: while it is lost, the local files are
    // not used whatever they hold. Then a damaged or missing briefcase file, then any reason.
    QPlainTextEdit* expected = nullptr;
    // Any mode other than the three server stores leaves no expected tab, so the XML tab or the
    // first reason tab decides.
    switch (StoreFallback::ExpectedServerStore()) {
    case StoreInterBase:
        expected = Memo_InterBase;
        break;
    case StoreMySQL:
        expected = Memo_MySQL;
        break;
    case StoreBlackfish:
        expected = Memo_Blackfish;
        break;
    default:
        break;
    }
    QPlainTextEdit* shown = nullptr;
    if (expected && withReasons.contains(expected))
        shown = expected;
    else if (withReasons.contains(Memo_XML))
        shown = Memo_XML;
    else if (!withReasons.isEmpty())
        shown = withReasons.first();
    if (shown)
        PageControl1->setCurrentWidget(shown->parentWidget());
}

// Fills the dialog from the settings file and the collected connection messages; it is called once
// from the constructor.
void TForm_ConnectionMalfunction::FormCreate() {
    Trace::Enter(ClassLabel + QStringLiteral("FormCreate"));
    // Marks this dialog as the active screen until the destructor resets the code to 0.
    ActiveScreenCode = ScreenCodeConnectionMalfunction;
    LabeledEdit_MySQLHost->setText(
        CommonAppPropertiesStorage::ReadStringParameter(MySQLSection, HostKey));
    LabeledEdit_BlackfishHost->setText(
        CommonAppPropertiesStorage::ReadStringParameter(BlackfishSection, HostKey));
    LabeledEdit_BlackfishHostFileName->setText(
        CommonAppPropertiesStorage::ReadStringParameter(BlackfishSection, FileNameKey));
    QList<QPlainTextEdit*> withReasons;
    // Each line is appended to exactly one box. withReasons keeps boxes in the order their first
    // reason line arrived, without repeats, so its first entry is the earliest reason.
    for (const QString& line : StoreConnectionCalls::ConnectionMessages()) {
        QPlainTextEdit* memo = MemoForLine(line);
        memo->appendPlainText(line);
        if (IsReasonLine(line) && !withReasons.contains(memo))
            withReasons << memo;
    }
    OpenOnReasonTab(withReasons);
    const TzrvDebugBox* trace = traceWindow();
    // Clearing the trace is offered only while the trace window exists and is visible.
    BitBtn_ClearDebugWindow->setVisible(trace && trace->Visible());
    Trace::Leave();
}

// Saves the host text exactly as typed, with no check; it only takes effect after a restart.
void TForm_ConnectionMalfunction::BitBtn_MySQLHostApplyClick() {
    Trace::Enter(ClassLabel + QStringLiteral("BitBtn_MySQLHostApplyClick"));
    CommonAppPropertiesStorage::WriteStringParameter(MySQLSection, HostKey,
                                                     LabeledEdit_MySQLHost->text());
    Trace::Leave();
}

// Saves the Blackfish host and database file name together, so applying either saves both edits.
void TForm_ConnectionMalfunction::BitBtn_BlackfishHostApplyClick() {
    Trace::Enter(ClassLabel + QStringLiteral("BitBtn_BlackfishHostApplyClick"));
    CommonAppPropertiesStorage::WriteStringParameter(BlackfishSection, HostKey,
                                                     LabeledEdit_BlackfishHost->text());
    CommonAppPropertiesStorage::WriteStringParameter(BlackfishSection, FileNameKey,
                                                     LabeledEdit_BlackfishHostFileName->text());
    Trace::Leave();
}

// Only fills the edit with the default file name under the program data folder; nothing is saved
// until Apply is pressed.
void TForm_ConnectionMalfunction::SpeedButton1Click() {
    Trace::Enter(ClassLabel + QStringLiteral("SpeedButton1Click"));
    LabeledEdit_BlackfishHostFileName->setText(ProgramDataPath + QStringLiteral("PAVILO.jds"));
    Trace::Leave();
}

void TForm_ConnectionMalfunction::BitBtn_ClearDebugWindowClick() {
    if (TzrvDebugBox* trace = traceWindow())
        trace->Clear();
}

// Opens help with this screen's code as the context number.
void TForm_ConnectionMalfunction::HelpBtnClick() {
    ApplicationHelp::ShowContext(ScreenCodeConnectionMalfunction);
}
