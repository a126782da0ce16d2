#pragma once

#include "platform/report/FileRenderer.h"

namespace pavilo::report {

// Writes a report as one HTML page: every report page a fixed-size block, texts placed
// absolutely in points, lines and boxes as inline SVG, pictures as embedded PNG.
class HtmlRenderer : public FileRenderer {
public:
    QString displayName() const override { return displayName_; }
    QString fileExtension() const override { return fileExtension_; }
    void write(const Document& document, const QString& fileName) const override;
    QByteArray toHtml(const Document& document) const;

    void setDisplayName(const QString& name) { displayName_ = name; }
    void setFileExtension(const QString& extension) { fileExtension_ = extension; }

private:
    QString displayName_ = QStringLiteral("Web Page (HTML)");
    QString fileExtension_ = QStringLiteral("*.html;*.htm");
};

} // namespace pavilo::report
