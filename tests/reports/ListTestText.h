#pragma once

#include "../platform/report/ReportTestSupport.h"
#include "platform/core/Currency.h"

#include <QString>
#include <QVariant>

namespace reports_test {

// The text of a printed PDF file, its ligatures ("fi" drawn as one glyph) as their letters.
inline QString listPdfText(const QString& pdf) {
    return pavilo::report::test::pdfText(pdf).normalized(QString::NormalizationForm_KC);
}

// A stored amount, money or not, as a number.
inline double money(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<pavilo::Currency>())
        return value.value<pavilo::Currency>().toString().toDouble();
    return value.toDouble();
}

} // namespace reports_test
