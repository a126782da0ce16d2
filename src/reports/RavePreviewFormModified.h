#pragma once

#include "platform/report/OutputSettings.h"
#include "platform/report/PageModel.h"
#include "platform/report/PreviewRenderer.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QMenuBar;
class QScrollArea;
class QStatusBar;
class QTimer;
class QToolBar;

namespace pavilo::report {
class OutputSystem;
}

// The report preview window: shows a generated report page by page, zooms, moves between
// pages, opens and saves report snapshots, saves as PDF or HTML and prints. Its placement is
// kept in the settings file; it opens at the zoom that fits the page width.
class TRavePreviewFormModified : public QDialog {
    Q_OBJECT
public:
    explicit TRavePreviewFormModified(QWidget* owner = nullptr);
    ~TRavePreviewFormModified() override;

    // Window data.
    pavilo::report::OutputSystem* ReportSystem = nullptr;
    pavilo::report::PreviewRenderer* PreviewRenderer = nullptr;
    bool ClosedFlag = false;
    // Called after printing; the program assigns none.
    std::function<void(TRavePreviewFormModified&)> AfterPrintEvent;

    // Shows the snapshot file when a name is given, otherwise the output system's report.
    // A bad snapshot file raises the engine's error naming the file.
    void LoadReport(const QString& fileName,
                    std::shared_ptr<const pavilo::report::Document> stream);
    // Shows another report snapshot; the caption names the file.
    void OpenReportFile(const QString& fileName);
    // Filter 0 copies the report as a snapshot; filter n > 0 has the n-th renderer write it.
    void SaveReportFile(const QString& fileName, int filterIndex);
    // The Save As filters: the snapshot format, then the output system's renderers.
    QStringList SaveFilters() const;
    // Prints the report shown; with setup allowed, only OK in the setup prints.
    void PrintReport();
    virtual void NotifyAfterPrint();

    // Replaceable for tests and the command line: the questions this window asks.
    std::function<std::optional<QString>(const QString& caption, const QString& prompt,
                                         const QString& value)>
        InputQuery;
    std::function<bool(pavilo::report::OutputSettings&)> PrintSetup;
    std::function<QString()> ChooseOpenFile;
    std::function<std::optional<std::pair<QString, int>>(const QStringList& filters)>
        ChooseSaveFile;

    // Components, by the names the tests and the trace use.
    QScrollArea* ScrollBox1 = nullptr;
    QStatusBar* sbarMain = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    QLineEdit* PageEdit = nullptr;
    QLabel* PageLabel = nullptr;
    QLineEdit* ZoomEdit = nullptr;
    QTimer* PreviewTimer = nullptr;
    QAction* actnFile_Open = nullptr;
    QAction* actnFile_Save = nullptr;
    QAction* actnFile_Print = nullptr;
    QAction* actnFile_Exit = nullptr;
    QAction* actnPage_First = nullptr;
    QAction* actnPage_Previous = nullptr;
    QAction* actnPage_Next = nullptr;
    QAction* actnPage_Last = nullptr;
    QAction* actnPage_GotoPage = nullptr;
    QAction* actnZoom_In = nullptr;
    QAction* actnZoom_Out = nullptr;
    QAction* actnZoom_Page = nullptr;
    QAction* actnZoom_PageWidth = nullptr;

signals:
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void FormCreate();
    void FormShow();
    void FormClose();
    bool FormKeyDown(QKeyEvent* event);
    bool FormKeyPress(QKeyEvent* event);
    void UpdateActions();
    void PageChange(int current, int count);
    void ZoomChange(double zoom);
    void GotoPageClick();
    void PageEditEntered();
    void ZoomEditEntered();
    void SaveClick();
    void OpenClick();
    void SelectEditTexts();
    void ScrollPageUp();
    void ScrollPageDown();
    void ScrollLineUp();
    void ScrollLineDown();
    void buildActions();
    void buildLayout();

    std::shared_ptr<const pavilo::report::Document> document_;
    bool placementWritten_ = false;
};
