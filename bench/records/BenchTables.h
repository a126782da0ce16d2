#pragma once

// Briefcase files written for a benchmark, and names that sort differently by each column.
#include "platform/dataset/ClientDataSet.h"
#include "shell/ApplicationGlobal.h"

#include <QString>
#include <functional>
#include <vector>

namespace bench_tables {

struct Column {
    const char* name;
    pavilo::data::FieldType type;
    int size;
};

inline void writeTable(const QString& table, const std::vector<Column>& columns, int rows,
                       const std::function<void(pavilo::data::ClientDataSet&, int)>& fill = {}) {
    pavilo::data::ClientDataSet data;
    for (const Column& c : columns)
        data.fieldDefs().add(QString::fromLatin1(c.name), c.type, c.size);
    data.createDataSet();
    for (int i = 0; i < rows; ++i) {
        data.append();
        fill(data, i);
        data.post();
    }
    data.saveToFile(ProgramDataPath + QStringLiteral("cds") + table + QStringLiteral(".xml"));
}

inline QString syllables(int n) {
    static const char* parts[] = {"al", "ber", "cor", "dan", "el", "fen", "gar", "hol"};
    QString text;
    for (int i = 0; i < 4; ++i, n /= 8)
        text += QString::fromLatin1(parts[n % 8]);
    text[0] = text[0].toUpper();
    return text;
}

} // namespace bench_tables
