#pragma once

#include "platform/report/PageModel.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace pavilo::report {

// The layout of a report as its project file describes it. Lengths are in inches; item
// positions are relative to the top left corner of their band's printable area.

enum class ItemKind { Text, Field, Memo, Expression, Line, Box, Picture };

struct ReportItem {
    ItemKind kind = ItemKind::Text;
    QRectF rect;       // Line: from top left to bottom right corner of rect
    QString text;      // Text, or Memo without source: the literal text
    QString source;    // Field, Memo: "field" or "Connection.field"; Expression: its text;
                       // Picture: the expression naming its file, when the data chooses it
    QString condition; // an expression; the item prints only where it is true (empty: always)
    QString format;    // number, money or date format (ValueFormat.h)
    FontSpec font;
    QColor color = Qt::black;
    HAlign align = HAlign::Left;
    PenSpec pen;
    QColor fill;
    bool outlined = true;
    bool canGrow = false; // Memo: the band grows to hold every line
    QImage picture;
    int line = 0; // where it stands in the project file, for error messages
};

struct Band {
    double height = 0;
    std::vector<ReportItem> items;
};

struct Group {
    QString field; // a break comes when this expression's value changes
    std::optional<Band> header;
    std::optional<Band> footer;
    bool newPage = false; // each group after the first starts on a new page
};

// Rows of one data connection. A nested region is a detail: for each row of its master it
// prints the rows whose detail key fields equal the master's key fields.
struct DataRegion {
    QString name;
    QString connection;
    QStringList masterKeys;
    QStringList detailKeys;
    std::optional<Band> header;
    bool repeatHeader = true; // the header comes again at the top of a continued page
    bool required = false;    // a detail region: a master row without rows here is left out
    std::vector<Group> groups;
    Band detail;
    std::optional<Band> footer;
    std::vector<DataRegion> details;
};

struct PageSetup {
    double width = 8.5;
    double height = 11.0;
    double left = 0.5;
    double top = 0.5;
    double right = 0.5;
    double bottom = 0.5;
};

struct ReportDefinition {
    QString name;
    QString fullName;
    PageSetup page;
    FontSpec font;
    QStringList parameters;
    std::optional<Band> title;
    std::optional<Band> pageHeader;
    std::optional<Band> pageFooter;
    std::optional<Band> summary;
    std::vector<DataRegion> regions;
};

struct ProjectDefinition {
    std::vector<ReportDefinition> reports;

    // The report whose full name or name matches, without regard to case; nullptr otherwise.
    const ReportDefinition* find(const QString& name) const;
};

} // namespace pavilo::report
