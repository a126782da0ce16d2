#pragma once

#include "shell/HiddenWord.h"

#include <QColor>
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

// The about box: the data-store mode, version, computer name and address, build date and
// time, legal notice and the product's web page. Two hidden words typed with Alt held
// toggle the trace window (QARVO) or show "LIMN7 hit" (LIMN7).
class TForm_About : public QDialog {
    Q_OBJECT
public:
    explicit TForm_About(QWidget* parent = nullptr);
    ~TForm_About() override;

    QLabel* ProgramPicture;
    QLabel* fcLabel_FullAppName;
    QLabel* Version;
    QLabel* DemoLabel;
    QLabel* Computer;
    QLabel* IPAddress;
    QLabel* Label_BuildDate;
    QLabel* Label_BuildTime;
    QLabel* Copyright;
    QLabel* CompanyName;
    QLabel* Comments;
    QLabel* fcLabel_WebPage;
    QPushButton* OKButton;

    // The mode label's text for a data-store mode ("" for 0 and unknown modes).
    static QString DataStoreModeText(unsigned mode);
    static QString GetComputerNameText();
    static QString GetIPAddressText();

    // The settings-file place of the product web page address.
    static const QString WebPageSection;
    static const QString WebPageKey;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void FormCreate();
    void FormKeyDown(int key, Qt::KeyboardModifiers shift);
    void FormKeyUp(int key);
    void MatchHiddenWord(int key, THiddenWord& word);
    void SetBackgroundBitMap();
    void fcLabel_WebPageClick();
    void fcLabel_WebPageMouseEnter();
    void fcLabel_WebPageMouseLeave();
    void setLinkColour(const QColor& colour);

    THiddenWord qarvo_{QStringLiteral("QARVO")};
    THiddenWord limn7_{QStringLiteral("LIMN7")};
    QColor linkColour_;
};

// Set while the about box exists.
extern TForm_About* Form_About;
