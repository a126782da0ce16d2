// The update wizard driven through its buttons against a web server of the test's own on
// loopback, with the test's own signing key and certificate: the version answers, the
// failed requests, the installer check and the run-once entry, and Cancel or close during a
// slow download. Also the version texts and the download component on its own.
#include "UpdateTestServer.h"
#include "common/CommonAppPropertiesStorage.h"
#include "platform/dialogs/MessageDialogs.h"
#include "platform/http/HttpGetFile.h"
#include "program/ProgramFolders.h"
#include "program/ScreenCodes.h"
#include "shell/MainFormScreens.h"
#include "shell/update/AutostartEntry.h"
#include "shell/update/CheckForUpdatePages.h"
#include "shell/update/FormCheckForUpdate.h"
#include "shell/update/UpdateSettings.h"
#include "shell/update/UpdateVersion.h"
#include "trace/CallStack.h"
#include "trace/DataModuleDebug.h"
#include "trace/ZrvDebugBox.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QNetworkProxy>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

using namespace pavilo::test;
using pavilo::dialogs::ScriptedAnswers;
using Delivery = UpdateTestServer::Delivery;

namespace {

// ---- the test's own signing key and certificate ---------------------------------------------

struct Signer {
    // A fresh P-256 key for each Signer, freed by EVP_PKEY_free when the Signer goes.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{EVP_EC_gen("P-256"), EVP_PKEY_free};

    // Builds a self-signed certificate for the key: the issuer name is the subject name, it is
    // signed with the same key, and it is valid from now for 3600 seconds. The PEM text is written
    // to the certificate file in SetUp.
    QByteArray certificatePem() const {
        std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
        // The version is zero-based in OpenSSL, so 2 makes an X.509 v3 certificate.
        X509_set_version(cert.get(), 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert.get()), 0);
        X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600);
        X509_set_pubkey(cert.get(), key.get());
        X509_NAME* name = X509_get_subject_name(cert.get());
        // A length of -1 makes OpenSSL take the text up to its terminating zero.
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("Test Maker"), -1, -1, 0);
        X509_set_issuer_name(cert.get(), name);
        X509_sign(cert.get(), key.get(), EVP_sha256());
        std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
        PEM_write_bio_X509(bio.get(), cert.get());
        char* data = nullptr;
        // The data pointer points into the BIO's own buffer, so the bytes are copied into the
        // QByteArray before the BIO is freed.
        const long size = BIO_get_mem_data(bio.get(), &data);
        return QByteArray(data, int(size));
    }

    // Signs the contents with SHA-256 and the key, in two calls: the first, with a null buffer,
    // gives the largest size the signature can have, and the second writes it and sets size to its
    // real length.
    QByteArray sign(const QByteArray& contents) const {
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                        EVP_MD_CTX_free);
        EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get());
        size_t size = 0;
        const auto* data = reinterpret_cast<const unsigned char*>(contents.constData());
        EVP_DigestSign(context.get(), nullptr, &size, data, size_t(contents.size()));
        QByteArray signature(int(size), '\0');
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                       data, size_t(contents.size()));
        // An ECDSA signature in DER can be shorter than the size first given, so the array is cut
        // to the length written.
        signature.resize(int(size));
        return signature;
    }
};

// Splits a Desktop Entry Exec value (as stored in the file) into its words.
QStringList execWords(const QString& stored) {
    QString value;
    for (int i = 0; i < stored.size(); ++i) {
        if (stored.at(i) == '\\' && i + 1 < stored.size()) {
            const QChar next = stored.at(++i);
            value += next == 's' ? QChar(' ') : next == 'n' ? QChar('\n') : next;
        } else {
            value += stored.at(i);
        }
    }
    // Second pass: splits on blanks outside double quotes, where a backslash keeps the next
    // character and %% gives one %. For example a"b c"d %%f gives the words ab cd and %f.
    QStringList words;
    QString word;
    // any records that a quote was seen, so a quoted empty string "" still makes an empty word.
    bool quoted = false, any = false;
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (quoted && c == '\\' && i + 1 < value.size()) {
            word += value.at(++i);
        } else if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && c == ' ') {
            // Blanks outside quotes with nothing between them make no empty words.
            if (any || !word.isEmpty())
                words << word;
            word.clear();
            any = false;
        } else if (c == '%' && i + 1 < value.size() && value.at(i + 1) == '%') {
            word += c;
            ++i;
        } else {
            word += c;
        }
    }
    if (any || !word.isEmpty())
        words << word;
    return words;
}

// Returns what follows key= on the first line that starts with it, so Exec does not match
// TryExec=; a missing file or key gives an empty string.
QString entryValue(const QString& file, const QString& key) {
    QFile entry(file);
    if (!entry.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    for (const QString& line : QString::fromUtf8(entry.readAll()).split('\n'))
        if (line.startsWith(key + '='))
            return line.mid(key.size() + 1);
    return QString();
}

// The file names the server answers under /_products/; the wizard downloads them into the download
// folder under the same names.
const QString Installer = QStringLiteral("PVUpdate.exe");
const QString VersionFile = QStringLiteral("PVCheckVersion.txt");

// ---- the fixture: a private home, the server, the trace, the wizard --------------------------

// Public: the table of cases prepares the fixture from outside it.
class UpdateWizard : public ::testing::Test {
public:
    // Each test gets its own temporary home, removed with the fixture, and the program and
    // settings paths point below it.
    void SetUp() override {
        // Folders of this test alone: the downloads and the autostart entry go below them.
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/data"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/config"));
        ProgramConfigurationPath = home.path() + QStringLiteral("/settings/");
        ProgramPath = home.path() + QStringLiteral("/Pavilo Program/");
        QDir().mkpath(ProgramConfigurationPath);
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        TraceLabelStack().Clear();
        // The trace lines that trace() returns come from this module's box; the global pointer
        // lets the wizard reach it.
        debug = std::make_unique<TDataModule_Debug>(nullptr, QStringList{"pavilo", "/DEBUG"});
        DataModule_Debug = debug.get();
        RegisterCheckForUpdatePages();
        marker = home.path() + QStringLiteral("/installer ran");
        // The installer is a shell script that writes each of its arguments on a line of its own
        // into the marker file; the marker path contains a blank and is single-quoted.
        installer = "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + marker.toUtf8() + "'\n";
        // The certificate file named by the CertificateKey setting in each test.
        certificateFile = home.path() + QStringLiteral("/maker.pem");
        QFile pem(certificateFile);
        pem.open(QIODevice::WriteOnly);
        pem.write(signer.certificatePem());
    }
    // The wizard goes first, and the global debug pointer is cleared before the module it points
    // to is destroyed.
    void TearDown() override {
        wizard.reset();
        DataModule_Debug = nullptr;
        debug.reset();
        ProgramConfigurationPath.clear();
        ProgramPath.clear();
        ActiveScreenCode = 0;
    }

    void setting(const QString& key, const QString& value) {
        CommonAppPropertiesStorage::WriteStringParameter(UpdateSettings::Section, key, value);
    }
    // The body "001000000001\r\nnotes\r\n" is 12 + 2 + 5 + 2 = 21 bytes, the FileSize the trace
    // test expects; only the first line is a version.
    void offer(const QByteArray& versionLine) {
        server.answer("/_products/" + VersionFile, {200, versionLine + "\r\nnotes\r\n"});
    }
    // A null signature adds no .sig route, so that request is answered with 404.
    void serveInstaller(const QByteArray& signature) {
        server.answer("/_products/" + Installer, {200, installer});
        if (!signature.isNull())
            server.answer("/_products/" + Installer + ".sig", {200, signature});
    }
    // Assigning a new wizard destroys the one before.
    void open() {
        wizard = std::make_unique<TForm_CheckForUpdate>();
        wizard->show();
    }
    void next() {
        ASSERT_TRUE(wizard->BitBtn_Next->isEnabled());
        QTest::mouseClick(wizard->BitBtn_Next, Qt::LeftButton);
    }
    // Null while the wizard has no current page.
    QLabel* error() const {
        return wizard->CurrentFrame() ? wizard->CurrentFrame()->Label_Error : nullptr;
    }
    // Waits until the wizard has left its page, shown an error or closed.
    bool settled(int fromPage) {
        // Returns false only when none of the three happens within 20 seconds.
        return QTest::qWaitFor(
            [&] {
                return !wizard->isVisible() || wizard->PageIndex() != fromPage ||
                       (error() && error()->isVisible());
            },
            20000);
    }
    QStringList downloads() const {
        // Hidden files count too, so nothing left in the download folder escapes the checks.
        return QDir(UpdateSettings::DownloadFolder()).entryList(QDir::Files | QDir::Hidden);
    }
    QString entryFile() const { return AutostartEntry::EntryPath("Pavilo Update"); }
    QStringList trace() const { return debug->zrvDebugBox1->Lines(); }

    QTemporaryDir home;
    UpdateTestServer server;
    Signer signer;
    QByteArray installer;
    QString marker;
    QString certificateFile;
    std::unique_ptr<TDataModule_Debug> debug;
    std::unique_ptr<TForm_CheckForUpdate> wizard;
    ScriptedAnswers answers;
};

// Picks which checks run after the first Next: ErrorOnPage stays on page 1, Current and
// UpdateOffered stop on the page shown after it, and the last two go on to the installer download.
enum class Outcome { UpdateOffered, Current, ErrorOnPage, InstallerRefused, Installed };

// prepare runs after the loop has set its defaults, so whatever it sets replaces them.
struct Case {
    const char* name;
    std::function<void(UpdateWizard&)> prepare;
    Outcome outcome;
    const char* message; // contained in the page's error or the error box
};

} // namespace

TEST(UpdateVersionText, FormatsTheTwelveDigitFormAndReadsTheFirstLine) {
    EXPECT_EQ(UpdateVersion::FormatVersionNumber("1.0.2.7"), "001000002007");
    EXPECT_EQ(UpdateVersion::FormatVersionNumber("12"), "012");
    EXPECT_EQ(UpdateVersion::FormatVersionNumber("1.x"), "001000");
    EXPECT_EQ(UpdateVersion::FormatVersionNumber("2.10"), "002010");
    EXPECT_EQ(UpdateVersion::FormatVersionNumber("1.1234"), "0011234");
    // A part with a blank or a sign is no number, though a number conversion would take it.
    EXPECT_EQ(UpdateVersion::FormatVersionNumber(" 1.2"), "000002");
    EXPECT_EQ(UpdateVersion::FormatVersionNumber("+3.4"), "000004");
    // Only plain digits make a number: a blank or a plus sign before the digits turns the part
    // into 0.
    EXPECT_EQ(UpdateVersion::VersionParts("1. 2.+3"), (QList<int>{1, 0, 0}));
    const QList<int> v1027{1, 0, 2, 7};
    // Both the twelve-digit form and the dotted form are read, with blanks and a trailing CR
    // trimmed.
    EXPECT_EQ(*UpdateVersion::ParseVersionLine("001000002007"), v1027);
    EXPECT_EQ(*UpdateVersion::ParseVersionLine(" 1.0.2.7 \r"), v1027);
    EXPECT_FALSE(UpdateVersion::ParseVersionLine("<html><body>Not Found</body></html>"));
    EXPECT_FALSE(UpdateVersion::ParseVersionLine(""));
    EXPECT_FALSE(UpdateVersion::ParseVersionLine("1.0.2.7 beta"));
    EXPECT_FALSE(UpdateVersion::ParseVersionLine("+1.0.3"));
    // Four parts of 65535 are accepted, while 24 zeros are refused.
    EXPECT_TRUE(UpdateVersion::ParseVersionLine("65535.65535.65535.65535"));
    EXPECT_FALSE(UpdateVersion::ParseVersionLine(QString(24, u'0')));
    // As numbers, not as text: 1.0.10 is newer than 1.0.9, 1.0.3 newer than 1.0.2.7.
    EXPECT_GT(UpdateVersion::CompareVersions({1, 0, 10}, {1, 0, 9}), 0);
    EXPECT_GT(UpdateVersion::CompareVersions({1, 0, 3}, v1027), 0);
    // Trailing zero parts change nothing, so 1.0.2.7.0 equals 1.0.2.7.
    EXPECT_EQ(UpdateVersion::CompareVersions({1, 0, 2, 7, 0}, v1027), 0);
    EXPECT_LT(UpdateVersion::CompareVersions({0, 9, 99, 999}, v1027), 0);
}

TEST_F(UpdateWizard, EveryAnswerOfTheServerEndsTheWayItShould) {
    const std::vector<Case> cases{
        {"newer twelve digits", [](UpdateWizard& t) { t.offer("001000000001"); },
         Outcome::UpdateOffered, ""},
        {"newer dotted", [](UpdateWizard& t) { t.offer("1.0.3"); }, Outcome::UpdateOffered, ""},
        {"newer by number, older by text", [](UpdateWizard& t) { t.offer("1.0.0.10"); },
         Outcome::UpdateOffered, ""},
        {"older", [](UpdateWizard& t) { t.offer("000009000000"); }, Outcome::Current, ""},
        {"equal", [](UpdateWizard& t) { t.offer("001000000000"); }, Outcome::Current, ""},
        {"equal with a trailing blank", [](UpdateWizard& t) { t.offer("001000000000 "); },
         Outcome::Current, ""},
        {"HTML page with 404", [](UpdateWizard&) {}, Outcome::ErrorOnPage, "answered 404"},
        {"HTML page with 200", [](UpdateWizard& t) { t.offer("<html><body>Moved</body></html>"); },
         Outcome::ErrorOnPage, "is no version number"},
        {"a first line of zeros longer than a version",
         [](UpdateWizard& t) { t.offer(QByteArray(10 * 1024 * 1024, '0')); }, Outcome::ErrorOnPage,
         "is no version number"},
        {"no base address", [](UpdateWizard& t) { t.setting(UpdateSettings::BaseAddressKey, ""); },
         Outcome::ErrorOnPage, "No update address is set"},
        {"truncated body",
         [](UpdateWizard& t) {
             // Announces 4014 bytes and sends 2007, so the wizard sees the end before the
             // announced length.
             t.server.answer(
                 "/_products/" + VersionFile,
                 {200, "001000000001\r\n" + QByteArray(4000, 'x'), Delivery::Truncated});
         },
         Outcome::ErrorOnPage, "ended after"},
        {"no announced length",
         [](UpdateWizard& t) {
             // No Content-Length at all: the wizard refuses the answer, though its first line is a
             // newer version.
             t.server.answer("/_products/" + VersionFile,
                             {200, "001000000001\r\n", Delivery::WithoutLength});
         },
         Outcome::ErrorOnPage, "did not announce the length"},
        {"stall",
         [](UpdateWizard& t) {
             // Half the body arrives and then nothing; with the stall time set to 500 ms the page
             // shows its error instead of waiting.
             t.server.answer("/_products/" + VersionFile,
                             {200, "001000000001\r\n" + QByteArray(4000, 'x'), Delivery::Stalled});
         },
         Outcome::ErrorOnPage, "no data arrived"},
        {"bad signature",
         [](UpdateWizard& t) {
             t.offer("001000000001");
             // A real signature, but over other bytes than the installer served, so the check
             // fails.
             t.serveInstaller(t.signer.sign("another file"));
         },
         Outcome::InstallerRefused, "does not match"},
        {"missing signature",
         [](UpdateWizard& t) {
             t.offer("001000000001");
             // A null array adds no .sig route, and the default 404 stays.
             t.serveInstaller(QByteArray());
         },
         Outcome::InstallerRefused, "signature is missing"},
        {"missing certificate",
         [](UpdateWizard& t) {
             t.offer("001000000001");
             t.serveInstaller(t.signer.sign(t.installer));
             // Even a good signature is refused without a certificate to check it against.
             t.setting(UpdateSettings::CertificateKey, "");
         },
         Outcome::InstallerRefused, "no signing certificate is set"},
        {"good installer",
         [](UpdateWizard& t) {
             t.offer("001000000001");
             t.serveInstaller(t.signer.sign(t.installer));
         },
         Outcome::Installed, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the same state: both settings point at this server and
        // certificate, the three paths answer 404, and the autostart entry and earlier boxes are
        // gone.
        setting(UpdateSettings::BaseAddressKey, server.baseAddress());
        setting(UpdateSettings::CertificateKey, certificateFile);
        server.answer("/_products/" + VersionFile, {404, "<html>Not Found</html>"});
        server.answer("/_products/" + Installer, {404, "<html>Not Found</html>"});
        server.answer("/_products/" + Installer + ".sig", {404, "<html>Not Found</html>"});
        QFile::remove(entryFile());
        answers.clear();
        c.prepare(*this);
        open();
        // Only the stalled answer waits for a short stall time; under load the others may
        // pause longer between blocks.
        if (QString::fromLatin1(c.message) == "no data arrived")
            wizard->HTTPGetFile->stallTimeoutMs = 500;
        // Page 1 is the first page; Next starts the request for the version file.
        ASSERT_EQ(wizard->CurrentFrameName(), "Frame_CheckForUpdate_0_Page1");
        next();
        ASSERT_TRUE(settled(1));
        switch (c.outcome) {
        case Outcome::ErrorOnPage:
            EXPECT_EQ(wizard->PageIndex(), 1);
            ASSERT_NE(error(), nullptr);
            EXPECT_TRUE(error()->text().contains(QString::fromLatin1(c.message)))
                << error()->text().toStdString();
            // Every error except the missing address names the whole address asked for, base
            // address plus the version file name.
            if (QString::fromLatin1(c.message) != "No update address is set")
                EXPECT_TRUE(error()->text().contains(server.baseAddress() + VersionFile))
                    << "the page names the address";
            EXPECT_FALSE(wizard->BitBtn_Next->isEnabled());
            EXPECT_TRUE(wizard->BitBtn_Cancel->isEnabled());
            // A failed request leaves no file behind, not even part of one.
            EXPECT_TRUE(downloads().isEmpty()) << downloads().join(", ").toStdString();
            break;
        case Outcome::Current:
            EXPECT_EQ(wizard->CurrentFrameName(), "Frame_CheckForUpdate_2_Finished_Page1");
            EXPECT_EQ(wizard->BitBtn_Next->text(), "Finished");
            EXPECT_FALSE(wizard->BitBtn_Cancel->isEnabled());
            next();
            EXPECT_FALSE(wizard->isVisible());
            break;
        case Outcome::UpdateOffered:
            EXPECT_EQ(wizard->CurrentFrameName(), "Frame_CheckForUpdate_2_Continue_Page1");
            EXPECT_TRUE(wizard->BitBtn_Next->isEnabled());
            EXPECT_EQ(wizard->InstallerName(), Installer);
            break;
        case Outcome::InstallerRefused:
        case Outcome::Installed:
            // Next on the Continue page starts the installer and signature downloads; the wait
            // ends when the wizard closes or reaches page 4.
            ASSERT_EQ(wizard->CurrentFrameName(), "Frame_CheckForUpdate_2_Continue_Page1");
            next();
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return !wizard->isVisible() || wizard->PageIndex() == 4; }, 20000));
            break;
        }
        if (c.outcome == Outcome::InstallerRefused) {
            EXPECT_FALSE(wizard->isVisible()) << "the wizard closes";
            // Exactly one error box, and it is what closes the wizard.
            ASSERT_EQ(answers.messages().size(), 1u);
            EXPECT_EQ(answers.messages().front().kind, pavilo::dialogs::Kind::Error);
            EXPECT_TRUE(answers.texts().front().contains(QString::fromLatin1(c.message)))
                << answers.texts().front().toStdString();
            // A refused installer is not kept, and no entry is written to run it.
            EXPECT_TRUE(downloads().isEmpty()) << downloads().join(", ").toStdString();
            EXPECT_FALSE(QFile::exists(entryFile()));
        }
        if (c.outcome == Outcome::Installed) {
            EXPECT_EQ(wizard->CurrentFrameName(), "Frame_CheckForUpdate_4_Page1");
            EXPECT_EQ(wizard->BitBtn_Next->text(), "Finished");
            EXPECT_FALSE(wizard->BitBtn_Cancel->isEnabled());
            EXPECT_TRUE(answers.messages().empty());
            const QString downloaded = UpdateSettings::DownloadFolder() + Installer;
            // The downloaded installer is made executable, so the entry can start it.
            EXPECT_TRUE(QFileInfo(downloaded).isExecutable());
            // Only the words from the fifth on are checked: the entry's own path, the installer,
            // and the four installer arguments.
            const QStringList exec = execWords(entryValue(entryFile(), "Exec"));
            ASSERT_GE(exec.size(), 6);
            EXPECT_EQ(exec.mid(4), (QStringList{entryFile(), downloaded, "/SP", "/SILENT", "/LOG",
                                                "/DIR=" + ProgramPath}));
            // Run as the session would at the next login: the entry goes, the installer runs.
            QProcess run;
            // The first word is the program and the rest are its arguments, as the session would
            // run them.
            run.start(exec.first(), exec.mid(1));
            ASSERT_TRUE(run.waitForFinished(20000));
            EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
            EXPECT_FALSE(QFile::exists(entryFile())) << "the entry removes itself";
            QFile ran(marker);
            ASSERT_TRUE(ran.open(QIODevice::ReadOnly));
            // ProgramPath holds a blank ("Pavilo Program"), yet /DIR= arrives as one argument, so
            // the quoting in Exec keeps it whole.
            EXPECT_EQ(QString::fromUtf8(ran.readAll()),
                      "/SP\n/SILENT\n/LOG\n/DIR=" + ProgramPath + "\n");
            next();
            EXPECT_FALSE(wizard->isVisible());
        }
        wizard.reset();
        // Destroying the wizard gives back the screen code, 0 between screens.
        EXPECT_EQ(ActiveScreenCode, 0);
    }
}

TEST_F(UpdateWizard, TheTraceShowsEveryStepOfAGoodUpdate) {
    setting(UpdateSettings::BaseAddressKey, server.baseAddress());
    setting(UpdateSettings::CertificateKey, certificateFile);
    offer("001000000001");
    serveInstaller(signer.sign(installer));
    open();
    next();
    ASSERT_TRUE(settled(1));
    next();
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard->PageIndex() == 4; }, 20000));
    const QString folder = UpdateSettings::DownloadFolder();
    const QString base = server.baseAddress();
    // The exact order of step lines: each page is created, processed and hidden before the next
    // one is created.
    const QStringList expected{
        "FrameName = Frame_CheckForUpdate_0_Page",
        " *** Frame Created *** Frame_CheckForUpdate_0_Page1",
        "ProcessPage  = 0",
        " *** Frame Hidden *** Frame_CheckForUpdate_0_Page1",
        "FrameName = Frame_CheckForUpdate_1_Page",
        " *** Frame Created *** Frame_CheckForUpdate_1_Page1",
        "URL=" + base + VersionFile,
        "FileName=" + folder + VersionFile,
        "HTTPGetFileDoneFile Filename=" + folder + VersionFile +
            "  --  HTTPGetFileDoneFile FileSize=21",
        "       Web File Version Content =001000000001",
        "       Parsed Program Version   =001000000000",
        "ProcessPage  = 1",
        " *** Frame Hidden *** Frame_CheckForUpdate_1_Page1",
        "FrameName = Frame_CheckForUpdate_2_Continue_Page",
        " *** Frame Created *** Frame_CheckForUpdate_2_Continue_Page1",
        "ProcessPage  = 2",
        " *** Frame Hidden *** Frame_CheckForUpdate_2_Continue_Page1",
        "FrameName = Frame_CheckForUpdate_3_Page",
        " *** Frame Created *** Frame_CheckForUpdate_3_Page1",
        "       Remote File URL  =" + base + Installer,
        "       Remote File name =" + folder + Installer,
        "HTTPGetFileDoneFile Filename=" + folder + Installer +
            "  --  HTTPGetFileDoneFile FileSize=" + QString::number(installer.size()),
        "       Remote File URL  =" + base + Installer + ".sig",
        "       Remote File name =" + folder + Installer + ".sig",
        "       WindowTitle = Pavilo Update",
        "       CommandLn = " + folder + Installer,
        "       CommandLnParm =  /SP /SILENT /LOG /DIR=\"" + ProgramPath + "\"",
        "ProcessPage  = 3",
        " *** Frame Hidden *** Frame_CheckForUpdate_3_Page1",
        "FrameName = Frame_CheckForUpdate_4_Page",
        " *** Frame Created *** Frame_CheckForUpdate_4_Page1",
    };
    // The .sig done line is dropped because its size differs between runs (a new key signs each
    // time), and the progress lines because their number depends on how the data arrives.
    QStringList written;
    for (const QString& line : trace()) {
        // The step lines, without the routines' entry and exit and the progress lines.
        if (line.startsWith("BEG ") || line.startsWith("END ") ||
            line.startsWith("HTTPGetFileProgress") ||
            line.startsWith("HTTPGetFileDoneFile Filename=" + folder + Installer + ".sig"))
            continue;
        written << line;
    }
    EXPECT_EQ(written, expected) << written.join("\n").toStdString();
    // At least one of the two progress routines ran, whichever got a progress signal.
    EXPECT_TRUE(trace().contains("BEG    LookForUpdatesProgress") ||
                trace().contains("BEG    DownloadProgress"));
    // One frame per page, in order; the Finished and Continue variants appear only as they were
    // shown.
    EXPECT_EQ(wizard->FrameList(),
              (QStringList{"Frame_CheckForUpdate_0_Page", "Frame_CheckForUpdate_1_Page",
                           "Frame_CheckForUpdate_2_Continue_Page", "Frame_CheckForUpdate_3_Page",
                           "Frame_CheckForUpdate_4_Page"}));
    EXPECT_EQ(wizard->CurrentFrame()->Label_Heading->text(),
              "The latest version of Pavilo has been downloaded to your computer.  Please check "
              "for new updates again in the future.<br><br><b>Please close this program and all "
              "other open programs.  Once closed, restart your computer to install the update "
              "version.</b>");
}

TEST_F(UpdateWizard, CancelOrCloseDuringASlowDownloadLeavesNothingBehind) {
    setting(UpdateSettings::BaseAddressKey, server.baseAddress());
    setting(UpdateSettings::CertificateKey, certificateFile);
    offer("001000000001");
    // A 1 MiB installer of which 512 KiB is sent before the connection stalls, so the download is
    // still running when Cancel or close comes.
    server.answer("/_products/" + Installer, {200, QByteArray(1 << 20, 'x'), Delivery::Stalled});
    // The same run twice, ending once with the Cancel button and once by closing the window.
    for (const bool byCancel : {true, false}) {
        SCOPED_TRACE(byCancel ? "Cancel" : "close");
        open();
        next();
        ASSERT_TRUE(settled(1));
        next();
        // Part of the installer has arrived; the rest never comes.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                auto* page =
                    qobject_cast<TFrame_CheckForUpdate_ProgressPage*>(wizard->CurrentFrame());
                return page && page->fcProgressBar_Lookup->value() > 0;
            },
            20000));
        ASSERT_TRUE(wizard->HTTPGetFile->running());
        // The spies start after part of the installer arrived, so they see only what comes after
        // the stop.
        QSignalSpy events(wizard->HTTPGetFile, &pavilo::http::HttpGetFile::error);
        QSignalSpy done(wizard->HTTPGetFile, &pavilo::http::HttpGetFile::doneFile);
        if (byCancel)
            QTest::mouseClick(wizard->BitBtn_Cancel, Qt::LeftButton);
        else
            wizard->close();
        EXPECT_FALSE(wizard->isVisible());
        EXPECT_FALSE(wizard->HTTPGetFile->running());
        // Neither the partial installer nor the version file read before it is left in the
        // download folder.
        EXPECT_TRUE(downloads().isEmpty()) << downloads().join(", ").toStdString();
        // Whatever was on its way is dropped.
        QCoreApplication::processEvents();
        // Stopping counts as no error and no finished file, even after pending events are handled.
        EXPECT_EQ(events.count(), 0);
        EXPECT_EQ(done.count(), 0);
        wizard.reset();
    }
    EXPECT_TRUE(answers.messages().empty());
}

TEST_F(UpdateWizard, TheMainWindowActionOpensTheWizard) {
    // The opener is looked up by the name of the main window's action.
    const ScreenOpener opener = ScreenOpenerFor(QStringLiteral("Action_CheckForUpdate"));
    ASSERT_TRUE(opener);
    bool seen = false;
    // This runs inside the opener's own event loop while the wizard is open; the Cancel click ends
    // it, so opener() returns only after the wizard closes.
    QTimer::singleShot(0, [&] {
        seen = Form_CheckForUpdate && Form_CheckForUpdate->windowTitle() == "Check For Update";
        if (Form_CheckForUpdate)
            QTest::mouseClick(Form_CheckForUpdate->BitBtn_Cancel, Qt::LeftButton);
    });
    opener();
    EXPECT_TRUE(seen);
    // Closing the wizard clears the global pointer to it.
    EXPECT_EQ(Form_CheckForUpdate, nullptr);
}

TEST(HttpGetFile, OneRequestAtATimeAndAStartWhileRunningIsIgnored) {
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    QTemporaryDir folder;
    UpdateTestServer server;
    server.answer("/_products/slow", {200, QByteArray(4096, 'x'), Delivery::Stalled});
    pavilo::http::HttpGetFile get;
    get.url = QUrl(server.baseAddress() + "slow");
    get.fileName = folder.path() + "/slow";
    // The spy must exist before start, or the first progress signal could be missed.
    QSignalSpy progress(&get, &pavilo::http::HttpGetFile::progress);
    EXPECT_TRUE(get.start());
    get.url = QUrl(server.baseAddress() + "other");
    // A start while running returns false and sends no request: the changed url is never asked
    // for.
    EXPECT_FALSE(get.start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return progress.count() > 0; }, 20000));
    // 4096 is the length the server announced; only 2048 bytes are ever sent.
    EXPECT_EQ(progress.first().at(0).toLongLong(), 4096);
    // Aborting removes the partial file, so the folder ends empty.
    get.abort();
    EXPECT_EQ(server.requested(), QStringList{"/_products/slow"});
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}
