#pragma once

#include "platform/report/PageModel.h"

#include <QString>

namespace pavilo::report {

// Writes a generated report to a file of one format. The output system lists the renderers
// it knows as file formats in its "Output Options" dialog and in the preview's Save As.
class FileRenderer {
public:
    virtual ~FileRenderer() = default;
    virtual QString displayName() const = 0;
    // The file name patterns, separated by ";": "*.pdf", "*.html;*.htm".
    virtual QString fileExtension() const = 0;
    // Throws ReportError when the file cannot be written.
    virtual void write(const Document& document, const QString& fileName) const = 0;

    // "Adobe Acrobat (PDF) (*.pdf)": a filter line for a file dialog.
    QString filter() const;
};

} // namespace pavilo::report
