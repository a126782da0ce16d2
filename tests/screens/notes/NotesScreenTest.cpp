// The notes screen opened as the preferences screen's pop-up menu opens it (DisplayNotePad
// under the preferences screen's number 1100), driven through its widgets on each store: the
// local store without a notes file (the shared connection stays closed, the file is written
// at close and read back), an SQLite file and the MariaDB server (a delete is seen at once
// through a second connection). Also the blank and duplicate identification, the question
// when closing with an unposted edit, and the resize rule.
#include "common/CommonPopupDisplay.h"
#include "common/FrameApplicationStatusBar.h"
#include "datastore/DataModuleDatabase.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dialogs/MessageDialogs.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBRichEdit.h"
#include "platform/widgets/IncrementalSearch.h"
#include "program/ProgramFolders.h"
#include "program/ScreenCodes.h"
#include "records/notes/DataModuleApplicationNotes.h"
#include "screens/ScreenNavigator.h"
#include "screens/notes/FormApplicationNotes.h"
#include "support/TestStore.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace pavilo::test;
namespace pd = pavilo::data;
namespace pw = pavilo::widgets;
using pavilo::dialogs::Button;
using pavilo::dialogs::ScriptedAnswers;

namespace {

// Valid only while a NotesStore exists, since the notes module is created in its constructor and
// deleted and set to null in its destructor.
pd::ClientDataSet& notes() {
    return DataModule_APPLICATIONNOTES->ClientDataSet_ApplicationNotes;
}

// The briefcase file for the notes table; it depends on ProgramDataPath, which NotesStore's
// destructor clears, so it must be called while a store is alive.
QString notesFile() {
    return ProgramDataPath + QStringLiteral("cdsAPPLICATION_NOTES.xml");
}

// The modules the notes screen needs, created as the program creates them, on a fresh store of
// the program's definitions; the briefcase store starts without a notes file.
class NotesStore : public TestStore {
public:
    explicit NotesStore(StoreKind kind)
        : TestStore(kind, {.definitions = programDefinitions,
                           .emptyBriefcaseFiles = false,
                           .setsStoreMode = true}) {
        // The configuration folder is set and created before createModules runs, so the modules
        // are built with it already in place.
        ProgramConfigurationPath = folder() + QStringLiteral("config/");
        QDir().mkpath(ProgramConfigurationPath);
        createModules();
    }
    ~NotesStore() override {
        releaseModules();
        // Both global paths are cleared so the next test's store does not inherit this store's
        // folders.
        ProgramDataPath.clear();
        ProgramConfigurationPath.clear();
    }
    // The local tests use this to check that the notes screen never opens the shared connection.
    bool connected() const { return DataModule_Database->ApplicationConnected(); }

    // The notes as the store holds them now: a second connection, or the file.
    QMap<QString, QString> stored() const {
        // A QMap keeps its keys sorted, so keys() comes back alphabetical: after adding "Venue
        // contract" and then "Caterer", the list is {"Caterer", "Venue contract"}.
        QMap<QString, QString> rows;
        // A server store is always read through a second connection; a local store with no notes
        // file yet gives an empty map instead of reading a file that does not exist.
        if (serverWork() || QFile::exists(notesFile())) {
            for (const QVariantMap& row : storedRows(QStringLiteral("APPLICATION_NOTES")))
                rows.insert(row.value("note_key").toString(), row.value("note_blob").toString());
        }
        return rows;
    }

private:
    // The database module is created and connected before the notes module, and the screen is
    // registered last, so DisplayNotePad can find it.
    void createModules() override {
        DataModule_Database = new TDataModule_Database();
        connectProgram();
        DataModule_APPLICATIONNOTES = new TDataModule_APPLICATIONNOTES();
        RegisterApplicationNotesScreen();
    }
    void releaseModules() override {
        // Unregistering the note pad comes first, before the modules it depends on are deleted in
        // the reverse order of their creation.
        CommonPopupDisplay::RegisterNotePad({}, {});
        delete DataModule_APPLICATIONNOTES;
        DataModule_APPLICATIONNOTES = nullptr;
        delete DataModule_Database;
        DataModule_Database = nullptr;
    }
};

TForm_ApplicationNotes* screen() {
    // Gives nullptr when no notes screen is open, which withNotePad checks before running a
    // script.
    return qobject_cast<TForm_ApplicationNotes*>(Form_ApplicationNotes);
}

void click(pw::NavigateButton which) {
    QToolButton* b = screen()->DBNavigator1->button(which);
    // An ASSERT in a void helper only returns from the helper, so the test goes on after a
    // failure; the button's number is printed to show which one was hidden or disabled.
    ASSERT_TRUE(b->isVisible() && b->isEnabled()) << int(which);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Types into the grid's identification cell of the current row, as a keyboard does.
void typeIdentification(const QString& text) {
    pw::DBGrid* grid = screen()->wwDBGrid_NoteId;
    const int column = grid->columnOfField(QStringLiteral("note_key"));
    // Uses the current row, or row 0 when the grid has no current index yet, so typing works right
    // after an insert.
    const QModelIndex cell = grid->currentIndex().isValid()
                                 ? grid->model()->index(grid->currentIndex().row(), column)
                                 : grid->model()->index(0, column);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    // Lets the click open the cell's editor, so the focus widget below is the editor and not the
    // grid.
    QApplication::processEvents();
    // Ctrl+A selects the cell's old text, so the typed text replaces it rather than being added to
    // it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : text)
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
    // Return commits the cell's text to the field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
}

void typeNote(const QString& text) {
    screen()->wwDBRichEdit_Note->setFocus();
    // Keys go in at the editor's cursor, so in edit mode the text is added to the note that is
    // already there.
    QTest::keyClicks(screen()->wwDBRichEdit_Note, text);
}

// Opens the notes as the preferences screen's pop-up menu does, runs the script on the open
// screen and closes it with its Close button.
void withNotePad(const std::function<void()>& script) {
    bool ran = false;
    // The zero-delay timer is queued before DisplayNotePad and runs once that call's event loop is
    // spinning, with the screen already open; ran proves that it ran.
    QTimer::singleShot(0, [&] {
        ran = true;
        EXPECT_NE(screen(), nullptr);
        if (screen()) {
            script();
            // A script that closed the screen itself is not closed a second time.
            if (screen() && screen()->isVisible())
                QTest::mouseClick(screen()->CloseBtn, Qt::LeftButton);
        }
    });
    CommonPopupDisplay::DisplayNotePad();
    EXPECT_TRUE(ran);
    // Closing must also release the screen, leaving the global pointer null.
    EXPECT_EQ(Form_ApplicationNotes, nullptr);
}

void postExpectingError(const QString& message) {
    try {
        // Calls the navigator's click directly instead of sending a mouse event, so an exception
        // thrown by the post comes back to this function's catch; if no exception is thrown, the
        // test fails with "posted".
        screen()->DBNavigator1->click(pw::NavigateButton::Post);
        ADD_FAILURE() << "posted";
    } catch (const pavilo::Exception& error) {
        EXPECT_EQ(error.message(), message);
    }
}

class NotesScreen : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        // Stores that are not available here are skipped before any store is built.
        PAVILO_SKIP_UNLESS_STORE(GetParam());
        store = std::make_unique<NotesStore>(GetParam());
        // The tests check that closing the notes puts this code back after the notes screen had
        // set ScreenCodeNotes.
        ActiveScreenCode = ScreenCodePreferences;
    }
    std::unique_ptr<NotesStore> store;
};

} // namespace

TEST_P(NotesScreen, AddEditAndDeleteReachTheStoreAndTheNumberComesBack) {
    // Only the server stores are checked after each post; the local store is checked once the
    // screen has closed.
    const bool local = GetParam() == StoreKind::Briefcase;
    ScriptedAnswers answers;
    withNotePad([&] {
        EXPECT_EQ(ActiveScreenCode, ScreenCodeNotes);
        EXPECT_EQ(screen()->windowTitle(), "Application Notes");
        EXPECT_EQ(screen()->width(), 796);
        EXPECT_EQ(screen()->GroupBox_Id->title(), "Note Identification");
        EXPECT_EQ(screen()->wwIncrementalSearch_Id->toolTip(), "Search for a Note Identification");
        EXPECT_EQ(screen()->PrintBtn->toolTip(), "Print note");
        EXPECT_EQ(notes().fieldByName("note_key").displayLabel(), "Note Identification");
        EXPECT_FALSE(notes().fieldByName("note_blob").visible);
        click(pw::NavigateButton::Insert);
        EXPECT_EQ(screen()->TFrame_ApplicationStatusBar1->Panel_Status_SecondaryText->text(),
                  "Database INSERT mode");
        // The surrounding spaces are removed on post, so the key is read back as "Venue contract".
        typeIdentification("  Venue contract  ");
        typeNote("Hall B, doors at eight");
        click(pw::NavigateButton::Post);
        EXPECT_EQ(notes().state(), pd::DataSetState::dsBrowse);
        EXPECT_EQ(notes().fieldByName("note_key").asString(), "Venue contract");
        click(pw::NavigateButton::Insert);
        typeIdentification("Caterer");
        typeNote("Call on Monday");
        click(pw::NavigateButton::Post);
        if (!local) {
            // Each post is in the server at once.
            EXPECT_EQ(store->stored().keys(), (QStringList{"Caterer", "Venue contract"}));
        }
        ASSERT_TRUE(notes().locate("note_key", "Venue contract"));
        click(pw::NavigateButton::Edit);
        EXPECT_EQ(QApplication::focusWidget(), screen()->wwDBRichEdit_Note);
        // Ctrl+End moves the cursor to the end of the note, so " sharp" gives "Hall B, doors at
        // eight sharp", which is what the run after the restart looks for.
        QTest::keyClick(screen()->wwDBRichEdit_Note, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(screen()->wwDBRichEdit_Note, " sharp");
        click(pw::NavigateButton::Post);
        ASSERT_TRUE(notes().locate("note_key", "Caterer"));
        // The answer is queued before the click, because the delete asks its question during the
        // click.
        answers.answer(Button::Ok); // "Delete record?"
        click(pw::NavigateButton::Delete);
        EXPECT_EQ(answers.texts(), QStringList{"Delete record?"});
        if (!local) {
            // The delete is in the server at once, with no post after it.
            EXPECT_EQ(store->stored().keys(), QStringList{"Venue contract"});
        }
        // While the screen is still open, the local store must not have the shared connection
        // open.
        EXPECT_FALSE(store->connected() && local);
    });
    EXPECT_EQ(ActiveScreenCode, ScreenCodePreferences);
    // Closing the screen also closes the notes dataset.
    EXPECT_FALSE(notes().active());
    const QMap<QString, QString> stored = store->stored();
    ASSERT_EQ(stored.keys(), QStringList{"Venue contract"});
    if (local) {
        EXPECT_FALSE(store->connected()) << "the shared connection was opened for the notes";
        EXPECT_TRUE(QFile::exists(notesFile()));
    }

    // Read back in a new run.
    store->restart();
    // After the restart the one remaining note has to be read back from the store, with its edit
    // included.
    withNotePad([&] {
        EXPECT_EQ(screen()->wwDBGrid_NoteId->model()->rowCount(), 1);
        EXPECT_EQ(notes().fieldByName("note_key").asString(), "Venue contract");
        EXPECT_TRUE(screen()->wwDBRichEdit_Note->toPlainText().contains("doors at eight sharp"));
    });
    EXPECT_EQ(ActiveScreenCode, ScreenCodePreferences);
}

TEST_P(NotesScreen, BlankAndDuplicateIdentificationsAreRefusedBeforeThePost) {
    withNotePad([&] {
        click(pw::NavigateButton::Insert);
        typeIdentification("Raffle");
        click(pw::NavigateButton::Post);

        click(pw::NavigateButton::Insert);
        // Three spaces trim to nothing, so the post is refused as blank; the record stays in
        // insert mode and focus goes back to the grid.
        typeIdentification("   ");
        postExpectingError("Note Identification cannot be blank.");
        EXPECT_EQ(notes().state(), pd::DataSetState::dsInsert);
        EXPECT_EQ(QApplication::focusWidget(), screen()->wwDBGrid_NoteId);

        // " Raffle " trims to "Raffle", the key posted above, so the duplicate check compares
        // identifications after trimming.
        typeIdentification(" Raffle ");
        postExpectingError("This Note Identification already exists");
        EXPECT_EQ(notes().state(), pd::DataSetState::dsInsert);
        EXPECT_EQ(QApplication::focusWidget(), screen()->wwDBGrid_NoteId);
        typeIdentification("Raffle prizes");
        click(pw::NavigateButton::Post);

        // Editing a note into another's identification is refused the same way; keeping its
        // own is not a duplicate.
        ASSERT_TRUE(notes().locate("note_key", "Raffle prizes"));
        click(pw::NavigateButton::Edit);
        typeIdentification("Raffle");
        postExpectingError("This Note Identification already exists");
        // A refused edit stays in edit mode, so putting back its own identification then posts
        // without a duplicate error.
        EXPECT_EQ(notes().state(), pd::DataSetState::dsEdit);
        typeIdentification("Raffle prizes");
        typeNote("Quilt, frame");
        click(pw::NavigateButton::Post);
        EXPECT_EQ(notes().state(), pd::DataSetState::dsBrowse);
    });
    EXPECT_EQ(store->stored().keys(), (QStringList{"Raffle", "Raffle prizes"}));
}

TEST_P(NotesScreen, ClosingWithAnUnpostedEditAsksOnceAndCancelKeepsTheScreen) {
    ScriptedAnswers answers;
    withNotePad([&] {
        click(pw::NavigateButton::Insert);
        typeIdentification("Parking");
        answers.answer(Button::Cancel);
        // Cancel keeps the screen open and the insert still pending.
        QTest::mouseClick(screen()->CloseBtn, Qt::LeftButton);
        EXPECT_TRUE(screen()->isVisible());
        EXPECT_EQ(notes().state(), pd::DataSetState::dsInsert);
        answers.answer(Button::Ok);
        // Escape asks the same question as the Close button; the two answers give exactly two
        // question texts, and because nothing was posted the store stays empty.
        QTest::keyClick(screen(), Qt::Key_Escape);
        EXPECT_FALSE(screen()->isVisible());
    });
    EXPECT_EQ(answers.texts(),
              QStringList(2, "Are you sure you want to close without posting data entry?"));
    EXPECT_TRUE(store->stored().isEmpty());
    EXPECT_EQ(ActiveScreenCode, ScreenCodePreferences);
}

INSTANTIATE_TEST_SUITE_P(Stores, NotesScreen,
                         ::testing::Values(StoreKind::Briefcase, StoreKind::Sqlite,
                                           StoreKind::MariaDb),
                         [](const auto& info) { return std::string(storeKindName(info.param)); });

TEST(NotesScreenLayout, GrowsItsTwoBoxesByHalfTheExtraHeightEach) {
    NotesStore store(StoreKind::Briefcase);
    withNotePad([&] {
        TForm_ApplicationNotes* s = screen();
        const int id = s->GroupBox_Id->height();
        const int text = s->GroupBox_Notes->height();
        // The height is 100 above the minimum, so each group box should grow by 50.
        s->resize(s->width(), TForm_ApplicationNotes::MinimumHeight + 100);
        EXPECT_EQ(s->GroupBox_Id->height(), id + 50);
        EXPECT_EQ(s->GroupBox_Notes->height(), text + 50);
        // QRect::bottom() is top + height − 1, so bottom() + 1 is the first row below the
        // identification box; the notes box starts 8 pixels below that.
        EXPECT_EQ(s->GroupBox_Notes->y(), s->GroupBox_Id->geometry().bottom() + 1 + 8);
        const QWidget* navigator = s->DBNavigator1;
        // Integer halves are used: for example, a 500-wide panel and a 241-wide navigator give x =
        // 250 − 120 = 130.
        EXPECT_EQ(navigator->x(), s->Panel1->width() / 2 - navigator->width() / 2);
        // The search box sits on the row directly below the grid.
        EXPECT_EQ(s->wwIncrementalSearch_Id->y(), s->wwDBGrid_NoteId->geometry().bottom() + 1);
    });
}
