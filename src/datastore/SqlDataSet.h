#pragma once

#include "platform/sql/SqlConnection.h"

#include <QString>

// The SQL dataset of a module: the connection it reads through and the command that reads
// its table whole ("select * from customer"). The module's provider resolves changes to the
// same table.
class TSQLDataSet {
public:
    explicit TSQLDataSet(QString name = QString()) : Name(std::move(name)) {}

    QString Name;
    pavilo::sql::SqlConnection* SQLConnection = nullptr;
    QString CommandType = QStringLiteral("Dbx.SQL");
    QString CommandText;
    int MaxBlobSize = -1; // blobs are read whole
};
