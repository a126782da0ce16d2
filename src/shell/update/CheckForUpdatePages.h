#pragma once

#include <QFrame>

class QLabel;
class QProgressBar;

// The five pages of the update wizard, created by class name ("T" + page name) on first
// show. Each shows a heading, written once when the wizard creates it, and a footing; the
// search and download pages show a progress bar; every page can show why a step failed.
class TFrame_CheckForUpdate_Page : public QFrame {
    Q_OBJECT
public:
    QLabel* Label_Heading;
    QLabel* Label_Footing;
    QLabel* Label_Error;

    // Writes the heading with "%s" replaced by the product name.
    void WriteHeading(const QString& productTitle);
    void ShowError(const QString& message);

protected:
    TFrame_CheckForUpdate_Page(QWidget* parent, const char* className, QString heading,
                               const QString& footing);
    void resizeEvent(QResizeEvent* event) override;
    virtual void FrameResize();

private:
    QString heading_;
};

// Pages with progress (the search and the download).
class TFrame_CheckForUpdate_ProgressPage : public TFrame_CheckForUpdate_Page {
    Q_OBJECT
public:
    QLabel* Label1;
    QProgressBar* fcProgressBar_Lookup;

protected:
    TFrame_CheckForUpdate_ProgressPage(QWidget* parent, const char* className, QString heading);
    void FrameResize() override;
};

class TFrame_CheckForUpdate_0_Page : public TFrame_CheckForUpdate_Page {
    Q_OBJECT
public:
    explicit TFrame_CheckForUpdate_0_Page(QWidget* parent);
};

class TFrame_CheckForUpdate_1_Page : public TFrame_CheckForUpdate_ProgressPage {
    Q_OBJECT
public:
    explicit TFrame_CheckForUpdate_1_Page(QWidget* parent);
};

class TFrame_CheckForUpdate_2_Continue_Page : public TFrame_CheckForUpdate_Page {
    Q_OBJECT
public:
    explicit TFrame_CheckForUpdate_2_Continue_Page(QWidget* parent);
};

class TFrame_CheckForUpdate_2_Finished_Page : public TFrame_CheckForUpdate_Page {
    Q_OBJECT
public:
    explicit TFrame_CheckForUpdate_2_Finished_Page(QWidget* parent);
};

class TFrame_CheckForUpdate_3_Page : public TFrame_CheckForUpdate_ProgressPage {
    Q_OBJECT
public:
    explicit TFrame_CheckForUpdate_3_Page(QWidget* parent);
};

class TFrame_CheckForUpdate_4_Page : public TFrame_CheckForUpdate_Page {
    Q_OBJECT
public:
    explicit TFrame_CheckForUpdate_4_Page(QWidget* parent);
};

// Registers the five page classes by name (once, at start).
void RegisterCheckForUpdatePages();
