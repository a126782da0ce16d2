#pragma once

// Reading a data packet through the XML reader (QXmlStreamReader), which takes any
// well-formed file: the reference for what a file means. Internal to the reader.
#include "platform/dataset/DataPacketRows.h"

#include <QXmlStreamReader>

namespace pavilo::data::packet {

// Raised where the part before the rows is not in the plain form the row scanner goes on
// from; the file is then read by the XML reader alone.
struct NotPlain {};

class XmlPacketReader {
public:
    // Over a file's bytes, or over its text when it was decoded beforehand (the encoding it
    // declares is then set aside).
    XmlPacketReader(const QByteArray& bytes, const QString& source, PacketRows& rows);
    XmlPacketReader(const QString& text, const QString& source, PacketRows& rows);

    // The whole packet into `rows`. `utf8` is the file as UTF-8, for the counts that keep a
    // document type within the file's limits. Raises DataPacketError naming the file, the
    // line and the column.
    DataPacket read(QByteArrayView utf8);
    // Only the part up to <ROWDATA>, which ends the bytes given: the file's fields into
    // `rows`. Raises NotPlain unless the part is in UTF-8 without a document type and the
    // packet's and the rows' elements are unprefixed, so that the rows follow right after.
    void readUpToRows();

private:
    [[noreturn]] void fail(const QString& what) const;
    [[noreturn]] void failXml() const;
    void readPrologue(QByteArrayView utf8);
    void readDataPacket();
    void readMetadata();
    void readFields();
    int intAttribute(const QXmlStreamAttributes& attrs, QLatin1String name, int fallback) const;
    void readRows();
    int columnOf(QStringView name, int guess) const;
    void readTrailer();

    QXmlStreamReader xml_;
    QString source_;
    PacketRows& rows_;
    bool upToRows_ = false;
};

} // namespace pavilo::data::packet
