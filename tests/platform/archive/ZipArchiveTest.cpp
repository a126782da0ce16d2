// The archive reader takes entry names as outside input: only plain file names are
// extracted, each into the one folder, and a hostile entry refuses the whole archive.
#include "platform/archive/ZipArchive.h"

#include "support/TestSandbox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

namespace archive = pavilo::archive;

namespace {

// One entry to write; a mode of 0 leaves libzip's default attributes in place.
struct HostileEntry {
    const char* name;
    mode_t mode; // 0: no Unix attributes
};

// An archive made with libzip itself, so that any name and attribute can be written.
void writeRawArchive(const QString& path, const std::vector<HostileEntry>& entries) {
    int error = 0;
    // ZIP_TRUNCATE replaces any file already at path, so each case starts from an empty archive.
    zip_t* zip = zip_open(path.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr);
    // Static, because libzip reads a buffer source only when zip_close writes the archive, after
    // this loop has ended.
    static const char content[] = "contents";
    for (const HostileEntry& entry : entries) {
        // sizeof content - 1 leaves out the terminating NUL: 9 - 1 gives the 8 bytes of
        // "contents".
        zip_source_t* source = zip_source_buffer(zip, content, sizeof content - 1, 0);
        const zip_int64_t index = zip_file_add(zip, entry.name, source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0) << entry.name;
        // The Unix mode goes into the upper 16 bits of the external attributes. S_IFREG | 0644,
        // which is octal 100644, becomes 0100644 << 16.
        if (entry.mode)
            zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0,
                                             ZIP_OPSYS_UNIX, entry.mode << 16);
    }
    // zip_close is where the archive is written, so a nonzero result means no usable file.
    ASSERT_EQ(zip_close(zip), 0);
}

// One case; the entries are written in order into one archive.
struct NameCase {
    const char* title;
    std::vector<HostileEntry> entries;
    const char* extracted; // the file that comes out, or nullptr when refused
};

class ArchiveEntryNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(ArchiveEntryNames, OnlyPlainFileNamesComeOut) {
    // QTemporaryDir deletes the whole folder when the test ends.
    QTemporaryDir root(pavilo::test::sandboxPath() + QStringLiteral("/names-XXXXXX"));
    const QString path = root.filePath(QStringLiteral("archive.zip"));
    const QString target = root.filePath(QStringLiteral("target"));
    QDir().mkpath(target);
    writeRawArchive(path, GetParam().entries);
    if (GetParam().extracted) {
        archive::extractArchive(path, target, {});
        // The target folder must hold exactly the one expected name, so nothing extra was
        // extracted beside it.
        EXPECT_EQ(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QString::fromUtf8(GetParam().extracted)});
        // Nothing escaped the target by one level: the root still holds only the archive as a
        // file.
        EXPECT_EQ(QDir(root.path()).entryList(QDir::Files), QStringList{"archive.zip"});
    } else {
        // A refusal must throw ArchiveError; returning normally reaches FAIL. The kind must be
        // NotAnArchive and the message must name the archive's path.
        try {
            archive::extractArchive(path, target, {});
            FAIL() << "accepted";
        } catch (const archive::ArchiveError& error) {
            EXPECT_EQ(error.kind(), archive::ArchiveErrorKind::NotAnArchive);
            EXPECT_TRUE(error.message().contains(path));
        }
        // The target stays empty even where some entries come before the bad one: the archive is
        // refused as a whole.
        EXPECT_TRUE(QDir(target).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
}

// Besides escaping names, ".bashrc" is refused for its leading dot and "a/.." for its trailing
// "..". In SameNameInTwoFolders the two entries share a file name and would collide in the one
// folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArchiveEntryNames,
    ::testing::Values(NameCase{"Plain", {{"cdsCUSTOMER.xml", S_IFREG | 0644}}, "cdsCUSTOMER.xml"},
                      NameCase{"ParentFolders", {{"../../evil.txt", 0}}, nullptr},
                      NameCase{"AbsolutePath", {{"/etc/passwd", 0}}, nullptr},
                      NameCase{"FolderPart", {{"sub/cdsCUSTOMER.xml", 0}}, nullptr},
                      NameCase{"DotDot", {{"..", 0}}, nullptr},
                      NameCase{"DotDotAtTheEnd", {{"a/..", 0}}, nullptr},
                      NameCase{"Hidden", {{".bashrc", 0}}, nullptr},
                      NameCase{"Folder", {{"sub/", S_IFDIR | 0755}}, nullptr},
                      NameCase{"Link", {{"link", S_IFLNK | 0777}}, nullptr},
                      NameCase{"SameNameInTwoFolders", {{"a/x.txt", 0}, {"b/x.txt", 0}}, nullptr}),
    [](const auto& info) { return std::string(info.param.title); });

TEST(ArchiveFiles, WhatIsWrittenReadsBackWithItsCommentAtEveryLevel) {
    QTemporaryDir root(pavilo::test::sandboxPath() + QStringLiteral("/levels-XXXXXX"));
    const QString source = root.filePath(QStringLiteral("data.txt"));
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 300000 bytes of 'a' plus "end" make 300003 bytes, enough to need several progress blocks at
    // each level.
    file.write(QByteArray(300000, 'a') + QByteArray("end"));
    file.close();
    for (const auto compression :
         {archive::Compression::None, archive::Compression::Quick, archive::Compression::Maximum}) {
        const QString path = root.filePath(QStringLiteral("archive.zip"));
        int blocks = 0;
        archive::Callbacks callbacks;
        // Counts each block and returns true on every call, since blocks is at least 1 after the
        // increment.
        callbacks.nextBlock = [&](const archive::BlockProgress&) { return ++blocks > 0; };
        const auto entries =
            archive::writeArchive(path, {{source, QStringLiteral("data.txt")}}, compression,
                                  QStringLiteral("a comment"), callbacks);
        EXPECT_GT(blocks, 1);
        ASSERT_EQ(entries.size(), 1);
        // The recorded size is the source file's length, the same at every compression level.
        EXPECT_EQ(entries[0].size, 300003);
        // Verification is given the entries that writing returned, so it compares the archive with
        // what was read from the source.
        archive::verifyArchive(path, entries, {});
        EXPECT_EQ(archive::readComment(path), QStringLiteral("a comment"));
        const QString target = root.filePath(QStringLiteral("out"));
        // Cleared each round, so a file left by an earlier level cannot pass this level's check.
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        archive::extractArchive(path, target, {});
        QFile out(target + QStringLiteral("/data.txt"));
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        EXPECT_EQ(out.readAll().size(), 300003);
    }
}

TEST(ArchiveFiles, VerificationFindsAnEntryThatDiffersFromWhatWasRead) {
    QTemporaryDir root(pavilo::test::sandboxPath() + QStringLiteral("/verify-XXXXXX"));
    const QString source = root.filePath(QStringLiteral("data.txt"));
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("original");
    file.close();
    const QString path = root.filePath(QStringLiteral("archive.zip"));
    auto entries = archive::writeArchive(path, {{source, QStringLiteral("data.txt")}},
                                         archive::Compression::None, QString(), {});
    // Flipping the lowest bit makes the recorded checksum disagree with the archive's entry while
    // the archive itself stays intact.
    entries[0].crc ^= 1;
    try {
        archive::verifyArchive(path, entries, {});
        FAIL() << "verified";
    } catch (const archive::ArchiveError& error) {
        // A mismatch must report Verification, not NotAnArchive, since the archive itself reads
        // fine.
        EXPECT_EQ(error.kind(), archive::ArchiveErrorKind::Verification);
    }
}

} // namespace
