// The note pad in a whole run on the demonstration data: the notes screen opened through
// the pop-up helper keeps the shared connection closed, writes the notes' own file at close,
// and the next start still chooses the demonstration mode and reads the notes back.
#include "MainWindowFixture.h"
#include "common/CommonPopupDisplay.h"
#include "datastore/DataModuleDatabase.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBNavigator.h"
#include "program/DataStoreMode.h"
#include "program/ScreenCodes.h"
#include "records/notes/DataModuleApplicationNotes.h"
#include "screens/ScreenNavigator.h"
#include "screens/notes/FormApplicationNotes.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace pavilo::test;
namespace pw = pavilo::widgets;

namespace {

using NotePadRun = MainWindowTest;

TForm_ApplicationNotes* notesScreen() {
    return qobject_cast<TForm_ApplicationNotes*>(Form_ApplicationNotes);
}

// Opens the note pad under the preferences screen's number, runs the script, closes it.
void withNotePad(const std::function<void(TForm_ApplicationNotes&)>& script) {
    ActiveScreenCode = ScreenCodePreferences;
    bool ran = false;
    QTimer::singleShot(0, [&] {
        ran = notesScreen() != nullptr;
        if (ran) {
            script(*notesScreen());
            QTest::mouseClick(notesScreen()->CloseBtn, Qt::LeftButton);
        }
    });
    CommonPopupDisplay::DisplayNotePad();
    EXPECT_TRUE(ran);
    EXPECT_EQ(ActiveScreenCode, ScreenCodePreferences);
}

} // namespace

TEST_F(NotePadRun, NotesKeepTheirOwnFileAndTheModeStaysTheDemonstration) {
    installDemonstrationData();
    const QString notesFile = dataFolder() + QStringLiteral("cdsAPPLICATION_NOTES.xml");
    ASSERT_FALSE(QFile::exists(notesFile));
    start();
    ASSERT_TRUE(activate());
    ASSERT_EQ(DataStoreMode, StoreDemonstration);
    withNotePad([](TForm_ApplicationNotes& screen) {
        EXPECT_EQ(screen.wwDBGrid_NoteId->model()->rowCount(), 0);
        screen.DBNavigator1->click(pw::NavigateButton::Insert);
        DataModule_APPLICATIONNOTES->ClientDataSet_ApplicationNotes.fieldByName("note_key")
            .setAsString(QStringLiteral("Booth map"));
        screen.DBNavigator1->click(pw::NavigateButton::Post);
    });
    EXPECT_FALSE(DataModule_Database->SQLConnection_Application.connected());
    EXPECT_TRUE(QFile::exists(notesFile));
    stop();

    start();
    ASSERT_TRUE(activate());
    EXPECT_EQ(DataStoreMode, StoreDemonstration) << "the notes file is no part of the mode choice";
    withNotePad([](TForm_ApplicationNotes& screen) {
        EXPECT_EQ(screen.wwDBGrid_NoteId->model()->rowCount(), 1);
        EXPECT_EQ(
            DataModule_APPLICATIONNOTES->ClientDataSet_ApplicationNotes.fieldByName("note_key")
                .asString(),
            QStringLiteral("Booth map"));
    });
    stop();
}
