// A small desktop stand-in for the key tests and the key benchmark: connects to a store the
// way the program does, then either posts new members through the member module with its
// screen open ("posts N") or asks the key generator for member keys ("keys N"), and prints
// each key on a line of its own.
//
// The store comes on standard input, never on the command line (it holds the password):
// the driver name on the first line, then one "NAME=value" parameter a line.
#include "datastore/DataModuleAutoIncrement.h"
#include "datastore/DataModuleDatabase.h"
#include "program/ScreenCodes.h"
#include "records/customer/DataModuleCustomer.h"

#include <QApplication>
#include <QTextStream>
#include <QWidget>
#include <cstdio>
#include <exception>

namespace {

void connectFromStandardInput(pavilo::sql::SqlConnection& connection) {
    QTextStream input(stdin);
    connection.driverName = input.readLine().trimmed();
    QStringList params;
    while (!input.atEnd()) {
        const QString line = input.readLine();
        if (!line.trimmed().isEmpty())
            params << line;
    }
    connection.params = params;
    // The connection's name as the mode choice's copy gives it (the InterBase one cascades).
    connection.connectionName = connection.driverName == QLatin1String("Interbase")
                                    ? QStringLiteral("InterbaseConnection")
                                : connection.driverName == QLatin1String("BlackfishSQL")
                                    ? QStringLiteral("BlackfishSQLCONNECTION")
                                    : QStringLiteral("Devart MySQL");
    connection.setConnected(true);
}

void postMembers(int count, QTextStream& out) {
    QWidget screen;
    ActiveScreenCode = ScreenCodeCustomer;
    DataModule_CUSTOMER->DataSetOpen();
    Form_Customer = &screen;
    pavilo::data::ClientDataSet& members = DataModule_CUSTOMER->ClientDataSet_Customer;
    for (int i = 0; i < count; ++i) {
        members.insert();
        members.fieldByName(QStringLiteral("cstmr_last_name"))
            .setAsString(QStringLiteral("Driver %1").arg(i));
        members.post();
        out << members.fieldByName(QStringLiteral("cstmr_key")).asInteger() << '\n';
    }
    Form_Customer = nullptr;
    DataModule_CUSTOMER->DataSetClose();
}

void takeKeys(int count, QTextStream& out) {
    for (int i = 0; i < count; ++i)
        out << DataModule_AUTOINCREMENT->AutoIncrement(1, QStringLiteral("CUSTOMER")) << '\n';
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int count = args.size() == 3 ? args.at(2).toInt() : -1;
    if (count < 0 ||
        (args.at(1) != QLatin1String("posts") && args.at(1) != QLatin1String("keys"))) {
        std::fprintf(stderr, "usage: %s posts|keys COUNT < store\n", argv[0]);
        return 2;
    }
    QTextStream out(stdout);
    try {
        DataModule_Database = new TDataModule_Database();
        connectFromStandardInput(DataModule_Database->SQLConnection_Application);
        DataModule_AUTOINCREMENT = new TDataModule_AUTOINCREMENT();
        DataModule_CUSTOMER = new TDataModule_CUSTOMER();
        if (args.at(1) == QLatin1String("posts"))
            postMembers(count, out);
        else
            takeKeys(count, out);
        out.flush();
        delete DataModule_CUSTOMER;
        delete DataModule_AUTOINCREMENT;
        delete DataModule_Database;
    } catch (const std::exception& error) {
        out.flush();
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
