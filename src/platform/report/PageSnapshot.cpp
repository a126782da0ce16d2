/*
 * Converts a Document to and from a binary snapshot using QDataStream. A snapshot holds a raw
 * marker, a version, the title, then each page's size and operations, and each operation starts
 * with a one-byte type tag and its preview-only flag. saveSnapshot writes fields in exactly the
 * order SnapshotReader reads them, so a field added on one side must be added at the same place on
 * the other. SnapshotReader checks the stream after each group of reads and bounds every count,
 * length, colour and enum value. Any failure becomes a ReportError that names the origin, and the
 * file functions wrap both directions for files on disk.
 */
#include "platform/report/PageSnapshot.h"

#include "platform/report/ReportError.h"
#include "platform/report/WholeFile.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace pavilo::report {

namespace {

// Written with no length prefix or terminator, so the reader compares exactly sizeof(Magic) - 1
// bytes.
constexpr char Magic[] = "PAVILO-PAGES";
// The reader accepts only this value and rejects any other right after the marker.
constexpr qint32 Version = 1;
// The one-byte tag written before each operation; any other value read back fails the load.
enum OpType : quint8 { Text = 1, Line = 2, Box = 3, Image = 4 };

// The order here must match SnapshotReader::font, which reads the size through length() and so
// refuses a non-finite or oversized size.
void writeFont(QDataStream& out, const FontSpec& font) {
    out << font.family << font.size << font.bold << font.italic << font.underline;
}

void writePen(QDataStream& out, const PenSpec& pen) {
    out << pen.color << pen.width;
}

// Reads one snapshot from front to back. Each method consumes its fields from in_ and throws on
// the first bad value, so a Document returned from read() is always complete.
class SnapshotReader {
public:
    SnapshotReader(const QByteArray& data, QString origin)
        : data_(data), in_(data_), origin_(std::move(origin)) {
        // Must match the writer's setting so that doubles, strings and colours are decoded in the
        // layout they were encoded with.
        in_.setVersion(QDataStream::Qt_6_0);
    }

    Document read() {
        QByteArray magic(sizeof(Magic) - 1, '\0');
        // A file shorter than the marker also fails here, because fewer bytes are read than asked
        // for.
        if (in_.readRawData(magic.data(), magic.size()) != magic.size() || magic != Magic)
            fail(QStringLiteral("it is not a report snapshot"));
        qint32 version = 0;
        in_ >> version;
        check();
        if (version != Version)
            fail(QStringLiteral("snapshot version %1 is not supported").arg(version));
        Document document;
        in_ >> document.title;
        const quint32 pages = count();
        document.pages.reserve(pages);
        for (quint32 i = 0; i < pages; ++i)
            document.pages.push_back(readPage());
        // Trailing bytes mean the counts did not describe the file, so the whole file is refused
        // instead of being shown in part.
        if (!in_.atEnd())
            fail(QStringLiteral("there is data after the last page"));
        return document;
    }

private:
    [[noreturn]] void fail(const QString& why) const {
        throw ReportError(
            QStringLiteral("The file \"%1\" cannot be opened as a report: %2").arg(origin_, why));
    }
    // QDataStream does not throw on a short read or bad data; it only changes its status. Calling
    // this after each group of reads reports the error close to where it happened.
    void check() const {
        if (in_.status() != QDataStream::Ok)
            fail(QStringLiteral("the file is damaged or cut short"));
    }
    // A count can never exceed the bytes left, since every element takes at least one.
    quint32 count() {
        quint32 n = 0;
        in_ >> n;
        check();
        // Example: with 10 bytes left, a count of 4000000000 fails here before reserve() can try
        // to allocate that many elements.
        if (n > static_cast<quint64>(data_.size() - in_.device()->pos()))
            fail(QStringLiteral("the file is damaged or cut short"));
        return n;
    }
    double length() {
        double v = 0;
        in_ >> v;
        check();
        // Rejects NaN, infinities and magnitudes above a million points, so later geometry and
        // painter scaling stay within a finite range.
        if (!std::isfinite(v) || std::fabs(v) > 1.0e6)
            fail(QStringLiteral("a position is out of range"));
        return v;
    }
    QRectF rect() {
        const double x = length();
        const double y = length();
        const double w = length();
        const double h = length();
        return QRectF(x, y, w, h);
    }
    FontSpec font() {
        FontSpec f;
        in_ >> f.family;
        f.size = length();
        in_ >> f.bold >> f.italic >> f.underline;
        check();
        // A zero or negative size cannot be turned into a usable font, so it is refused here.
        if (f.size <= 0)
            fail(QStringLiteral("a font size is out of range"));
        return f;
    }
    // The stream operator of QColor takes any number for the colour model, and a colour of
    // an unknown model cannot be painted: the model and the components are checked first.
    QColor color() {
        // The byte is peeked, not read, so QColor's own operator then reads the whole colour,
        // model byte included, from the same position.
        const QByteArray model = in_.device()->peek(1);
        if (model.size() != 1)
            fail(QStringLiteral("the file is damaged or cut short"));
        const auto spec = static_cast<qint8>(model.front());
        if (spec < QColor::Invalid || spec > QColor::ExtendedRgb)
            fail(QStringLiteral("a colour model is out of range"));
        QColor c;
        in_ >> c;
        check();
        // A hue of 360 or more is refused for HSV and HSL. Extended RGB components must be finite,
        // and the other models pass once the model range check has succeeded.
        const bool sound = [&c] {
            switch (c.spec()) {
            case QColor::Hsv:
                return c.hsvHue() < 360;
            case QColor::Hsl:
                return c.hslHue() < 360;
            case QColor::ExtendedRgb:
                return std::isfinite(c.redF()) && std::isfinite(c.greenF()) &&
                       std::isfinite(c.blueF()) && std::isfinite(c.alphaF());
            default:
                return true;
            }
        }();
        if (!sound)
            fail(QStringLiteral("a colour is out of range"));
        return c;
    }
    PenSpec pen() {
        PenSpec p;
        p.color = color();
        p.width = length();
        return p;
    }
    // Both dimensions of the page size must be positive. The counted operations follow in painting
    // order.
    Page readPage() {
        Page page;
        const double w = length();
        const double h = length();
        if (w <= 0 || h <= 0)
            fail(QStringLiteral("a page size is out of range"));
        page.size = QSizeF(w, h);
        const quint32 ops = count();
        page.ops.reserve(ops);
        for (quint32 i = 0; i < ops; ++i)
            page.ops.push_back(readOp());
        return page;
    }
    DrawOp readOp() {
        quint8 type = 0;
        bool previewOnly = false;
        // The tag and the flag come before every operation's own fields, as saveSnapshot writes
        // them.
        in_ >> type >> previewOnly;
        check();
        DrawOp op;
        op.previewOnly = previewOnly;
        switch (type) {
        case Text: {
            TextOp t;
            // The fields are read as rectangle, text, font, colour, then alignment and wrap, which
            // is the order saveSnapshot writes them in.
            t.rect = rect();
            in_ >> t.text;
            t.font = font();
            quint8 align = 0;
            t.color = color();
            in_ >> align >> t.wrap;
            check();
            // The stored byte is the HAlign enumerator's position, so 0 to 2 cover Left, Center
            // and Right.
            if (align > 2)
                fail(QStringLiteral("a text alignment is out of range"));
            t.align = static_cast<HAlign>(align);
            op.shape = std::move(t);
            break;
        }
        case Line: {
            LineOp l;
            const double x1 = length();
            const double y1 = length();
            const double x2 = length();
            const double y2 = length();
            l.from = QPointF(x1, y1);
            l.to = QPointF(x2, y2);
            l.pen = pen();
            op.shape = l;
            break;
        }
        case Box: {
            BoxOp b;
            b.rect = rect();
            b.pen = pen();
            in_ >> b.outlined;
            b.fill = color();
            op.shape = b;
            break;
        }
        case Image: {
            ImageOp im;
            im.rect = rect();
            QByteArray png;
            in_ >> png;
            check();
            // Pictures are stored as PNG bytes. Bytes that do not decode fail the load instead of
            // leaving a null image.
            if (!im.image.loadFromData(png, "PNG"))
                fail(QStringLiteral("a picture is damaged"));
            op.shape = std::move(im);
            break;
        }
        default:
            fail(QStringLiteral("unknown drawing operation %1").arg(type));
        }
        // Catches stream errors in fields that had no check of their own, such as the text string
        // or the outlined flag.
        check();
        return op;
    }

    QByteArray data_;
    QDataStream in_;
    QString origin_;
};

} // namespace

// Writes the marker, version, title and page count, then for each page its width, height and
// operation count, followed by its operations in painting order.
QByteArray saveSnapshot(const Document& document) {
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out.writeRawData(Magic, sizeof(Magic) - 1);
    out << Version << document.title << static_cast<quint32>(document.pages.size());
    for (const Page& page : document.pages) {
        out << page.size.width() << page.size.height() << static_cast<quint32>(page.ops.size());
        for (const DrawOp& op : page.ops) {
            if (const auto* t = std::get_if<TextOp>(&op.shape)) {
                out << quint8(Text) << op.previewOnly << t->rect.x() << t->rect.y()
                    << t->rect.width() << t->rect.height() << t->text;
                writeFont(out, t->font);
                out << t->color << static_cast<quint8>(t->align) << t->wrap;
            } else if (const auto* l = std::get_if<LineOp>(&op.shape)) {
                out << quint8(Line) << op.previewOnly << l->from.x() << l->from.y() << l->to.x()
                    << l->to.y();
                writePen(out, l->pen);
            } else if (const auto* b = std::get_if<BoxOp>(&op.shape)) {
                out << quint8(Box) << op.previewOnly << b->rect.x() << b->rect.y()
                    << b->rect.width() << b->rect.height();
                writePen(out, b->pen);
                out << b->outlined << b->fill;
            } else if (const auto* im = std::get_if<ImageOp>(&op.shape)) {
                // The image is encoded as PNG into an in-memory buffer and then streamed as a
                // length-prefixed byte array.
                QByteArray png;
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                im->image.save(&buffer, "PNG");
                out << quint8(Image) << op.previewOnly << im->rect.x() << im->rect.y()
                    << im->rect.width() << im->rect.height() << png;
            }
        }
    }
    return data;
}

Document loadSnapshot(const QByteArray& data, const QString& origin) {
    return SnapshotReader(data, origin).read();
}

void saveSnapshotFile(const Document& document, const QString& fileName) {
    writeWholeFile(fileName, [&](QIODevice& file) { file.write(saveSnapshot(document)); });
}

Document loadSnapshotFile(const QString& fileName) {
    // The absolute path is used both to open the file and to name it in any error message.
    const QString fullPath = QFileInfo(fileName).absoluteFilePath();
    QFile file(fullPath);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("The file \"%1\" cannot be opened as a report: %2")
                              .arg(fullPath, file.errorString()));
    // The whole file is read into memory before parsing, and count() relies on this to know how
    // many bytes are left.
    return loadSnapshot(file.readAll(), fullPath);
}

} // namespace pavilo::report
