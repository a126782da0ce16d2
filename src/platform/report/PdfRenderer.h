/*
 * Declares a FileRenderer for PDF output whose display name, file pattern and PDF creator string
 * can be changed after construction.
 */
#pragma once

#include "platform/report/FileRenderer.h"

namespace pavilo::report {

// Writes a report as PDF through Qt's PDF writer; texts stay texts (searchable, copyable).
class PdfRenderer : public FileRenderer {
public:
    QString displayName() const override { return displayName_; }
    QString fileExtension() const override { return fileExtension_; }
    void write(const Document& document, const QString& fileName) const override;

    void setDisplayName(const QString& name) { displayName_ = name; }
    void setFileExtension(const QString& extension) { fileExtension_ = extension; }
    QString creator() const { return creator_; }
    void setCreator(const QString& creator) { creator_ = creator; }

private:
    QString displayName_ = QStringLiteral("Adobe Acrobat (PDF)");
    // Held as a wildcard pattern rather than a bare extension.
    QString fileExtension_ = QStringLiteral("*.pdf");
    // write() passes this to the PDF writer as the document's creator.
    QString creator_ = QStringLiteral("Pavilo report engine");
};

} // namespace pavilo::report
