/*
 * Exercises IniFile, which holds an INI text in memory, reads values with defaults, writes
 * sections and keys, and saves the text back to its path. Saved text is compared byte for byte,
 * which pins the layout: sections and keys in the order first written, a blank line between
 * sections, and lines it does not understand kept where they were. Loading tells a missing file
 * from a corrupt or unreadable one, and after either of the latter a save refuses to write. A
 * write that carries a line break is refused before it touches the text.
 */
#include "platform/ini/IniFile.h"

#include "support/TestSandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using pavilo::ini::IniFile;

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(IniFile, WritesExactSectionAndKeyText) {
    IniFile file(QStringLiteral("settings.ini"));
    // Missing is not an error: there is no file yet, so the writes start from empty text.
    EXPECT_EQ(file.load(), IniFile::LoadResult::Missing);
    file.writeInteger("Form_Main", "(TForm)_Height", 465);
    file.writeInteger("Form_Main", "(TForm)_Width", 713);
    file.writeBool("Form_Main", "(TForm)_Position", true);
    file.writeString("MySQL", "HostAddress", "db.example.org");
    // Writing a key that exists changes its value where it stands: Position stays third and is
    // saved as 0, not appended a second time.
    file.writeBool("Form_Main", "(TForm)_Position", false);
    ASSERT_TRUE(file.save());
    // Sections keep the order of first writing, with one blank line between them and none after
    // the last.
    EXPECT_EQ(readAll("settings.ini"), QByteArray("[Form_Main]\n"
                                                  "(TForm)_Height=465\n"
                                                  "(TForm)_Width=713\n"
                                                  "(TForm)_Position=0\n"
                                                  "\n"
                                                  "[MySQL]\n"
                                                  "HostAddress=db.example.org\n"));
}

TEST(IniFile, KeepsUnknownLinesAndMatchesNamesWithoutCase) {
    const QString path = pavilo::test::writeFile("keep.ini", "; a comment\n"
                                                             "[blackfish]\n"
                                                             "hostaddress = localhost \n"
                                                             "some text without equals\n"
                                                             "\n"
                                                             "[Other]\n"
                                                             "Key=Value\n");
    IniFile file(path);
    ASSERT_EQ(file.load(), IniFile::LoadResult::Loaded);
    // Section and key match without regard to case, and the spaces around the stored value are
    // trimmed.
    EXPECT_EQ(file.readString("Blackfish", "HostAddress"), "localhost");
    file.writeString("Blackfish", "HostAddress", "server");
    file.writeString("Blackfish", "HostDatabaseFileName", "/srv/pavilo.jds");
    ASSERT_TRUE(file.save());
    // The existing line is rewritten in place under its stored spelling, without the spaces; the
    // new key goes after the section's last line before the blank one, and the comment and the
    // line without equals survive.
    EXPECT_EQ(readAll(path), QByteArray("; a comment\n"
                                        "[blackfish]\n"
                                        "hostaddress=server\n"
                                        "some text without equals\n"
                                        "HostDatabaseFileName=/srv/pavilo.jds\n"
                                        "\n"
                                        "[Other]\n"
                                        "Key=Value\n"));
}

TEST(IniFile, ReadsDefaultsForMissingOrMalformedValues) {
    IniFile file(QStringLiteral("unused.ini"));
    file.setText("[S]\nNumber=12\nWord=abc\nFlag=1\nOff=0\n");
    struct Case {
        const char* key;
        int defaultValue;
        int expected;
    };
    // Word=abc is not a number, so its default 5 comes back just as for an absent key.
    for (const Case& c : {Case{"Number", 5, 12}, Case{"Word", 5, 5}, Case{"Missing", 7, 7}})
        EXPECT_EQ(file.readInteger("S", c.key, c.defaultValue), c.expected) << c.key;
    EXPECT_TRUE(file.readBool("S", "Flag", false));
    // A stored 0 reads false even with a default of true; the default covers only the missing key
    // below.
    EXPECT_FALSE(file.readBool("S", "Off", true));
    EXPECT_TRUE(file.readBool("S", "Missing", true));
    EXPECT_EQ(file.readString("Nope", "Number", "dflt"), "dflt");
    // A key of another section is not found.
    EXPECT_FALSE(file.hasKey("Other", "Number"));
}

TEST(IniFile, TextThatIsNotUtf8IsReadAsLatin1AndSavedWhole) {
    const QString path = pavilo::test::writeFile(
        "latin1.ini", QByteArray("; f\xfcr die Messe\n[S]\nKey=caf\xe9\n\n[Other]\nA=1\n"));
    IniFile file(path);
    ASSERT_EQ(file.load(), IniFile::LoadResult::Loaded);
    EXPECT_TRUE(file.readAsLatin1());
    EXPECT_EQ(file.readString("S", "Key"), QString::fromUtf8("caf\u00e9"));
    file.writeString("Other", "B", "2");
    ASSERT_TRUE(file.save());
    // The save writes the whole text as UTF-8, the untouched comment and section included, not
    // only the section changed.
    EXPECT_EQ(readAll(path), QString::fromUtf8("; f\u00fcr die Messe\n[S]\nKey=caf\u00e9\n\n"
                                               "[Other]\nA=1\nB=2\n")
                                 .toUtf8());
}

TEST(IniFile, AFileThatCannotBeReadIsReadAsEmptyAndNeverWrittenOver) {
    struct Case {
        const char* name;
        QByteArray contents;
        IniFile::LoadResult expected;
    };
    const std::vector<Case> cases{
        {"binary.ini", QByteArray("[S]\nKey=1\n\0\x01\x02", 12), IniFile::LoadResult::Corrupt},
    };
    for (const Case& c : cases) {
        const QString path = pavilo::test::writeFile(c.name, c.contents);
        IniFile file(path);
        EXPECT_EQ(file.load(), c.expected) << c.name;
        // A corrupt file loads as empty: not even the section ahead of the binary bytes is kept.
        EXPECT_FALSE(file.hasSection("S")) << c.name;
        EXPECT_FALSE(file.errorString().isEmpty()) << c.name;
        file.writeString("S", "Key", "2");
        // The save is refused, so the file that could not be read keeps its bytes.
        EXPECT_FALSE(file.save()) << c.name;
        EXPECT_EQ(readAll(path), c.contents) << c.name;
    }
    // A folder where the file should be cannot be read.
    QDir().mkpath("folder.ini");
    IniFile folder(QStringLiteral("folder.ini"));
    // A folder is Unreadable rather than Missing, and so it refuses saves as well.
    EXPECT_EQ(folder.load(), IniFile::LoadResult::Unreadable);
    EXPECT_FALSE(folder.save());
}

TEST(IniFile, ALineBreakCannotBeWrittenIntoASectionKeyOrValue) {
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    const std::vector<Case> cases{
        {"MySQL", "HostAddress", "host\n[Resources]\nKeyText=planted"},
        {"MySQL", "HostAddress", "host\rKeyText=planted"},
        {"MySQL", "Host\nAddress", "host"},
        {"My\rSQL", "HostAddress", "host"},
    };
    for (const Case& c : cases) {
        IniFile file(QStringLiteral("refused.ini"));
        file.setText("[MySQL]\nHostAddress=db\n");
        try {
            // Each case puts a line break into the section, key or value; written out, it would
            // start a new line and plant another key or section.
            file.writeString(c.section, c.key, c.value);
            ADD_FAILURE() << "written: " << c.value;
        } catch (const pavilo::ini::EIniValueError& error) {
            // The message names the key, its breaks turned into spaces.
            EXPECT_TRUE(
                error.message().contains(QString(c.key).replace('\n', ' ').replace('\r', ' ')))
                << error.message().toStdString();
        }
        // The refused write leaves the text exactly as it was.
        EXPECT_EQ(file.text(), "[MySQL]\nHostAddress=db\n");
    }
}

TEST(IniFile, FailedSaveIsReportedAndLeavesNoTemporaryFile) {
    // A folder stands where the file should be written.
    QDir().mkpath("taken/settings.ini");
    IniFile file(QStringLiteral("taken/settings.ini"));
    file.writeString("S", "Key", "value");
    EXPECT_FALSE(file.save());
    EXPECT_FALSE(file.errorString().isEmpty());
    EXPECT_TRUE(QFileInfo("taken/settings.ini").isDir());
    // Whatever temporary file the save made must be gone, so no files remain beside the folder,
    // hidden ones included.
    EXPECT_EQ(QDir("taken").entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST(IniFile, TextWrittenAgainReadsBackTheSame) {
    // A carriage return of its own once stayed in a line and was lost one save later.
    for (const char* stored : {"[A]\r\r\nx=1\r\n", "[A]\rx=1\r\n", "[A]\nx=1\r\r\r\n[B]\ny=2"}) {
        IniFile first(QStringLiteral("unused.ini"));
        first.setText(QString::fromLatin1(stored));
        IniFile again(QStringLiteral("unused.ini"));
        again.setText(first.text());
        EXPECT_EQ(again.text(), first.text()) << stored;
        // Whatever the line endings, the key still reads 1.
        EXPECT_EQ(first.readString(QStringLiteral("A"), QStringLiteral("x")), u"1") << stored;
    }
}
