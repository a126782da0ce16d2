// The start-up steps before the program body: the folders are set before the splash window
// reads its key text and resources, and a splash that cannot be built is reported through
// the dialog helper.
#include "app/StartUpSteps.h"

#include "common/SettingsFile.h"
#include "datastore/CreateStoreRun.h"
#include "platform/dialogs/MessageDialogs.h"
#include "program/ApplicationGlobal.h"
#include "shell/SplashForm.h"
#include "support/TestSandbox.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The settings file's own name ("PAVILO.ini" for the program, named after this test program
// here).
QString settingsFileName() {
    return QFileInfo(SettingsFilePath()).fileName();
}

QString configurationFolder() {
    return pavilo::test::programFolderBelow(pavilo::test::configHome());
}

struct StartUpSteps : ::testing::Test {
    void SetUp() override {
        ClearApplicationGlobal();
        QDir(pavilo::test::configHome()).removeRecursively();
        QDir().mkpath(pavilo::test::configHome());
    }
    void TearDown() override {
        ReleaseSplashWindow();
        QFile::remove(QDir::current().filePath(settingsFileName()));
        QDir(QDir::current().filePath("resources")).removeRecursively();
        ClearApplicationGlobal();
    }
};

} // namespace

TEST_F(StartUpSteps, ASettingsFileAndResourcesInTheStartFolderAreNotRead) {
    QFile planted(QDir::current().filePath(settingsFileName()));
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    planted.write("[Resources]\nKeyText=a planted key text\n");
    planted.close();
    QDir().mkpath("resources");
    for (const char* name : {"AppBitmapImage", "AppSplashHeader", "AppSplashFooter"}) {
        QFile resource(QDir::current().filePath(QString("resources/") + name));
        ASSERT_TRUE(resource.open(QIODevice::WriteOnly));
        resource.write("not a resource");
    }
    pavilo::dialogs::ScriptedAnswers answers;
    ASSERT_TRUE(RunStartUpSteps()) << answers.texts().join('\n').toStdString();
    EXPECT_NE(SplashDlg, nullptr);
    EXPECT_TRUE(answers.messages().empty());
    EXPECT_EQ(ProgramConfigurationPath, configurationFolder());
    EXPECT_TRUE(QDir::isAbsolutePath(ProgramPath));
}

TEST_F(StartUpSteps, TheInstallationsKeyTextIsReadAndASplashThatCannotBeBuiltIsReportedInABox) {
    // The installation's settings file names a key text its resources were not made with.
    QDir().mkpath(configurationFolder());
    QFile settings(configurationFolder() + settingsFileName());
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[Resources]\nKeyText=not the key of these resources\n");
    settings.close();
    pavilo::dialogs::ScriptedAnswers answers;
    // A box shown past the dialog helper would wait for a person: it is noted and closed.
    bool boxPastTheHelper = false;
    QTimer watcher;
    watcher.setInterval(5);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            boxPastTheHelper = true;
            box->reject();
        }
    });
    watcher.start();
    EXPECT_FALSE(RunStartUpSteps());
    EXPECT_FALSE(boxPastTheHelper) << "the error box did not go through the dialog helper";
    EXPECT_EQ(SplashDlg, nullptr);
    ASSERT_EQ(answers.messages().size(), 1u);
    EXPECT_EQ(answers.messages()[0].kind, pavilo::dialogs::Kind::Error);
    EXPECT_FALSE(answers.messages()[0].text.isEmpty());
}
