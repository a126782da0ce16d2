#pragma once

#include "platform/report/OutputSettings.h"
#include "platform/report/PageCanvas.h"
#include "platform/report/PageModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace pavilo::report {

class FileRenderer;
class OutputSystem;

enum class OverrideMode { Create, Show, Wait, Free };

// The three print events. A run that draws its own pages binds them for its duration and
// puts the previous ones back afterwards (PrintEventsScope).
struct PrintEvents {
    std::function<void(OutputSystem&)> OnBeforePrint;
    std::function<void(OutputSystem&)> OnPrint;
    std::function<void(OutputSystem&)> OnAfterPrint;
};

// Generates pages into memory as drawing operations and sends them to the preview, a printer
// or a file. A run: the "Output Options" dialog (unless dialogs are off), then OnBeforePrint,
// OnPrint (which draws on canvas()) and OnAfterPrint, with the status line "Generating page
// %p", then the delivery.
class OutputSystem : public QObject {
    Q_OBJECT
public:
    explicit OutputSystem(QObject* parent = nullptr);
    ~OutputSystem() override;

    // Titles and status texts; "%p" stands for the page number.
    QString TitleSetup = QStringLiteral("Output Options");
    QString TitleStatus = QStringLiteral("Report Status");
    QString TitlePreview = QStringLiteral("Report Preview");
    QString FilerStatusFormat = QStringLiteral("Generating page %p");
    QString PrinterStatusFormat = QStringLiteral("Printing page %p");
    QString PrinterTitle = QStringLiteral("ReportPrinter Report");

    // Options.
    bool ShowSetup = true;  // show the "Output Options" dialog before a run
    bool ShowStatus = true; // show the status window while generating and printing
    bool AllowPrintFromPreview = true;
    bool AllowSaveFromPreview = true;
    bool PreviewModal = true;
    // Preview settings handed to the preview renderer.
    double PreviewZoomFactor = 100;
    int PreviewShadowDepth = 2;

    // Events.
    std::function<void(OutputSystem&)> OnBeforePrint;
    std::function<void(OutputSystem&)> OnPrint;
    std::function<void(OutputSystem&)> OnAfterPrint;
    // Puts another preview window in place of the default one; called with Create, Show, Wait
    // and Free in turn. The form reference is the window the override made.
    std::function<void(OutputSystem&, OverrideMode, QWidget*& form)> OverridePreview;

    PrintEvents printEvents() const;
    void setPrintEvents(const PrintEvents& events);

    // File formats offered for Destination::File and by the preview's Save As.
    void addRenderer(const FileRenderer* renderer);
    const std::vector<const FileRenderer*>& renderers() const { return renderers_; }

    // The choices of the last run, and those the next one starts from.
    OutputSettings& settings() { return settings_; }
    const OutputSettings& settings() const { return settings_; }

    // Replaces the "Output Options" dialog (tests, command line); returns false to cancel.
    using SetupChooser = std::function<bool(OutputSystem&, OutputSettings&)>;
    void setSetupChooser(SetupChooser chooser) { setupChooser_ = std::move(chooser); }
    // Runs with no dialog and no status window at all.
    void setSilent(bool silent) { silent_ = silent; }
    bool silent() const { return silent_; }

    // Runs the print events and delivers the pages. Returns false when the dialog was
    // cancelled. Errors of the events or the delivery pass through as exceptions.
    bool execute();

    // During a run: where OnPrint draws.
    PageCanvas& canvas();
    bool running() const { return canvas_ != nullptr; }

    // The last generated report (the preview's stream).
    std::shared_ptr<const Document> document() const { return document_; }
    // The last status line shown ("Generating page 3").
    QString statusText() const { return statusText_; }
    void showStatus(const QString& format, int page);

signals:
    void statusChanged(const QString& text);

private:
    void deliver(const OutputSettings& chosen);
    void preview();

    std::vector<const FileRenderer*> renderers_;
    OutputSettings settings_;
    SetupChooser setupChooser_;
    bool silent_ = false;
    PageCanvas* canvas_ = nullptr;
    std::shared_ptr<const Document> document_;
    QString statusText_;
    QPointer<QWidget> statusWindow_;
};

// Binds the three print events for as long as it lives, then puts the previous ones back,
// also when the run fails.
class PrintEventsScope {
public:
    PrintEventsScope(OutputSystem& system, const PrintEvents& events);
    ~PrintEventsScope();
    PrintEventsScope(const PrintEventsScope&) = delete;
    PrintEventsScope& operator=(const PrintEventsScope&) = delete;

private:
    OutputSystem& system_;
    PrintEvents previous_;
};

} // namespace pavilo::report
