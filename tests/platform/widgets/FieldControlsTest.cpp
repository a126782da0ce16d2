// Controls bound to one field: edits, radio groups, check boxes and the rich-text editor
// write what the user does into the field and show the current row.
#include "WidgetTestTables.h"
#include "platform/dataset/DataSetError.h"
#include "platform/widgets/DBCheckBox.h"
#include "platform/widgets/DBEdit.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBNavigator.h"
#include "platform/widgets/DBRadioGroup.h"
#include "platform/widgets/DBRichEdit.h"
#include "platform/widgets/FieldFocus.h"
#include "platform/widgets/TabChain.h"
#include "platform/widgets/rtf/RtfReader.h"

#include <QDateTime>
#include <QFontInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <memory>

using namespace pavilo::widgets;
using namespace pavilo::widgets::test;
using pavilo::data::DataSetState;

namespace {

// Types any letters, also those without a key of their own on the test keyboard.
void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

class FieldControlsTest : public ::testing::Test {
protected:
    MemberTable members{someMembers()};
    TestWindow ui;
    QLineEdit* elsewhere = ui.add(new QLineEdit, "elsewhere");
};

} // namespace

TEST_F(FieldControlsTest, EditShowsTheRowAndWritesWhatIsTyped) {
    auto* edit = ui.add(new DBEdit, "DBEdit_LastName");
    edit->setDataSource(&members.source);
    edit->setDataField(QStringLiteral("name"));
    ui.show();
    EXPECT_EQ(edit->text(), QStringLiteral("Smith"));
    members.table.next();
    EXPECT_EQ(edit->text(), QStringLiteral("adams"));

    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("Adams-Hill"));
    EXPECT_EQ(members.table.state(), DataSetState::dsEdit) << "the first keystroke starts the edit";
    EXPECT_EQ(edit->text(), QStringLiteral("Adams-Hill"));
    members.table.post(); // the edit writes its text before the post
    EXPECT_EQ(members.field("name").asString(), QStringLiteral("Adams-Hill"));

    // Escape puts the field's value back; leaving the box writes it.
    QTest::keyClicks(edit, QStringLiteral("X"));
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->text(), QStringLiteral("Adams-Hill"));
    QTest::keyClicks(edit, QStringLiteral("!"));
    elsewhere->setFocus();
    EXPECT_EQ(members.field("name").asString(), QStringLiteral("Adams-Hill!"));
    members.table.cancel();
    EXPECT_EQ(edit->text(), QStringLiteral("Adams-Hill"));
}

// A figure wider than its box shows whole in a smaller font while the box is only looked at
// (an edit scrolls a long text, and a number without its leading digits reads as another
// number); typed into, or in a box made wide enough, it is at the window's size again. A text
// keeps its size.
TEST_F(FieldControlsTest, AFigureWiderThanItsBoxShowsWholeInASmallerFont) {
    pavilo::data::MemTable amounts(QStringLiteral("amounts"));
    amounts.fieldDefs().add(QStringLiteral("amount"), FieldType::Currency);
    amounts.fieldDefs().add(QStringLiteral("label"), FieldType::String, 40);
    amounts.createTable();
    amounts.open();
    amounts.fieldByName(QStringLiteral("amount")).displayFormat = QStringLiteral("0.00");
    amounts.append();
    amounts.fieldByName(QStringLiteral("amount")).setAsString(QStringLiteral("-99999999999.99"));
    amounts.fieldByName(QStringLiteral("label")).setAsString(QStringLiteral("A rather long label"));
    amounts.post();
    pavilo::data::DataSource source;
    source.setDataSet(&amounts);

    QFont screenFont = ui.window.font();
    screenFont.setPixelSize(10);
    ui.window.setFont(screenFont);
    ui.layout->setAlignment(Qt::AlignLeft);
    auto* amount = ui.add(new DBEdit, "wwDBEdit_Amount");
    auto* label = ui.add(new DBEdit, "wwDBEdit_Label");
    for (DBEdit* edit : {amount, label}) {
        edit->setFixedWidth(70);
        edit->setDataSource(&source);
    }
    amount->setDataField(QStringLiteral("amount"));
    label->setDataField(QStringLiteral("label"));
    ui.show();
    const auto pixels = [](const QWidget* w) { return QFontInfo(w->font()).pixelSize(); };

    EXPECT_EQ(amount->text(), QStringLiteral("-99999999999.99"));
    EXPECT_LT(pixels(amount), 10);
    // Inside its frame and Qt's two pixels on each side.
    EXPECT_LE(amount->fontMetrics().horizontalAdvance(amount->text()), amount->width() - 2 * 4);
    EXPECT_EQ(pixels(label), 10);

    // Typed into, the box shows its field at the window's size.
    amount->setFocus();
    EXPECT_EQ(pixels(amount), 10);
    elsewhere->setFocus();
    EXPECT_LT(pixels(amount), 10);

    // A box as wide as it says it needs shows the figure at the window's size.
    const int needed = amount->widthToShowWhole({amount->text()});
    EXPECT_GT(needed, 70);
    amount->setFixedWidth(needed);
    QCoreApplication::processEvents();
    EXPECT_EQ(pixels(amount), 10);
}

// A stamp shows its time to the second while looked at; typing into the box works on the whole
// stored value, milliseconds included.
TEST_F(FieldControlsTest, EditShowsATimeToTheSecond) {
    pavilo::data::MemTable stamps(QStringLiteral("stamps"));
    stamps.fieldDefs().add(QStringLiteral("modified"), FieldType::DateTime);
    stamps.createTable();
    stamps.open();
    stamps.append();
    stamps.fieldByName(QStringLiteral("modified"))
        .setAsDateTime(QDateTime(QDate(2026, 12, 17), QTime(14, 53, 39, 827)));
    stamps.post();
    pavilo::data::DataSource source;
    source.setDataSet(&stamps);
    auto* edit = ui.add(new DBEdit, "fcLabel_ModifiedStamp");
    edit->setDataSource(&source);
    edit->setDataField(QStringLiteral("modified"));
    ui.show();
    EXPECT_EQ(edit->text(), QStringLiteral("12/17/2026 14:53:39"));
    edit->setFocus();
    EXPECT_EQ(edit->text(), QStringLiteral("12/17/2026 14:53:39.827"));
    elsewhere->setFocus();
    EXPECT_EQ(edit->text(), QStringLiteral("12/17/2026 14:53:39"));
    EXPECT_EQ(stamps.fieldByName(QStringLiteral("modified")).asDateTime().time().msec(), 827);
}

TEST_F(FieldControlsTest, EditWithAMaskRefusesWhatCannotFit) {
    auto* edit = ui.add(new DBEdit, "wwDBEdit_DiscountPrcnt");
    edit->setDataSource(&members.source);
    edit->setDataField(QStringLiteral("city"));
    edit->setPictureMask(QStringLiteral("#[#][#][;.[#][#]]"));
    ui.show();
    edit->setFocus();
    edit->selectAll();
    // After the refused "x" nothing more is taken until the cursor moves.
    QTest::keyClicks(edit, QStringLiteral("1x2"));
    EXPECT_EQ(edit->text(), QStringLiteral("1"));
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, QStringLiteral("2.5%"));
    EXPECT_EQ(edit->text(), QStringLiteral("12.5"));
    elsewhere->setFocus();
    EXPECT_EQ(members.field("city").asString(), QStringLiteral("12.5"));
}

TEST_F(FieldControlsTest, RadioGroupWritesTheValueOfTheChosenItem) {
    auto* group = ui.add(new DBRadioGroup, "wwRadioGroup_Kind");
    group->setItems({"&Mailing", "&Shipping", "O&ther"});
    group->setValues({"M", "S", "O"});
    group->setDataSource(&members.source);
    group->setDataField(QStringLiteral("kind"));
    ui.show();
    EXPECT_EQ(group->itemIndex(), -1) << "no value, no choice";
    QRadioButton* shipping = group->findChild<QRadioButton*>(QStringLiteral("item1"));
    QTest::mouseClick(shipping, Qt::LeftButton, {}, QPoint(6, shipping->height() / 2));
    EXPECT_EQ(members.table.state(), DataSetState::dsEdit);
    EXPECT_EQ(members.field("kind").asString(), QStringLiteral("S"));
    members.table.post();
    members.table.next();
    EXPECT_EQ(group->itemIndex(), -1);
    members.table.edit();
    members.field("kind").setAsString(QStringLiteral("o"));
    EXPECT_EQ(group->itemIndex(), 2);
    members.table.cancel();
    members.table.first();
    EXPECT_EQ(group->itemIndex(), 1);

    // Unbound, it is a plain choice.
    DBRadioGroup plain;
    plain.setItems({"By R&ow", "By Col&umn"});
    plain.setItemIndex(0);
    plain.button(1)->click();
    EXPECT_EQ(plain.itemIndex(), 1);
}

TEST_F(FieldControlsTest, CheckBoxWritesItsCheckedAndUncheckedValues) {
    auto* box = ui.add(new DBCheckBox, "DBCheckBox_Active");
    box->setValueChecked(QStringLiteral("Y"));
    box->setValueUnchecked(QStringLiteral("N"));
    box->setDataSource(&members.source);
    box->setDataField(QStringLiteral("active"));
    ui.show();
    EXPECT_FALSE(box->isChecked());
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    EXPECT_EQ(members.field("active").asString(), QStringLiteral("Y"));
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    EXPECT_EQ(members.field("active").asString(), QStringLiteral("N"));
    members.field("active").setAsString(QStringLiteral("y"));
    EXPECT_TRUE(box->isChecked());
}

TEST_F(FieldControlsTest, RichEditKeepsNotesAsRtfAndOpensPlainText) {
    auto* notes = ui.add(new DBRichEdit, "wwDBRichEdit_Note");
    notes->setDataSource(&members.source);
    notes->setDataField(QStringLiteral("notes"));
    ui.show();

    // Plain text stored before opens as plain text; damaged RTF opens as its text.
    members.table.edit();
    members.field("notes").setAsString(QStringLiteral("Pays by cheque {always}"));
    members.table.post();
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("Pays by cheque {always}"));
    members.table.edit();
    members.field("notes").setAsString(QStringLiteral("{\\rtf1 broken"));
    members.table.post();
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("{\\rtf1 broken"));

    // Typing with Ctrl+B makes bold text; the post stores RTF that reads back the same.
    notes->setFocus();
    notes->selectAll();
    QTest::keyClick(notes, Qt::Key_B, Qt::ControlModifier);
    typeText(notes, QString::fromUtf8("Важно"));
    QTest::keyClick(notes, Qt::Key_B, Qt::ControlModifier);
    QTest::keyClicks(notes, QStringLiteral(" C:\\notes {x}"));
    QTest::keyClick(notes, Qt::Key_E, Qt::ControlModifier); // centre the paragraph
    EXPECT_EQ(members.table.state(), DataSetState::dsEdit);
    members.table.post();
    const QString stored = members.field("notes").asString();
    ASSERT_TRUE(pavilo::rtf::isRtf(stored)) << stored.toStdString();

    QTextDocument read;
    ASSERT_TRUE(pavilo::rtf::readRtf(stored, read));
    EXPECT_EQ(read.toPlainText(), QString::fromUtf8("Важно C:\\notes {x}"));
    EXPECT_EQ(read.begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QTextCursor first(&read);
    first.setPosition(2);
    EXPECT_TRUE(first.charFormat().font().bold());
    first.setPosition(10);
    EXPECT_FALSE(first.charFormat().font().bold());

    // The stored note shows again after moving away and back.
    members.table.next();
    EXPECT_TRUE(notes->toPlainText().isEmpty());
    members.table.first();
    EXPECT_EQ(notes->toPlainText(), QString::fromUtf8("Важно C:\\notes {x}"));
    EXPECT_EQ(notes->editorCaption(), QStringLiteral("Edit Rich Text"));

    // Emptying the note empties the field.
    notes->setFocus();
    notes->selectAll();
    QTest::keyClick(notes, Qt::Key_Delete);
    members.table.post();
    EXPECT_TRUE(members.field("notes").isNull());
}

TEST_F(FieldControlsTest, RichEditShowsAPostedNoteAsLargeAsItWasTyped) {
    // Screens set their font in pixels or in points; either way a typed note keeps its size.
    QFont tenPixels = ui.window.font();
    tenPixels.setPixelSize(10);
    QFont elevenPixels = ui.window.font();
    elevenPixels.setPixelSize(11);
    QFont ninePoints = ui.window.font();
    ninePoints.setPointSize(9);
    for (const QFont& screenFont : {tenPixels, elevenPixels, ninePoints}) {
        SCOPED_TRACE(screenFont.toString().toStdString());
        const std::unique_ptr<DBRichEdit> notes(ui.add(new DBRichEdit, "wwDBRichEdit_Note"));
        notes->setFont(screenFont);
        notes->setDataSource(&members.source);
        notes->setDataField(QStringLiteral("notes"));
        ui.show();
        members.table.first();
        const int typedPixels = QFontInfo(notes->currentFont()).pixelSize();

        notes->setFocus();
        notes->selectAll();
        QTest::keyClicks(notes.get(), QStringLiteral("Paid at the door"));
        members.table.post();
        members.table.next();
        members.table.first();

        QTextCursor shown(notes->document());
        shown.setPosition(2);
        EXPECT_EQ(QFontInfo(shown.charFormat().font()).pixelSize(), typedPixels);
    }
}

TEST_F(FieldControlsTest, FocusGoesToTheControlOfAField) {
    auto* edit = ui.add(new DBEdit, "DBEdit_LastName");
    edit->setDataSource(&members.source);
    edit->setDataField(QStringLiteral("name"));
    auto* grid = ui.add(new DBGrid, "wwDBGrid_Customer");
    grid->setDataSource(&members.source);
    ui.show();
    elsewhere->setFocus();
    EXPECT_TRUE(focusFieldControl(&ui.window, members.table, QStringLiteral("NAME")));
    EXPECT_TRUE(edit->hasFocus());
    members.table.setRecNo(3);
    EXPECT_TRUE(focusFieldControl(&ui.window, members.table, QStringLiteral("city")));
    EXPECT_TRUE(grid->hasFocus());
    EXPECT_EQ(grid->currentIndex(),
              grid->model()->index(2, grid->columnOfField(QStringLiteral("city"))));
    EXPECT_FALSE(focusFieldControl(&ui.window, members.table, QStringLiteral("notes")));
}

// Money text the field refuses is said once, naming the field's caption; the edit shows the
// value the field kept, and the post that follows neither says it again nor stores anything
// else.
TEST_F(FieldControlsTest, RefusedMoneyIsSaidOnceAndTheEditShowsTheKeptValue) {
    pavilo::data::MemTable prices(QStringLiteral("prices"));
    prices.fieldDefs().add(QStringLiteral("ssnp_price"), FieldType::Currency);
    prices.createTable();
    prices.open();
    pavilo::data::Field& price = prices.fieldByName(QStringLiteral("ssnp_price"));
    price.setDisplayLabel(QStringLiteral("Price"));
    prices.append();
    price.setAsString(QStringLiteral("12.5"));
    prices.post();
    pavilo::data::DataSource source;
    source.setDataSet(&prices);
    auto* edit = ui.add(new DBEdit, "wwDBEdit_Price");
    edit->setDataSource(&source);
    edit->setDataField(QStringLiteral("ssnp_price"));
    ui.show();
    edit->setFocus();
    edit->selectAll();
    typeText(edit, QStringLiteral("1250abc"));
    QStringList said;
    elsewhere->setFocus();
    try {
        // Said once the focus has moved on.
        QCoreApplication::processEvents();
    } catch (const pavilo::data::DataSetError& error) {
        said << error.message();
    }
    EXPECT_EQ(said, QStringList{"'1250abc' is not a valid currency value for field 'Price'"});
    EXPECT_EQ(edit->text(), QStringLiteral("12.5"));
    try {
        prices.post();
    } catch (const pavilo::data::DataSetError& error) {
        said << error.message();
    }
    EXPECT_EQ(said.size(), 1) << said.join('|').toStdString();
    EXPECT_EQ(prices.state(), DataSetState::dsBrowse);
    EXPECT_EQ(price.asCurrency(), pavilo::Currency::fromRaw(125000));
}

// Tab leaves the rich-text editor for the next control without writing a tab into the note.
TEST_F(FieldControlsTest, TabLeavesTheRichEditWithoutWritingATab) {
    auto* notes = ui.add(new DBRichEdit, "wwDBRichEdit_Note");
    notes->setDataSource(&members.source);
    notes->setDataField(QStringLiteral("notes"));
    ui.show();
    notes->setFocus();
    QTest::keyClick(notes, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), elsewhere);
    EXPECT_FALSE(notes->toPlainText().contains(QLatin1Char('\t')));
    EXPECT_EQ(members.table.state(), DataSetState::dsBrowse);
}

// The chain set for controls made in another order is the order Tab walks them; a navigator
// and a radio group stand for their buttons, in their order.
TEST_F(FieldControlsTest, TabWalksTheChainSetForTheControls) {
    auto* last = ui.add(new QLineEdit, "last");
    auto* navigator = ui.add(new DBNavigator, "navigator");
    navigator->setVisibleButtons(NavigateButtons(navigateFlag(NavigateButton::Next)) |
                                 navigateFlag(NavigateButton::Last));
    navigator->setDataSource(&members.source);
    auto* group = ui.add(new DBRadioGroup, "group");
    group->setItems({QStringLiteral("One"), QStringLiteral("Two")});
    auto* first = ui.add(new QLineEdit, "first");
    ui.show();
    setTabChain({first, group, navigator, elsewhere, last});
    first->setFocus();
    QStringList walked{QApplication::focusWidget()->objectName()};
    for (int press = 0; press < 6; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        walked << (focused->parentWidget() == navigator || focused->parentWidget() == group
                       ? focused->parentWidget()->objectName() + '.' + focused->objectName()
                       : focused->objectName());
    }
    EXPECT_EQ(walked, (QStringList{"first", "group.item0", "navigator.nbNext", "navigator.nbLast",
                                   "elsewhere", "last", "first"}));
}
