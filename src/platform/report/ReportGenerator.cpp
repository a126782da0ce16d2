/*
 * Turns a ReportDefinition into pages on a PageCanvas. Generator first compiles every band's item
 * expressions and files each aggregate under the connection whose rows feed it. It then walks each
 * top-level data region row by row, printing group headers and footers, detail bands and nested
 * detail regions, and breaks the page when a band would pass the body bottom. Expressions evaluate
 * through Generator as their EvalContext: fields come from each connection's current row, and
 * currentConnection_ supplies the connection for unqualified fields while a band is measured or
 * emitted. After the last page, the page-count placeholder in text ops is replaced by the final
 * count.
 */
#include "platform/report/ReportGenerator.h"

#include "platform/core/Currency.h"
#include "platform/report/DataConnection.h"
#include "platform/report/Expression.h"
#include "platform/report/PictureFile.h"
#include "platform/report/ReportError.h"
#include "platform/report/TextMeasure.h"
#include "platform/report/Units.h"
#include "platform/report/ValueFormat.h"

#include <QMultiHash>
#include <optional>

namespace pavilo::report {

namespace {

// Points into the definition, which must outlive generation. A missing expression or condition
// means a literal item, or one that always prints.
struct CompiledItem {
    const ReportItem* item = nullptr;
    std::optional<Expression> expression;
    std::optional<Expression> condition;
};

struct CompiledBand {
    const Band* band = nullptr;
    QString connection; // lower case; the band's own connection
    std::vector<CompiledItem> items;
    // Aggregates found in this band's expressions; they are reset when the band's scope begins.
    std::vector<Aggregate*> aggregates;
};

struct CompiledGroup {
    const Group* group = nullptr;
    Expression key;
    CompiledBand header;
    CompiledBand footer;
};

struct CompiledRegion {
    const DataRegion* region = nullptr;
    QString connectionKey;
    DataConnection* connection = nullptr;
    CompiledBand header;
    CompiledBand detail;
    CompiledBand footer;
    std::vector<CompiledGroup> groups;
    std::vector<CompiledRegion> details;
    // A detail region's rows, read once and found by key.
    bool cached = false;
    std::vector<Row> rows;
    QMultiHash<QString, int> rowsByKey;
};

// A null or invalid value gets a marker text distinct from the empty string, so a null key never
// matches an empty one. Currency gets its own text form.
QString keyText(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return QStringLiteral("\u0001");
    if (value.metaType() == QMetaType::fromType<Currency>())
        return value.value<Currency>().toString();
    return value.toString();
}

// Parts are joined with a separator character, so the keys ("a","b") and ("ab","") give different
// texts.
QString keyOf(const Row& row, const QStringList& fields) {
    QStringList parts;
    for (const QString& field : fields)
        parts << keyText(row.value(field));
    return parts.join(QChar(0x1f));
}

class Generator : public EvalContext {
public:
    Generator(const ReportDefinition& report, PageCanvas& canvas,
              const ConnectionResolver& connections, const QHash<QString, QString>& parameters)
        : report_(report), canvas_(canvas), connections_(connections) {
        // Parameter names are stored in lower case so that lookup ignores case. Among names
        // differing only in case, the one that wins follows hash order.
        for (auto it = parameters.begin(); it != parameters.end(); ++it)
            parameters_.insert(it.key().toLower(), it.value());
    }

    void run() {
        compile();
        canvas_.setPageSetup(report_.page);
        for (Aggregate* a : title_.aggregates)
            a->reset();
        for (Aggregate* a : summary_.aggregates)
            a->reset();
        startPage();
        for (CompiledRegion& region : regions_)
            runRegion(region, nullptr);
        if (report_.summary)
            printBand(summary_);
        finishPage();
        if (usesPageCount_)
            fillInPageCount();
    }

    // EvalContext
    QVariant field(const QString& connection, const QString& name) const override {
        // An unqualified field takes the connection of the band being printed; outside any band,
        // naming a connection is required.
        const QString key = connection.isEmpty() ? currentConnection_ : connection.toLower();
        if (key.isEmpty())
            throw ReportError(
                QStringLiteral("Field \"%1\" is outside any data band; name its connection")
                    .arg(name));
        const Row* row = rowOf(key, connection);
        if (!row)
            return {};
        // A missing field is an error only when the row knows its columns; a row without column
        // information just yields null.
        if (!row->has(name)) {
            if (row->columns && !row->columns->columns().isEmpty())
                throw ReportError(QStringLiteral("Data connection \"%1\" has no field \"%2\"")
                                      .arg(connectionName(key, connection), name));
            return {};
        }
        return row->value(name);
    }
    QVariant parameter(const QString& name) const override {
        const auto it = parameters_.find(name.toLower());
        // An unknown parameter gives an empty string rather than an invalid value.
        return it == parameters_.end() ? QVariant(QString()) : QVariant(it.value());
    }
    int pageNumber() const override { return canvas_.pageNumber(); }
    // Each file is read once per report, whether a picture item or PictureReadable() asks.
    QImage picture(const QString& fileName) const override {
        auto it = pictures_.find(fileName);
        // Whatever readPictureFile returns is cached, even a null image, so a file that cannot be
        // read is not retried.
        if (it == pictures_.end())
            it = pictures_.insert(fileName, readPictureFile(fileName));
        return it.value();
    }

private:
    // ---- compiling --------------------------------------------------------------------------

    void compile() {
        // The title, page bands and summary read unqualified fields from the first top-level
        // region's connection. With no regions, such a field throws in field().
        const QString firstConnection =
            report_.regions.empty() ? QString() : report_.regions.front().connection.toLower();
        compileBand(report_.title, firstConnection, title_);
        compileBand(report_.pageHeader, firstConnection, pageHeader_);
        compileBand(report_.pageFooter, firstConnection, pageFooter_);
        compileBand(report_.summary, firstConnection, summary_);
        for (const DataRegion& region : report_.regions)
            regions_.push_back(compileRegion(region));
    }

    CompiledRegion compileRegion(const DataRegion& region) {
        CompiledRegion r;
        r.region = &region;
        r.connectionKey = region.connection.toLower();
        displayNames_.insert(r.connectionKey, region.connection);
        // With no resolver, or one that returns null, the connection counts as not found, and
        // compiling stops before any page exists.
        r.connection = connections_ ? connections_(region.connection) : nullptr;
        if (!r.connection)
            throw ReportError(
                QStringLiteral("Data connection \"%1\" not found").arg(region.connection));
        compileBand(region.header, r.connectionKey, r.header);
        compileBand(region.detail, r.connectionKey, r.detail);
        compileBand(region.footer, r.connectionKey, r.footer);
        for (const Group& group : region.groups) {
            CompiledGroup g;
            g.group = &group;
            g.key = Expression::parse(group.field);
            compileBand(group.header, r.connectionKey, g.header);
            compileBand(group.footer, r.connectionKey, g.footer);
            r.groups.push_back(std::move(g));
        }
        for (const DataRegion& detail : region.details)
            r.details.push_back(compileRegion(detail));
        return r;
    }

    void compileBand(const std::optional<Band>& band, const QString& connection,
                     CompiledBand& into) {
        if (band)
            compileBand(*band, connection, into);
    }

    void compileBand(const Band& band, const QString& connection, CompiledBand& into) {
        into.band = &band;
        into.connection = connection;
        for (const ReportItem& item : band.items) {
            CompiledItem compiled{&item, std::nullopt, std::nullopt};
            if (!item.condition.isEmpty())
                compiled.condition = Expression::parse(item.condition);
            // Field and Expression items are always evaluated, Memo and Picture items only when
            // they name a source, and Text items never.
            const bool evaluated =
                item.kind == ItemKind::Field || item.kind == ItemKind::Expression ||
                ((item.kind == ItemKind::Memo || item.kind == ItemKind::Picture) &&
                 !item.source.isEmpty());
            if (evaluated) {
                compiled.expression = Expression::parse(item.source);
                usesPageCount_ = usesPageCount_ || compiled.expression->usesPageCount();
                for (Aggregate* aggregate : compiled.expression->aggregates()) {
                    into.aggregates.push_back(aggregate);
                    // An aggregate that names a connection is fed by that connection's rows;
                    // otherwise it is fed by the rows of the band it sits in.
                    const QString feed = aggregate->connection().isEmpty()
                                             ? connection
                                             : aggregate->connection().toLower();
                    aggregatesByConnection_[feed].push_back(aggregate);
                }
            }
            into.items.push_back(std::move(compiled));
        }
    }

    // ---- rows -------------------------------------------------------------------------------

    QString connectionName(const QString& key, const QString& given) const {
        return given.isEmpty() ? displayNames_.value(key, key) : given;
    }

    // The order is this connection's current row, then its cached first row, and otherwise the
    // connection is opened and its first row cached. An empty connection gives a row with columns
    // but no values, so unknown fields are still caught and known ones read null.
    const Row* rowOf(const QString& key, const QString& given) const {
        if (const auto it = current_.find(key); it != current_.end())
            return &it.value();
        // A connection that no band walks (a business record in a title): its first row.
        if (const auto it = firstRows_.find(key); it != firstRows_.end())
            return it->has_value() ? &**it : nullptr;
        DataConnection* connection =
            connections_ ? connections_(connectionName(key, given)) : nullptr;
        if (!connection)
            throw ReportError(
                QStringLiteral("Data connection \"%1\" not found").arg(connectionName(key, given)));
        connection->open();
        std::optional<Row> first;
        if (!connection->eof())
            first = connection->currentRow();
        else
            first = Row{connection->columnSet(), {}};
        firstRows_.insert(key, first);
        return &*firstRows_[key];
    }

    void setCurrent(const QString& key, const Row& row) { current_.insert(key, row); }

    // currentConnection_ is switched so that unqualified fields in aggregate arguments read this
    // connection's row, and it is restored afterwards.
    void accumulate(const QString& connectionKey) {
        const auto it = aggregatesByConnection_.constFind(connectionKey);
        if (it == aggregatesByConnection_.constEnd())
            return;
        const QString saved = currentConnection_;
        currentConnection_ = connectionKey;
        for (Aggregate* aggregate : it.value())
            aggregate->accumulate(*this);
        currentConnection_ = saved;
    }

    static void reset(const CompiledBand& band) {
        for (Aggregate* a : band.aggregates)
            a->reset();
    }

    // The whole connection is read once per report and reused for every master row.
    void cacheDetailRows(CompiledRegion& region) {
        if (region.cached)
            return;
        region.cached = true;
        region.connection->open();
        while (!region.connection->eof()) {
            region.rows.push_back(region.connection->currentRow());
            region.connection->next();
        }
        // Inserting from last to first puts lower indexes first among equal keys; runRegion sorts
        // its matches anyway, so detail rows keep connection order.
        for (int i = static_cast<int>(region.rows.size()) - 1; i >= 0; --i)
            region.rowsByKey.insert(keyOf(region.rows[i], region.region->detailKeys), i);
    }

    void runRegion(CompiledRegion& region, const Row* master) {
        reset(region.header);
        reset(region.detail);
        reset(region.footer);

        std::function<bool(Row&)> nextRow;
        std::vector<int> matches;
        std::size_t matchIndex = 0;
        // A top-level region streams its connection live. A detail region takes the cached rows
        // whose detail keys match this master row.
        if (!master) {
            region.connection->open();
            nextRow = [&region](Row& row) {
                if (region.connection->eof())
                    return false;
                row = region.connection->currentRow();
                region.connection->next();
                return true;
            };
        } else {
            cacheDetailRows(region);
            // Without keys, every row of the detail connection prints under every master row.
            if (region.region->masterKeys.isEmpty()) {
                for (int i = 0; i < static_cast<int>(region.rows.size()); ++i)
                    matches.push_back(i);
            } else {
                const auto range =
                    region.rowsByKey.equal_range(keyOf(*master, region.region->masterKeys));
                for (auto it = range.first; it != range.second; ++it)
                    matches.push_back(it.value());
                std::sort(matches.begin(), matches.end());
            }
            // The lambda captures matches and matchIndex by reference; both live until this call
            // returns.
            nextRow = [&](Row& row) {
                if (matchIndex >= matches.size())
                    return false;
                row = region.rows[matches[matchIndex++]];
                return true;
            };
        }

        const QString key = region.connectionKey;
        const auto groupCount = region.groups.size();
        std::vector<QString> previousKeys(groupCount);
        Row previous;
        Row row;
        bool first = true;
        while (nextRow(row)) {
            // A row lacking rows in a required detail is skipped entirely: no detail band, no
            // group change and no accumulation.
            if (!hasRequiredDetails(region, row))
                continue;
            setCurrent(key, row);
            std::vector<QString> keys(groupCount);
            {
                const QString saved = currentConnection_;
                currentConnection_ = key;
                for (std::size_t i = 0; i < groupCount; ++i)
                    keys[i] = keyText(region.groups[i].key.evaluate(*this));
                currentConnection_ = saved;
            }
            // The header prints only once a row qualifies, so a region without rows prints neither
            // header nor footer. A repeating header is pushed so that page breaks inside the
            // region reprint it.
            if (first) {
                if (region.header.band) {
                    printBand(region.header);
                    if (region.region->repeatHeader)
                        repeatingHeaders_.push_back(&region.header);
                }
                openGroups(region, 0, true);
            } else {
                // changed is the outermost group whose key differs. With groups (Country, City),
                // going from (US, NY) to (US, LA) gives 1 and closes and reopens City only; going
                // to (CA, LA) gives 0 and closes and reopens both.
                std::size_t changed = groupCount;
                for (std::size_t i = 0; i < groupCount; ++i)
                    if (keys[i] != previousKeys[i]) {
                        changed = i;
                        break;
                    }
                if (changed < groupCount) {
                    // Closing footers see the previous row, the last row of the group that ends,
                    // and then the new row is restored for the headers.
                    setCurrent(key, previous);
                    closeGroups(region, changed);
                    setCurrent(key, row);
                    openGroups(region, changed, false);
                }
            }
            // This row is accumulated before its detail band prints, so running totals include it.
            accumulate(key);
            printBand(region.detail);
            for (CompiledRegion& detail : region.details)
                runRegion(detail, &row);
            setCurrent(key, row); // the details may have changed nothing, but keep it plain
            previous = row;
            previousKeys = keys;
            first = false;
        }
        // The final footers also print with the last row as current. The pop matches the push made
        // on the first row.
        if (!first) {
            setCurrent(key, previous);
            closeGroups(region, 0);
            if (region.header.band && region.region->repeatHeader)
                repeatingHeaders_.pop_back();
            if (region.footer.band)
                printBand(region.footer);
        }
    }

    bool hasRequiredDetails(CompiledRegion& region, const Row& row) {
        for (CompiledRegion& detail : region.details) {
            // Only required detail regions are checked; their rows are cached on first use.
            if (!detail.region->required)
                continue;
            cacheDetailRows(detail);
            if (detail.region->masterKeys.isEmpty()
                    ? detail.rows.empty()
                    : !detail.rowsByKey.contains(keyOf(row, detail.region->masterKeys)))
                return false;
        }
        return true;
    }

    // Headers and aggregates reset from group `from` inward. A newPage group breaks neither for
    // the region's first row nor on a page still empty of body bands, so no blank page appears.
    void openGroups(CompiledRegion& region, std::size_t from, bool firstRow) {
        for (std::size_t i = from; i < region.groups.size(); ++i) {
            CompiledGroup& group = region.groups[i];
            reset(group.header);
            reset(group.footer);
            if (group.group->newPage && !firstRow && !pageFresh_)
                breakPage();
            if (group.header.band)
                printBand(group.header);
        }
    }

    void closeGroups(CompiledRegion& region, std::size_t downTo) {
        // Footers close from the innermost group outward, down to and including downTo.
        for (std::size_t i = region.groups.size(); i-- > downTo;) {
            CompiledGroup& group = region.groups[i];
            if (group.footer.band)
                printBand(group.footer);
        }
    }

    // ---- pages ------------------------------------------------------------------------------

    double bodyBottom() const {
        const double footer = report_.pageFooter ? report_.pageFooter->height : 0;
        // An 11 inch page with a 0.5 inch bottom margin and a 0.3 inch footer gives a body bottom
        // of 10.2.
        return report_.page.height - report_.page.bottom - footer;
    }

    void startPage() {
        canvas_.newPage();
        y_ = report_.page.top;
        reset(pageHeader_);
        reset(pageFooter_);
        // The title prints only on page 1. Top bands are emitted without a fit check, followed by
        // the repeating headers in nesting order.
        if (canvas_.pageNumber() == 1 && title_.band)
            emitBand(title_, bandHeight(title_));
        if (pageHeader_.band)
            emitBand(pageHeader_, bandHeight(pageHeader_));
        for (const CompiledBand* header : repeatingHeaders_)
            emitBand(*header, bandHeight(*header));
        // pageFresh_ marks a page with no body band yet. A band too tall for an empty page then
        // prints anyway instead of breaking again and again.
        pageFresh_ = true;
    }

    void finishPage() {
        if (!pageFooter_.band)
            return;
        y_ = bodyBottom();
        emitBand(pageFooter_, pageFooter_.band->height);
    }

    void breakPage() {
        finishPage();
        startPage();
    }

    void printBand(const CompiledBand& band) {
        const double height = bandHeight(band);
        // The small tolerance lets a band that ends exactly at the body bottom stay on the page
        // despite rounding.
        if (y_ + height > bodyBottom() + 1e-9 && !pageFresh_)
            breakPage();
        emitBand(band, height);
        pageFresh_ = false;
    }

    QString evaluateText(const CompiledItem& item) { return evaluateShown(item).text; }

    struct Shown {
        QString text;
        bool figure = false; // a number
    };

    // Items without an expression show their literal text. Evaluated values are formatted, and
    // numbers are flagged for the width fitting in emitBand.
    Shown evaluateShown(const CompiledItem& item) {
        if (!item.expression)
            return {item.item->text, false};
        const QVariant value = item.expression->evaluate(*this);
        return {formatValue(value, item.item->format), isNumberValue(value)};
    }

    // "a\r\nb\r\n" becomes "a\nb": line ends are unified and trailing ones dropped, so they add no
    // blank lines to a memo's height.
    static QString memoText(QString text) {
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(u'\r', u'\n');
        while (text.endsWith(u'\n'))
            text.chop(1);
        return text;
    }

    // A band grows to hold its printing growable memos: a 0.5 inch band with a memo at y 0.1
    // needing 0.8 inch becomes 0.9 inch. Memos hidden by printWhen do not count.
    double bandHeight(const CompiledBand& band) {
        double height = band.band->height;
        const QString saved = currentConnection_;
        currentConnection_ = band.connection;
        for (const CompiledItem& item : band.items) {
            if (item.item->kind != ItemKind::Memo || !item.item->canGrow || !prints(item))
                continue;
            const double needed = pointsToInches(
                wrappedTextHeight(item.item->font, inchesToPoints(item.item->rect.width()),
                                  memoText(evaluateText(item))));
            height = std::max(height, item.item->rect.y() + needed);
        }
        currentConnection_ = saved;
        return height;
    }

    // Item positions in inches become points relative to the page's left margin and the current
    // y_. y_ then advances by the height that bandHeight gave.
    void emitBand(const CompiledBand& band, double height) {
        const QString saved = currentConnection_;
        currentConnection_ = band.connection;
        const double left = report_.page.left;
        for (const CompiledItem& compiled : band.items) {
            if (!prints(compiled))
                continue;
            const ReportItem& item = *compiled.item;
            const QRectF rect(inchesToPoints(left + item.rect.x()),
                              inchesToPoints(y_ + item.rect.y()), inchesToPoints(item.rect.width()),
                              inchesToPoints(item.rect.height()));
            switch (item.kind) {
            case ItemKind::Text:
            case ItemKind::Field:
            case ItemKind::Expression: {
                // A figure wider than its box prints smaller: a box cuts what runs past it,
                // and a number without its leading digits reads as another number.
                const Shown shown = evaluateShown(compiled);
                const FontSpec font = shown.figure
                                          ? fontFittingWidth(item.font, shown.text, rect.width())
                                          : item.font;
                canvas_.addOp(
                    DrawOp{TextOp{rect, shown.text, font, item.color, item.align, false}});
                break;
            }
            case ItemKind::Memo: {
                QRectF memoRect = rect;
                // A growable memo gets the rest of the band's height below its own top.
                if (item.canGrow)
                    memoRect.setHeight(inchesToPoints(height - item.rect.y()));
                canvas_.addOp(DrawOp{TextOp{memoRect, memoText(evaluateText(compiled)), item.font,
                                            item.color, item.align, true}});
                break;
            }
            case ItemKind::Line:
                canvas_.addOp(DrawOp{LineOp{rect.topLeft(), rect.bottomRight(), item.pen}});
                break;
            case ItemKind::Box:
                canvas_.addOp(DrawOp{BoxOp{rect, item.pen, item.outlined, item.fill}});
                break;
            case ItemKind::Picture: {
                if (!compiled.expression) {
                    // A picture from a file or embedded data goes into its rect as loaded.
                    canvas_.addOp(DrawOp{ImageOp{rect, item.picture}});
                    break;
                }
                // A picture the data names keeps its proportions, centred in its frame.
                const QImage picture =
                    this->picture(compiled.expression->evaluate(*this).toString());
                // A picture the data names but that cannot be read prints nothing.
                if (picture.isNull())
                    break;
                // A 200 by 100 image in a 100 by 100 frame becomes 100 by 50, centred vertically.
                const QSizeF fitted =
                    QSizeF(picture.size()).scaled(rect.size(), Qt::KeepAspectRatio);
                QRectF frame(QPointF(), fitted);
                frame.moveCenter(rect.center());
                canvas_.addOp(DrawOp{ImageOp{frame, picture}});
                break;
            }
            }
        }
        currentConnection_ = saved;
        y_ += height;
    }

    bool prints(const CompiledItem& item) const {
        return !item.condition || item.condition->isTrue(*this);
    }

    // The count is known only once every page exists, so the placeholder is replaced afterwards,
    // in text ops only.
    void fillInPageCount() {
        const QString placeholder = pageCountPlaceholder();
        const QString count = QString::number(canvas_.document().pageCount());
        for (Page& page : canvas_.document().pages)
            for (DrawOp& op : page.ops)
                if (auto* text = std::get_if<TextOp>(&op.shape))
                    text->text.replace(placeholder, count);
    }

    const ReportDefinition& report_;
    PageCanvas& canvas_;
    ConnectionResolver connections_;
    QHash<QString, QString> parameters_;

    CompiledBand title_;
    CompiledBand pageHeader_;
    CompiledBand pageFooter_;
    CompiledBand summary_;
    std::vector<CompiledRegion> regions_;
    QHash<QString, std::vector<Aggregate*>> aggregatesByConnection_;
    bool usesPageCount_ = false;

    QHash<QString, QString> displayNames_; // connection key -> name as the layout spells it
    QHash<QString, Row> current_;
    // Mutable because field() and rowOf() are const but fill this cache on first use.
    mutable QHash<QString, std::optional<Row>> firstRows_;
    QString currentConnection_;
    std::vector<const CompiledBand*> repeatingHeaders_;
    mutable QHash<QString, QImage> pictures_;
    // Inches from the top edge of the current page.
    double y_ = 0;
    bool pageFresh_ = true;
};

} // namespace

void generateReport(const ReportDefinition& report, PageCanvas& canvas,
                    const ConnectionResolver& connections,
                    const QHash<QString, QString>& parameters) {
    Generator(report, canvas, connections, parameters).run();
}

} // namespace pavilo::report
