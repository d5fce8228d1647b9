/*
 * Runs the render-ticket tool, whose path comes from the RENDER_TICKET macro, as a child process
 * on a kitchen ticket. Its PNG, PDF and ESC/POS output is compared either with reference files or
 * with what the library produces in-process for the same template, data and clock.
 * PreparedKitchenTicket rebuilds that ticket in-process in a set order: it reads the JSON rows,
 * loads the template, pins Clock to the --now moment, and then prepares. Other tests check that
 * bad arguments fail with a message and write nothing, that an impact head's dots equal its
 * preview PNG, and that OCR can read the impact output.
 */
#include "Clock.h"
#include "EscPosDecoder.h"
#include "EscPosSettings.h"
#include "PdfFolderSpooler.h"
#include "TrpEngine.h"
#include "TrpJsonData.h"
#include "TrpPageRenderer.h"
#include "TrpPreviewPagesSource.h"
#include "TrpPrintedDocument.h"
#include "TrpPrinters.h"
#include "TrpReport.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>

namespace {

// Test data lives under $VELORIA_TEST_DATA/report/. If the variable is unset, the path starts at
// "/report/".
QString data(const QString& name) {
    return qEnvironmentVariable("VELORIA_TEST_DATA") + QStringLiteral("/report/") + name;
}

// exitCode stays -1 unless the tool exits normally, so a crash never matches an expected code.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Waits up to 60 s for the tool. A CrashExit is turned into -1, and both output streams are
// decoded as UTF-8 for the message checks.
ToolRun renderTicket(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(RENDER_TICKET), arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    return ToolRun{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                   QString::fromUtf8(process.readAllStandardOutput()),
                   QString::fromUtf8(process.readAllStandardError())};
}

// The base arguments every test shares: the template, --data with the JSON rows, and a fixed
// --now. Each test appends its own output options. PreparedKitchenTicket reuses element 0, the
// template path.
const QStringList KitchenTicket = {data(QStringLiteral("kitchen_order.xml")), QStringLiteral("--data"),
                                   data(QStringLiteral("kitchen_order.json")), QStringLiteral("--now"),
                                   QStringLiteral("2020-12-25T19:05:00")};

// The kitchen ticket the tool is given, prepared here the same way: its rows and the tool's clock.
struct PreparedKitchenTicket {
    // If the JSON cannot be opened, the constructor returns early with prepared still false, and
    // every user asserts on that flag.
    PreparedKitchenTicket() {
        QFile json(data(QStringLiteral("kitchen_order.json")));
        if (!json.open(QIODevice::ReadOnly)) {
            return;
        }
        // rows is declared before report, so it is destroyed after report.
        rows = std::make_unique<TrpJsonData>(json.readAll());
        prepared = report->loadFromFile(KitchenTicket[0]);
        // The clock is pinned to the same moment as --now 2020-12-25T19:05:00 before preparing, so
        // the in-process ticket prints the tool's date and time.
        Clock::set([] { return QDateTime(QDate(2020, 12, 25), QTime(19, 5)); });
        // If loading failed, the && short-circuits and prepareReport is never called.
        prepared = prepared && report->prepareReport(true);
    }

    std::unique_ptr<TrpJsonData> rows;
    std::unique_ptr<TrpReport> report = std::make_unique<TrpReport>();
    bool prepared = false;
};

TEST(RenderTicket, ThermalPrinterImageMatchesTheReference) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("ticket.png"));
    const ToolRun run =
        renderTicket(KitchenTicket + QStringList{QStringLiteral("--png"), out, QStringLiteral("--dpi"),
                                                 QStringLiteral("203")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Both images are converted to 8-bit grey so that a difference in stored pixel format alone
    // cannot fail the comparison.
    const QImage actual = QImage(out).convertToFormat(QImage::Format_Grayscale8);
    const QImage expected =
        QImage(data(QStringLiteral("kitchen_order_203dpi.png"))).convertToFormat(QImage::Format_Grayscale8);
    ASSERT_FALSE(expected.isNull());
    // The sizes are asserted equal before the scan-line loop reads both images row by row.
    ASSERT_EQ(actual.size(), expected.size())
        << "72 mm at 203 dpi is 576 dots wide; the length is the ticket's";
    EXPECT_EQ(actual.width(), 576);
    // Anti-aliasing may differ in a few edge pixels between rasterisers; one changed digit does not stay
    // under this.
    qint64 differing = 0;
    for (int y = 0; y < actual.height(); ++y) {
        const uchar* a = actual.constScanLine(y);
        const uchar* e = expected.constScanLine(y);
        for (int x = 0; x < actual.width(); ++x) {
            // A pixel counts only when its grey levels differ by more than 96 of 255. Smaller
            // anti-aliasing shifts are ignored, and at most 25 clearly different pixels are
            // allowed.
            differing += std::abs(int(a[x]) - int(e[x])) > 96 ? 1 : 0;
        }
    }
    EXPECT_LE(differing, 25) << differing << " pixels differ clearly";
}

TEST(RenderTicket, PdfPageIsTheTicketsPaper) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("ticket.pdf"));
    const ToolRun run = renderTicket(KitchenTicket + QStringList{QStringLiteral("--pdf"), out});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The tool reports the page on stdout as "page 1: W x H mm". The width must read exactly
    // "72.00", and the height is taken from here for the PDF check.
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral(R"(page 1: ([\d.]+) x ([\d.]+) mm)")).match(run.out);
    ASSERT_TRUE(size.hasMatch()) << run.out.toStdString();
    EXPECT_EQ(size.captured(1), QStringLiteral("72.00"));
    QFile pdf(out);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // The PDF bytes are read as Latin-1 and the first /MediaBox is taken from them.
    const QRegularExpressionMatch box =
        QRegularExpression(QStringLiteral(R"(/MediaBox \[0 0 ([\d.]+) ([\d.]+)\])"))
            .match(QString::fromLatin1(pdf.readAll()));
    ASSERT_TRUE(box.hasMatch());
    // The PDF states its page in whole points.
    EXPECT_NEAR(box.captured(1).toDouble(), 72 / 25.4 * 72, 0.5);
    EXPECT_NEAR(box.captured(2).toDouble(), size.captured(2).toDouble() / 25.4 * 72, 0.5);
}

// In this table, code 2 marks arguments that are refused (no output, a bad --dpi, bad queue
// options), and code 1 marks rendering or writing that fails. Each case also names a piece of text
// that must appear in stderr.
TEST(RenderTicket, FailuresPrintTheErrorLinesAndExitNonZero) {
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("t.png"));
    struct Case {
        const char* why;
        QStringList arguments;
        int exitCode;
        const char* message;
    } const cases[] = {
        {"an unknown name in a memo",
         KitchenTicket + QStringList{"--memo", "Memo5=Ask [Manager]", "--png", png}, 1,
         "Memo5: Error in expression 'Manager'"},
        {"a memo the template lacks", KitchenTicket + QStringList{"--memo", "Nothing=x", "--png", png}, 1,
         "no memo named \"Nothing\""},
        {"a missing template",
         {"missing.xml", "--data", data("kitchen_order.json"), "--png", png},
         1,
         "Template file not found"},
        {"data that is not JSON",
         {data("kitchen_order.xml"), "--data", data("kitchen_order.xml"), "--png", png},
         1,
         "Invalid JSON data"},
        {"no output", KitchenTicket, 2, "--pdf OUT"},
        // A full device takes nothing: the ticket is not written, whatever the format.
        {"a PDF on a full device", KitchenTicket + QStringList{"--pdf", "/dev/full"}, 1,
         "Cannot write \"/dev/full\""},
        {"a PNG on a full device", KitchenTicket + QStringList{"--png", "/dev/full"}, 1,
         "Cannot write \"/dev/full\""},
        {"a resolution that is not a number", KitchenTicket + QStringList{"--png", png, "--dpi", "nan"}, 2,
         "--dpi takes"},
        {"an infinite resolution", KitchenTicket + QStringList{"--png", png, "--dpi", "inf"}, 2,
         "--dpi takes"},
        // The receipt printer's options are judged as a queue's are.
        {"a head that is not whole bytes of dots",
         KitchenTicket + QStringList{"--escpos", png, "--dots", "577"}, 2,
         "the queue option veloria-dots is \"577\""},
        {"a cut the printers do not know", KitchenTicket + QStringList{"--escpos", png, "--cut", "half"}, 2,
         "the queue option veloria-cut is \"half\"; it takes partial, full, partial-here, full-here or none"},
        {"a feed in millimetres given as dot rows",
         KitchenTicket + QStringList{"--escpos", png, "--feed", "2.5"}, 2,
         "the queue option veloria-feed is \"2.5\"; it takes the dot rows fed after the ticket"},
        {"a feed in dot rows given as millimetres",
         KitchenTicket + QStringList{"--escpos", png, "--feed-mm", "120"}, 2,
         "the queue option veloria-feed-mm is \"120\"; it takes the millimetres of paper fed after the "
         "ticket"},
        {"a margin that is no length", KitchenTicket + QStringList{"--escpos", png, "--trim", "on"}, 2,
         "the queue option veloria-trim is \"on\"; it takes the millimetres of blank paper kept"},
        {"more beeps than a buzzer takes", KitchenTicket + QStringList{"--escpos", png, "--beep", "10"}, 2,
         "the queue option veloria-beep is \"10\"; it takes the beeps a ticket sounds"},
        {"a beeper not known", KitchenTicket + QStringList{"--escpos", png, "--beeper", "horn"}, 2,
         "the queue option veloria-beeper is \"horn\"; it takes epson, escb or bell"},
        {"a band taller than cheap printers take",
         KitchenTicket + QStringList{"--escpos", png, "--band", "256"}, 2,
         "the queue option veloria-band is \"256\"; it takes the dot rows of one raster image"},
        {"ESC/POS on a full device", KitchenTicket + QStringList{"--escpos", "/dev/full"}, 1,
         "Cannot write \"/dev/full\""},
    };
    // All PNG cases share one output path, so the check after the loop covers every case.
    for (const Case& c : cases) {
        const ToolRun run = renderTicket(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.why;
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << c.why << ": " << run.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(png)) << "nothing is written for a failed ticket";
}

// The PDF render-ticket writes is the document a print queue receives for the same ticket: the program
// and the tool draw through one path.
TEST(RenderTicket, PdfIsTheDocumentAPrinterReceives) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("ticket.pdf"));
    const ToolRun run = renderTicket(KitchenTicket + QStringList{QStringLiteral("--pdf"), out});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QFile rendered(out);
    ASSERT_TRUE(rendered.open(QIODevice::ReadOnly));

    // The same ticket is printed in-process through a PdfFolderSpooler offering one printer,
    // "Kitchen", with no dialog.
    const PreparedKitchenTicket ticket;
    ASSERT_TRUE(ticket.prepared);
    TrpReport& report = *ticket.report;
    PdfFolderSpooler printers(dir.filePath(QStringLiteral("printers")), {QStringLiteral("Kitchen")},
                              QStringLiteral("Kitchen"));
    // The spooler is made current only for this print and cleared afterwards. TrpPrinters is reset
    // both before and after the print.
    PrintSpooler::setCurrent(&printers);
    TrpPrinters::reset();
    report.PrintOptions().Printer = QStringLiteral("Kitchen");
    report.PrintOptions().ShowDialog = false;
    QByteArray printed;
    // The callback keeps the document bytes the queue receives, which are then compared byte for
    // byte with the tool's PDF.
    EXPECT_TRUE(report.print([&printed](const TrpPrintedDocument& d) { printed = d.document; }));
    TrpPrinters::reset();
    PrintSpooler::setCurrent(nullptr);

    ASSERT_FALSE(printed.isEmpty());
    EXPECT_TRUE(rendered.readAll() == printed);
}

// --escpos writes what a receipt printer's queue with those options sends its printer for the ticket.
TEST(RenderTicket, EscPosIsWhatAReceiptPrintersQueueSends) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("ticket.escpos"));
    const ToolRun run = renderTicket(
        KitchenTicket + QStringList{QStringLiteral("--escpos"), out, QStringLiteral("--dots"),
                                    QStringLiteral("384"), QStringLiteral("--dpi"), QStringLiteral("180"),
                                    QStringLiteral("--cut"), QStringLiteral("full"), QStringLiteral("--feed"),
                                    QStringLiteral("90"), QStringLiteral("--beep"), QStringLiteral("2"),
                                    QStringLiteral("--beeper"), QStringLiteral("escb")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QFile rendered(out);
    ASSERT_TRUE(rendered.open(QIODevice::ReadOnly));

    const PreparedKitchenTicket ticket;
    ASSERT_TRUE(ticket.prepared);
    TrpReport& report = *ticket.report;
    // These queue settings mirror the tool options given above. --feed 90 counts dot rows at 180
    // dpi, so the setting is 90 * 25.4 / 180 = 12.7.
    EscPosSettings queue;
    queue.dots = 384;
    queue.dpi = 180;
    queue.cut = EscPosSettings::Cut::Full;
    queue.feed = 90 * 25.4 / 180; // dot rows, as the queue option counts them
    queue.beeps = 2;
    queue.beeper = EscPosSettings::Beeper::EscB;
    const QByteArray expected =
        TrpPageRenderer::escPosDocument(TrpPreviewPagesSource(report.previewPages()), queue);
    EXPECT_TRUE(rendered.readAll() == expected);
    const DecodedEscPos decoded = decodeEscPos(expected);
    // The decoder lists the buzzer command before the image and the feed-and-cut after it.
    EXPECT_EQ(decoded.before, QStringList{QStringLiteral("buzzer: 2 beeps of 200 ms")});
    EXPECT_EQ(decoded.after, QStringList{QStringLiteral("feed to the cutter, full cut")});
}

// On every head, the whole ticket: drawn smaller on a head narrower than the paper, every column where the
// ticket's own dots at the printer's resolution, scaled to the head, put it; cut at the blade.
TEST(RenderTicket, EscPosOnEveryHeadKeepsEveryColumn) {
    const PreparedKitchenTicket ticket;
    ASSERT_TRUE(ticket.prepared);
    // One prepared ticket serves every head, and each head's reference dots are rendered from it
    // at that head's dpi.
    const TrpPreviewPagesSource pages(ticket.report->previewPages());
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("ticket.escpos"));
    // The notices follow from the paper in dots. 72 mm at 203 dpi is about 575.4 dots, which fits
    // 576, so no notice. At 180 dpi it is about 510.2 dots; the notice states 511, and the page is
    // centred on a 576 or 512 head. Narrower heads shrink the page: 512 / 575.4 * 72 ≈ 64.1 mm and
    // 384 / 510.2 * 72 ≈ 54.2 mm.
    const struct {
        int dots;
        int dpi;
        const char* notice;
    } heads[] = {
        {576, 203, nullptr},
        {512, 203, "Printer --escpos: tickets 72 mm wide are printed at 64.1 mm, the width of its head"},
        {384, 203, "Printer --escpos: tickets 72 mm wide are printed at 48 mm, the width of its head"},
        {576, 180, "Printer --escpos: tickets 511 dots wide are centred on its head of 576 dots"},
        {512, 180, "Printer --escpos: tickets 511 dots wide are centred on its head of 512 dots"},
        {384, 180, "Printer --escpos: tickets 72 mm wide are printed at 54.2 mm, the width of its head"},
    };
    for (const auto& h : heads) {
        SCOPED_TRACE(testing::Message() << h.dots << " dots at " << h.dpi << " dpi");
        const ToolRun run =
            renderTicket(KitchenTicket + QStringList{QStringLiteral("--escpos"), out,
                                                     QStringLiteral("--dots"), QString::number(h.dots),
                                                     QStringLiteral("--dpi"), QString::number(h.dpi)});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        // A notice line is printed only when the ticket does not print at its own size on the
        // head.
        EXPECT_EQ(run.out.contains(QStringLiteral("Printer --escpos:")), h.notice != nullptr);
        if (h.notice != nullptr) {
            EXPECT_TRUE(run.out.contains(QLatin1String(h.notice))) << run.out.toStdString();
        }
        QFile rendered(out);
        ASSERT_TRUE(rendered.open(QIODevice::ReadOnly));
        const DecodedEscPos decoded = decodeEscPos(rendered.readAll());
        ASSERT_TRUE(decoded.error.isEmpty()) << decoded.error.toStdString();
        EXPECT_EQ(decoded.width, h.dots);
        EXPECT_EQ(decoded.after, QStringList{QStringLiteral("feed to the cutter, partial cut")});
        // Every head expects the partial cut and no printer-unit feeds.
        EXPECT_EQ(decoded.printerUnitFeeds, 0);

        const DotPage reference = TrpPageRenderer::renderDots(pages, 0, h.dpi);
        // The scale is the head's dots over the paper's dots, capped at 1. For 384 dots at 203 dpi
        // it is 384 / 575.4 ≈ 0.667; for 576 dots at 180 dpi the cap gives 1.
        const double scale = std::min(1.0, h.dots / (72 / 25.4 * h.dpi));
        // The offset centres a narrower page. A 511-dot reference on a 576-dot head gives (576 -
        // 511) / 2 = 32 by integer division, and on a 512-dot head it gives 0. Wider references
        // give 0 through the max.
        const int offset = std::max(0, (h.dots - reference.width()) / 2);
        const QString difference = scaledLayoutDifference(decoded.dots, reference, scale, offset,
                                                          static_cast<int>(58 / 25.4 * h.dpi));
        EXPECT_TRUE(difference.isEmpty()) << difference.toStdString();
    }
}

// The shipped templates through render-ticket --head impact (the common 76 mm 9-pin head): the bytes hold
// nothing but single-density column images no wider than the head, fed a pass each, and read back as the
// printer prints them they are the PNG the tool draws for that head (the preview), dot for dot.
TEST(RenderTicket, OnAnImpactHeadOnlyColumnImagesAndThePreviewDotForDot) {
    // This test uses the shipped templates and the sample tickets from the source tree, not the
    // test data folder.
    const QString templates = qEnvironmentVariable("VELORIA_SOURCE_DIR") + QStringLiteral("/templates/");
    const QString tickets = qEnvironmentVariable("VELORIA_SOURCE_DIR") + QStringLiteral("/docs/tickets/");
    const struct {
        const char* name;
        QString templateFile;
        QString dataFile;
    } cases[] = {
        {"kitchen ticket in Latin, Arabic, Hebrew, Chinese and Thai", templates + "rep_KitchenOrder.xml",
         data(QStringLiteral("kitchen_order_scripts.json"))},
        {"void", templates + "rep_KitchenVoid.xml", tickets + "order.json"},
        {"test receipt", templates + "rep_TestReceipt_80.xml", tickets + "empty.json"},
    };
    QTemporaryDir dir;
    const QString escpos = dir.filePath(QStringLiteral("ticket.escpos"));
    const QString png = dir.filePath(QStringLiteral("ticket.png"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList ticket = {c.templateFile,
                                    QStringLiteral("--data"),
                                    c.dataFile,
                                    QStringLiteral("--now"),
                                    QStringLiteral("2026-12-10T19:07:00"),
                                    QStringLiteral("--head"),
                                    QStringLiteral("impact")};
        // With --trim off, the ESC/POS output keeps all its rows. The same arguments are then
        // rendered as a PNG, the preview for the same head.
        ToolRun run = renderTicket(ticket + QStringList{QStringLiteral("--escpos"), escpos,
                                                        QStringLiteral("--trim"), QStringLiteral("off")});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        run = renderTicket(ticket + QStringList{QStringLiteral("--png"), png});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        QFile file(escpos);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const DecodedImpact decoded = decodeImpact(bytes);
        ASSERT_TRUE(decoded.error.isEmpty()) << decoded.error.toStdString();
        // The impact head is 200 dots wide, is printed unidirectionally, and its PNG must have the
        // same width.
        EXPECT_EQ(decoded.width, 200);
        EXPECT_TRUE(decoded.unidirectional);
        EXPECT_EQ(decoded.after, QStringList{QStringLiteral("feed to the cutter, partial cut")});
        const QImage picture(png);
        ASSERT_EQ(picture.width(), 200);
        // dotsPerMeterY * 0.0254 gives the PNG's vertical resolution in dpi, which must be 72.
        EXPECT_EQ(std::lround(picture.dotsPerMeterY() * 0.0254), 72);
        const DotPage preview = DotPage::fromImage(picture);
        // The printed dots may run longer than the preview. Rows beyond the preview must then be
        // blank, which the comparison below treats as expecting no dot.
        ASSERT_GE(decoded.dots.height(), preview.height());
        int wrong = 0;
        for (int y = 0; y < decoded.dots.height(); ++y) {
            for (int x = 0; x < 200; ++x) {
                wrong += decoded.dots.dot(x, y) != (y < preview.height() && preview.dot(x, y));
            }
        }
        EXPECT_EQ(wrong, 0);
        // For the note: the bytes, the passes printed, and the time at the models' published 4.7 lines a
        // second (a text line of the 9-pin font is one pass).
        std::cout << c.name << ": " << bytes.size() << " bytes, " << decoded.passes << " passes printed of "
                  << decoded.dots.height() / 8 << ", about " << std::lround(decoded.dots.height() / 8 / 4.7)
                  << " s\n";
    }
}

// Every edit that turns one text into the other: insertions, deletions and substitutions.
int editDistance(const QString& a, const QString& b) {
    // A Levenshtein distance kept in one row: row[j] holds the distance between a's first i
    // characters and b's first j, and diagonal holds the previous row's row[j-1]. For example,
    // "Dine in" against "Dine In" gives 1.
    QList<int> row(b.size() + 1);
    for (int j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (int i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = i;
        for (int j = 1; j <= b.size(); ++j) {
            const int above = row[j];
            // The three options are a deletion from a (row[j] + 1), an insertion (row[j - 1] + 1),
            // and a substitution, which costs nothing when the characters match.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// A cook can read the impact head's ticket: an OCR (tesseract) reads back its header lines and the Latin
// item names from the head's own dots, enlarged with nearest neighbour and the head's aspect, a letter or
// two per line amiss at most (the font at 80 dpi is small).
TEST(RenderTicket, AnImpactHeadsTicketReadsBack) {
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("ticket.png"));
    const QString tickets = qEnvironmentVariable("VELORIA_SOURCE_DIR") + QStringLiteral("/docs/tickets/");
    const ToolRun run =
        renderTicket({qEnvironmentVariable("VELORIA_SOURCE_DIR") + "/templates/rep_KitchenOrder.xml",
                      QStringLiteral("--data"), tickets + "order.json", QStringLiteral("--now"),
                      QStringLiteral("2026-12-10T19:07:00"), QStringLiteral("--head"),
                      QStringLiteral("impact"), QStringLiteral("--png"), png});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QImage dots(png);
    const QString enlarged = dir.filePath(QStringLiteral("enlarged.png"));
    // The image is enlarged four times across and 4 * 80 / 72 times down, undoing the head's
    // uneven dot spacing. Integer arithmetic, left to right: 100 rows become 100 * 4 * 80 / 72 =
    // 444. FastTransformation keeps the dots sharp.
    ASSERT_TRUE(dots.scaled(dots.width() * 4, dots.height() * 4 * 80 / 72, Qt::IgnoreAspectRatio,
                            Qt::FastTransformation)
                    .save(enlarged));
    QProcess ocr;
    // tesseract is run from PATH and writes its text to stdout.
    ocr.start(QStringLiteral("tesseract"), {enlarged, QStringLiteral("stdout")});
    ASSERT_TRUE(ocr.waitForFinished(60000));
    ASSERT_EQ(ocr.exitCode(), 0) << ocr.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(ocr.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& expected :
         {QStringLiteral("Customer Order"), QStringLiteral("Order Kind: Dine in"),
          QStringLiteral("Order Seq: 42"), QStringLiteral("Order Details: Terrace - Table 4"),
          QStringLiteral("Waiter: Sam"), QStringLiteral("Grilled chicken breast with"),
          QStringLiteral("Tomato soup"), QStringLiteral("Lemonade")}) {
        // Only the leading characters of each OCR line are compared, as many as the expected text
        // has, so trailing text on the line does not count. The allowed distance is max(1, length
        // / 5): "Lemonade" (8) allows 1, and "Order Details: Terrace - Table 4" (32) allows 6.
        const bool read = std::any_of(lines.begin(), lines.end(), [&expected](const QString& line) {
            return editDistance(line.trimmed().left(expected.size()), expected) <=
                   std::max<int>(1, expected.size() / 5);
        });
        EXPECT_TRUE(read) << expected.toStdString() << " not read in:\n"
                          << lines.join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace
