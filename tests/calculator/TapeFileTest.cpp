// Tape files as outside input: the header and size checks, the byte layout, and saves that
// leave the old file whole when they fail or are refused.
#include "calculator/TapeFile.h"

#include "BadTapeFiles.h"
#include "support/TestSandbox.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace pavilo::test;

namespace {

// A failed open is recorded as a test failure, yet the empty bytes are still returned, so the
// caller's comparison fails as well.
QByteArray ReadAll(const QString& fileName) {
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName.toStdString();
    return file.readAll();
}

// The five bytes a tape file starts with: the four letters "tape" and one byte of value 42.
QByteArray Header() {
    return QByteArrayLiteral("tape") + char(42);
}

} // namespace

// Each key is stored as one byte after the header, so four keys make 5 + 4 = 9 bytes, and reading
// the file back gives the same keys.
TEST(TapeFile, SevenPlusTwoEqualsIsNineBytes) {
    const QString name = sandboxPath() + QStringLiteral("/seven.tape");
    WriteTapeFile(name, {7, 13, 2, 40});
    const QByteArray bytes = ReadAll(name);
    EXPECT_EQ(bytes, QByteArray("tape\x2a\x07\x0d\x02\x28", 9));
    EXPECT_EQ(ReadTapeFile(name), (std::vector<int>{7, 13, 2, 40}));
}

TEST(TapeFile, HeaderAloneIsAnEmptyTape) {
    EXPECT_TRUE(TapeKeysFromBytes(Header(), QStringLiteral("x.tape")).empty());
}

// The largest tape the format takes is MaxTapeKeys key bytes after the header. This test expects
// that to be 32763 keys.
TEST(TapeFile, TheLargestTapeLoadsWhole) {
    const QByteArray bytes = Header() + QByteArray(MaxTapeKeys, char(5));
    EXPECT_EQ(TapeKeysFromBytes(bytes, QStringLiteral("x.tape")).size(), std::size_t(32763));
}

// Every damaged file gives its own error, naming the file.
TEST(TapeFile, DamagedFilesAreRefusedNamingTheFile) {
    // Each bad file must throw ETapeFileError, and its message must hold both the expected text
    // and the file's name. A read that returns normally reaches ADD_FAILURE.
    for (const BadTapeFile& bad : MakeBadTapeFiles()) {
        try {
            ReadTapeFile(bad.FileName);
            ADD_FAILURE() << bad.Label.toStdString();
        } catch (const ETapeFileError& error) {
            EXPECT_TRUE(error.message().contains(bad.Message))
                << bad.Label.toStdString() << ": " << error.what();
            EXPECT_TRUE(error.message().contains(bad.FileName)) << bad.Label.toStdString();
        }
    }
    // A file that does not exist is an error too, not an empty tape.
    EXPECT_THROW(ReadTapeFile(sandboxPath() + QStringLiteral("/missing.tape")), ETapeFileError);
}

TEST(TapeFile, ATapeTooLongForTheFormatIsRefusedBeforeTheFileIsTouched) {
    const QString name = writeFile(QStringLiteral("old.tape"), Header() + char(7));
    // One key more than MaxTapeKeys is refused. The old one-key file must then still hold exactly
    // its six bytes.
    const std::vector<int> keys(MaxTapeKeys + 1, 1);
    EXPECT_THROW(WriteTapeFile(name, keys), ETapeFileError);
    EXPECT_EQ(ReadAll(name), Header() + char(7));
}

TEST(TapeFile, AFailedSaveLeavesTheOldFile) {
    const QString folder = sandboxPath() + QStringLiteral("/readonly");
    QDir().mkpath(folder);
    const QString name = writeFile(QStringLiteral("readonly/old.tape"), Header() + char(7));
    // The owner's write right on the folder is removed so the save cannot replace the file. Rights
    // are given back before any check, so the sandbox can still be cleaned up.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool refused = [&] {
        try {
            WriteTapeFile(name, {1, 2, 3});
            return false;
        } catch (const ETapeFileError&) {
            return true;
        }
    }();
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A process that may write any folder, such as root, saves anyway, which leaves nothing to
    // test here.
    if (!refused)
        GTEST_SKIP() << "running with rights that write any folder";
    EXPECT_EQ(ReadAll(name), Header() + char(7));
}

TEST(TapeFile, TextExportIsUtf8WithCrLfAndNoByteOrderMark) {
    const QString name = sandboxPath() + QStringLiteral("/tape.txt");
    // Lines are ended with CR LF, the plus-minus sign is written as its two UTF-8 bytes, and no
    // byte order mark is put in front.
    WriteTapeText(name, {QStringLiteral("7\t+"), QStringLiteral("1,5\t±"), QStringLiteral("9\t")});
    EXPECT_EQ(ReadAll(name), QByteArray("7\t+\r\n1,5\t\xc2\xb1\r\n9\t\r\n"));
}
