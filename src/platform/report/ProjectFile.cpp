// Report project files are XML, one element per band and item, so that a layout reads and
// diffs well:
//
// <reportProject version="1">
//   <report name="Report_X" fullName="...">
//     <page width="8.5" height="11" left="0.5" top="0.5" right="0.5" bottom="0.5"/>
//     <font family="DejaVu Sans" size="10"/>
//     <parameter name="ReportName"/>
//     <title height="0.5"> items </title>            also pageHeader, pageFooter, summary
//     <data name="Lines" connection="Conn" masterKey="k" detailKey="k" required="false">
//       <header height="0.3" repeat="true"> items </header>
//       <group field="expr" newPage="false"><header .../><footer .../></group>
//       <detail height="0.2"> items </detail>
//       <footer height="0.3"> items </footer>
//       <data ...> a detail region </data>
//     </data>
//   </report>
// </reportProject>
//
// Items (x, y, width, height in inches inside the band; font, size, style="bold italic
// underline", color, align="left|center|right"):
//   <text>literal</text>  <field source="Conn.field" format="..."/>
//   <memo source="..." grow="true">literal</memo>  <expression expr="Sum(x)" format="..."/>
//   <line x1 y1 x2 y2 width color/>  <box lineWidth color fill outline="true"/>
//   <picture file="logo.png"/> or <picture>base64 image</picture>, or
//   <picture source="Conn.field"/>: the file the data names, nothing where it cannot be read
// Any item: printWhen="expression" prints it only where the expression is true.
#include "platform/report/ProjectFile.h"

#include "platform/report/ReportError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace pavilo::report {

// Reports are searched in file order and the first match wins, so a later report with a duplicate
// name is never found. The pointer stays valid while `reports` is not changed.
const ReportDefinition* ProjectDefinition::find(const QString& name) const {
    for (const ReportDefinition& report : reports)
        if (report.fullName.compare(name, Qt::CaseInsensitive) == 0 ||
            report.name.compare(name, Qt::CaseInsensitive) == 0)
            return &report;
    return nullptr;
}

namespace {

// Real layouts nest a master with a few levels of details; reading (and later printing)
// recurses once per level, so a hostile file must not nest without end.
constexpr int MaxRegionDepth = 32;

// Reads a project in one forward pass. Each readX method is entered with the reader on its start
// element and returns once that element's end tag is consumed, so callers simply loop on
// readNextStartElement. Every error goes through fail, which throws ReportError naming origin_ and
// the reader's current line.
class ProjectReader {
public:
    ProjectReader(const QByteArray& xml, QString origin, QString baseFolder)
        : xml_(xml), origin_(std::move(origin)), baseFolder_(std::move(baseFolder)) {}

    ProjectDefinition read() {
        ProjectDefinition project;
        if (!xml_.readNextStartElement() || xml_.name() != u"reportProject")
            fail(QStringLiteral("the root element must be <reportProject>"));
        // Only <report> elements are allowed under the root; any other element aborts the whole
        // read.
        while (xml_.readNextStartElement()) {
            if (xml_.name() == u"report")
                project.reports.push_back(readReport());
            else
                unexpected();
        }
        // readNextStartElement returns false both at the root's end and on a parse error. The
        // error is therefore checked after the loop, so a truncated file fails instead of
        // returning the reports read so far.
        if (xml_.hasError())
            fail(xml_.errorString());
        return project;
    }

private:
    [[noreturn]] void fail(const QString& why) const {
        throw ReportError(QStringLiteral("Report project file \"%1\" is not valid: %2 (line %3)")
                              .arg(origin_, why, QString::number(xml_.lineNumber())));
    }
    [[noreturn]] void unexpected() const {
        fail(QStringLiteral("unexpected element <%1>").arg(xml_.name()));
    }

    // The fallback is used only when the attribute is absent. A present but empty value returns
    // empty text, which number, flag and color then treat like an absent one.
    QString attr(const char* name, const QString& fallback = QString()) const {
        const auto attrs = xml_.attributes();
        const QString key = QString::fromLatin1(name);
        return attrs.hasAttribute(key) ? attrs.value(key).toString() : fallback;
    }
    // The text must parse whole as a double: "8.5" gives 8.5, while "8,5" or "8in" fail instead of
    // being read as 0.
    double number(const char* name, double fallback) const {
        const QString text = attr(name);
        if (text.isEmpty())
            return fallback;
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("attribute %1=\"%2\" is not a number")
                     .arg(QString::fromLatin1(name), text));
        return value;
    }
    // Comparison ignores case, so "Yes" gives true; anything else, such as "maybe", fails. fail
    // never returns, so no value is needed after it.
    bool flag(const char* name, bool fallback) const {
        const QString text = attr(name).toLower();
        if (text.isEmpty())
            return fallback;
        if (text == u"true" || text == u"1" || text == u"yes")
            return true;
        if (text == u"false" || text == u"0" || text == u"no")
            return false;
        fail(QStringLiteral("attribute %1=\"%2\" is not true or false")
                 .arg(QString::fromLatin1(name), text));
    }
    QColor color(const char* name, const QColor& fallback) const {
        const QString text = attr(name);
        if (text.isEmpty())
            return fallback;
        const QColor c = QColor::fromString(text);
        if (!c.isValid())
            fail(QStringLiteral("attribute %1=\"%2\" is not a colour")
                     .arg(QString::fromLatin1(name), text));
        return c;
    }
    // Starts from the inherited spec, so a band or item changes only what it names. A given style
    // replaces all three flags: style="bold" on an item inside a bold italic band gives bold only.
    // The size is checked after merging, so size="0" fails.
    FontSpec font(const FontSpec& inherited) const {
        FontSpec f = inherited;
        // A font attribute wins over family; with neither, the inherited family stays.
        f.family = attr("font", attr("family", f.family));
        f.size = number("size", f.size);
        const QString style = attr("style");
        if (!style.isNull()) {
            const QStringList words = style.toLower().split(u' ', Qt::SkipEmptyParts);
            f.bold = words.contains(u"bold");
            f.italic = words.contains(u"italic");
            f.underline = words.contains(u"underline");
        }
        if (f.size <= 0)
            fail(QStringLiteral("font size must be above 0"));
        return f;
    }

    // A name is required and fullName defaults to it. A repeated page, font or band element
    // replaces the earlier one, while each <data> adds a region.
    ReportDefinition readReport() {
        ReportDefinition report;
        report.name = attr("name");
        if (report.name.isEmpty())
            fail(QStringLiteral("a report needs a name"));
        report.fullName = attr("fullName", report.name);
        while (xml_.readNextStartElement()) {
            const auto name = xml_.name();
            if (name == u"page") {
                PageSetup& p = report.page;
                p.width = number("width", p.width);
                p.height = number("height", p.height);
                p.left = number("left", p.left);
                p.top = number("top", p.top);
                p.right = number("right", p.right);
                p.bottom = number("bottom", p.bottom);
                // An 8.5 inch wide page with 0.5 inch side margins leaves 7.5 inches. Margins of
                // 4.25 and 4.25 leave none and fail.
                if (p.width <= p.left + p.right || p.height <= p.top + p.bottom)
                    fail(QStringLiteral("the page has no room inside its margins"));
                // Any children of <page> are ignored. The reader must still pass the end tag so
                // the loop resumes at the next sibling.
                xml_.skipCurrentElement();
            } else if (name == u"font") {
                // Bands use report.font as it stands when they are read, so a <font> placed after
                // a band does not reach that band.
                report.font = font(report.font);
                xml_.skipCurrentElement();
            } else if (name == u"parameter") {
                report.parameters << attr("name");
                xml_.skipCurrentElement();
            } else if (name == u"title") {
                report.title = readBand(report.font);
            } else if (name == u"pageHeader") {
                report.pageHeader = readBand(report.font);
            } else if (name == u"pageFooter") {
                report.pageFooter = readBand(report.font);
            } else if (name == u"summary") {
                report.summary = readBand(report.font);
            } else if (name == u"data") {
                // Top-level regions are depth 1, so with MaxRegionDepth at 32 a 33rd nested level
                // fails.
                report.regions.push_back(readRegion(report.font, 1));
            } else {
                unexpected();
            }
        }
        return report;
    }

    DataRegion readRegion(const FontSpec& inherited, int depth) {
        if (depth > MaxRegionDepth)
            fail(QStringLiteral("<data> regions are nested deeper than %1 levels")
                     .arg(MaxRegionDepth));
        DataRegion region;
        region.name = attr("name");
        region.connection = attr("connection");
        if (region.connection.isEmpty())
            fail(QStringLiteral("<data> needs a connection"));
        // Keys pair up by position: masterKey="a;b" with detailKey="x;y" matches a to x and b to
        // y. Omitting both gives two empty lists, which pass the count check.
        region.masterKeys = attr("masterKey").split(u';', Qt::SkipEmptyParts);
        region.detailKeys = attr("detailKey").split(u';', Qt::SkipEmptyParts);
        region.required = flag("required", false);
        if (region.masterKeys.size() != region.detailKeys.size())
            fail(QStringLiteral("masterKey and detailKey must name as many fields"));
        bool hasDetail = false;
        while (xml_.readNextStartElement()) {
            const auto name = xml_.name();
            if (name == u"header") {
                // The reader is on <header> here, so repeat is read from the header element
                // itself.
                region.repeatHeader = flag("repeat", true);
                // Region bands inherit the report or caller font directly; <data> itself carries
                // no font attributes.
                region.header = readBand(inherited);
            } else if (name == u"group") {
                region.groups.push_back(readGroup(inherited));
            } else if (name == u"detail") {
                region.detail = readBand(inherited);
                hasDetail = true;
            } else if (name == u"footer") {
                region.footer = readBand(inherited);
            } else if (name == u"data") {
                region.details.push_back(readRegion(inherited, depth + 1));
            } else {
                unexpected();
            }
        }
        // Only <detail> is required; header, footer, groups and nested regions are optional.
        if (!hasDetail)
            fail(QStringLiteral("<data connection=\"%1\"> has no <detail>").arg(region.connection));
        return region;
    }

    Group readGroup(const FontSpec& inherited) {
        Group group;
        group.field = attr("field");
        if (group.field.isEmpty())
            fail(QStringLiteral("<group> needs a field"));
        // A group with neither header nor footer is accepted.
        group.newPage = flag("newPage", false);
        while (xml_.readNextStartElement()) {
            if (xml_.name() == u"header")
                group.header = readBand(inherited);
            else if (xml_.name() == u"footer")
                group.footer = readBand(inherited);
            else
                unexpected();
        }
        return group;
    }

    Band readBand(const FontSpec& inherited) {
        Band band;
        // A missing height gives 0. The band's own font attributes are merged once and passed to
        // all of its items.
        band.height = number("height", 0);
        if (band.height < 0)
            fail(QStringLiteral("a band height cannot be negative"));
        const FontSpec bandFont = font(inherited);
        // Every child element of a band is read as an item, and readItem rejects unknown names.
        while (xml_.readNextStartElement())
            band.items.push_back(readItem(bandFont));
        return band;
    }

    ReportItem readItem(const FontSpec& inherited) {
        ReportItem item;
        // The line is taken before any attribute is read, so later errors about this item can
        // point at its start tag.
        item.line = static_cast<int>(xml_.lineNumber());
        const auto name = xml_.name();
        item.font = font(inherited);
        item.color = color("color", Qt::black);
        // Alignment ignores case and defaults to left.
        const QString align = attr("align", QStringLiteral("left")).toLower();
        if (align == u"left")
            item.align = HAlign::Left;
        else if (align == u"center")
            item.align = HAlign::Center;
        else if (align == u"right")
            item.align = HAlign::Right;
        else
            fail(QStringLiteral("align=\"%1\" must be left, center or right").arg(align));
        item.format = attr("format");
        item.condition = attr("printWhen");
        // Without a height, an item gets one line at 1.25 times its font size: 10 points gives
        // 12.5/72, about 0.174 inch. Width defaults to 0.
        item.rect = QRectF(number("x", 0), number("y", 0), number("width", 0),
                           number("height", item.font.size * 1.25 / 72.0));
        if (name == u"text") {
            item.kind = ItemKind::Text;
            // readElementText also consumes the end tag. A child element inside <text> sets a
            // reader error, which read() reports after its loop.
            item.text = xml_.readElementText();
        } else if (name == u"field") {
            item.kind = ItemKind::Field;
            item.source = attr("source");
            if (item.source.isEmpty())
                fail(QStringLiteral("<field> needs a source"));
            xml_.skipCurrentElement();
        } else if (name == u"memo") {
            item.kind = ItemKind::Memo;
            item.source = attr("source");
            item.canGrow = flag("grow", true);
            item.text = xml_.readElementText();
        } else if (name == u"expression") {
            item.kind = ItemKind::Expression;
            item.source = attr("expr");
            if (item.source.isEmpty())
                fail(QStringLiteral("<expression> needs expr"));
            xml_.skipCurrentElement();
        } else if (name == u"line") {
            item.kind = ItemKind::Line;
            const double x1 = number("x1", 0);
            const double y1 = number("y1", 0);
            // This replaces the rect built above. The end defaults to the start point, so giving
            // only x2 draws a horizontal line: x1=0 y1=1 x2=2 runs from (0,1) to (2,1).
            item.rect = QRectF(QPointF(x1, y1), QPointF(number("x2", x1), number("y2", y1)));
            // For a line, width is the pen width and defaults to 0.5; the width read into the rect
            // above is discarded with that rect.
            item.pen = PenSpec{color("color", Qt::black), number("width", 0.5)};
            xml_.skipCurrentElement();
        } else if (name == u"box") {
            item.kind = ItemKind::Box;
            item.pen = PenSpec{color("color", Qt::black), number("lineWidth", 0.5)};
            // Without fill, an invalid QColor is stored.
            item.fill = color("fill", QColor());
            item.outlined = flag("outline", true);
            xml_.skipCurrentElement();
        } else if (name == u"picture") {
            item.kind = ItemKind::Picture;
            const QString file = attr("file");
            item.source = attr("source");
            // The element text is always read so that its end tag is consumed, even when it goes
            // unused. The precedence is source, then file, then embedded data.
            const QString data = xml_.readElementText().trimmed();
            if (!item.source.isEmpty()) {
                // read when the item prints
            } else if (!file.isEmpty()) {
                // A relative file name is resolved against the project's folder; an empty
                // baseFolder_ resolves against the current directory.
                const QString path = QDir(baseFolder_).filePath(file);
                if (!item.picture.load(path))
                    fail(QStringLiteral("picture \"%1\" cannot be read").arg(path));
            } else if (!item.picture.loadFromData(QByteArray::fromBase64(data.toLatin1()))) {
                fail(QStringLiteral("the picture's data is not an image"));
            }
        } else {
            unexpected();
        }
        return item;
    }

    QXmlStreamReader xml_;
    QString origin_;
    QString baseFolder_;
};

} // namespace

ProjectDefinition parseProject(const QByteArray& xml, const QString& origin,
                               const QString& baseFolder) {
    return ProjectReader(xml, origin, baseFolder).read();
}

ProjectDefinition loadProjectFile(const QString& fileName) {
    // The absolute path is used so that errors name the full path and picture files resolve from
    // the project file's own folder.
    const QString fullPath = QFileInfo(fileName).absoluteFilePath();
    QFile file(fullPath);
    // Existence is checked separately from opening so that a missing file and an unreadable one
    // give different messages.
    if (!file.exists())
        throw ReportError(QStringLiteral("Report project file \"%1\" not found").arg(fullPath));
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Report project file \"%1\" cannot be read: %2")
                              .arg(fullPath, file.errorString()));
    return parseProject(file.readAll(), fullPath, QFileInfo(fullPath).absolutePath());
}

} // namespace pavilo::report
