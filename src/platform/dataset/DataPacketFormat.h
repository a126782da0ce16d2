#pragma once

// How field kinds are spelled in a data packet; shared by the reader and the writer.
#include "platform/dataset/FieldDefs.h"

#include <QString>

namespace pavilo::data::packet {

struct TypeSpelling {
    QString fieldType; // "string", "i4", "r8", "fixed", "bin.hex", ...
    QString subType;   // "Money", "Text", "Binary" or empty
};

TypeSpelling spell(const FieldDef& def);
// The kind a FIELD element names; Unknown when the packet uses a kind not supported here.
FieldType kindOf(QStringView fieldType, QStringView subType);

} // namespace pavilo::data::packet
