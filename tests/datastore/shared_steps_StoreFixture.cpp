/*
 * Builds the store fixture for the data-store tests. storeTestDdl picks the table definitions for
 * the store kind and hands them to TestStore. The constructor then creates the data-store module,
 * connects the program and creates the key generator module, and the destructor releases both in
 * reverse order.
 */
#include "datastore/shared_steps_StoreFixture.h"

namespace pavilo::test {

namespace {

// One DDL template with four placeholders: %1 is the text-blob column type, %2 and %3 are
// cascading foreign keys on the address and order tables, and %4 is a foreign key without cascade
// on CUSTOMER_HOLD. Outside Firebird the last three are empty strings, so no foreign keys are
// declared. The multi-argument QString::arg fills %1 to %4 in one pass, so text already
// substituted is not scanned again.
QString ddlFor(bool firebird) {
    const QString blob = firebird ? QStringLiteral("BLOB SUB_TYPE TEXT") : QStringLiteral("TEXT");
    // Its %1 is filled by the inner arg with the child table's name, giving for example
    // "CONSTRAINT FK_CUSTOMER_ADDRESS FOREIGN KEY ...".
    const QString cascade = QStringLiteral(
        ",\n    CONSTRAINT FK_%1 FOREIGN KEY (cstmr_key) REFERENCES CUSTOMER (cstmr_key) "
        "ON DELETE CASCADE");
    return QStringLiteral(
               "CREATE TABLE AUTO_INCREMENT (\n"
               "    autoincrement_key VARCHAR(40) NOT NULL,\n"
               "    autoincrement_value INTEGER,\n"
               "    CONSTRAINT PK_AUTO_INCREMENT PRIMARY KEY (autoincrement_key));\n"
               "CREATE TABLE CUSTOMER (\n"
               "    cstmr_key INTEGER NOT NULL,\n"
               "    cstmr_business_name VARCHAR(60),\n"
               "    cstmr_last_name VARCHAR(40),\n"
               "    cstmr_first_name VARCHAR(30),\n"
               "    cstmr_date_entry TIMESTAMP,\n"
               "    cstmr_date_modify TIMESTAMP,\n"
               "    cstmr_blob %1,\n"
               "    cstmr_balance_outstanding NUMERIC(18,4),\n"
               "    CONSTRAINT PK_CUSTOMER PRIMARY KEY (cstmr_key));\n"
               "CREATE TABLE CUSTOMER_ADDRESS (\n"
               "    cstmr_key INTEGER NOT NULL,\n"
               "    cstmr_address_id_key INTEGER NOT NULL,\n"
               "    cstmr_address_1 VARCHAR(60),\n"
               "    cstmr_address_city VARCHAR(40),\n"
               "    cstmr_address_use INTEGER,\n"
               "    CONSTRAINT PK_CUSTOMER_ADDRESS PRIMARY KEY (cstmr_key, "
               "cstmr_address_id_key)%2);\n"
               "CREATE TABLE CUSTOMER_ORDER (\n"
               "    cstmr_key INTEGER NOT NULL,\n"
               "    cstmr_ord_key INTEGER NOT NULL,\n"
               "    cstmr_ord_session VARCHAR(40),\n"
               "    CONSTRAINT PK_CUSTOMER_ORDER PRIMARY KEY (cstmr_key, cstmr_ord_key)%3);\n"
               "CREATE TABLE CUSTOMER_AUCTION (\n"
               "    cstmr_key INTEGER NOT NULL,\n"
               "    cstmr_actn_key INTEGER NOT NULL,\n"
               "    CONSTRAINT PK_CUSTOMER_AUCTION PRIMARY KEY (cstmr_key, cstmr_actn_key));\n"
               "CREATE TABLE CUSTOMER_HOLD (\n"
               "    cstmr_key INTEGER NOT NULL%4);\n")
        .arg(blob, firebird ? cascade.arg(QStringLiteral("CUSTOMER_ADDRESS")) : QString(),
             firebird ? cascade.arg(QStringLiteral("CUSTOMER_ORDER")) : QString(),
             firebird ? QStringLiteral(",\n    CONSTRAINT FK_CUSTOMER_HOLD FOREIGN KEY "
                                       "(cstmr_key) REFERENCES CUSTOMER (cstmr_key)")
                      : QString());
}

} // namespace

// Firebird DDL for every kind isInterBaseStore accepts, SQLite-style DDL otherwise.
QString storeTestDdl(StoreKind kind) {
    return ddlFor(isInterBaseStore(kind));
}

// A virtual call made in a constructor resolves to this class's own createModules, so the modules
// are built here rather than through the base.
StoreFixture::StoreFixture(StoreKind kind) : TestStore(kind, {.definitions = storeTestDdl}) {
    createModules();
}

StoreFixture::~StoreFixture() {
    releaseModules();
}

// connectProgram runs after the database module exists and before the key generator is
// constructed.
void StoreFixture::createModules() {
    DataModule_Database = new TDataModule_Database();
    connectProgram();
    DataModule_AUTOINCREMENT = new TDataModule_AUTOINCREMENT();
}

// Deleted in reverse order of creation, and both globals are reset to null so nothing later sees a
// freed module.
void StoreFixture::releaseModules() {
    delete DataModule_AUTOINCREMENT;
    DataModule_AUTOINCREMENT = nullptr;
    delete DataModule_Database;
    DataModule_Database = nullptr;
}

} // namespace pavilo::test
