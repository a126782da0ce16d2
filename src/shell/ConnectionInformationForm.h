#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TFrame_ApplicationStatusBar;

// Opens when no data store is usable: explains the situation, shows the problems the store
// tests collected, one tab per store, and lets the user change the server host settings
// for the next start. What is typed is stored as typed; it is only ever used as a database
// host or file name when connecting.
class TForm_ConnectionMalfunction : public QDialog {
    Q_OBJECT
public:
    explicit TForm_ConnectionMalfunction(QWidget* parent = nullptr);
    ~TForm_ConnectionMalfunction() override;

    QPlainTextEdit* Memo1;
    QTabWidget* PageControl1;
    QPlainTextEdit* Memo_XML;
    QPlainTextEdit* Memo_MySQL;
    QLineEdit* LabeledEdit_MySQLHost;
    QPushButton* BitBtn_MySQLHostApply;
    QPlainTextEdit* Memo_Blackfish;
    QLineEdit* LabeledEdit_BlackfishHost;
    QPushButton* BitBtn_BlackfishHostApply;
    QLineEdit* LabeledEdit_BlackfishHostFileName;
    QToolButton* SpeedButton1;
    QPlainTextEdit* Memo_InterBase;
    QPushButton* HelpBtn;
    QPushButton* BitBtn_ClearDebugWindow;
    QPushButton* CloseBtn;
    TFrame_ApplicationStatusBar* Frame_ApplicationStatusBar1;

    // The tab memo a ConnectionMessages line belongs in, by the store name it begins with.
    QPlainTextEdit* MemoForLine(const QString& line) const;
    // Whether a connection message says why a store could not be used.
    static bool IsReasonLine(const QString& line);
    // Shows the tab that holds the reason that matters most.
    void OpenOnReasonTab(const QList<QPlainTextEdit*>& withReasons);

    static QStringList ExplanationLines();

private:
    void FormCreate();
    void BitBtn_MySQLHostApplyClick();
    void BitBtn_BlackfishHostApplyClick();
    void SpeedButton1Click();
    void BitBtn_ClearDebugWindowClick();
    void HelpBtnClick();
};

// The connection information screen while it is open; empty otherwise.
extern TForm_ConnectionMalfunction* Form_ConnectionMalfunction;
