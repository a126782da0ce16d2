/*
 * Sets up a backup engine test. The fixture prepares a store holding one MEMBER table, temp and
 * drive folders, two members, and a hidden file and a subfolder file beside the data. It then
 * creates a progress page and the backup engine. backup and restore call BeginDatabaseProcess with
 * operation 0 or 1 while the engine is disconnected, and reconnect afterwards. Other helpers read
 * members back, snapshot folders, and query the archive through the unzip program. The global
 * pointers DataModule_Database and DataModule_BackupAndRestore are set in the constructor and
 * cleared in the destructor, the engine before the database module.
 */
#include "BackupEngineFixture.h"

#include "datastore/DataModuleDatabase.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/sql/SqlScript.h"
#include "platform/sql/SqlTableGateway.h"
#include "program/ProgramFolders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace pavilo::test {

namespace pd = pavilo::data;

namespace {

const QString MemberTable = QStringLiteral("MEMBER");
const QString MemberDdl = QStringLiteral("CREATE TABLE MEMBER (\n"
                                         "    member_key  INTEGER NOT NULL,\n"
                                         "    member_name VARCHAR(40),\n"
                                         "    CONSTRAINT PK_MEMBER PRIMARY KEY (member_key));\n");

QString memberFile() {
    return ProgramDataPath + QStringLiteral("cdsMEMBER.xml");
}

} // namespace

// The bars and label are children of panel, which is a child of page, so Qt frees them with the
// page. Each widget gets an object name, and both bars start at 0 of 0..100.
ProgressPage::ProgressPage() {
    page.resize(320, 200);
    panel = new QWidget(&page);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->resize(320, 200);
    fileName = new QLabel(panel);
    fileName->setObjectName(QStringLiteral("Label_FileName"));
    fileBar = new QProgressBar(panel);
    fileBar->setObjectName(QStringLiteral("fcProgressBar_FileProgress"));
    overallBar = new QProgressBar(panel);
    overallBar->setObjectName(QStringLiteral("fcProgressBar_OverallProgress"));
    for (QProgressBar* bar : {fileBar, overallBar}) {
        bar->setRange(0, 100);
        bar->setValue(0);
    }
}

BackupEngineFixture::BackupEngineFixture(StoreKind kind)
    : TestStore(kind, {.definitions = [](StoreKind) { return MemberDdl; },
                       .dataFolder = QStringLiteral("Pavilo/1.0.0/"),
                       .storeFileName = kind == StoreKind::Sqlite ? QStringLiteral("PAVILO.jds")
                                                                  : QStringLiteral("PAVILO.FDB"),
                       .setsStoreMode = true}) {
    // ProgramTempPath and the drive folder are set and created before the modules exist. The
    // modules are created before addMember because the SQL path uses DataModule_Database.
    ProgramTempPath = folder() + QStringLiteral("temp/");
    for (const QString& path : {ProgramTempPath, driveFolder()})
        QDir().mkpath(path);
    createModules();
    addMember(QStringLiteral("Ada"));
    addMember(QStringLiteral("Grace"));
    // Files that are not archived: hidden ones and a subfolder's.
    QFile hidden(ProgramDataPath + QStringLiteral(".hidden"));
    hidden.open(QIODevice::WriteOnly);
    hidden.write("not archived");
    hidden.close();
    QDir().mkpath(ProgramDataPath + QStringLiteral("sub"));
    QFile inner(ProgramDataPath + QStringLiteral("sub/inner.txt"));
    inner.open(QIODevice::WriteOnly);
    inner.write("not archived either");
    inner.close();
    progress_ = std::make_unique<ProgressPage>();
    engine_ = std::make_unique<TDataModule_BackupAndRestore>();
    // Publishes the engine through the global pointer, which the destructor clears before the
    // engine is destroyed.
    DataModule_BackupAndRestore = engine_.get();
}

BackupEngineFixture::~BackupEngineFixture() {
    DataModule_BackupAndRestore = nullptr;
    engine_.reset();
    releaseModules();
}

void BackupEngineFixture::createModules() {
    DataModule_Database = new TDataModule_Database();
    connectProgram();
}

void BackupEngineFixture::releaseModules() {
    delete DataModule_Database;
    DataModule_Database = nullptr;
}

QString BackupEngineFixture::dataFolder() const {
    return ProgramDataPath;
}

QString BackupEngineFixture::driveFolder() const {
    return folder() + QStringLiteral("media/stick/");
}

QString BackupEngineFixture::archiveFile() const {
    return driveFolder() + QStringLiteral("Pavilo v1_Backup");
}

// Reads the member file for a briefcase store, or the MEMBER table otherwise, connecting first if
// needed. values.at(1) is member_name by the column order of MemberDdl. The names are sorted so
// comparisons ignore row order.
QStringList BackupEngineFixture::memberNames() {
    QStringList names;
    if (kind() == StoreKind::Briefcase) {
        pd::ClientDataSet file;
        file.readOnly = true;
        file.setFileName(memberFile());
        file.open();
        for (file.first(); !file.eof(); file.next())
            names << file.fieldByName(QStringLiteral("member_name")).asString();
        file.close();
    } else {
        pavilo::sql::SqlConnection& app = DataModule_Database->SQLConnection_Application;
        if (!app.connected())
            app.setConnected(true);
        pavilo::sql::SqlTableGateway gateway(app, MemberTable);
        gateway.fetchAll([&](const QVariantList& values) { names << values.at(1).toString(); });
    }
    names.sort();
    return names;
}

void BackupEngineFixture::addMember(const QString& name) {
    // The counter is static, so keys keep rising across fixtures in one process. The first fixture
    // adds keys 1 and 2, the next 3 and 4, which keeps primary keys unique.
    static int nextKey = 0;
    ++nextKey;
    if (kind() == StoreKind::Briefcase) {
        pd::ClientDataSet file;
        file.setFileName(memberFile());
        file.open();
        file.append();
        file.fieldByName(QStringLiteral("member_key")).setAsInteger(nextKey);
        file.fieldByName(QStringLiteral("member_name")).setAsString(name);
        file.post();
        file.mergeChangeLog();
        file.close();
        return;
    }
    pavilo::sql::SqlConnection& app = DataModule_Database->SQLConnection_Application;
    if (!app.connected())
        app.setConnected(true);
    pavilo::sql::executeScript(app, QStringLiteral("INSERT INTO MEMBER (member_key, member_name) "
                                                   "VALUES (%1, '%2')")
                                        .arg(nextKey)
                                        .arg(name));
}

QString BackupEngineFixture::run(int opType, int compressionLevel) {
    QString result;
    // The engine is disconnected around the operation and reconnected on both the normal and the
    // throwing path. The exception is rethrown after reconnecting. The method returns whatever
    // text the call leaves in result.
    engine_->IB_disconnect();
    try {
        engine_->BeginDatabaseProcess(opType, driveFolder(), result, &progress_->page,
                                      compressionLevel, true);
    } catch (...) {
        engine_->IB_connect();
        throw;
    }
    engine_->IB_connect();
    return result;
}

QString BackupEngineFixture::backup(int compressionLevel) {
    return run(0, compressionLevel);
}

QString BackupEngineFixture::restore() {
    return run(1, 0);
}

QMap<QString, QByteArray> BackupEngineFixture::snapshot(const QString& folder) {
    QMap<QString, QByteArray> files;
    // Includes hidden and system files and recurses into subfolders, so the files meant to stay
    // unarchived are compared too. Keys are relative paths, such as "sub/inner.txt".
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), readAll(path));
    }
    return files;
}

QByteArray BackupEngineFixture::readAll(const QString& path) {
    QFile file(path);
    // The open result is not checked, so a file that cannot be opened reads as an empty array.
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

QStringList BackupEngineFixture::unzipNames() const {
    const QByteArray listing =
        runProgram(QStringLiteral("unzip"), {QStringLiteral("-Z1"), archiveFile()});
    QStringList names = QString::fromUtf8(listing).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    names.sort();
    return names;
}

QString BackupEngineFixture::unzipComment() const {
    // unzip -z prints the archive comment, -q leaves out the header lines, and surrounding
    // whitespace is trimmed.
    return QString::fromUtf8(
               runProgram(QStringLiteral("unzip"),
                          {QStringLiteral("-z"), QStringLiteral("-q"), archiveFile()}))
        .trimmed();
}

QByteArray runProgram(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // Waits up to 60 seconds. A timeout or a nonzero exit is a non-fatal failure, and whatever
    // output exists is still returned.
    const bool finished = process.waitForFinished(60000);
    EXPECT_TRUE(finished) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0)
        << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

// A few megabytes that do not compress, so that a run takes many blocks.
void addLargeFile(const QString& path, int megabytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A fixed seed makes the content the same on every run.
    quint64 state = 88172645463325252ull;
    QByteArray block(1024 * 1024, Qt::Uninitialized);
    for (int m = 0; m < megabytes; ++m) {
        for (char& byte : block) {
            // A xorshift step per byte, of which the byte keeps the low eight bits, gives data
            // that does not compress. Each megabyte is one freshly filled 1 MiB block.
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            byte = static_cast<char>(state);
        }
        file.write(block);
    }
}

} // namespace pavilo::test
