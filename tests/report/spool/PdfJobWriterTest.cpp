/*
 * Checks that PdfJobWriter's close() returns false when the target device cannot hold the output,
 * and that a normal file gets a complete PDF; the helper writes one text page and returns
 * close()'s result.
 */
#include "PdfJobWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

bool writeOnePage(const QString& path) {
    PdfJobWriter writer(path, QStringLiteral("Ticket"));
    SpoolPageSettings page;
    page.paperWidth = 720;
    page.paperLength = 1433;
    writer.beginPage(page);
    writer.painter().drawText(QPointF(100, 100), QStringLiteral("Order #42"));
    writer.endPage();
    return writer.close();
}

// A job whose file cannot take the whole document must not be handed on as written.
TEST(PdfJobWriter, ReportsAFileThatCannotTakeTheWholeDocument) {
    // On Linux, /dev/full opens but fails every write for lack of space.
    EXPECT_FALSE(writeOnePage(QStringLiteral("/dev/full")));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("job.pdf"));
    ASSERT_TRUE(writeOnePage(path));
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    // Trimming allows a line break after the end marker.
    EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
}

} // namespace
