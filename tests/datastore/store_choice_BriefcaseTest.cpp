// The briefcase container on real stores: damaged files are reported and never touched,
// the briefcase files go into an empty server and come back unchanged, a copy that fails
// half way leaves the server empty, and the field sizes come from the open store.

#include "datastore/BriefcaseTableFields.h"
#include "datastore/BriefcaseTableModules.h"
#include "datastore/DataModuleBriefcaseContainer.h"
#include "datastore/store_choice_Fixture.h"
#include "platform/core/Currency.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "program/DataStoreMode.h"
#include "program/FieldSizes.h"
#include "program/ProgramFolders.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace pavilo::test {
namespace {

using pavilo::data::ClientDataSet;
using pavilo::data::Field;
using pavilo::data::FieldType;

// Names each instantiation after its store kind, through storeKindName.
std::string engineTestName(const ::testing::TestParamInfo<StoreKind>& info) {
    return storeKindName(info.param);
}

// One value as text, the same whichever store's field kind carried it.
QString canonical(const Field& field) {
    const QVariant value = field.value();
    // Null is tested first, so a missing value reads "<null>" whatever the field's type.
    if (field.isNull())
        return QStringLiteral("<null>");
    // Every numeric kind goes through Currency, so a value one store keeps as Bcd and another as
    // Float gives the same text. Dates use ISO, timestamps ISO with milliseconds, blobs hex, and
    // the rest their string form.
    switch (field.dataType()) {
    case FieldType::Currency:
    case FieldType::Bcd:
    case FieldType::FmtBcd:
    case FieldType::Float:
        return field.asCurrency().toString();
    case FieldType::Date:
        return field.asDate().toString(Qt::ISODate);
    case FieldType::DateTime:
    case FieldType::TimeStamp:
        return field.asDateTime().toString(Qt::ISODateWithMs);
    case FieldType::Blob:
        return QString::fromLatin1(field.asBytes().toHex());
    default:
        return field.asString();
    }
}

// The rows of a briefcase file as sorted texts, field names in lower case.
QStringList fileRows(const QString& path) {
    ClientDataSet data;
    data.readOnly = true;
    data.setFileName(path);
    data.open();
    QStringList rows;
    // Each row becomes sorted "name=value" pairs joined by " | ", for example "cstmr_key=1 |
    // cstmr_last_name=...". The rows are then sorted, so neither field order nor row order in a
    // file affects a comparison.
    for (data.first(); !data.eof(); data.next()) {
        QStringList values;
        for (const Field* field : data.fields())
            values << field->fieldName().toLower() + QLatin1Char('=') + canonical(*field);
        values.sort();
        rows << values.join(QStringLiteral(" | "));
    }
    data.setFileName(QString());
    data.close();
    rows.sort();
    return rows;
}

// Runs once per store kind; SetUp skips kinds whose store is not available.
class ServerBriefcaseTest : public StoreChoiceTest,
                            public ::testing::WithParamInterface<StoreKind> {
protected:
    void SetUp() override {
        StoreChoiceTest::SetUp();
        PAVILO_SKIP_UNLESS_STORE(GetParam());
    }

    // An empty store beside valid files, chosen for the conversion as at a start.
    void startBesideEmptyStore() {
        // Starts from an empty store beside valid briefcase files. The connection must then choose
        // the server mode serverMode gives with true, the mode checked before the conversion.
        createStore(GetParam());
        writeBriefcaseFiles();
        setConnectionParameters();
        ASSERT_TRUE(database().SetDataStoreConnection());
        ASSERT_EQ(DataStoreMode, serverMode(GetParam(), true));
    }
};

// ---- damaged files ---------------------------------------------------------------------

struct Damage {
    const char* name;
    const char* table;
    // Builds the damaged bytes from the valid file of the table and from the VENDOR file, which
    // holds another table's fields.
    std::function<QByteArray(const QByteArray& valid, const QByteArray& otherTable)> make;
    bool withPlace = false; // the reader names the line and column
};

void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.name << " " << damage.table;
}

class DamagedFileTest : public StoreChoiceTest, public ::testing::WithParamInterface<Damage> {};

// The valid and VENDOR bytes are read before the table's file is overwritten with the damaged
// bytes. The snapshot is taken after the damage, so comparing it at the end proves the failed
// connection wrote nothing below ProgramDataPath.
TEST_P(DamagedFileTest, IsNoStoreIsNamedAndStaysAsItWas) {
    writeBriefcaseFiles();
    const QString damaged = briefcaseFile(QString::fromLatin1(GetParam().table));
    QFile validFile(damaged);
    ASSERT_TRUE(validFile.open(QIODevice::ReadOnly));
    const QByteArray valid = validFile.readAll();
    validFile.close();
    QFile otherFile(briefcaseFile(QStringLiteral("VENDOR")));
    ASSERT_TRUE(otherFile.open(QIODevice::ReadOnly));
    const QByteArray other = otherFile.readAll();
    otherFile.close();
    QFile out(damaged);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(GetParam().make(valid, other));
    out.close();
    const QHash<QString, QByteArray> before = filesBelow(ProgramDataPath);
    setConnectionParameters();

    EXPECT_FALSE(database().SetDataStoreConnection());

    EXPECT_EQ(DataStoreMode, StoreNone);
    const QStringList& messages = *database().ConnectionMessages;
    // The file is named by an exact message. The reader's reason is the next line, which starts
    // with the 12-character "BriefCase   " prefix and must carry more than ten characters after
    // it.
    const qsizetype named = messages.indexOf(QStringLiteral("BriefCase file ") + damaged +
                                             QStringLiteral(" not available"));
    ASSERT_GE(named, 0) << messages.join(QLatin1Char('\n')).toStdString();
    // The reader's own reason follows, on a line of the briefcase store.
    const QString reason = messages.value(named + 1);
    EXPECT_TRUE(reason.startsWith(QStringLiteral("BriefCase   ")) &&
                reason.mid(12).trimmed().size() > 10)
        << reason.toStdString();
    if (GetParam().withPlace)
        EXPECT_TRUE(reason.contains(QRegularExpression(QStringLiteral("line \\d+, column \\d+"))))
            << reason.toStdString();
    // 26 attempts against 25 completed opens: the damaged file is the only failure, and the other
    // files are still opened.
    EXPECT_TRUE(messages.contains(QStringLiteral("BriefCase open attempts: 26")));
    EXPECT_TRUE(messages.contains(QStringLiteral("BriefCase open complete: 25")));
    EXPECT_EQ(filesBelow(ProgramDataPath), before);
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedFileTest,
    ::testing::Values(Damage{"Truncated", "CUSTOMER",
                             [](const QByteArray& valid, const QByteArray&) {
                                 // Half of a valid file breaks off mid-element, so the reader can
                                 // name the line and column.
                                 return valid.left(valid.size() / 2);
                             },
                             true},
                      Damage{"NotXml", "SESSION_PACKAGE",
                             [](const QByteArray&, const QByteArray&) {
                                 // Not XML at all, so the parser also reports a place.
                                 return QByteArray("Registration list, printed 3 May\n");
                             },
                             true},
                      Damage{"FieldsOfAnotherTable", "CUSTOMER_ADDRESS",
                             [](const QByteArray&, const QByteArray& other) { return other; }},
                      Damage{"Empty", "AUTO_INCREMENT",
                             [](const QByteArray&, const QByteArray&) { return QByteArray(); }}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// ---- rows without their key -------------------------------------------------------------

// A row of a table's file damaged in its key: the first field of the table's primary key
// dropped from the second row, emptied there, or the first row written twice.
struct KeyDamage {
    const char* name;
    std::function<QByteArray(const QByteArray& file, const QString& keyField)> make;
};

// Finds the ROW tags, skips the first and, in the second, replaces the ` key="..."` attribute,
// leading space included, with `replacement`. The file needs a second row. The EXPECT prints the
// tag when the attribute is absent. The splice uses the match's offsets into the same decoded
// text, so they line up.
QByteArray damageSecondRow(const QByteArray& file, const QString& keyField,
                           const QByteArray& replacement) {
    static const QRegularExpression row(QStringLiteral("<ROW [^>]*>"));
    auto rows = row.globalMatch(QString::fromUtf8(file));
    rows.next();
    const QRegularExpressionMatch second = rows.next();
    QString text = second.captured(0);
    const QRegularExpression attribute(QStringLiteral(" %1=\"[^\"]*\"").arg(keyField));
    EXPECT_TRUE(attribute.match(text).hasMatch()) << text.toStdString();
    text.replace(attribute, QString::fromUtf8(replacement));
    return QString::fromUtf8(file)
        .replace(second.capturedStart(), second.capturedLength(), text)
        .toUtf8();
}

const KeyDamage kKeyDamages[] = {
    {"KeyFieldMissing",
     [](const QByteArray& file, const QString& key) { return damageSecondRow(file, key, ""); }},
    {"KeyEmpty",
     [](const QByteArray& file, const QString& key) {
         // Keeps the attribute but with an empty value, e.g. ` cstmr_key=""`; the "" replacement
         // of KeyFieldMissing removes it altogether.
         return damageSecondRow(file, key, " " + key.toUtf8() + "=\"\"");
     }},
    {"KeyTwice",
     [](const QByteArray& file, const QString&) {
         static const QRegularExpression row(QStringLiteral("<ROW [^>]*>"));
         const QRegularExpressionMatch first = row.match(QString::fromUtf8(file));
         // Inserts a copy of the first ROW tag right after it, so row 2 repeats row 1's key.
         return QString::fromUtf8(file).insert(first.capturedEnd(), first.captured(0)).toUtf8();
     }},
};

class RowKeyTest : public StoreChoiceTest,
                   public ::testing::WithParamInterface<std::tuple<QString, int>> {};

TEST_P(RowKeyTest, ARowWithoutItsKeyIsADamagedFileNamedWithItsRowAndLeftAsItWas) {
    // Parameters: a table name and an index into kKeyDamages.
    const QString table = std::get<0>(GetParam());
    const KeyDamage& damage = kKeyDamages[std::get<1>(GetParam())];
    writeBriefcaseFiles();
    const QString file = briefcaseFile(table);
    QFile valid(file);
    ASSERT_TRUE(valid.open(QIODevice::ReadOnly));
    const QByteArray validBytes = valid.readAll();
    valid.close();
    // The first field of the table's first key. The QList value calls give an empty string when
    // there is no key, which the next assertion rejects.
    const QString keyField = BriefcaseTableFields::KeyColumns(table).value(0).fields.value(0);
    ASSERT_FALSE(keyField.isEmpty());
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(damage.make(validBytes, keyField));
    out.close();
    const QHash<QString, QByteArray> before = filesBelow(ProgramDataPath);

    // The reader, given the table's keys as every open of the file gives them.
    ClientDataSet reader;
    reader.readOnly = true;
    reader.setFileName(file);
    // The reader gets the same keys every open of the file gets, so it can check each row's key.
    // Each of the three damages puts the fault in row 2, which the message must name along with
    // the quoted file path.
    reader.fileKeys = BriefcaseTableFields::KeyColumns(table);
    try {
        reader.open();
        ADD_FAILURE() << "the damaged file was read";
    } catch (const pavilo::Exception& error) {
        EXPECT_TRUE(error.message().contains(QLatin1Char('"') + file + QLatin1Char('"')))
            << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(QStringLiteral("row 2")))
            << error.message().toStdString();
    }
    // The table's own module, as a screen opens it: refused (by an error or its result).
    const std::unique_ptr<BriefcaseTableModule> module = BriefcaseModuleFor(table);
    // The module may refuse by throwing or by returning false; either passes, as long as its data
    // set is not left active.
    try {
        EXPECT_FALSE(module->DataSetOpen());
    } catch (const pavilo::Exception&) {
    }
    EXPECT_FALSE(module->ClientDataSet().active());
    // The start-up test of the files.
    EXPECT_FALSE(DataModule_BRIEFCASECONTAINER->LocalDataSetsAccessible());
    EXPECT_EQ(filesBelow(ProgramDataPath), before);
}

INSTANTIATE_TEST_SUITE_P(EveryTable, RowKeyTest,
                         ::testing::Combine(::testing::ValuesIn([] {
                                                QList<QString> tables;
                                                for (const BriefcaseTable& table :
                                                     BriefcaseTables())
                                                    tables << table.tableName;
                                                return tables;
                                            }()),
                                            ::testing::Range(0, int(std::size(kKeyDamages)))),
                         [](const ::testing::TestParamInfo<std::tuple<QString, int>>& info) {
                             return std::get<0>(info.param).toStdString() + "_" +
                                    kKeyDamages[std::get<1>(info.param)].name;
                         });

// LocalDataSetsAccessible only reads: every file's bytes match before and after.
TEST_F(StoreChoiceTest, TestingTheFilesNeverWritesThem) {
    writeBriefcaseFiles();
    const QHash<QString, QByteArray> before = filesBelow(ProgramDataPath);

    EXPECT_TRUE(DataModule_BRIEFCASECONTAINER->LocalDataSetsAccessible());

    EXPECT_EQ(filesBelow(ProgramDataPath), before);
}

// ---- round trip ------------------------------------------------------------------------

// Copies the briefcase files into the empty server, removes them, writes them again from
// the server and expects every row and value of every table back.
void expectRoundTrip(TDataModule_Database& database, const QString& folder,
                     const std::function<int(const QString&)>& rowCount) {
    // Each file is kept in reference/ because GenerateXMLDataSets later writes the same names into
    // ProgramDataPath. QFile::copy does not overwrite, so a reference file already there fails the
    // assertion.
    const QString reference = folder + QStringLiteral("reference/");
    QDir().mkpath(reference);
    for (const BriefcaseTable& table : BriefcaseTables()) {
        const QString name = QStringLiteral("cds") + table.tableName + QStringLiteral(".xml");
        ASSERT_TRUE(QFile::copy(ProgramDataPath + name, reference + name));
    }

    database.PopulateServerTables();

    for (const BriefcaseTable& table : BriefcaseTables()) {
        const QString name = QStringLiteral("cds") + table.tableName + QStringLiteral(".xml");
        // The server's row count per table must equal the number of rows in its reference file.
        EXPECT_EQ(rowCount(table.tableName), fileRows(reference + name).size())
            << table.tableName.toStdString();
        // Removing the files before GenerateXMLDataSets means the next comparison sees only what
        // was written from the server.
        ASSERT_TRUE(QFile::remove(ProgramDataPath + name));
    }
    database.GenerateXMLDataSets();

    for (const BriefcaseTable& table : BriefcaseTables()) {
        const QString name = QStringLiteral("cds") + table.tableName + QStringLiteral(".xml");
        const QStringList written = fileRows(ProgramDataPath + name);
        const QStringList expected = fileRows(reference + name);
        // Compares the canonical sorted rows, so store-specific types and the order rows come back
        // in do not count.
        EXPECT_TRUE(written == expected)
            << table.tableName.toStdString() << "\nwritten:\n"
            << written.join(QLatin1Char('\n')).toStdString() << "\nexpected:\n"
            << expected.join(QLatin1Char('\n')).toStdString();
    }
    // The files written from the server are valid briefcase files for the next start.
    EXPECT_TRUE(DataModule_BRIEFCASECONTAINER->LocalDataSetsAccessible());
}

TEST_P(ServerBriefcaseTest, FilesGoIntoAnEmptyServerAndComeBackUnchanged) {
    startBesideEmptyStore();
    // Every kind of value travels: texts beyond ASCII, four-decimal amounts, empty values.
    const QStringList members = fileRows(briefcaseFile(QStringLiteral("CUSTOMER")));
    ASSERT_EQ(members.size(), 3);
    EXPECT_TRUE(members.join(QString()).contains(QStringLiteral("Zoë's «stand»")));
    EXPECT_TRUE(members.join(QString()).contains(QStringLiteral("=<null>")));
    EXPECT_TRUE(members.join(QString()).contains(
        QRegularExpression(QStringLiteral("cstmr_balance_outstanding=\\d+\\.\\d{4}"))));

    expectRoundTrip(database(), folder_,
                    [this](const QString& table) { return storeRowCount(GetParam(), table); });
}

// The same round trip on the files from PAVILO_DEMO_SOURCE_DIR in place of the fixture's own.
TEST_P(ServerBriefcaseTest, DemonstrationFilesGoIntoAnEmptyServerAndComeBackUnchanged) {
    createStore(GetParam());
    for (const BriefcaseTable& table : BriefcaseTables()) {
        const QString name = QStringLiteral("cds") + table.tableName + QStringLiteral(".xml");
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(PAVILO_DEMO_SOURCE_DIR "/") + name, ProgramDataPath + name))
            << name.toStdString();
    }
    setConnectionParameters();
    ASSERT_TRUE(database().SetDataStoreConnection());
    ASSERT_EQ(DataStoreMode, serverMode(GetParam(), true));

    expectRoundTrip(database(), folder_,
                    [this](const QString& table) { return storeRowCount(GetParam(), table); });
}

TEST_P(ServerBriefcaseTest, AfterTheConversionTheNextStartWorksOnTheServer) {
    startBesideEmptyStore();
    database().PopulateServerTables();

    EXPECT_TRUE(database().SetDataStoreConnection());

    // After the copy the server holds rows, and the next connection gives the mode serverMode
    // gives with false.
    EXPECT_EQ(DataStoreMode, serverMode(GetParam(), false));
}

// ---- a copy that fails half way ---------------------------------------------------------

struct BrokenCopy {
    const char* name;
    const char* table;
    // When false, `field` names the field removed from the table's file.
    bool duplicateRow; // else: the file lacks one of the table's fields
    const char* field;
};

void PrintTo(const BrokenCopy& broken, std::ostream* out) {
    *out << broken.name << " " << broken.table;
}

class BrokenCopyTest : public StoreChoiceTest,
                       public ::testing::WithParamInterface<std::tuple<StoreKind, BrokenCopy>> {
protected:
    void SetUp() override {
        StoreChoiceTest::SetUp();
        PAVILO_SKIP_UNLESS_STORE(std::get<0>(GetParam()));
    }
};

// The copy must fail with EBriefcaseConversionError naming "Table <name>"; any other exception
// escapes and fails the test. Every table is then empty, including those copied before the failing
// one, and no transaction remains open.
TEST_P(BrokenCopyTest, LeavesTheServerEmptyAndSaysWhy) {
    const StoreKind engine = std::get<0>(GetParam());
    const BrokenCopy broken = std::get<1>(GetParam());
    createStore(engine);
    writeBriefcaseFiles();
    setConnectionParameters();
    ASSERT_TRUE(database().SetDataStoreConnection());
    ASSERT_EQ(DataStoreMode, serverMode(engine, true));
    const QString table = QString::fromLatin1(broken.table);
    if (broken.duplicateRow)
        duplicateFirstRow(table);
    else
        dropField(table, QString::fromLatin1(broken.field));
    const QHash<QString, QByteArray> before = filesBelow(ProgramDataPath);

    try {
        database().PopulateServerTables();
        FAIL() << "the copy succeeded";
    } catch (const EBriefcaseConversionError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("Table ") + table))
            << error.message().toStdString();
    }

    for (const BriefcaseTable& each : BriefcaseTables())
        EXPECT_EQ(storeRowCount(engine, each.tableName), 0) << each.tableName.toStdString();
    EXPECT_FALSE(database().SQLConnection_Application.inTransaction());
    // The briefcase files are only read (the store's own file changes, of course).
    const auto withoutStoreFiles = [](QHash<QString, QByteArray> files) {
        files.remove(ProgramDataPath + QStringLiteral("PAVILO.IB"));
        files.remove(ProgramDataPath + QStringLiteral("PAVILO.jds"));
        return files;
    };
    EXPECT_EQ(withoutStoreFiles(filesBelow(ProgramDataPath)), withoutStoreFiles(before));

    // Mended, the same copy goes through on the same server.
    writeBriefcaseFiles();
    database().PopulateServerTables();
    EXPECT_EQ(storeRowCount(engine, QStringLiteral("SESSION_PACKAGE")), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, BrokenCopyTest,
    ::testing::Combine(::testing::Values(StoreKind::Firebird, StoreKind::Sqlite, StoreKind::MariaDb,
                                         StoreKind::FirebirdServer),
                       ::testing::Values(BrokenCopy{"LastTableRefusesARow", "SESSION_PACKAGE", true,
                                                    ""},
                                         BrokenCopy{"MemberRefusesARow", "CUSTOMER", true, ""},
                                         BrokenCopy{"FileLacksAField", "VENDOR_ADDRESS", false,
                                                    "vndr_address_city"})),
    [](const ::testing::TestParamInfo<std::tuple<StoreKind, BrokenCopy>>& info) {
        return std::string(storeKindName(std::get<0>(info.param))) + "_" +
               std::get<1>(info.param).name;
    });

// ---- field sizes -------------------------------------------------------------------------

struct SizeSetting {
    // Global size setting to fill, and the table and field whose declared length it takes.
    int* setting;
    const char* table;
    const char* field;
};

const SizeSetting SizeSettings[] = {
    {&dbpwNameBusiness, "CUSTOMER", "cstmr_business_name"},
    {&dbpwNameLast, "CUSTOMER", "cstmr_last_name"},
    {&dbpwNameFirst, "CUSTOMER", "cstmr_first_name"},
    {&dbpwAddress, "CUSTOMER_ADDRESS", "cstmr_address_1"},
    {&dbpwAddressCity, "CUSTOMER_ADDRESS", "cstmr_address_city"},
    {&dbpwAddressState, "CUSTOMER_ADDRESS", "cstmr_address_state"},
    {&dbpwAddressZip, "CUSTOMER_ADDRESS", "cstmr_address_zip"},
    {&dbpwAddressCountry, "CUSTOMER_ADDRESS", "cstmr_address_country"},
    {&dbpwUserFieldId, "CUSTOMER_USER", "cstmr_user_id_key"},
    {&dbpwUserFieldValue, "CUSTOMER_USER", "cstmr_user_value_key"},
    {&dbpwSession, "CUSTOMER_ORDER", "cstmr_ord_session"},
    {&dbpwItemDescription, "CUSTOMER_ORDER_DETAIL", "cstmr_ord_det_description"},
    {&dbpwItemUnit, "VENDOR_EXPENSE_DETAIL", "vndr_exp_det_item_unit"},
};

TEST_P(ServerBriefcaseTest, FieldSizesAreTheDeclaredLengthsOfTheOpenStorePlusOne) {
    createStore(GetParam());
    // One CUSTOMER row keeps the store from counting as empty, so the connection chooses the mode
    // serverMode gives with false.
    executeOnStore(GetParam(), QStringLiteral("INSERT INTO CUSTOMER (cstmr_key) VALUES (1)"));
    setConnectionParameters();
    ASSERT_TRUE(database().SetDataStoreConnection());
    ASSERT_EQ(DataStoreMode, serverMode(GetParam(), false));
    // Zeroing every setting first shows that GetPhysicalSizesForTableCreation writes each one.
    for (const SizeSetting& size : SizeSettings)
        *size.setting = 0;

    database().GetPhysicalSizesForTableCreation();

    for (const SizeSetting& size : SizeSettings) {
        const int length = database().SQLConnection_Application.fieldLength(
            QString::fromLatin1(size.table), QString::fromLatin1(size.field));
        EXPECT_GT(length, 0) << size.field;
        // Each setting is the length the open connection reports for its field, plus one. The
        // trace must hold exactly one dbpwItemUnit line.
        EXPECT_EQ(*size.setting, length + 1) << size.field;
    }
    EXPECT_TRUE(traceLines().filter(QStringLiteral("APPLICATIONGLOBAL.dbpwItemUnit= ")).size() ==
                1);
}

TEST_F(StoreChoiceTest, FieldSizesComeFromTheBriefcaseFilesWithoutServer) {
    writeBriefcaseFiles();
    setConnectionParameters();
    ASSERT_TRUE(database().SetDataStoreConnection());
    const QHash<QString, QByteArray> before = filesBelow(ProgramDataPath);

    database().GetPhysicalSizesForTableCreation();

    // Without a server the sizes come from the files' widths plus one: cstmr_address_country is 40
    // wide in the file and gives 41, as the next test shows by changing that width.
    EXPECT_EQ(dbpwNameBusiness, 61);
    EXPECT_EQ(dbpwAddressCountry, 41);
    for (const SizeSetting& size : SizeSettings)
        EXPECT_GT(*size.setting, 1) << size.field;
    EXPECT_EQ(filesBelow(ProgramDataPath), before);
}

// The sizes the test of the files saw serve only while a file is as the test saw it.
TEST_F(StoreChoiceTest, FieldSizesFollowAFileChangedAfterTheTestOfTheFiles) {
    writeBriefcaseFiles();
    setConnectionParameters();
    ASSERT_TRUE(database().SetDataStoreConnection());
    QFile file(briefcaseFile(QStringLiteral("CUSTOMER_ADDRESS")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString packet = QString::fromUtf8(file.readAll());
    file.close();
    const QRegularExpressionMatch width =
        QRegularExpression(QStringLiteral("attrname=\"cstmr_address_country\"[^>]*WIDTH=\"(40)\""))
            .match(packet);
    ASSERT_TRUE(width.hasMatch());
    // Changes only the digits of cstmr_address_country's WIDTH, from 40 to 100, after the
    // connection has tested the files.
    packet.replace(width.capturedStart(1), width.capturedLength(1), QStringLiteral("100"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(packet.toUtf8());
    file.close();

    database().GetPhysicalSizesForTableCreation();

    // The size follows the changed file (100 + 1), while the untouched cstmr_business_name keeps
    // 61.
    EXPECT_EQ(dbpwAddressCountry, 101);
    EXPECT_EQ(dbpwNameBusiness, 61);
}

// The same four kinds as the broken-copy cases; SetUp skips kinds that are not available.
INSTANTIATE_TEST_SUITE_P(Engines, ServerBriefcaseTest,
                         ::testing::Values(StoreKind::Firebird, StoreKind::Sqlite,
                                           StoreKind::MariaDb, StoreKind::FirebirdServer),
                         engineTestName);

} // namespace
} // namespace pavilo::test
