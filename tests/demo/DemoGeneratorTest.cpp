// pavilo-demo-data writes the committed files byte for byte, never writes over briefcase
// files that are there, and install-demo-data.sh fills only an empty data folder.
#include "DemoFiles.h"
#include "demo/DemoTableFields.h"
#include "support/TestSandbox.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// exitCode stays -1 when the program times out or does not exit normally.
struct ProgramRun {
    int exitCode = -1;
    QString output;
};

ProgramRun run(const QString& program, const QStringList& arguments) {
    QProcess process;
    // Standard error is merged into the output, so messages from either stream show up in
    // assertion failures.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Waits up to 60 seconds. On timeout the process is killed and reaped, and an empty result
    // with exit code -1 is returned.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAll())};
}

QByteArray contents(const QString& path) {
    QFile file(path);
    // A file that cannot be read yields the marker text, so a missing generated file compares
    // unequal to a committed file that exists.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QString generator() {
    return QStringLiteral(PAVILO_DEMO_DATA_PROGRAM);
}

void expectSameFilesAsCommitted(const QString& folder) {
    for (const QString& table : DemoData::briefcaseTables()) {
        const QString name = DemoData::briefcaseFileName(table);
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(contents(QDir(folder).filePath(name)),
                  contents(QDir(demo_test::committedFolder()).filePath(name)));
    }
    // The folder must hold nothing but the briefcase files: its file count must equal the table
    // count.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), DemoData::briefcaseTables().size());
}

} // namespace

TEST(DemoGenerator, WritesTheCommittedFilesByteForByte) {
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    // The subfolder does not exist yet and has a space in its name, so the run passes only if the
    // generator creates it there.
    const QString folder = out.filePath(QStringLiteral("new folder"));
    const ProgramRun r = run(generator(), {folder});
    ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
    expectSameFilesAsCommitted(folder);
}

TEST(DemoGenerator, LeavesAFolderWithBriefcaseFilesUntouched) {
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    // One existing briefcase file is enough for the generator to refuse. It must exit with 3, name
    // that file, keep its content and add no other file.
    const QString kept = out.filePath(QStringLiteral("cdsCUSTOMER.xml"));
    {
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the organiser's own members");
    }
    const ProgramRun r = run(generator(), {out.path()});
    EXPECT_EQ(r.exitCode, 3) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains(QStringLiteral("cdsCUSTOMER.xml")));
    EXPECT_EQ(contents(kept), QByteArray("the organiser's own members"));
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("cdsCUSTOMER.xml")});
}

TEST(DemoGenerator, RefusesUnknownArguments) {
    // Exit code 2 is expected for no argument, an unknown option and more than one folder.
    EXPECT_EQ(run(generator(), {}).exitCode, 2);
    EXPECT_EQ(run(generator(), {QStringLiteral("--bogus")}).exitCode, 2);
    EXPECT_EQ(run(generator(), {QStringLiteral("a"), QStringLiteral("b")}).exitCode, 2);
}

TEST(DemoGenerator, PrintsTheProgramsDataFolder) {
    const ProgramRun r = run(generator(), {QStringLiteral("--print-data-folder")});
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output.trimmed(),
              pavilo::test::dataHome() +
                  QStringLiteral("/Corvane PC Services/Pavilo/" PAVILO_VERSION "/"));
}

TEST(DemoInstaller, FillsAnEmptyDataFolderAndNeverAFilledOne) {
    // This is the same folder the generator prints. It is cleared first so that the installer's
    // first run starts from an empty folder.
    const QString folder = pavilo::test::dataHome() +
                           QStringLiteral("/Corvane PC Services/Pavilo/" PAVILO_VERSION "/");
    QDir(folder).removeRecursively();
    const QStringList args{QStringLiteral(PAVILO_INSTALL_SCRIPT), QStringLiteral(PAVILO_BUILD_DIR)};

    ProgramRun r = run(QStringLiteral("bash"), args);
    ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
    expectSameFilesAsCommitted(folder);

    // The organiser's changes and deletions survive the next start.
    const QString changed = QDir(folder).filePath(QStringLiteral("cdsVENDOR.xml"));
    const QString removed = QDir(folder).filePath(QStringLiteral("cdsSESSION.xml"));
    {
        QFile file(changed);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("changed by the organiser");
    }
    ASSERT_TRUE(QFile::remove(removed));
    // The second run sees a filled folder, so the edited file must keep its content and the
    // deleted file must stay absent.
    r = run(QStringLiteral("bash"), args);
    ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
    EXPECT_EQ(contents(changed), QByteArray("changed by the organiser"));
    EXPECT_FALSE(QFile::exists(removed));
    // Removes the folder so that the next run starts from the same empty state.
    QDir(folder).removeRecursively();
}
