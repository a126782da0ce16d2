/*
 * Tests the trace window. It writes lines only while it is both visible and populating, and it
 * places and sizes itself inside the primary screen's available area according to its position
 * setting. After a BEG or END marker it drops the colour word, registers each block once and
 * colours the block's lines. With the time stamp on, it prefixes lines and skips block handling.
 * It saves its lines to a file only while shown, and a failed write reaches the caller as
 * pavilo::Exception.
 */
#include "trace/ZrvDebugBox.h"

#include "platform/core/Exception.h"

#include <QFile>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The fixture shows the box first, since a hidden box writes and saves nothing.
struct ShownBox : ::testing::Test {
    TzrvDebugBox box;
    void SetUp() override { box.setVisible(true); }
};

} // namespace

// Each condition alone blocks a line: first hidden with populating on (its default), then shown
// with populating off.
TEST(ZrvDebugBox, WritesNothingWhileHiddenOrNotPopulating) {
    TzrvDebugBox box;
    box.Write("hidden");
    box.setVisible(true);
    box.setPopulating(false);
    box.Write("not populating");
    EXPECT_TRUE(box.Lines().isEmpty());
    box.setPopulating(true);
    box.Write("shown");
    EXPECT_EQ(box.Lines(), QStringList{"shown"});
}

TEST(ZrvDebugBox, DefaultsAndWindow) {
    TzrvDebugBox box;
    EXPECT_FALSE(box.Visible());
    EXPECT_TRUE(box.Populating());
    EXPECT_FALSE(box.TimeStamp());
    EXPECT_EQ(box.Width(), 320);
    EXPECT_EQ(box.Caption(), "Debug Box");
    EXPECT_EQ(box.Position(), poTopRight);
    ASSERT_NE(box.Window(), nullptr);
    EXPECT_TRUE(box.Window()->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(box.Pane()->lineWrapMode(), QPlainTextEdit::NoWrap);
    box.setCaption("Trace");
    EXPECT_EQ(box.Window()->windowTitle(), "Trace");
    box.setVisible(true);
    EXPECT_TRUE(box.Window()->isVisible());
    box.setVisible(false);
    EXPECT_FALSE(box.Window()->isVisible());
}

TEST_F(ShownBox, PlacesItselfByPosition) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    box.setWidth(200);
    box.setHeight(150);
    box.setPosition(poTopLeft);
    EXPECT_EQ(box.Window()->pos(), screen.topLeft());
    box.setPosition(poBottomRight);
    // frameGeometry includes the window frame, so the bottom-right placement is checked against
    // the frame's edges.
    const QRect frame = box.Window()->frameGeometry();
    EXPECT_EQ(frame.right(), screen.right());
    EXPECT_EQ(frame.bottom(), screen.bottom());
}

TEST_F(ShownBox, KeepsWithinTheScreensAvailableAreaWhateverSizeIsAsked) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        int width;
        int height;
        TPositions position;
    };
    // The second case asks for more width than it can have, and the third asks for one pixel more
    // than the available area each way; the frame must still fit inside the area.
    for (const Case& c : {Case{500, 1200, poTopRight}, Case{5000, 300, poBottomLeft},
                          Case{screen.width() + 1, screen.height() + 1, poBottomRight}}) {
        box.setWidth(c.width);
        box.setHeight(c.height);
        box.setPosition(c.position);
        EXPECT_TRUE(screen.contains(box.Window()->frameGeometry())) << c.width << "x" << c.height;
        EXPECT_EQ(box.Height(), c.height); // the setting stays as asked
    }
}

struct BlockCase {
    const char* written;
    const char* shown;
};

TEST_F(ShownBox, BlockMarkersDropTheColourWord) {
    const std::vector<BlockCase> cases{
        {"BEG    GREENTDataModule_CUSTOMER.DataSetSaveServer",
         "BEG    TDataModule_CUSTOMER.DataSetSaveServer"},
        {"END    GREENTDataModule_CUSTOMER.DataSetSaveServer",
         "END    TDataModule_CUSTOMER.DataSetSaveServer"},
        {"BEG    BLUEX.Y", "BEG    X.Y"},
        {"BEG    REDX.Y", "BEG    X.Y"},
        {"BEG    BLOCKX.Y", "BEG    X.Y"},
        // BLOCK is looked for before GREEN.
        {"BEG    BLOCKGREENX", "BEG    GREENX"},
        // The marker may stand anywhere in the line; what is before it is dropped.
        {"prefix BEG    GREENZ", "BEG    Z"},
        {"BEG    Plain.Routine", "BEG    Plain.Routine"},
        {"Green without marker", "Green without marker"},
    };
    // All cases are written in order and compared as one list, so each case also checks that no
    // line is dropped or split.
    for (const auto& c : cases)
        box.Write(c.written);
    QStringList expected;
    for (const auto& c : cases)
        expected << c.shown;
    EXPECT_EQ(box.Lines(), expected);
}

TEST_F(ShownBox, LongBlockLabelsAreCutTo255Characters) {
    const QString label(300, QLatin1Char('x'));
    box.Write("BEG    GREEN" + label);
    box.Write("END    GREEN" + label);
    // The label after the marker is cut to 255 characters, so each shown line is the
    // seven-character marker followed by 255 characters.
    const QString cut(255, QLatin1Char('x'));
    EXPECT_EQ(box.Lines(), (QStringList{"BEG    " + cut, "END    " + cut}));
    // A plain line is never cut.
    box.Write(label);
    EXPECT_EQ(box.Lines().last(), label);
}

// The same GREEN block, opened twice, is registered once. Lines from its BEG to its END take its
// colour, including inner marker lines. The plain line after the block does not, and the reopened
// block is coloured again.
TEST_F(ShownBox, BlockIsRegisteredOnceAndColoursItsLines) {
    box.Write("BEG    GREENA.B");
    box.Write("BEG    Inner");
    box.Write("END    Inner");
    box.Write("END    GREENA.B");
    box.Write("after");
    box.Write("BEG    GREENA.B");
    box.Write("END    GREENA.B");
    EXPECT_EQ(box.RegisteredBlocks(), QStringList{"BEG    A.B"});
    const QColor green(0x00, 0x80, 0x00);
    for (int i : {0, 1, 2, 3, 5, 6})
        EXPECT_EQ(box.LineFormat(i).foreground().color(), green) << "line " << i;
    EXPECT_NE(box.LineFormat(4).foreground().color(), green);
}

TEST_F(ShownBox, ClearKeepsRegisteredBlocks) {
    box.Write("BEG    BLUEA.B");
    box.Write("END    BLUEA.B");
    box.Clear();
    EXPECT_TRUE(box.Lines().isEmpty());
    box.Write("BEG    BLUEA.B");
    box.Write("inside");
    EXPECT_EQ(box.RegisteredBlocks(), QStringList{"BEG    A.B"});
    // Index 1 is "inside", coloured blue by the block reopened after Clear, so both the
    // registration and its colour survive Clear.
    EXPECT_EQ(box.LineFormat(1).foreground().color(), QColor(0x00, 0x00, 0xFF));
}

TEST_F(ShownBox, TimeStampPrefixesWithoutBlockHandling) {
    box.setTimeStamp(true);
    box.Write("BEG    GREENA");
    const QString line = box.Lines().value(0);
    // The stamp is hours, minutes, seconds and milliseconds followed by " - ", and the colour word
    // stays in the text because the marker is not handled.
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d - BEG    GREENA$")
                    .match(line)
                    .hasMatch())
        << line.toStdString();
    EXPECT_TRUE(box.RegisteredBlocks().isEmpty());
}

TEST_F(ShownBox, SaveToFileWritesTheLines) {
    box.Write("one");
    box.Write("two");
    box.SaveToFile("trace.txt");
    QFile file("trace.txt");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Each line ends in a newline, the last one too.
    EXPECT_EQ(file.readAll(), QByteArray("one\ntwo\n"));
}

TEST(ZrvDebugBox, SaveToFileWhileHiddenWritesNothing) {
    TzrvDebugBox box;
    box.SaveToFile("hidden.txt");
    // While hidden, SaveToFile creates no file at all, not even an empty one.
    EXPECT_FALSE(QFile::exists("hidden.txt"));
}

TEST_F(ShownBox, SaveToFileErrorReachesTheCaller) {
    box.Write("one");
    // A path through folders that do not exist makes the write fail, and the failure is raised to
    // the caller instead of being ignored.
    EXPECT_THROW(box.SaveToFile("no/such/folder/trace.txt"), pavilo::Exception);
}
