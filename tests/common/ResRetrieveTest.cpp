/*
 * Tests how TResRetrieve finds named resources in a list of folders and deciphers them with a key
 * made from a key text. The fixture puts a sandbox folder before the compiled ":/AppResources/"
 * folder and empties the list again at teardown. encipher builds stored content the same way, with
 * a 128-bit key from the key text's local 8-bit bytes and ECB mode. Strings are stored as base64
 * text ended by CR LF under the name "AppStr_" plus the number; streams are stored as raw cipher
 * bytes.
 */
#include "common/ResRetrieve.h"

#include "common/CommonAppPropertiesStorage.h"
#include "platform/cipher/Rijndael.h"
#include "program/DataModuleApplicationStartup.h"
#include "support/TestSandbox.h"
#include "trace/CallStack.h"
#include "trace/DataModuleDebug.h"
#include "trace/ZrvDebugBox.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kKeyText = QStringLiteral("Known installation key");

QByteArray encipher(const QByteArray& plain, const QString& keyText) {
    return pavilo::cipher::EncryptEcb(plain, pavilo::cipher::GenerateKey128(keyText.toLocal8Bit()));
}

// Resources of an installation, made by the test in a folder of its own.
struct Resources : ::testing::Test {
    std::unique_ptr<TDataModule_Debug> debug;

    void SetUp() override {
        TraceLabelStack().Clear();
        debug = std::make_unique<TDataModule_Debug>(nullptr, QStringList{"pavilo", "/DEBUG"});
        DataModule_Debug = debug.get();
        const QString folder = pavilo::test::sandboxPath() + "/resources/";
        TResRetrieve::SetResourceFolders({folder, ":/AppResources/"});
    }
    void TearDown() override {
        TResRetrieve::SetResourceFolders({});
        debug.reset();
    }
    // writeFile gives an empty path when it fails, which stops the test at once.
    static void addResource(const QString& name, const QByteArray& content) {
        ASSERT_FALSE(pavilo::test::writeFile("resources/" + name, content).isEmpty());
    }
};

} // namespace

TEST_F(Resources, GetStringDeciphersTheBase64Text) {
    addResource("AppStr_1000", encipher("masterkey", kKeyText).toBase64() + "\r\n");
    EXPECT_EQ(TResRetrieve::GetString(1000, kKeyText), "masterkey");
    // Neither the key text nor the plain text reaches the trace.
    const QString trace = debug->zrvDebugBox1->Lines().join('\n');
    EXPECT_FALSE(trace.contains(kKeyText));
    EXPECT_FALSE(trace.contains("masterkey"));
    // The trace holds numbered masked lines for steps 1 to 6, in place of the key text and the
    // plain text.
    for (int step = 1; step <= 6; ++step)
        EXPECT_TRUE(trace.contains("*************** " + QString::number(step)));
    EXPECT_TRUE(trace.startsWith("BEG    TResRetrieve.GetString"));
}

TEST_F(Resources, WrongKeyGivesOtherTextWithoutError) {
    addResource("AppStr_2001", encipher("dbuser", kKeyText).toBase64() + "\r\n");
    // A wrong key still deciphers without error but gives other bytes, since nothing checks that
    // the key was right.
    EXPECT_NE(TResRetrieve::GetString(2001, "another key"), "dbuser");
}

TEST_F(Resources, CipherTextOfAPartialBlockIsAnInvalidFormat) {
    // 20 bytes fill no whole number of cipher blocks, so the cipher rejects the data itself.
    addResource("AppStr_3000", QByteArray(20, 'x').toBase64() + "\r\n");
    try {
        TResRetrieve::GetString(3000, kKeyText);
        FAIL() << "no error";
    } catch (const pavilo::cipher::ECipherException& e) {
        EXPECT_EQ(e.message(), "Invalid file format");
    }
}

TEST_F(Resources, EmptyKeyReadsTheStringTable) {
    addResource("AppStr_1001", "would need a key\r\n");
    // With an empty key, the number gives an empty string whether or not a resource exists for it,
    // and no EResNotFound is raised.
    EXPECT_EQ(TResRetrieve::GetString(1001, QString()), "");
    EXPECT_EQ(TResRetrieve::GetString(424242, QString()), "");
}

TEST_F(Resources, MissingResourceRaises) {
    // With a key, a missing number raises EResNotFound, and so does a missing stream name even
    // with an empty key.
    EXPECT_THROW(TResRetrieve::GetString(3001, kKeyText), EResNotFound);
    QBuffer target;
    target.open(QIODevice::ReadWrite);
    EXPECT_THROW(TResRetrieve::GetStream(target, "NoSuchResource", QString()), EResNotFound);
}

TEST_F(Resources, GetStreamDeciphersAndRewinds) {
    const QByteArray plain = "Demonstration notice text";
    addResource("AppDemoEULA", encipher(plain, kKeyText));
    QBuffer target;
    target.open(QIODevice::ReadWrite);
    TResRetrieve::GetStream(target, "AppDemoEULA", kKeyText);
    // After writing, the target is rewound to 0, so the caller can read it at once.
    EXPECT_EQ(target.pos(), 0);
    EXPECT_EQ(target.readAll(), plain);
}

TEST_F(Resources, CompiledPicturesLoadWithAnEmptyKey) {
    // With the folder list empty, only the compiled resources remain. Pictures need no key, and
    // their bytes must load as images.
    TResRetrieve::SetResourceFolders({});
    for (const char* name : {"AppBitmapImage", "AppBitmapTile"}) {
        QBuffer target;
        target.open(QIODevice::ReadWrite);
        TResRetrieve::GetStream(target, name, QString());
        EXPECT_EQ(target.pos(), 0);
        QImage image;
        EXPECT_TRUE(image.loadFromData(target.data())) << name;
    }
    QBuffer text;
    text.open(QIODevice::ReadWrite);
    TResRetrieve::GetStream(text, "AppSplashHeader", QString());
    EXPECT_TRUE(text.readAll().contains("Pavilo"));
}

TEST_F(Resources, KeyTextIsASettingOfTheInstallation) {
    TDataModule_ApplicationStartup startup;
    // The key text is empty until it is written under Resources/KeyText, and writing it leaves no
    // trace of its value.
    EXPECT_TRUE(TResRetrieve::InstallationKeyText().isEmpty());
    CommonAppPropertiesStorage::WriteStringParameter("Resources", "KeyText", kKeyText);
    EXPECT_EQ(TResRetrieve::InstallationKeyText(), kKeyText);
    EXPECT_FALSE(debug->zrvDebugBox1->Lines().join('\n').contains(kKeyText));
}
