// Prepared pages written to bytes and read back draw exactly as the report's own pages: the archived
// ticket in the preview is the ticket that was printed.
#include "TrpStoredPages.h"

#include "KitchenTicket.h"
#include "TrpError.h"
#include "TrpPreviewPages.h"
#include "TrpPreviewPagesSource.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Renders one page at 150 dpi on a white image sized from the paper in millimetres. A 72 mm width
// gives 72 / 25.4 * 150 = 425.2, truncated to 425, plus one pixel: 426. Drawing scales by 150 / 96
// in both directions from the top-left corner.
QImage draw(const TrpPageSource& pages, int index, bool forPrinter) {
    constexpr double dpi = 150;
    const TrpPageSettings f = pages.pageFormat(index);
    QImage image(static_cast<int>(f.PaperWidth / 25.4 * dpi) + 1,
                 static_cast<int>(f.PaperHeight / 25.4 * dpi) + 1, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    pages.drawPage(index, painter, dpi / 96, dpi / 96, 0, 0, forPrinter);
    return image;
}

// The reference is a source over the prepared pages; the other is read back from their bytes. Page
// count, paper height and paper size must match exactly, and every page must draw pixel for pixel
// the same, both for the printer and for the preview.
void expectSameDrawing(const TrpPreviewPages& prepared) {
    const TrpPreviewPagesSource original(prepared);
    const TrpStoredPages stored = TrpStoredPages::fromBytes(TrpStoredPages(prepared).toBytes());
    ASSERT_EQ(stored.pageCount(), original.pageCount());
    for (int i = 0; i < original.pageCount(); ++i) {
        EXPECT_EQ(stored.pageFormat(i).PaperHeight, original.pageFormat(i).PaperHeight);
        EXPECT_EQ(stored.pageFormat(i).PaperSize, original.pageFormat(i).PaperSize);
        for (const bool forPrinter : {true, false}) {
            EXPECT_TRUE(draw(stored, i, forPrinter) == draw(original, i, forPrinter))
                << "page " << i << (forPrinter ? " for the printer" : " in the preview");
        }
    }
}

TEST(TrpStoredPages, AKitchenTicketDrawsAsPrepared) {
    KitchenTicket ticket(4);
    ASSERT_TRUE(ticket.prepare());
    expectSameDrawing(ticket.report.previewPages());
}

// Its logo, frames and fonts of several sizes come back as well.
TEST(TrpStoredPages, TheTestReceiptDrawsAsPrepared) {
    TrpReport report;
    report.EngineOptions().NewSilentMode = TrpSilentMode::simReThrow;
    ASSERT_TRUE(report.loadFromFile(KitchenTicket::templatePath(QStringLiteral("rep_TestReceipt_80.xml"))));
    ASSERT_TRUE(report.prepareReport(true));
    expectSameDrawing(report.previewPages());
}

TEST(TrpStoredPages, DamagedBytesAreRefused) {
    KitchenTicket ticket(1);
    ASSERT_TRUE(ticket.prepare());
    const QByteArray good = TrpStoredPages(ticket.report.previewPages()).toBytes();
    // Each must be refused with the same TrpError message: empty bytes, text that is not stored
    // pages, the first half of good bytes, and good bytes with more appended. If fromBytes returns
    // a value, the test records a failure.
    for (const QByteArray& bad : {QByteArray(), QByteArray("not pages at all"), good.left(good.size() / 2),
                                  good + QByteArray("trailing")}) {
        try {
            TrpStoredPages::fromBytes(bad);
            ADD_FAILURE() << "accepted " << bad.size() << " bytes";
        } catch (const TrpError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("The stored pages are damaged"));
        }
    }
}

} // namespace
