// Restores from hand-made archives that a careless reader would take apart badly: each is
// refused with its code's text and, on the next line, what was wrong with which entry;
// the data folder stays byte for byte as it was and nothing lands outside the staging
// folder, which is gone afterwards.
#include "BackupEngineFixture.h"
#include "support/HandMadeZip.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace pavilo::test;

namespace {

// The one plain entry that every case's archive starts with. In the restored case it must arrive
// with this content. In the refused cases the unchanged data folder shows it was not restored
// either, so one bad entry refuses the whole archive.
const QByteArray GoodName = "cdsCUSTOMER.xml";
const QByteArray GoodData = "<DATAPACKET>restored</DATAPACKET>";

HandMadeEntry good() {
    return {GoodName, GoodData};
}

// One row of the suite. The archive bytes are built by a function when the test runs, so each case
// can start from the valid archive and damage it. When code is 0, words is not checked.
struct HostileCase {
    const char* title;
    std::function<QByteArray()> archive;
    int code;          // 0: restored
    const char* words; // what the result must say after the code's text
};

// Two plain entries; the second holds 5000 bytes and sets the third field. Truncated and
// DamagedDirectory start from these bytes.
QByteArray validArchive() {
    return handMadeZip({good(), {"cdsVENDOR.xml", QByteArray(5000, 'v'), true}});
}

const HostileCase Cases[] = {
    {"PlainEntriesRestore", validArchive, 0, ""},
    {"Bomb",
     [] {
         // 8 << 20 is 8388608 zero bytes, refused as a bomb with code 8.
         return handMadeZip({good(), {"cdsBOMB.xml", QByteArray(8 << 20, '\0'), true}});
     },
     8, "\"cdsBOMB.xml\" expands"},
    {"ParentFolders",
     [] {
         return handMadeZip({good(), {"../../evil.txt", "evil"}});
     },
     8, "\"../../evil.txt\" leads out of its folder"},
    {"AbsoluteName",
     [] {
         return handMadeZip({good(), {"/pavilo-abs.txt", "abs"}});
     },
     8, "\"/pavilo-abs.txt\" is an absolute path"},
    {"FolderPart",
     [] {
         return handMadeZip({good(), {"sub/cdsVENDOR.xml", "v"}});
     },
     8, "\"sub/cdsVENDOR.xml\" has a folder part"},
    {"FolderEntry",
     [] {
         // The fifth field is a Unix mode. S_IFDIR marks the entry as a folder whatever its name
         // says.
         return handMadeZip({good(), {"sub/", "", false, {}, S_IFDIR | 0755}});
     },
     8, "\"sub/\" is a folder"},
    {"Symlink",
     [] {
         // The content is the link's target text. The S_IFLNK mode alone makes the entry a link.
         return handMadeZip({good(), {"cdsLINK.xml", "/etc/passwd", false, {}, S_IFLNK | 0777}});
     },
     8, "\"cdsLINK.xml\" is a link"},
    // The zip library refuses a name twice itself, without naming it.
    {"Duplicate",
     [] {
         return handMadeZip({good(), {GoodName, "second"}});
     },
     9, "File already exists"},
    {"Truncated",
     [] {
         const QByteArray zip = validArchive();
         // Keeps only the first two thirds of the bytes, so the archive's end is cut off. No entry
         // is to blame, so the result need only carry "Pavilo v1_Backup" after the code's text.
         return zip.left(zip.size() * 2 / 3);
     },
     8, "Pavilo v1_Backup"},
    {"DamagedDirectory",
     [] {
         QByteArray zip = validArchive();
         const qsizetype directory = centralDirectoryOffset(zip);
         // Overwrites one byte of that field with 0x7f, so the record no longer matches its
         // entry's data.
         zip[directory + 20] = '\x7f'; // the first record's packed size
         return zip;
     },
     8, "Pavilo v1_Backup"},
    {"SizeHeaderThatLies",
     [] {
         // The fourth field declares 100 bytes while the entry really holds 300000, so reading
         // must stop at the declared size.
         return handMadeZip({good(), {"cdsVENDOR.xml", QByteArray(300000, 'v'), true, 100}});
     },
     8, "\"cdsVENDOR.xml\" expands past its declared size of 100 bytes"},
    {"MoreThanTheFreeSpace",
     [] {
         // A declared size of 1 << 50, which is 1125899906842624 bytes, exceeds any disk's free
         // space. It is refused with code 2 before anything is written.
         return handMadeZip({good(), {"cdsVENDOR.xml", "v", false, std::uint64_t{1} << 50}});
     },
     2, "bytes free"},
};

class HostileArchive : public ::testing::TestWithParam<HostileCase> {};

// Lists every entry below folder, hidden and system ones too, descending into subfolders. Each
// path keeps its leading "/" after folder is cut off. The list is sorted so two listings compare
// equal whatever order the iterator walks in.
QStringList entriesBelow(const QString& folder) {
    QStringList names;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names << it.next().mid(folder.size());
    names.sort();
    return names;
}

TEST_P(HostileArchive, IsRefusedWithItsReasonAndTheDataFolderStaysAsItWas) {
    const HostileCase& c = GetParam();
    BackupEngineFixture fixture(StoreKind::Briefcase);
    QFile archive(fixture.archiveFile());
    ASSERT_TRUE(archive.open(QIODevice::WriteOnly));
    archive.write(c.archive());
    archive.close();
    // Taken after the archive is written, so the archive file itself never counts as a difference.
    const QMap<QString, QByteArray> before = BackupEngineFixture::snapshot(fixture.dataFolder());
    // The listing root is two levels above the data folder, made canonical. A file written through
    // "../.." from a folder near the data folder therefore shows up in the comparison.
    const QString root =
        QFileInfo(QDir::cleanPath(fixture.dataFolder()) + "/../..").canonicalFilePath();
    QStringList everythingBefore = entriesBelow(root);

    const QString result = fixture.restore();

    QStringList everythingAfter = entriesBelow(root);
    // The plain case only needs an empty result and the good entry in the data folder; the listing
    // comparison does not apply to it.
    if (c.code == 0) {
        EXPECT_EQ(result, QString());
        EXPECT_EQ(BackupEngineFixture::readAll(fixture.dataFolder() + GoodName), GoodData);
        return;
    }
    const QString codeText = TDataModule_BackupAndRestore::ReturnCodeMessage(c.code);
    // The result's first line must be exactly the text of the expected code.
    EXPECT_TRUE(result.startsWith(codeText + QLatin1Char('\n'))) << result.toStdString();
    // Searching only after the code's text makes the entry's reason come from what follows it, not
    // from the code's own wording.
    EXPECT_TRUE(result.mid(codeText.size()).contains(QString::fromUtf8(c.words)))
        << result.toStdString();
    // The same reason must also reach the trace.
    EXPECT_TRUE(fixture.traceLines().filter(QString::fromUtf8(c.words)).size() > 0);
    EXPECT_TRUE(BackupEngineFixture::snapshot(fixture.dataFolder()) == before);
    // The run's log in the temporary folder is the only file a refused restore leaves.
    everythingAfter.removeAll(QStringLiteral("/temp/Application Data Restore Log.txt"));
    // Removed from both listings, so it makes no difference whether the log existed before the
    // run.
    everythingBefore.removeAll(QStringLiteral("/temp/Application Data Restore Log.txt"));
    // Equal listings mean the staging folder is gone and nothing landed elsewhere below the root.
    EXPECT_EQ(everythingAfter, everythingBefore);
    // An absolute entry name would land outside the listed root, so its target is checked on its
    // own.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/pavilo-abs.txt")));
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileArchive, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.title); });

} // namespace
