/*
 * Runs the report generator end to end. Each test writes a report project as XML, fills in-memory
 * tables through Connections, runs test::generate and reads the text and image draw operations on
 * the resulting Document's pages. The OrdersReport fixture supplies an Orders table and a Lines
 * table joined on order_key, and the Orders project gives them a title, a page footer, a session
 * group with sums, a detail band and a nested line band. The tests cover band order, positions in
 * points, page breaks, connection hooks, rebinding, layout errors, memo growth, group page breaks,
 * required details, printing conditions and figure fonts that shrink to fit. The last test also
 * checks the figures in a PDF written by PdfRenderer, through pdftotext when that tool is
 * installed.
 */
#include "PdfPages.h"
#include "ReportTestSupport.h"
#include "platform/core/Currency.h"
#include "platform/report/PdfRenderer.h"
#include "platform/report/ReportError.h"
#include "platform/report/TextMeasure.h"
#include "platform/report/Units.h"
#include "platform/report/ValueFormat.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <limits>

using namespace pavilo;
using namespace pavilo::report;
using pavilo::report::test::Connections;

namespace {

// Wraps a Currency built from text so it can go into a table row. The text must be one
// Currency::fromString accepts, because its result is dereferenced directly.
QVariant money(const char* text) {
    return QVariant::fromValue(*Currency::fromString(QString::fromUtf8(text)));
}

// Orders with their lines; a list of orders grouped by session with line details and sums.
const QByteArray OrdersProject = R"X(<?xml version="1.0"?>
<reportProject version="1">
  <report name="Orders" fullName="Order List">
    <page width="8.5" height="11" left="0.5" top="0.5" right="0.5" bottom="0.5"/>
    <parameter name="ReportName"/>
    <title height="0.5">
      <expression x="0" y="0" width="7.5" height="0.3" size="14" style="bold" align="center" expr="Param.ReportName"/>
    </title>
    <pageFooter height="0.3">
      <expression x="0" y="0.1" width="7.5" height="0.2" align="right" expr="'Page ' + PageNumber() + ' of ' + PageCount()"/>
    </pageFooter>
    <data name="Orders" connection="Orders">
      <header height="0.25"><text x="0" y="0" width="1" height="0.2" style="bold">Order</text></header>
      <group field="session">
        <header height="0.3"><field x="0" y="0" width="3" height="0.2" source="session"/></header>
        <footer height="0.3">
          <expression x="0" y="0" width="3" height="0.2" expr="'Total ' + session"/>
          <expression x="5" y="0" width="1.5" height="0.2" align="right" format="#,##0.00" expr="Sum(Lines.amount)"/>
          <expression x="6.5" y="0" width="1" height="0.2" align="right" expr="Count()"/>
        </footer>
      </group>
      <detail height="0.25">
        <field x="0.2" y="0" width="1" height="0.2" source="order_key"/>
        <field x="1.2" y="0" width="3" height="0.2" source="Orders.member"/>
      </detail>
      <data name="Lines" connection="Lines" masterKey="order_key" detailKey="order_key">
        <detail height="0.2">
          <field x="1.5" y="0" width="3" height="0.2" source="item"/>
          <field x="5" y="0" width="1.5" height="0.2" align="right" format="#,##0.00" source="amount"/>
        </detail>
      </data>
      <footer height="0.3">
        <expression x="5" y="0" width="1.5" height="0.2" align="right" format="#,##0.00" expr="Sum(Lines.amount)"/>
      </footer>
    </data>
    <summary height="0.3"><text x="0" y="0" width="2" height="0.2">End of list</text></summary>
  </report>
</reportProject>
)X";

// SetUp fills a fresh Connections before each test body, so a test can append rows or set hooks on
// these tables before it calls run().
class OrdersReport : public ::testing::Test {
protected:
    void SetUp() override {
        // Three orders in session order: two in Spring and one in Summer, which gives the session
        // group two groups.
        auto& orders = connections.table(QStringLiteral("Orders"),
                                         {{QStringLiteral("order_key"), ColumnType::Integer},
                                          {QStringLiteral("session"), ColumnType::Text},
                                          {QStringLiteral("member"), ColumnType::Text}});
        orders.append({1, QStringLiteral("Spring"), QStringLiteral("Adams")});
        orders.append({2, QStringLiteral("Spring"), QStringLiteral("Baker")});
        orders.append({3, QStringLiteral("Summer"), QStringLiteral("Clark")});
        auto& lines = connections.table(QStringLiteral("Lines"),
                                        {{QStringLiteral("order_key"), ColumnType::Integer},
                                         {QStringLiteral("item"), ColumnType::Text},
                                         {QStringLiteral("amount"), ColumnType::Currency}});
        // The lines are not in key order. The Lines band picks them by order_key, so order 1 gets
        // Table then Chair in insertion order, order 2 gets Lamp and order 3 gets Booth.
        lines.append({3, QStringLiteral("Booth"), money("100")});
        lines.append({1, QStringLiteral("Table"), money("10.50")});
        lines.append({1, QStringLiteral("Chair"), money("2.25")});
        lines.append({2, QStringLiteral("Lamp"), money("1000")});
    }

    // Generates the Orders report with the ReportName parameter set, which the title expression
    // prints.
    Document run() {
        return test::generate(
            OrdersProject, QStringLiteral("order list"), connections,
            {{QStringLiteral("ReportName"), QStringLiteral("Registration List")}});
    }

    // Tables by connection name. Tests reach the same MemoryRowSource objects again through
    // connection()->table().
    Connections connections;
};

// Returns the one text op with exactly this text and records a test failure when the count is not
// one. When nothing matches, it returns a static default TextOp, so callers can still read its
// fields.
const TextOp& only(const Page& page, const QString& text) {
    const auto found = page.findTexts(text);
    EXPECT_EQ(found.size(), 1u) << text.toStdString();
    static const TextOp none;
    return found.empty() ? none : *found.front();
}

} // namespace

TEST_F(OrdersReport, PrintsBandsInOrderWithGroupsDetailsAndSums) {
    const Document document = run();
    // The three orders and their lines fit on a single page.
    ASSERT_EQ(document.pageCount(), 1);
    const QStringList texts = document.pages[0].texts();
    // Group footers trace the sums. Spring is 10.50 + 2.25 + 1000 = 1,012.75 with Count() 2, and
    // Summer is 100.00 with Count() 1. The data footer sums every line to 1,112.75. The summary
    // follows, and the page footer text comes last.
    const QStringList expected{"Registration List",
                               "Order",
                               "Spring",
                               "1",
                               "Adams",
                               "Table",
                               "10.50",
                               "Chair",
                               "2.25",
                               "2",
                               "Baker",
                               "Lamp",
                               "1,000.00",
                               "Total Spring",
                               "1,012.75",
                               "2",
                               "Summer",
                               "3",
                               "Clark",
                               "Booth",
                               "100.00",
                               "Total Summer",
                               "100.00",
                               "1",
                               "1,112.75",
                               "End of list",
                               "Page 1 of 1"};
    EXPECT_EQ(texts, expected);
}

TEST_F(OrdersReport, PlacesItemsWhereTheLayoutSays) {
    const Document document = run();
    const Page& page = document.pages[0];
    // Title: band at the top margin, item at x 0 of the printable area.
    EXPECT_EQ(
        only(page, "Registration List").rect,
        QRectF(inchesToPoints(0.5), inchesToPoints(0.5), inchesToPoints(7.5), inchesToPoints(0.3)));
    // The title's size and bold style come from the layout's size="14" and style="bold".
    EXPECT_EQ(only(page, "Registration List").font.size, 14);
    EXPECT_TRUE(only(page, "Registration List").font.bold);
    // Title 0.5 + header 0.25 + group header 0.3: first detail band starts at 1.55 inches.
    EXPECT_DOUBLE_EQ(only(page, "Adams").rect.y(), inchesToPoints(0.5 + 0.5 + 0.25 + 0.3));
    // The field's x of 1.2 inches is measured from the 0.5 inch left margin.
    EXPECT_DOUBLE_EQ(only(page, "Adams").rect.x(), inchesToPoints(0.5 + 1.2));
    // The first line follows its order's detail band.
    EXPECT_DOUBLE_EQ(only(page, "Table").rect.y(),
                     only(page, "Adams").rect.y() + inchesToPoints(0.25));
    // The amount field's align="right" is carried on the text op.
    EXPECT_EQ(only(page, "1,000.00").align, HAlign::Right);
    // The page footer sits on the bottom margin.
    EXPECT_DOUBLE_EQ(only(page, "Page 1 of 1").rect.y(), inchesToPoints(11 - 0.5 - 0.3 + 0.1));
}

TEST_F(OrdersReport, BreaksPagesRepeatsHeadersAndCountsPages) {
    // Reaches the fixture's Orders table through its connection. The cast relies on it being the
    // MemoryRowSource that SetUp created.
    auto* orders = dynamic_cast<MemoryRowSource*>(connections.connection("Orders")->table());
    // Adds orders 4 to 80, all in Summer and with no lines, so 77 new member names join the three
    // orders from SetUp.
    for (int key = 4; key <= 80; ++key)
        orders->append({key, QStringLiteral("Summer"), QStringLiteral("Member %1").arg(key)});
    const Document document = run();
    // 80 orders of 0.25" and 4 lines of 0.2", group and header bands, 9.2" of body per page.
    ASSERT_EQ(document.pageCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const Page& page = document.pages[static_cast<std::size_t>(i)];
        // Every page footer, page 1's included, must show the final total of 3 pages.
        EXPECT_EQ(page.findTexts(QStringLiteral("Page %1 of 3").arg(i + 1)).size(), 1u);
        // The data band's header repeats once on each page, while the title is checked below to
        // print only on page 1.
        EXPECT_EQ(page.findTexts(QStringLiteral("Order")).size(), 1u) << "header on page " << i + 1;
        for (const DrawOp& op : page.ops)
            if (const auto* t = std::get_if<TextOp>(&op.shape))
                EXPECT_LE(t->rect.bottom(), inchesToPoints(11 - 0.5) + 0.01)
                    << t->text.toStdString();
    }
    EXPECT_EQ(document.pages[0].findTexts("Registration List").size(), 1u);
    EXPECT_EQ(document.pages[1].findTexts("Registration List").size(), 0u);
    EXPECT_EQ(document.texts().filter(QStringLiteral("Member ")).size(), 77);
    // The document's last text is the footer of the last page.
    EXPECT_EQ(document.texts().last(), u"Page 3 of 3");
}

TEST_F(OrdersReport, ConnectionHooksShapeTheRows) {
    DataConnection* orders = connections.connection("Orders");
    // OnGetCols keeps the table's own columns and adds a Text column named MEMBER_UPPER after
    // them.
    orders->OnGetCols = [](ColumnWriter& writer) {
        writer.writeTableColumns();
        writer.writeColumn(QStringLiteral("MEMBER_UPPER"), ColumnType::Text, 84);
    };
    // OnGetRow writes the table's values and then one more value, which fills the added column by
    // position. It reads the current row through the connection's table.
    orders->OnGetRow = [orders](RowWriter& writer) {
        writer.writeTableValues();
        writer.writeValue(orders->table()->value(QStringLiteral("member")).toString().toUpper());
    };
    // OnValidateRow rejects order 2, so only orders 1 and 3 produce detail bands.
    orders->OnValidateRow = [orders](bool& valid) {
        valid = orders->table()->value(QStringLiteral("order_key")).toInt() != 2;
    };
    const QByteArray project = R"X(<reportProject><report name="R">
        <data connection="Orders"><detail height="0.2">
          <field x="0" y="0" width="2" height="0.2" source="MEMBER_UPPER"/></detail></data>
        </report></reportProject>)X";
    EXPECT_EQ(test::generate(project, "R", connections).texts(), (QStringList{"ADAMS", "CLARK"}));
}

TEST_F(OrdersReport, ReboundConnectionReadsItsNewTable) {
    // A one-column table with one row replaces the Orders binding, so the report reads member from
    // this table and not from the fixture's rows.
    MemoryRowSource other({{QStringLiteral("member"), ColumnType::Text}});
    other.append({QStringLiteral("Zed")});
    connections.connection("Orders")->setTable(&other);
    const QByteArray project = R"X(<reportProject><report name="R">
        <data connection="Orders"><detail height="0.2">
          <field x="0" y="0" width="2" height="0.2" source="member"/></detail></data>
        </report></reportProject>)X";
    EXPECT_EQ(test::generate(project, "R", connections).texts(), QStringList{"Zed"});
    connections.connection("Orders")->setTable(nullptr); // unbound: no rows, no error
    EXPECT_EQ(test::generate(project, "R", connections).texts(), QStringList{});
}

TEST_F(OrdersReport, AFieldOutsideADataBandReadsTheFirstRowOfItsConnection) {
    const QByteArray project = R"X(<reportProject><report name="R">
        <title height="0.3"><field x="0" y="0" width="2" height="0.2" source="Orders.member"/></title>
        </report></reportProject>)X";
    // With no data band around it, Orders.member reads the table's first stored row, which is
    // order 1.
    EXPECT_EQ(test::generate(project, "R", connections).texts(), QStringList{"Adams"});
}

TEST_F(OrdersReport, LayoutFaultsNameWhatIsWrong) {
    const struct {
        const char* xml;
        const char* message;
    } cases[] = {
        {R"X(<reportProject><report name="R"><data connection="Nowhere"><detail height="0.2"/></data></report></reportProject>)X",
         "Data connection \"Nowhere\" not found"},
        {R"X(<reportProject><report name="R"><data connection="Orders"><detail height="0.2"><field source="membr"/></detail></data></report></reportProject>)X",
         "Data connection \"Orders\" has no field \"membr\""},
        {R"X(<reportProject><report name="R"><title height="0.2"><expression expr="Sum(("/></title></report></reportProject>)X",
         "Expression \"Sum((\""},
    };
    // Each layout must throw ReportError, and reaching ADD_FAILURE means generate returned
    // normally. The message only has to contain the expected phrase: an unknown connection, a
    // misspelt field or an unbalanced expression.
    for (const auto& c : cases) {
        try {
            test::generate(QByteArray(c.xml), "R", connections);
            ADD_FAILURE() << c.xml;
        } catch (const ReportError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message)))
                << e.message().toStdString();
        }
    }
}

TEST(ReportGenerator, MemoBandGrowsToHoldItsLines) {
    Connections connections;
    auto& notes = connections.table("Notes", {{QStringLiteral("text"), ColumnType::Memo}});
    // The CRLF line ends, including the trailing one, are expected to come out as three lines
    // joined by LF with no trailing break.
    notes.append({QStringLiteral("First line\r\nSecond line\r\nThird line\r\n")});
    notes.append({QStringLiteral("Short")});
    const QByteArray project = R"X(<reportProject><report name="R">
        <data connection="Notes"><detail height="0.2">
          <memo x="0" y="0" width="3" height="0.2" source="text"/></detail></data>
        </report></reportProject>)X";
    const Document document = test::generate(project, "R", connections);
    const auto first = document.pages[0].findTexts("First line\nSecond line\nThird line");
    const auto second = document.pages[0].findTexts("Short");
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_TRUE(first.front()->wrap);
    EXPECT_GT(first.front()->rect.height(), 3 * 10.0); // three lines of 10 pt type
    // The second memo starts where the grown first one ends, so the detail band grew with its memo
    // and did not keep its 0.2 inch height.
    EXPECT_DOUBLE_EQ(second.front()->rect.y(), first.front()->rect.bottom());
}

TEST(ReportGenerator, GroupCanStartEachGroupOnANewPage) {
    Connections connections;
    auto& rows = connections.table("Rows", {{QStringLiteral("g"), ColumnType::Text}});
    // The rows a, a, b, c form three groups. With newPage set, each group starts a page, which
    // gives three pages, and the second holds only b's header.
    for (const char* g : {"a", "a", "b", "c"})
        rows.append({QString::fromUtf8(g)});
    const QByteArray project = R"X(<reportProject><report name="R">
        <data connection="Rows"><group field="g" newPage="true">
          <header height="0.2"><field x="0" y="0" width="1" height="0.2" source="g"/></header></group>
          <detail height="0.2"/></data></report></reportProject>)X";
    const Document document = test::generate(project, "R", connections);
    ASSERT_EQ(document.pageCount(), 3);
    EXPECT_EQ(document.pages[1].texts(), QStringList{"b"});
}

TEST_F(OrdersReport, RequiredDetailsLeaveOutMastersWithoutRows) {
    auto* orders = dynamic_cast<MemoryRowSource*>(connections.connection("Orders")->table());
    // Order 9 has no Lines rows. Because the Lines band is required, this master row is left out,
    // while the three orders that have lines still print.
    orders->append({9, QStringLiteral("Summer"), QStringLiteral("No Lines")});
    const QByteArray project = R"X(<reportProject><report name="R">
        <data connection="Orders"><detail height="0.2">
          <field x="0" y="0" width="2" height="0.2" source="member"/></detail>
          <data connection="Lines" masterKey="order_key" detailKey="order_key" required="true">
            <detail height="0.2"/></data></data>
        </report></reportProject>)X";
    EXPECT_EQ(test::generate(project, "R", connections).texts(),
              (QStringList{"Adams", "Baker", "Clark"}));
}

// A letterhead chosen by the data: the picture of the file a field names, or the name where
// the row asks for it or the picture cannot be read; a printing condition leaves an item
// out, and a grown memo that is left out takes no room.
TEST(ReportGenerator, PictureFedByAFieldAndPrintingConditions) {
    QTemporaryDir folder;
    const QString goodPicture = folder.filePath("logo.png");
    // A 40 by 20 picture that must save and load, so a case that asks for it prints one image.
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    ASSERT_TRUE(logo.save(goodPicture));
    // A file of 20 bytes that the picture loader is expected to reject, which leads to the name
    // being printed.
    const QString damagedPicture = folder.filePath("damaged.png");
    QFile damaged(damagedPicture);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray("\x89PNG\r\n\x1a\n not really", 20));
    damaged.close();

    const QByteArray project = R"X(<reportProject><report name="R">
        <data connection="Heads"><detail height="0.5">
          <picture x="0" y="0" width="1" height="0.5" source="file" printWhen="useFile"/>
          <field x="1" y="0" width="3" height="0.2" source="name"
                 printWhen="If(useFile, PictureReadable(file) = false, true)"/>
          <memo x="4" y="0" width="3" height="0.2" source="address" printWhen="useFile = false"/>
        </detail></data>
        </report></reportProject>)X";
    // Each case gives the file, whether the row asks for it, the number of image ops expected and
    // whether the name prints.
    struct Case {
        const char* what;
        QString file;
        bool useFile;
        int pictures;
        bool namePrinted;
    };
    // The picture prints only when useFile is set. The name prints unless the picture is both
    // asked for and readable. The memo prints exactly when useFile is false.
    const std::vector<Case> cases{
        {"name and address", goodPicture, false, 0, true},
        {"the picture in place of the name", goodPicture, true, 1, false},
        {"a missing picture: the name", folder.filePath("none.png"), true, 0, true},
        {"a damaged picture: the name", damagedPicture, true, 0, true},
        {"no file named: the name", QString(), true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh Connections for each case keeps exactly one row in Heads.
        Connections connections;
        connections
            .table("Heads", {{"file"},
                             {"useFile", ColumnType::Boolean},
                             {"name"},
                             {"address", ColumnType::Memo}})
            .append({c.file, c.useFile, QStringLiteral("Lakeshore"),
                     QStringLiteral("1 Harbor St\r\nGrand Haven\r\nUSA\r\n")});
        const Document document = test::generate(project, "R", connections);
        int pictures = 0;
        for (const DrawOp& op : document.pages[0].ops)
            if (const auto* image = std::get_if<ImageOp>(&op.shape)) {
                ++pictures;
                // A printed picture keeps the file's 40 by 20 pixel size in its op.
                EXPECT_EQ(image->image.size(), logo.size());
            }
        EXPECT_EQ(pictures, c.pictures);
        EXPECT_EQ(document.texts().contains("Lakeshore"), c.namePrinted);
        // The CRLF memo comes out LF-joined when printed. When its condition leaves it out, it
        // must not appear at all.
        EXPECT_EQ(document.texts().contains("1 Harbor St\nGrand Haven\nUSA"), !c.useFile);
    }
}

// A figure wider than its box would lose its leading digits to the box's edge and read as
// another number: it prints whole, in a font just small enough, also in the PDF file (where a
// font at a fraction of a point must not come out at the next whole one). A figure that fits
// keeps its font, and so does a text (its end is cut, as a column of names cuts a long name).
TEST(ReportFigures, AFigureWiderThanItsBoxPrintsWholeInAFontJustSmallEnough) {
    // Four one-inch items: a right-aligned formatted amount, a bold right-aligned count, a doubled
    // amount and a name field.
    const QByteArray project = R"X(<?xml version="1.0"?>
        <reportProject version="1"><report name="R">
        <data name="Rows" connection="Rows"><detail height="0.3">
          <field x="0" y="0" width="1" height="0.2" source="amount" format="#,##0.00" align="right"/>
          <field x="1" y="0" width="1" height="0.2" source="count" align="right" style="bold"/>
          <expression x="2.1" y="0" width="1" height="0.2" expr="amount * 2" format="#,##0.00"/>
          <field x="3.2" y="0" width="1" height="0.2" source="name"/>
        </detail></data>
        </report></reportProject>)X";
    struct Case {
        const char* amount;
        int count;
        const char* name;
        bool amountFits, countFits, doubledFits;
    };
    // In the second case every figure is too wide for an inch. In the third, the amount and count
    // still fit, but doubling 9999999.99 gives 19,999,999.98, which does not.
    const std::vector<Case> cases{
        {"12.50", 3, "Ann", true, true, true},
        {"-99999999999.99", std::numeric_limits<int>::min(), "Bartholomew Fitzwilliam-Smythe",
         false, false, false},
        {"9999999.99", 999999, "Clara", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        Connections connections;
        connections
            .table("Rows",
                   {{"amount", ColumnType::Currency}, {"count", ColumnType::Integer}, {"name"}})
            .append({money(c.amount), c.count, QString::fromLatin1(c.name)});
        const Document document = test::generate(project, "R", connections);
        std::vector<const TextOp*> texts;
        for (const DrawOp& op : document.pages[0].ops)
            if (const auto* text = std::get_if<TextOp>(&op.shape))
                texts.push_back(text);
        // The checks below rely on the four text ops coming in layout order: amount, count,
        // doubled amount, name.
        ASSERT_EQ(texts.size(), 4u);
        const Currency amount = *Currency::fromString(QString::fromLatin1(c.amount));
        EXPECT_EQ(texts[0]->text, formatValue(QVariant::fromValue(amount), "#,##0.00"));
        EXPECT_EQ(texts[1]->text, QString::number(c.count));
        EXPECT_EQ(texts[3]->text, QString::fromLatin1(c.name));
        const bool fits[] = {c.amountFits, c.countFits, c.doubledFits};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(texts[i]->text.toStdString());
            // Every figure, shrunk or not, must fit its box at the size it is drawn.
            EXPECT_LE(textWidth(texts[i]->font, texts[i]->text), texts[i]->rect.width());
            // These items carry no size attribute and are expected at 10 points when they fit.
            const double designed = 10.0;
            if (fits[i]) {
                EXPECT_EQ(texts[i]->font.size, designed);
                continue;
            }
            FontSpec full = texts[i]->font;
            full.size = designed;
            EXPECT_LT(texts[i]->font.size, designed);
            // A shrunk font must stay above 95% of the exact fitting size, which is the designed
            // size times the box width over the text's full-size width. Text 120 points wide in a
            // 72 point box gives 0.95 × 10 × 72 / 120 = 5.7.
            EXPECT_GT(texts[i]->font.size,
                      0.95 * designed * texts[i]->rect.width() / textWidth(full, texts[i]->text))
                << "smaller than it needs to be";
        }
        // The name keeps 10 points even in the case where it is too long for its box.
        EXPECT_EQ(texts[3]->font.size, 10.0) << "a text keeps its font";
        EXPECT_TRUE(texts[1]->font.bold);

        // The PDF checks run only where pdftotext is installed; the in-memory checks above have
        // already run.
        if (!test::haveTool(QStringLiteral("pdftotext")))
            continue;
        const QTemporaryDir folder;
        const QString pdf = folder.filePath(QStringLiteral("figures.pdf"));
        PdfRenderer().write(document, pdf);
        const std::vector<test::PdfWord> words = test::pdfWords(pdf);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(texts[i]->text.toStdString());
            // Finds the figure as one whole word in the PDF, which shows that none of its digits
            // were cut away.
            const auto drawn = std::find_if(words.begin(), words.end(), [&](const auto& word) {
                return word.text == texts[i]->text;
            });
            ASSERT_NE(drawn, words.end());
            // The drawn word must lie inside the op's box to within 0.1 points. A font rounded up
            // to the next whole point would draw it wider than the box.
            EXPECT_GE(drawn->box.left(), texts[i]->rect.left() - 0.1);
            EXPECT_LE(drawn->box.right(), texts[i]->rect.right() + 0.1);
        }
    }
}
