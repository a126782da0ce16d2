// The report project file shipped with the program: its reports under their exact names, each
// laid out over the connections and columns the report modules provide.
#include "ShippedProject.h"
#include "platform/report/PdfRenderer.h"
#include "platform/report/TextMeasure.h"
#include "platform/report/Units.h"
#include "support/TestSandbox.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace pavilo;
using namespace pavilo::report;
using namespace pavilo::report::test;

TEST_F(ShippedProject, HoldsTheElevenReportsUnderTheirExactNames) {
    const ProjectDefinition project = loadProjectFile(ProjectFile);
    QStringList names;
    for (const ReportDefinition& report : project.reports)
        names << report.name;
    EXPECT_EQ(names, ReportNames);
}

TEST_F(ShippedProject, EveryReportRunsOverTheConnectionsItNames) {
    const ProjectDefinition project = loadProjectFile(ProjectFile);
    for (const ReportDefinition& report : project.reports) {
        SCOPED_TRACE(report.name.toStdString());
        Document document;
        ASSERT_NO_THROW(document = generate(report));
        ASSERT_GE(document.pageCount(), 1);
        EXPECT_TRUE(document.texts().contains("Page 1 of 1"));
        const QStringList texts = document.texts();
        EXPECT_TRUE(texts.contains("name 1")) << texts.join(" | ").toStdString(); // the business
    }
}

TEST_F(ShippedProject, RegistrationListPrintsMembersLinesAndTotals) {
    const ProjectDefinition project = loadProjectFile(ProjectFile);
    const Document document = generate(*project.find("Report_CustomerRegistrationList"));
    const QStringList texts = document.texts();
    EXPECT_TRUE(texts.contains("Registration List"));
    EXPECT_TRUE(texts.contains("Session: Spring Show 2025"));
    // Three lines of 12.50, 13.50 and 14.50 over three members.
    EXPECT_TRUE(texts.contains("40.50")) << texts.join(" | ").toStdString();

    // A demonstration PDF of the list for a person to look at (kept where PAVILO_DEMO_PDF says).
    const QString demo = qEnvironmentVariable("PAVILO_DEMO_PDF");
    PdfRenderer().write(
        document, demo.isEmpty() ? pavilo::test::sandboxPath() + "/registration-list.pdf" : demo);
}

// The receipt is headed as the business record's printout option says: name, address and
// contact lines; the picture of its graphic file (or name and address where that file cannot
// be read); or a blank head for the organiser's own letterhead paper.
TEST_F(ShippedProject, ReceiptHeadFollowsTheBusinessPrintoutOption) {
    const QString picture = pavilo::test::sandboxPath() + "/letterhead.png";
    QImage letterhead(300, 60, QImage::Format_RGB32);
    letterhead.fill(Qt::darkGreen);
    ASSERT_TRUE(letterhead.save(picture));
    const ProjectDefinition project = loadProjectFile(ProjectFile);
    const ReportDefinition& receipt = *project.find("Report_CustomerRegistraionReceipt");

    struct Case {
        const char* option;
        QString file;
        bool namePrinted;
        bool picturePrinted;
    };
    const std::vector<Case> cases{
        {"Use this information", picture, true, false},
        {"Graphics file header", picture, false, true},
        {"Graphics file header", picture + ".missing", true, false},
        {"Your own letterhead", picture, false, false},
    };
    MemoryRowSource& business = *tables.front(); // the Business connection's table
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option + (" " + c.file).toStdString());
        fillWithOneRow(business, [&c](const QString& column) {
            return column == "business_option_printout"    ? QVariant(c.option)
                   : column == "business_graphic_filename" ? QVariant(c.file)
                                                           : QVariant();
        });
        const Document document = generate(receipt);
        const QStringList texts = document.texts();
        EXPECT_EQ(texts.contains("name 1"), c.namePrinted);
        EXPECT_EQ(texts.contains("ADDRESS 1"), c.namePrinted);
        int pictures = 0;
        for (const DrawOp& op : document.pages[0].ops)
            pictures += std::holds_alternative<ImageOp>(op.shape) ? 1 : 0;
        EXPECT_EQ(pictures, c.picturePrinted ? 1 : 0);
        for (const char* label : {"Paid cash", "Paid credit", "Paid other", "Paid", "Balance due"})
            EXPECT_TRUE(texts.contains(label)) << label;
    }
}

namespace {

// Every band of a region and of its details, groups included.
void collectBands(const DataRegion& region, std::vector<const Band*>& bands) {
    for (const std::optional<Band>* band : {&region.header, &region.footer})
        if (*band)
            bands.push_back(&**band);
    bands.push_back(&region.detail);
    for (const Group& group : region.groups)
        for (const std::optional<Band>* band : {&group.header, &group.footer})
            if (*band)
                bands.push_back(&**band);
    for (const DataRegion& detail : region.details)
        collectBands(detail, bands);
}

} // namespace

// A fixed caption wider than its box would lose its last letters to the box's clipping.
TEST_F(ShippedProject, EveryCaptionFitsItsBox) {
    const ProjectDefinition project = loadProjectFile(ProjectFile);
    for (const ReportDefinition& report : project.reports) {
        std::vector<const Band*> bands;
        for (const std::optional<Band>* band :
             {&report.title, &report.pageHeader, &report.pageFooter, &report.summary})
            if (*band)
                bands.push_back(&**band);
        for (const DataRegion& region : report.regions)
            collectBands(region, bands);
        for (const Band* band : bands)
            for (const ReportItem& item : band->items)
                if (item.kind == ItemKind::Text && !item.text.isEmpty())
                    EXPECT_LE(textWidth(item.font, item.text), inchesToPoints(item.rect.width()))
                        << report.name.toStdString() << " line " << item.line << ": "
                        << item.text.toStdString();
    }
}
