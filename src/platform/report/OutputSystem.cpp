/*
 * Runs a report. It may first let the user choose the destination. It records the pages the print
 * events draw into a fresh Document through a stack PageCanvas. Then it delivers that document to
 * a preview window, a printer or a file renderer. The settings and the document stay on the object
 * for the next run.
 */
#include "platform/report/OutputSystem.h"

#include "platform/report/FileRenderer.h"
#include "platform/report/OutputOptionsDialog.h"
#include "platform/report/PreviewRenderer.h"
#include "platform/report/PrinterRenderer.h"
#include "platform/report/ReportError.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPrinter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace pavilo::report {

namespace {

bool showOutputOptions(OutputSystem& system, OutputSettings& settings) {
    QStringList names;
    QStringList filters;
    // Names and filters are listed in renderer order, so the format index the dialog returns
    // indexes renderers_ directly in deliver.
    for (const FileRenderer* renderer : system.renderers()) {
        names << renderer->displayName();
        filters << renderer->filter();
    }
    OutputOptionsDialog dialog(system.TitleSetup, names, filters, settings,
                               OutputOptionsDialog::Form::Full, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    settings = dialog.settings();
    return true;
}

// Clears the run's canvas when the run ends, also on failure.
struct CanvasGuard {
    PageCanvas*& slot;
    ~CanvasGuard() { slot = nullptr; }
};

} // namespace

OutputSystem::OutputSystem(QObject* parent) : QObject(parent), setupChooser_(showOutputOptions) {}

OutputSystem::~OutputSystem() {
    // The QPointer is null once the window it tracks is destroyed, so only a window still alive is
    // deleted.
    delete statusWindow_.data();
}

PrintEvents OutputSystem::printEvents() const {
    return PrintEvents{OnBeforePrint, OnPrint, OnAfterPrint};
}

void OutputSystem::setPrintEvents(const PrintEvents& events) {
    OnBeforePrint = events.OnBeforePrint;
    OnPrint = events.OnPrint;
    OnAfterPrint = events.OnAfterPrint;
}

void OutputSystem::addRenderer(const FileRenderer* renderer) {
    // Null renderers and renderers already listed are ignored.
    if (renderer && std::find(renderers_.begin(), renderers_.end(), renderer) == renderers_.end())
        renderers_.push_back(renderer);
}

PageCanvas& OutputSystem::canvas() {
    if (!canvas_)
        throw ReportError(QStringLiteral("No report is being generated"));
    return *canvas_;
}

void OutputSystem::showStatus(const QString& format, int page) {
    // Every %p becomes the page number: "Generating page %p" with page 3 gives "Generating page
    // 3".
    statusText_ = QString(format).replace(QStringLiteral("%p"), QString::number(page));
    emit statusChanged(statusText_);
    if (statusWindow_) {
        if (auto* label = statusWindow_->findChild<QLabel*>())
            label->setText(statusText_);
    }
}

bool OutputSystem::execute() {
    OutputSettings chosen = settings_;
    // The chooser edits a copy, so a cancelled dialog leaves settings_ untouched. Silent runs,
    // runs with ShowSetup off and runs without a chooser go straight on with the stored settings.
    if (!silent_ && ShowSetup && setupChooser_ && !setupChooser_(*this, chosen))
        return false;
    settings_ = chosen;

    auto document = std::make_shared<Document>();
    document->title = PrinterTitle;
    PageCanvas canvas(*document);
    canvas_ = &canvas;
    // The guard is declared after the canvas, so it is destroyed first. canvas_ is therefore
    // cleared before the canvas it points at goes away, on return and on exceptions.
    CanvasGuard guard{canvas_};

    std::unique_ptr<QWidget> status;
    if (!silent_ && ShowStatus) {
        status = std::make_unique<QWidget>(nullptr, Qt::Dialog);
        status->setObjectName(QStringLiteral("ReportStatus"));
        status->setWindowTitle(TitleStatus);
        auto* layout = new QVBoxLayout(status.get());
        layout->addWidget(new QLabel(status.get()));
        status->resize(280, 60);
        status->show();
        // The QPointer turns null when the unique_ptr destroys the window, so showStatus stops
        // reaching it.
        statusWindow_ = status.get();
    }

    canvas.OnNewPage = [this](int page) { showStatus(FilerStatusFormat, page); };
    if (OnBeforePrint)
        OnBeforePrint(*this);
    if (OnPrint)
        OnPrint(*this);
    if (OnAfterPrint)
        OnAfterPrint(*this);
    // document_ is replaced only after all three events have returned, so an exception in them
    // keeps the previous report.
    document_ = document;
    // The page count is done; only printing goes on reporting pages, a preview shows them.
    if (chosen.destination != Destination::Printer)
        status.reset();
    deliver(chosen);
    return true;
}

void OutputSystem::deliver(const OutputSettings& chosen) {
    switch (chosen.destination) {
    case Destination::Preview:
        preview();
        break;
    case Destination::Printer: {
        QPrinter printer(QPrinter::HighResolution);
        if (!chosen.printerOutputFileName.isEmpty()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(chosen.printerOutputFileName);
        }
        printer.setDuplex(chosen.duplex ? QPrinter::DuplexAuto : QPrinter::DuplexNone);
        printDocument(*document_, printer, chosen.copies, chosen.collate,
                      [this](int page) { showStatus(PrinterStatusFormat, page); });
        break;
    }
    case Destination::File: {
        // The index must name a listed renderer. If it does not, or if the name is empty, the run
        // fails with a ReportError after the pages were generated.
        if (chosen.fileFormat < 0 || chosen.fileFormat >= static_cast<int>(renderers_.size()))
            throw ReportError(QStringLiteral("No file format is chosen for the report"));
        if (chosen.fileName.isEmpty())
            throw ReportError(QStringLiteral("No file name is given for the report"));
        renderers_[static_cast<std::size_t>(chosen.fileFormat)]->write(*document_, chosen.fileName);
        break;
    }
    }
}

void OutputSystem::preview() {
    if (OverridePreview) {
        QWidget* form = nullptr;
        OverridePreview(*this, OverrideMode::Create, form);
        // The window goes whatever happens while it is shown.
        struct FreeForm {
            OutputSystem& system;
            QWidget*& form;
            ~FreeForm() { system.OverridePreview(system, OverrideMode::Free, form); }
        } freeForm{*this, form};
        OverridePreview(*this, OverrideMode::Show, form);
        OverridePreview(*this, OverrideMode::Wait, form);
        return;
    }
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("ReportPreview"));
    dialog.setWindowTitle(TitlePreview);
    auto* layout = new QVBoxLayout(&dialog);
    auto* scroll = new QScrollArea(&dialog);
    layout->addWidget(scroll);
    // The renderer lives on the stack for as long as the modal dialog runs, and it shares the
    // document by pointer.
    PreviewRenderer renderer;
    renderer.setScrollBox(scroll);
    renderer.setShadowDepth(PreviewShadowDepth);
    renderer.setZoomFactor(PreviewZoomFactor);
    renderer.setDocument(document_);
    dialog.resize(800, 600);
    dialog.exec();
}

PrintEventsScope::PrintEventsScope(OutputSystem& system, const PrintEvents& events)
    : system_(system), previous_(system.printEvents()) {
    system_.setPrintEvents(events);
}

PrintEventsScope::~PrintEventsScope() {
    system_.setPrintEvents(previous_);
}

} // namespace pavilo::report
