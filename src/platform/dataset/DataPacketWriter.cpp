#include "platform/core/Currency.h"
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/DataPacketFormat.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/FieldValues.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QSaveFile>
#include <QTime>
#include <algorithm>
#include <cmath>

namespace pavilo::data {
namespace {

bool isXmlNameStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}

bool isXmlName(const QString& name) {
    if (name.isEmpty() || !isXmlNameStart(name.front()))
        return false;
    for (QChar c : name) {
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') ||
              c == QLatin1Char('.')))
            return false;
    }
    return true;
}

void appendDigits(QString& out, int value, int width) {
    char buf[12];
    for (int i = width - 1; i >= 0; --i) {
        buf[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out.append(QLatin1String(buf, width));
}

void appendDate(QString& out, const QDate& d) {
    if (d.year() < 1 || d.year() > 9999)
        throw DataPacketError(
            QStringLiteral(
                "Cannot write the date %1: years before 1 or after 9999 cannot be stored")
                .arg(d.toString(Qt::ISODate)));
    appendDigits(out, d.year(), 4);
    appendDigits(out, d.month(), 2);
    appendDigits(out, d.day(), 2);
}

void appendTime(QString& out, const QTime& t) {
    appendDigits(out, t.hour(), 2);
    out.append(QLatin1Char(':'));
    appendDigits(out, t.minute(), 2);
    out.append(QLatin1Char(':'));
    appendDigits(out, t.second(), 2);
    appendDigits(out, t.msec(), 3);
}

class Writer {
public:
    explicit Writer(const FieldDefs& fields) : fields_(fields) {}

    QByteArray encode(const std::vector<const DataRow*>& rows,
                      const std::vector<const DataRow*>& deleted) {
        out_.reserve(static_cast<qsizetype>(256 + rows.size() * 40 * std::max(1, fields_.count())));
        out_ += QLatin1String("<?xml version=\"1.0\" standalone=\"yes\"?>\n"
                              "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>");
        for (const FieldDef& def : fields_) {
            if (!isXmlName(def.name))
                throw DataPacketError(
                    QStringLiteral("Cannot write field '%1': the name cannot be used in the data "
                                   "file")
                        .arg(def.name));
            const packet::TypeSpelling spelling = packet::spell(def);
            if (spelling.fieldType.isEmpty())
                throw DataPacketError(
                    QStringLiteral("Cannot write field '%1': its type cannot be stored")
                        .arg(def.name));
            out_ += QLatin1String("<FIELD attrname=\"");
            out_ += def.name;
            out_ += QLatin1String("\" fieldtype=\"");
            out_ += spelling.fieldType;
            out_ += QLatin1Char('"');
            if (def.dataType == FieldType::Bcd || def.dataType == FieldType::FmtBcd) {
                out_ += QStringLiteral(" DECIMALS=\"%1\" WIDTH=\"%2\"")
                            .arg(def.size)
                            .arg(def.precision);
            } else if (def.dataType == FieldType::String) {
                out_ += QStringLiteral(" WIDTH=\"%1\"").arg(def.size);
            }
            if (def.required)
                out_ += QLatin1String(" required=\"true\"");
            if (!spelling.subType.isEmpty()) {
                out_ += QLatin1String(" SUBTYPE=\"");
                out_ += spelling.subType;
                out_ += QLatin1Char('"');
            }
            out_ += QLatin1String("/>");
        }
        out_ += QLatin1String("</FIELDS><PARAMS/></METADATA>\n<ROWDATA>");
        for (const DataRow* row : rows) {
            switch (row->status) {
            case RowStatus::Modified:
                writeRow(row->original, 1);
                writeRow(row->values, 8);
                break;
            case RowStatus::Inserted:
                writeRow(row->values, 4);
                break;
            default:
                writeRow(row->values, 0);
                break;
            }
        }
        for (const DataRow* row : deleted)
            writeRow(row->values, 2);
        out_ += QLatin1String("</ROWDATA></DATAPACKET>\n");
        return out_.toUtf8();
    }

private:
    void writeRow(const std::vector<QVariant>& values, int rowState) {
        ++rowNumber_;
        out_ += QLatin1String("\n<ROW");
        if (rowState != 0) {
            out_ += QLatin1String(" RowState=\"");
            out_ += QString::number(rowState);
            out_ += QLatin1Char('"');
        }
        const int n = fields_.count();
        for (int i = 0; i < n && i < static_cast<int>(values.size()); ++i) {
            const QVariant& v = values[static_cast<size_t>(i)];
            if (!v.isValid() || v.isNull())
                continue;
            const FieldDef& def = fields_[i];
            out_ += QLatin1Char(' ');
            out_ += def.name;
            out_ += QLatin1String("=\"");
            appendValue(def, v);
            out_ += QLatin1Char('"');
        }
        out_ += QLatin1String("/>");
    }

    void appendEscaped(const FieldDef& def, const QString& text) {
        const bool plain = std::none_of(text.begin(), text.end(), [](QChar c) {
            const char16_t u = c.unicode();
            return u < 0x20 || u == u'&' || u == u'<' || u == u'>' || u == u'"' || u >= 0xFFFE;
        });
        if (plain) {
            out_ += text;
            return;
        }
        for (QChar c : text) {
            switch (c.unicode()) {
            case u'&':
                out_ += QLatin1String("&amp;");
                break;
            case u'<':
                out_ += QLatin1String("&lt;");
                break;
            case u'>':
                out_ += QLatin1String("&gt;");
                break;
            case u'"':
                out_ += QLatin1String("&quot;");
                break;
            case u'\n':
                out_ += QLatin1String("&#10;");
                break;
            case u'\r':
                out_ += QLatin1String("&#13;");
                break;
            case u'\t':
                out_ += QLatin1String("&#9;");
                break;
            default:
                if (c.unicode() < 0x20 || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF)
                    throw DataPacketError(
                        QStringLiteral("Cannot write field '%1' of row %2: it holds the control "
                                       "character %3, which an XML file cannot store")
                            .arg(def.name)
                            .arg(rowNumber_)
                            .arg(c.unicode()));
                out_ += c;
            }
        }
    }

    void appendValue(const FieldDef& def, const QVariant& v) {
        switch (def.dataType) {
        case FieldType::String:
        case FieldType::Memo:
            appendEscaped(def, v.toString());
            return;
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::LargeInt:
            out_ += QString::number(v.toLongLong());
            return;
        case FieldType::Boolean:
            out_ += v.toBool() ? QLatin1String("TRUE") : QLatin1String("FALSE");
            return;
        case FieldType::Float: {
            const double d = v.toDouble();
            if (!std::isfinite(d))
                throw DataPacketError(
                    QStringLiteral("Cannot write field '%1' of row %2: %3 is not a finite number")
                        .arg(def.name)
                        .arg(rowNumber_)
                        .arg(d));
            out_ += QString::number(d, 'g', QLocale::FloatingPointShortest);
            return;
        }
        case FieldType::Currency:
            out_ += values::normalizeDecimal(values::convert(v, FieldType::Currency, def.name)
                                                 .value<pavilo::Currency>()
                                                 .toString());
            return;
        case FieldType::Bcd:
        case FieldType::FmtBcd:
            out_ += values::convert(v, def.dataType, def.name).toString();
            return;
        case FieldType::Date:
            appendDate(out_, v.toDate());
            return;
        case FieldType::Time:
            appendTime(out_, v.toTime());
            return;
        case FieldType::DateTime:
        case FieldType::TimeStamp: {
            const QDateTime dt = v.toDateTime();
            appendDate(out_, dt.date());
            out_ += QLatin1Char('T');
            appendTime(out_, dt.time());
            return;
        }
        case FieldType::Blob:
            out_ += QString::fromLatin1(v.toByteArray().toBase64());
            return;
        case FieldType::Unknown:
            break;
        }
        appendEscaped(def, v.toString());
    }

    // The shortest exact decimal text: "-12.34", "7".
    void appendCurrency(pavilo::Currency c) {
        const qint64 raw = c.raw();
        const quint64 magnitude =
            raw < 0 ? 0 - static_cast<quint64>(raw) : static_cast<quint64>(raw);
        if (raw < 0)
            out_ += QLatin1Char('-');
        out_ += QString::number(magnitude / 10000);
        quint64 fraction = magnitude % 10000;
        if (fraction != 0) {
            char digits[5] = {'0', '0', '0', '0', 0};
            for (int i = 3; i >= 0; --i) {
                digits[i] = static_cast<char>('0' + fraction % 10);
                fraction /= 10;
            }
            int length = 4;
            while (digits[length - 1] == '0')
                --length;
            out_ += QLatin1Char('.');
            out_ += QLatin1String(digits, length);
        }
    }

    const FieldDefs& fields_;
    QString out_;
    int rowNumber_ = 0;
};

} // namespace

QByteArray encodeDataPacket(const FieldDefs& fields, const std::vector<const DataRow*>& rows,
                            const std::vector<const DataRow*>& deleted) {
    return Writer(fields).encode(rows, deleted);
}

void writeDataPacketFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw DataPacketError(
            QStringLiteral("Cannot write data file \"%1\": %2").arg(path, file.errorString()));
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw DataPacketError(
            QStringLiteral("Cannot write data file \"%1\": %2").arg(path, reason));
    }
    if (!file.commit())
        throw DataPacketError(
            QStringLiteral("Cannot write data file \"%1\": %2").arg(path, file.errorString()));
}

} // namespace pavilo::data
