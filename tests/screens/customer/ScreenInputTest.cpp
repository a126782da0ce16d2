// The member screen against bad input and failures: control characters pasted into its
// fields, texts as long as their fields, a module that cannot open while the screen is
// made, and a member file that cannot be written when the screen closes.
#include "common/FrameApplicationAddress.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dialogs/MessageDialogs.h"
#include "platform/widgets/DBEdit.h"
#include "platform/widgets/InputGuard.h"
#include "program/ProgramFolders.h"
#include "program/ScreenCodes.h"
#include "records/MemberTestStore.h"
#include "records/StepFailure.h"
#include "records/customer/DataModuleCustomerAddress.h"
#include "records/customer/DataModuleCustomerUser.h"
#include "records/customer/DataModuleCustomerUserName.h"
#include "screens/customer/MemberScreenSession.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <functional>
#include <stdexcept>

using namespace pavilo::test;
namespace pd = pavilo::data;
namespace pw = pavilo::widgets;
using pavilo::dialogs::Button;
using pavilo::dialogs::ScriptedAnswers;

namespace {

// Fixture for the member-screen input tests; it adds only a helper that builds the path of a
// table's briefcase file on top of the show fixture it derives from.
class MemberScreenInput : public MemberScreenOnTheDemonstrationShow {
protected:
    // Joins ProgramDataPath, "cds", the table name and ".xml" with no separator, so
    // "CUSTOMER_USER" gives ProgramDataPath + "cdsCUSTOMER_USER.xml", the name the error messages
    // are checked for.
    QString fileOf(const char* table) const {
        return ProgramDataPath + QStringLiteral("cds") + QString::fromLatin1(table) +
               QStringLiteral(".xml");
    }
};

// Runs the posted events and returns the message of the error they raised ("" for none).
QString raisedByEventLoop() {
    // Only pavilo::Exception is caught here; any other exception thrown by a posted event leaves
    // this helper and fails the test that called it.
    try {
        QCoreApplication::processEvents();
    } catch (const pavilo::Exception& error) {
        return error.message();
    }
    return QString();
}

// AtTheCursor inserts the clipboard text into what the edit already holds; OverEverything first
// selects all of a line edit so the paste replaces its text.
enum class Pasting { AtTheCursor, OverEverything };

// Puts the text on the system clipboard, focuses the widget and sends Ctrl+V to it; any refusal
// comes from posted events, so callers run the event loop afterwards to see it.
void paste(QWidget* edit, const QString& text, Pasting how = Pasting::AtTheCursor) {
    QGuiApplication::clipboard()->setText(text);
    edit->setFocus();
    // Select-all applies only when the widget is a QLineEdit; for any other widget both modes
    // paste at the cursor.
    if (auto* line = qobject_cast<QLineEdit*>(edit); line && how == Pasting::OverEverything)
        line->selectAll();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

// ---- item: a module that cannot open while the screen is made ------------------------------

TEST_F(MemberScreenInput, AModuleThatCannotOpenUndoesTheScreensSetUp) {
    // The damaged file is the user-field table's file, written as an XML packet header that stops
    // inside its METADATA element.
    const QString damaged = fileOf("CUSTOMER_USER");
    const QByteArray garbage = "<?xml version=\"1.0\"?><DATAPACKET Version=\"2.0\"><METADATA>";
    {
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(garbage);
    }
    try {
        // Making the screen must throw; reaching the next line means the damaged file was
        // accepted.
        TForm_Customer screen;
        FAIL() << "the screen was made on a damaged user-field file";
    } catch (const pd::DataPacketError& error) {
        EXPECT_TRUE(error.message().contains("cdsCUSTOMER_USER.xml")) << error.what();
    }
    // After the failed construction no screen code stays active and the member table is closed
    // again, so none of the set-up survives the failure.
    EXPECT_EQ(ActiveScreenCode, 0);
    EXPECT_FALSE(members().active());
    // The damaged file must still hold exactly the bytes written above, so the failed open did not
    // rewrite it.
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), garbage);

    // The next opener (a report, a bulk routine) sees the default columns.
    DataModule_CUSTOMER->DataSetOpen();
    const pd::Field& entry = members().fieldByName("cstmr_date_entry");
    EXPECT_TRUE(entry.visible.get());
    EXPECT_EQ(entry.displayLabel(), "cstmr_date_entry");
    DataModule_CUSTOMER->DataSetClose();
}

// ---- control characters --------------------------------------------------------------------

TEST_F(MemberScreenInput, AControlCharacterPastedIntoANameOrAddressIsRefusedNamingTheField) {
    // Each entry pairs an edit's object name with the caption the refusal message must name for
    // it.
    const struct {
        const char* edit;
        const char* caption;
    } fields[] = {
        {"DBEdit_BusinessName", "Business Name"},
        {"DBEdit_LastName", "Last Name"},
        {"DBEdit_FirstName", "First Name"},
        {"DBEdit_AddressLine1", "Address Line 1"},
        {"DBEdit_AddressLine2", "Address Line 2"},
        {"DBEdit_City", "City"},
        {"DBEdit_State", "State"},
        {"DBEdit_Zip", "Zip"},
        {"DBEdit_Country", "Country"},
    };
    // One session serves every field, so each pass must end back in browse; the cancel at the end
    // of the loop keeps that true and the final check proves it.
    ScreenSession s;
    for (const auto& f : fields) {
        SCOPED_TRACE(f.edit);
        auto* edit = child<pw::DBEdit>(s.screen, f.edit);
        // The text before the paste is kept so the refusal can be shown to leave the edit
        // unchanged.
        const QString before = edit->text();
        // The pasted text holds code point 1, which the message must report as "control character
        // 1".
        paste(edit, QStringLiteral("Bad\x01Name"));
        const QString message = raisedByEventLoop();
        EXPECT_TRUE(message.contains(QString::fromLatin1(f.caption))) << message.toStdString();
        EXPECT_TRUE(message.contains("control character 1")) << message.toStdString();
        EXPECT_EQ(edit->text(), before);
        // Tab, line feed and carriage return are not refused; plain text goes in.
        paste(edit, QStringLiteral("Good\tName"));
        EXPECT_EQ(raisedByEventLoop(), "");
        EXPECT_TRUE(edit->text().contains("Good\tName"));
        // Any box raised while the pasted text is written into the record is answered Ok;
        // updateRecord pushes the edit's text into the field, and cancel then drops that change.
        ScriptedAnswers discard;
        discard.answer(Button::Ok);
        edit->updateRecord();
        members().cancel();
    }
    EXPECT_EQ(members().state(), pd::DataSetState::dsBrowse);
}

// Two of the three cells share the name grid; each pass returns that grid to browse before the
// next cell.
TEST_F(MemberScreenInput, PastingIntoAGridCellWorksAndRefusesAControlCharacter) {
    ScreenSession s;
    const struct {
        pw::DBGrid* grid;
        int column;
        const char* caption;
    } cells[] = {
        {s.screen->wwDBGrid_CustomerUserFields, 1, "Value"},
        {s.screen->wwDBGrid_CustomerUserNameFields, 1, "Last Name"},
        {s.screen->wwDBGrid_CustomerUserNameFields, 2, "First Name"},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(c.caption);
        // The cell is current, its editor not open: Ctrl+V reaches the grid itself.
        c.grid->setFocus();
        // Row 1 of the column is made current and its persistent editor closed, so the Ctrl+V goes
        // to the grid, which must open a line-edit editor that takes the paste.
        c.grid->setCurrentIndex(c.grid->model()->index(1, c.column));
        c.grid->closePersistentEditor(c.grid->currentIndex());
        QApplication::processEvents();
        paste(QApplication::focusWidget(), QStringLiteral("Pasted"));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        // The editor may keep the cell's existing text before the cursor, so only the last six
        // characters, the length of "Pasted", are compared.
        EXPECT_EQ(editor->text().right(6), "Pasted");
        const QString before = editor->text();
        // Code point 2 is pasted here, so the message must say "control character 2" and name the
        // column's caption.
        paste(editor, QStringLiteral("Bad\x02"));
        const QString message = raisedByEventLoop();
        EXPECT_TRUE(message.contains(QString::fromLatin1(c.caption))) << message.toStdString();
        EXPECT_TRUE(message.contains("control character 2")) << message.toStdString();
        EXPECT_EQ(editor->text(), before);
        // Escape closes the editor, the scripted Ok answers any box from the cancel, and
        // processing events flushes what is posted before the next cell.
        QTest::keyClick(editor, Qt::Key_Escape);
        ScriptedAnswers discard;
        discard.answer(Button::Ok);
        members().cancel();
        QApplication::processEvents();
    }
}

// A value that reaches the member table without passing an edit (from code, or another
// store) and that the files cannot hold: the post is refused where the change would be kept,
// naming the member's row in the file by its place and key; nothing of the post is kept, the
// member waits in insert with what was typed until it is mended, and then reaches the file
// once with its addresses.
TEST_F(MemberScreenInput, AValueTheFileCannotHoldIsRefusedAtThePostNamingTheMembersRow) {
    {
        // The demonstration holds 40 members, so Ostrander is posted as the 41st and the next
        // insert gets key 42, the key the refusal must name.
        ScreenSession s;
        s.click(pw::NavigateButton::Insert);
        s.type(s.screen->DBEdit_LastName, "Ostrander");
        s.click(pw::NavigateButton::Post);
        s.click(pw::NavigateButton::Insert);
        s.type(s.screen->DBEdit_LastName, "Vanderwall");
        s.type(child<pw::DBEdit>(s.screen, "DBEdit_City"), "Zeeland");
        // The edit's text is written into the field first, so the value set next from code is the
        // last write and reaches the post without passing the edit's check.
        s.screen->DBEdit_LastName->updateRecord();
        members().fieldByName("cstmr_last_name").setAsString("Vander\x01wall");
        // failureOf runs the post and returns the message it fails with.
        const QString refusal = pavilo::test::failureOf([&] { members().post(); });
        EXPECT_TRUE(refusal.contains("cdsCUSTOMER.xml")) << refusal.toStdString();
        EXPECT_TRUE(refusal.contains("not saved")) << refusal.toStdString();
        // The row's place in the file is not fixed, so only a number between 1 and 42 is required,
        // while the key must be exactly 42.
        const QRegularExpressionMatch named =
            QRegularExpression(QStringLiteral("'cstmr_last_name' of row (\\d+) \\(cstmr_key 42\\)"))
                .match(refusal);
        ASSERT_TRUE(named.hasMatch()) << refusal.toStdString();
        EXPECT_GE(named.captured(1).toInt(), 1);
        EXPECT_LE(named.captured(1).toInt(), 42);
        EXPECT_TRUE(refusal.contains("control character 1")) << refusal.toStdString();
        // Nothing of it is kept: the member waits in insert with what was typed, its address
        // in the copy.
        EXPECT_EQ(members().state(), pd::DataSetState::dsInsert);
        // 41 rows means the pending insert is not counted and nothing of it was added to the
        // table.
        EXPECT_EQ(members().recordCount(), 41);
        EXPECT_EQ(members().fieldByName("cstmr_last_name").asString(), "Vander\x01wall");
        EXPECT_EQ(child<pw::DBEdit>(s.screen, "DBEdit_City")->text(), "Zeeland");
        // Once the value holds no control character, the same insert posts and the table returns
        // to browse.
        members().fieldByName("cstmr_last_name").setAsString("Vanderwall");
        s.click(pw::NavigateButton::Post);
        EXPECT_EQ(members().state(), pd::DataSetState::dsBrowse);
        s.close();
    }
    // The store is restarted so the rows read next are those actually written to the files.
    store->restart();
    const QList<QVariantMap> stored = store->storedRows("CUSTOMER");
    EXPECT_EQ(stored.size(), 42);
    QList<int> keys;
    for (const QVariantMap& row : stored) {
        if (row.value("cstmr_last_name") == "Vanderwall")
            keys << row.value("cstmr_key").toInt();
    }
    // Exactly one stored row with the name shows the member was written once, not once for the
    // refused post and again for the good one.
    ASSERT_EQ(keys.size(), 1);
    const QList<QVariantMap> addresses =
        store->storedRows("CUSTOMER_ADDRESS", "cstmr_key", keys.first());
    // Each new member is expected with three address rows, as for key 41 in the failed-close test
    // below.
    EXPECT_EQ(addresses.size(), 3);
    EXPECT_TRUE(std::any_of(addresses.begin(), addresses.end(), [](const QVariantMap& row) {
        return row.value("cstmr_address_city") == "Zeeland";
    }));
}

// ---- field lengths ------------------------------------------------------------------------

TEST_F(MemberScreenInput, EveryEditHoldsAsManyCharactersAsItsStoredFieldAndNoMore) {
    ScreenSession s;
    pd::ClientDataSet& addresses = DataModule_CUSTOMERADDRESS->ClientDataSet_CustomerAddress;
    const struct {
        const char* edit;
        pd::DataSet* table;
        const char* field;
    } fields[] = {
        {"DBEdit_BusinessName", &members(), "cstmr_business_name"},
        {"DBEdit_LastName", &members(), "cstmr_last_name"},
        {"DBEdit_FirstName", &members(), "cstmr_first_name"},
        {"DBEdit_AddressLine1", &addresses, "cstmr_address_1"},
        {"DBEdit_AddressLine2", &addresses, "cstmr_address_2"},
        {"DBEdit_City", &addresses, "cstmr_address_city"},
        {"DBEdit_State", &addresses, "cstmr_address_state"},
        {"DBEdit_Zip", &addresses, "cstmr_address_zip"},
        {"DBEdit_Country", &addresses, "cstmr_address_country"},
    };
    // Member 40 is edited, so both its member row and its address rows take the typed values.
    ASSERT_TRUE(members().locate("cstmr_key", 40));
    s.click(pw::NavigateButton::Edit);
    QMap<QString, QString> typed;
    for (const auto& f : fields) {
        SCOPED_TRACE(f.edit);
        auto* edit = child<pw::DBEdit>(s.screen, f.edit);
        // A positive size rules out a field without a length; the edit's maxLength must equal it.
        const int stored = f.table->fieldByName(QString::fromLatin1(f.field)).size();
        ASSERT_GT(stored, 0);
        EXPECT_EQ(edit->maxLength(), stored);
        // One character more than the field holds does not go in.
        const QString text = QString(stored, QLatin1Char('x')) + QLatin1Char('y');
        // Pasting over everything replaces the member's existing text, so the edit's text equals
        // the truncated paste exactly.
        paste(edit, text, Pasting::OverEverything);
        EXPECT_EQ(edit->text(), text.left(stored));
        typed.insert(QString::fromLatin1(f.field), edit->text());
    }
    s.click(pw::NavigateButton::Post);
    s.close();
    // Stored exactly as shown: nothing cut at the post.
    const QVariantMap member = store->storedRows("CUSTOMER", "cstmr_key", 40).value(0);
    QVariantMap mailing;
    // The mailing address is the row whose cstmr_address_id_key is 0; the address edits are
    // checked against it.
    for (const QVariantMap& row : store->storedRows("CUSTOMER_ADDRESS", "cstmr_key", 40))
        if (row.value("cstmr_address_id_key").toInt() == 0)
            mailing = row;
    for (auto it = typed.cbegin(); it != typed.cend(); ++it) {
        // Fields named cstmr_address… are compared with the mailing row, all others with the
        // member row.
        const QVariantMap& row = it.key().startsWith("cstmr_address") ? mailing : member;
        EXPECT_EQ(row.value(it.key()).toString(), it.value()) << it.key().toStdString();
    }
}

// Each in-memory editing copy's field must have the same size as the stored field it is written
// to, pair by pair.
TEST_F(MemberScreenInput, EveryEditingCopyHoldsAsManyCharactersAsItsStoredField) {
    ScreenSession s;
    pd::DataSet& addresses = DataModule_CUSTOMERADDRESS->ClientDataSet_CustomerAddress;
    pd::DataSet& addressCopy = DataModule_CUSTOMERADDRESS->kbmMemTable_CustomerAddressProxy;
    pd::DataSet& users = DataModule_CUSTOMERUSER->ClientDataSet_CustomerUser;
    pd::DataSet& userCopy = DataModule_CUSTOMERUSER->kbmMemTable_CustomerUserProxy;
    pd::DataSet& names = DataModule_CUSTOMERUSERNAME->ClientDataSet_CustomerUserName;
    pd::DataSet& nameCopy = DataModule_CUSTOMERUSERNAME->kbmMemTable_CustomerUserNameProxy;
    const struct {
        pd::DataSet& copy;
        const char* copyField;
        pd::DataSet& table;
        const char* tableField;
    } pairs[] = {
        {addressCopy, "proxy_address_1", addresses, "cstmr_address_1"},
        {addressCopy, "proxy_address_2", addresses, "cstmr_address_2"},
        {addressCopy, "proxy_address_city", addresses, "cstmr_address_city"},
        {addressCopy, "proxy_address_state", addresses, "cstmr_address_state"},
        {addressCopy, "proxy_address_zip", addresses, "cstmr_address_zip"},
        {addressCopy, "proxy_address_country", addresses, "cstmr_address_country"},
        {userCopy, "fieldid", users, "cstmr_user_id_key"},
        {userCopy, "fieldvalue", users, "cstmr_user_value_key"},
        {nameCopy, "fieldid", names, "cstmr_user_id_key"},
        {nameCopy, "fieldvalueln", names, "cstmr_user_value_name_last"},
        {nameCopy, "fieldvaluefn", names, "cstmr_user_value_name_first"},
    };
    for (const auto& p : pairs)
        EXPECT_EQ(p.copy.fieldByName(QString::fromLatin1(p.copyField)).size(),
                  p.table.fieldByName(QString::fromLatin1(p.tableField)).size())
            << p.copyField;
}

// ---- the sort arrow after a refused delete ---------------------------------------------

// Shows each message in a window of its own that takes the activation, as a real box does.
class WindowPresenter : public pavilo::dialogs::Presenter {
public:
    // present shows a temporary widget and makes it the active window, so the screen loses
    // activation as it would to a real message box; the widget is destroyed when present returns
    // Ok.
    WindowPresenter() : scope_(*this) {}
    Button present(const pavilo::dialogs::Message&) override {
        QWidget box;
        box.show();
        QApplication::setActiveWindow(&box);
        QApplication::processEvents();
        return Button::Ok;
    }
    // Choices are answered with the first option.
    int choose(const pavilo::dialogs::Choice&) override { return 0; }

private:
    pavilo::dialogs::PresenterScope scope_;
};

TEST_F(MemberScreenInput, TheSortArrowComesBackWhenTheBoxOfARefusedDeleteCloses) {
    ScreenSession s;
    pw::DBGrid* grid = s.screen->wwDBGrid_Customer;
    // The sort arrow is the header's DecorationRole data on the cstmr_key column; it must be
    // present before the delete.
    const int keyColumn = grid->columnOfField("cstmr_key");
    auto arrow = [&] {
        return grid->model()->headerData(keyColumn, Qt::Horizontal, Qt::DecorationRole);
    };
    ASSERT_TRUE(arrow().isValid());
    // Member 17 is still found after the delete, so the delete was refused and its box shown
    // through the presenter above.
    ASSERT_TRUE(members().locate("cstmr_key", 17));
    {
        WindowPresenter boxes;
        s.click(pw::NavigateButton::Delete);
    }
    EXPECT_TRUE(members().locate("cstmr_key", 17));
    // The titles are drawn again once the screen is the active one again.
    QSignalSpy titles(grid->model(), &QAbstractItemModel::headerDataChanged);
    QApplication::setActiveWindow(s.screen);
    QApplication::processEvents();
    EXPECT_FALSE(titles.isEmpty());
    EXPECT_TRUE(arrow().isValid());
}

// ---- a member file that cannot be written at close --------------------------------------

// Answers the first box by clearing the way for the write and asking for another try.
class FixingPresenter : public pavilo::dialogs::Presenter {
public:
    // Each box's text is recorded, then the given step runs and Retry is returned; every box gets
    // this answer.
    explicit FixingPresenter(std::function<void()> fix) : fix_(std::move(fix)), scope_(*this) {}
    Button present(const pavilo::dialogs::Message& message) override {
        texts << message.text;
        fix_();
        return Button::Retry;
    }
    int choose(const pavilo::dialogs::Choice&) override { return 0; }
    QStringList texts;

private:
    std::function<void()> fix_;
    pavilo::dialogs::PresenterScope scope_;
};

// How the test answers the box about the unwritable member file, and what it checks afterwards.
enum class AfterTheBox { RetriedAfterTheFix, ProgramClosed, ScreenOpenedAgain };

class MemberFileUnwritable : public MemberScreenInput,
                             public ::testing::WithParamInterface<AfterTheBox> {};

// Two members are inserted before the file is blocked, giving keys 41 and 42 on top of the 40
// demonstration members.
TEST_P(MemberFileUnwritable, TheScreenClosesAndEveryPostedMemberReachesTheFile) {
    const QString memberFile = fileOf("CUSTOMER");
    // A folder in the file's place: no write can replace it, whoever runs the test.
    auto block = [&] {
        QFile::remove(memberFile);
        QDir().mkpath(memberFile);
    };
    // Removing the directory tree leaves the path empty, so the next write creates the file
    // afresh.
    auto unblock = [&] { QDir(memberFile).removeRecursively(); };
    {
        ScreenSession s;
        for (const char* name : {"Ostrander", "Vanderwall"}) {
            s.click(pw::NavigateButton::Insert);
            s.type(s.screen->DBEdit_LastName, QString::fromLatin1(name));
            s.type(child<pw::DBEdit>(s.screen, "DBEdit_City"), "Zeeland");
            s.click(pw::NavigateButton::Post);
        }
        block();
        QStringList boxes;
        // One case answers Retry after clearing the path; the others answer Retry while still
        // blocked, so a second box comes, answered Close.
        if (GetParam() == AfterTheBox::RetriedAfterTheFix) {
            FixingPresenter fixing(unblock);
            QTest::mouseClick(s.screen->BitBtn_Close, Qt::LeftButton);
            boxes = fixing.texts;
        } else {
            ScriptedAnswers answers;
            answers.answer(Button::Retry).answer(Button::Close);
            QTest::mouseClick(s.screen->BitBtn_Close, Qt::LeftButton);
            boxes = answers.texts();
            // Exactly two boxes are expected in the scripted cases, the first offering Retry and
            // Close.
            ASSERT_EQ(boxes.size(), 2);
            EXPECT_EQ(answers.messages().front().buttons,
                      (QList<Button>{Button::Retry, Button::Close}));
        }
        ASSERT_FALSE(boxes.isEmpty());
        EXPECT_TRUE(boxes.front().contains("cdsCUSTOMER.xml")) << boxes.front().toStdString();
        EXPECT_TRUE(boxes.front().contains("Nothing is lost"));
        // The screen closed; it never stays stuck.
        EXPECT_FALSE(s.screen->isVisible());
        s.close();
    }
    EXPECT_EQ(ActiveScreenCode, 0);
    switch (GetParam()) {
    case AfterTheBox::RetriedAfterTheFix:
        // After a successful retry the member table is closed.
        EXPECT_FALSE(members().active());
        break;
    case AfterTheBox::ProgramClosed:
        // The rows wait in memory and are written when the program ends.
        EXPECT_EQ(members().recordCount(), 42);
        unblock();
        store->restart();
        break;
    case AfterTheBox::ScreenOpenedAgain: {
        unblock();
        // Opening the screen again, with the path clear, shows all 42 rows in four columns and
        // leaves a real file at the member path.
        ScreenSession again;
        EXPECT_EQ(again.screen->wwDBGrid_Customer->model()->rowCount(), 42);
        EXPECT_EQ(again.screen->wwDBGrid_Customer->model()->columnCount(), 4);
        EXPECT_TRUE(QFileInfo(memberFile).isFile());
        break;
    }
    }
    // Whichever answer was given, 42 members are stored and each new member is stored once with
    // its three address rows.
    const QList<QVariantMap> stored = store->storedRows("CUSTOMER");
    EXPECT_EQ(stored.size(), 42);
    for (int key : {41, 42}) {
        EXPECT_EQ(store->storedRows("CUSTOMER", "cstmr_key", key).size(), 1) << key;
        EXPECT_EQ(store->storedRows("CUSTOMER_ADDRESS", "cstmr_key", key).size(), 3) << key;
    }
}

// A close that fails for any other reason (here the address table refuses once) leaves the
// screen as it was: the next Close closes it and writes what was posted.
TEST_F(MemberScreenInput, AFailedCloseLeavesTheScreenClosableAndTheNextCloseWritesThePosted) {
    ScreenSession s;
    s.click(pw::NavigateButton::Insert);
    s.type(s.screen->DBEdit_LastName, "Quennell");
    s.type(child<pw::DBEdit>(s.screen, "DBEdit_City"), "Zeeland");
    s.click(pw::NavigateButton::Post);

    // The address table's BeforeClose handler is kept so it can be chained and restored.
    pd::ClientDataSet& addresses = DataModule_CUSTOMERADDRESS->ClientDataSet();
    const pd::DataSet::Event before = addresses.BeforeClose;
    bool refused = false;
    // The first close throws; later closes call the saved handler, if any.
    addresses.BeforeClose = [&](pd::DataSet& data) {
        if (!refused) {
            refused = true;
            throw std::runtime_error("the address table refuses to close");
        }
        if (before)
            before(data);
    };
    // The failed reject leaves the screen shown and its code active, so nothing of the close was
    // carried out.
    EXPECT_THROW(s.screen->reject(), std::runtime_error);
    EXPECT_TRUE(refused);
    EXPECT_TRUE(s.screen->isVisible());
    EXPECT_EQ(ActiveScreenCode, ScreenCodeCustomer);

    // The second close succeeds because the handler no longer throws.
    QTest::mouseClick(s.screen->BitBtn_Close, Qt::LeftButton);
    EXPECT_FALSE(s.screen->isVisible()) << "the screen stayed stuck after a failed close";
    // The original handler is restored before the session closes the screen.
    addresses.BeforeClose = before;
    s.close();
    EXPECT_EQ(ActiveScreenCode, 0);
    // The demonstration's 40 members plus Quennell make 41 rows, and Quennell's three address rows
    // are stored.
    EXPECT_EQ(store->storedRows("CUSTOMER").size(), 41);
    EXPECT_EQ(store->storedRows("CUSTOMER_ADDRESS", "cstmr_key", 41).size(), 3);
}

// Names each instance after its parameter; the empty name after the switch is returned only for a
// value outside the three listed.
INSTANTIATE_TEST_SUITE_P(Answers, MemberFileUnwritable,
                         ::testing::Values(AfterTheBox::RetriedAfterTheFix,
                                           AfterTheBox::ProgramClosed,
                                           AfterTheBox::ScreenOpenedAgain),
                         [](const auto& info) {
                             switch (info.param) {
                             case AfterTheBox::RetriedAfterTheFix:
                                 return "RetriedAfterTheFix";
                             case AfterTheBox::ProgramClosed:
                                 return "ProgramClosed";
                             case AfterTheBox::ScreenOpenedAgain:
                                 return "ScreenOpenedAgain";
                             }
                             return "";
                         });

} // namespace
