/*
 * Builds a three-page document with PageCanvas, shows it in an 800 by 600 scroll area and checks
 * PreviewRenderer's bounds. Page requests are clamped to 1 through pageCount and reported through
 * pageChanged. Zoom is clamped between MinZoom and MaxZoom, zoomIn steps it, and the fit zooms are
 * measured against the scroll area's size.
 */
#include "platform/report/PreviewRenderer.h"

#include "platform/report/PageCanvas.h"

#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace pavilo::report;

TEST(PreviewRenderer, KeepsPageNumbersInsideTheReportAndZoomInItsRange) {
    auto document = std::make_shared<Document>();
    PageCanvas canvas(*document);
    for (int i = 0; i < 3; ++i) {
        canvas.newPage();
        canvas.printLeft(QStringLiteral("Page %1").arg(i + 1), 1);
    }
    QScrollArea area;
    area.resize(800, 600);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    PreviewRenderer renderer;
    renderer.setScrollBox(&area);
    QSignalSpy pages(&renderer, &PreviewRenderer::pageChanged);
    renderer.setDocument(document);
    EXPECT_EQ(renderer.currentPage(), 1);
    EXPECT_EQ(renderer.pageCount(), 3);
    const struct {
        int asked;
        int shown;
    } cases[] = {{2, 2}, {0, 1}, {-5, 1}, {99, 3}, {3, 3}};
    for (const auto& c : cases) {
        renderer.gotoPage(c.asked);
        EXPECT_EQ(renderer.currentPage(), c.shown) << c.asked;
    }
    // The last pageChanged signal carries the current page and then the page count, both 3 after
    // the loop ends on gotoPage(3).
    EXPECT_EQ(pages.last().at(0).toInt(), 3);
    EXPECT_EQ(pages.last().at(1).toInt(), 3);

    renderer.setZoomFactor(5000);
    EXPECT_EQ(renderer.zoomFactor(), PreviewRenderer::MaxZoom);
    renderer.setZoomFactor(1);
    EXPECT_EQ(renderer.zoomFactor(), PreviewRenderer::MinZoom);
    renderer.setZoomFactor(100);
    // From 100, one zoomIn step is expected to give 110.
    renderer.zoomIn();
    EXPECT_EQ(renderer.zoomFactor(), 110);
    // The page width fits the area: a wider area gives a larger zoom.
    const double narrow = renderer.zoomPageWidthFactor();
    area.resize(1200, 600);
    EXPECT_GT(renderer.zoomPageWidthFactor(), narrow);
    // In the 1200 by 600 area, fitting the whole page is expected to give a smaller zoom than
    // fitting its width.
    EXPECT_LT(renderer.zoomPageFactor(), renderer.zoomPageWidthFactor());
}
