// The ESC/POS raster of tickets without a printer: the queue options read, pages of dots placed on heads of
// every width in bands, the cut and the feed, the blank paper left out, the kitchen's call, and real kitchen
// tickets drawn at the printers' resolutions and widths read back by a decoder of the tests' own.
#include "DotCanvas.h"
#include "EscPosDecoder.h"
#include "EscPosEncoder.h"
#include "EscPosJob.h"
#include "EscPosSettings.h"
#include "KitchenTicket.h"
#include "PrintSpooler.h"
#include "PrinterLanguage.h"
#include "TrpComponent.h"
#include "TrpFont.h"
#include "TrpPagePainter.h"
#include "TrpPageRenderer.h"
#include "TrpPreviewPages.h"
#include "TrpPreviewPagesSource.h"

#include <QMap>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <tuple>

namespace {

using Options = QMap<QString, QString>;

EscPosSettings settingsOf(const Options& options) {
    return EscPosSettings::fromQueueOptions(
        QStringLiteral("Grill"), [&options](const char* name) { return options.value(QLatin1String(name)); });
}

TEST(EscPosQueueOptions, ValuesTheOperatorSets) {
    EXPECT_EQ(settingsOf({}), EscPosSettings{}) << "no option: an 80 mm head at 203 dpi";
    EscPosSettings narrow;
    narrow.dots = 384;
    narrow.dpi = 180;
    narrow.cut = EscPosSettings::Cut::Full;
    narrow.feed = 2.5;
    narrow.trim.reset();
    narrow.beeps = 3;
    narrow.beeper = EscPosSettings::Beeper::DrawerBell;
    narrow.band = 24;
    EXPECT_EQ(settingsOf({{QStringLiteral("veloria-dots"), QStringLiteral("384")},
                          {QStringLiteral("veloria-dpi"), QStringLiteral("180")},
                          {QStringLiteral("veloria-cut"), QStringLiteral("full")},
                          {QStringLiteral("veloria-feed-mm"), QStringLiteral("2.5")},
                          {QStringLiteral("veloria-trim"), QStringLiteral("off")},
                          {QStringLiteral("veloria-beep"), QStringLiteral("3")},
                          {QStringLiteral("veloria-beeper"), QStringLiteral("bell")},
                          {QStringLiteral("veloria-band"), QStringLiteral("24")}}),
              narrow);

    // An impact head: the common 76 mm 9-pin head's grid and its buzzer on the drawer port, each still the
    // operator's to change; its passes are 8 rows whatever band is asked for.
    EscPosSettings impact;
    impact.head = EscPosSettings::Head::Impact;
    impact.dots = 200;
    impact.dpi = 80;
    impact.dpiDown = 72;
    impact.band = 8;
    impact.beeper = EscPosSettings::Beeper::DrawerBell;
    EXPECT_EQ(settingsOf({{QStringLiteral("veloria-head"), QStringLiteral("impact")},
                          {QStringLiteral("veloria-band"), QStringLiteral("24")}}),
              impact);
    impact.dots = 150;
    impact.dpiDown = 60;
    EXPECT_EQ(settingsOf({{QStringLiteral("veloria-head"), QStringLiteral("impact")},
                          {QStringLiteral("veloria-dots"), QStringLiteral("150")},
                          {QStringLiteral("veloria-dpi-down"), QStringLiteral("60")}}),
              impact);
    EXPECT_EQ(settingsOf({{QStringLiteral("veloria-head"), QStringLiteral("thermal")}}), EscPosSettings{});

    // A cut at the cutter feeds the paper there itself; a cut where the paper stands, or none, needs the
    // last line carried past the blade or the tear bar unless the operator says otherwise. veloria-feed
    // counts dot rows, as queues stored before millimetres came keep it, at any resolution; veloria-feed-mm
    // counts millimetres and wins.
    const struct {
        const char* cut;
        const char* dpi;
        const char* feed;
        const char* feedMm;
        EscPosSettings::Cut expected;
        int fedRows;
    } cuts[] = {
        {"partial", "", "", "", EscPosSettings::Cut::Partial, 0},
        {"full", "", "", "", EscPosSettings::Cut::Full, 0},
        {"partial-here", "", "", "", EscPosSettings::Cut::PartialHere, 120},
        {"full-here", "180", "", "", EscPosSettings::Cut::FullHere, 106},
        {"none", "", "", "", EscPosSettings::Cut::None, 120},
        {"none", "", "0", "", EscPosSettings::Cut::None, 0},
        {"none", "", "", "0", EscPosSettings::Cut::None, 0},
        {"full-here", "", "", "12.5", EscPosSettings::Cut::FullHere, 100},
        {"partial", "", "120", "", EscPosSettings::Cut::Partial, 120}, // the default of queues made before
        {"partial-here", "180", "120", "", EscPosSettings::Cut::PartialHere, 120},
        {"none", "", "1000", "", EscPosSettings::Cut::None, 1000},
        {"partial-here", "", "120", "5", EscPosSettings::Cut::PartialHere, 40},
        {"partial-here", "", "120", "0", EscPosSettings::Cut::PartialHere, 0},
    };
    for (const auto& c : cuts) {
        SCOPED_TRACE(testing::Message()
                     << c.cut << " dpi=" << c.dpi << " feed=" << c.feed << " feed-mm=" << c.feedMm);
        const EscPosSettings s = settingsOf({{QStringLiteral("veloria-cut"), QLatin1String(c.cut)},
                                             {QStringLiteral("veloria-dpi"), QLatin1String(c.dpi)},
                                             {QStringLiteral("veloria-feed"), QLatin1String(c.feed)},
                                             {QStringLiteral("veloria-feed-mm"), QLatin1String(c.feedMm)}});
        EXPECT_EQ(s.cut, c.expected);
        EXPECT_EQ(s.rows(s.feed), c.fedRows);
    }
    EXPECT_EQ(settingsOf({{QStringLiteral("veloria-trim"), QStringLiteral("0")}}).trim, 0.0);
    EXPECT_EQ(settingsOf({{QStringLiteral("veloria-beeper"), QStringLiteral("epson")}}).beeper,
              EscPosSettings::Beeper::Function48);
    EXPECT_EQ(settingsOf({{QStringLiteral("veloria-beeper"), QStringLiteral("escb")}}).beeper,
              EscPosSettings::Beeper::EscB);

    const auto language = [](const QString& value) {
        return printerLanguageOf(QStringLiteral("Grill"), [&value](const char*) { return value; });
    };
    EXPECT_EQ(language(QString()), PrinterLanguage::Pdf) << "a queue without the option keeps its PDFs";
    EXPECT_EQ(language(QStringLiteral("pdf")), PrinterLanguage::Pdf);
    EXPECT_EQ(language(QStringLiteral("escpos")), PrinterLanguage::EscPos);
}

TEST(EscPosQueueOptions, EachBadValueNamesTheQueueAndTheOption) {
    const struct {
        const char* option;
        const char* value;
        const char* takes;
    } cases[] = {
        {"veloria-dots", "577",
         "the dots a line prints across, a multiple of 8 from 8 to 2048 (576 for 80 mm "
         "paper, 384 for 58 mm)"}, // not whole bytes of dots
        {"veloria-dots", "0", nullptr},
        {"veloria-dots", "wide", nullptr},
        {"veloria-dots", "4096", nullptr},
        {"veloria-dpi", "0",
         "the printer's dots per inch, a whole number from 60 to 600 (203 or 180; 80 for an impact head)"},
        {"veloria-dpi", "203dpi", nullptr},
        {"veloria-dpi-down", "700",
         "the printer's dots per inch down the paper, a whole number from 60 to 600 (72 for an impact head)"},
        {"veloria-head", "dot-matrix", "thermal or impact"},
        {"veloria-cut", "half", "partial, full, partial-here, full-here or none"},
        {"veloria-cut", "Partial", nullptr}, // the scheduler keeps values as typed
        {"veloria-feed", "-1", "the dot rows fed after the ticket, a whole number from 0 to 1000"},
        {"veloria-feed", "1001", nullptr},
        {"veloria-feed", "2.5", nullptr}, // millimetres belong in veloria-feed-mm
        {"veloria-feed", "15mm", nullptr},
        {"veloria-feed-mm", "-1", "the millimetres of paper fed after the ticket, from 0 to 50"},
        {"veloria-feed-mm", "120", nullptr}, // dot rows, as veloria-feed takes them: far too much paper
        {"veloria-feed-mm", "5mm", nullptr},
        {"veloria-feed-mm", "1.25", nullptr},
        {"veloria-trim", "on",
         "the millimetres of blank paper kept above and below the ticket, from 0 to 50, or off"},
        {"veloria-trim", "-2", nullptr},
        {"veloria-trim", "nan", nullptr},
        {"veloria-beep", "10", "the beeps a ticket sounds, a whole number from 0 to 9"},
        {"veloria-beep", "-1", nullptr},
        {"veloria-beep", "two", nullptr},
        {"veloria-beeper", "loud", "epson, escb or bell"},
        {"veloria-beeper", "ESCB", nullptr},
        {"veloria-band", "0", "the dot rows of one raster image, a whole number from 1 to 255"},
        {"veloria-band", "256", nullptr},
    };
    QString takes;
    for (const auto& c : cases) {
        if (c.takes != nullptr) {
            takes = QLatin1String(c.takes);
        }
        try {
            settingsOf({{QLatin1String(c.option), QLatin1String(c.value)}});
            ADD_FAILURE() << c.option << "=" << c.value << " was taken";
        } catch (const SpoolError& e) {
            EXPECT_EQ(e.message(),
                      QStringLiteral("Printer \"Grill\": the queue option %1 is \"%2\"; it takes %3")
                          .arg(QLatin1String(c.option), QLatin1String(c.value), takes));
        }
    }
    try {
        printerLanguageOf(QStringLiteral("Grill"), [](const char*) { return QStringLiteral("zpl"); });
        ADD_FAILURE() << "veloria-format=zpl was taken";
    } catch (const SpoolError& e) {
        EXPECT_EQ(
            e.message(),
            QStringLiteral(
                "Printer \"Grill\": the queue option veloria-format is \"zpl\"; it takes escpos or pdf"));
    }
}

// A page whose dots tell every column and row apart: a diagonal, both edges and a row pattern.
DotPage patterned(int width, int height) {
    DotPage page(width, height);
    for (int y = 0; y < height; ++y) {
        page.setDot(y % width, y);
        page.setDot(0, y);
        page.setDot(width - 1, y);
        if (y % 7 == 0) {
            for (int x = 0; x < width; x += 3) {
                page.setDot(x, y);
            }
        }
    }
    return page;
}

EscPosSettings untrimmed(int dots = EscPosSettings::DefaultDots) {
    EscPosSettings settings;
    settings.dots = dots;
    settings.trim.reset();
    return settings;
}

// An impact head gets only what it prints: one direction, the line spacing of one pass of its 8 pins, each
// pass a column image in single density as wide as the head, blank passes only fed, the cut; read back as
// the printer would print it, the page's dots exactly.
TEST(EscPosEncoding, AnImpactHeadGetsColumnImagesOfOnePassEach) {
    EscPosSettings settings = settingsOf({{QStringLiteral("veloria-head"), QStringLiteral("impact")},
                                          {QStringLiteral("veloria-trim"), QStringLiteral("off")}});
    DotPage page = patterned(180, 61); // narrower than the head, not a whole number of passes
    for (int y = 16; y < 32; ++y) {    // two blank passes in the middle
        for (int x = 0; x < 180; ++x) {
            if (page.dot(x, y)) {
                page.row(y)[x / 8] = 0;
            }
        }
    }
    const QByteArray document = EscPosEncoder::encode({page}, settings);
    EXPECT_TRUE(document.startsWith(QByteArray("\x1b@\x1bU\x01\x1b\x33\x10", 8)))
        << "one direction, a line of 16/144 inch = 8 rows at 72 dpi";
    EXPECT_TRUE(EscPosEncoder::isWholeDocument(document));
    EXPECT_EQ(EscPosEncoder::headDots(document), 200);
    const DecodedImpact decoded = decodeImpact(document);
    ASSERT_TRUE(decoded.error.isEmpty()) << decoded.error.toStdString();
    EXPECT_TRUE(decoded.unidirectional);
    EXPECT_EQ(decoded.width, 200);
    EXPECT_EQ(decoded.dots.height(), 64) << "8 passes fed, the last one partly the page's";
    EXPECT_EQ(decoded.after, QStringList{QStringLiteral("feed to the cutter, partial cut")});
    const DotPage placed = placedOnHead(page, 200);
    int wrong = 0;
    for (int y = 0; y < decoded.dots.height(); ++y) {
        for (int x = 0; x < 200; ++x) {
            wrong += decoded.dots.dot(x, y) != (y < placed.height() && placed.dot(x, y));
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(decoded.passes, 6) << "the two blank passes are only fed";
}

// A black and red ribbon: what is drawn in red prints in the red pass of its rows, the rest in the black
// pass; each pass's red image comes first, printed where the paper stands, and the feed after the black.
TEST(EscPosJobs, OnARedRibbonRedPrintsInItsOwnPass) {
    QByteArray document;
    EscPosJob job(QStringLiteral("Grill"),
                  settingsOf({{QStringLiteral("veloria-head"), QStringLiteral("impact")},
                              {QStringLiteral("veloria-ribbon"), QStringLiteral("red")},
                              {QStringLiteral("veloria-trim"), QStringLiteral("off")}}),
                  [&document](const QByteArray& bytes) {
                      document = bytes;
                      return SpoolReceipt{};
                  },
                  {});
    SpoolPageSettings paper;
    paper.paperSize = SpoolPageSettings::CustomPaper;
    paper.paperWidth = 600;  // 60 mm: 189 dots at 80 dpi
    paper.paperLength = 100; // 10 mm: 29 rows at 72 dpi
    job.beginPage(paper);
    // In the head's dots: a black bar over rows 0 to 7, a red one over rows 12 to 19, and in rows 20 to 23
    // black on the left and a darker red on the right.
    job.painter().fillRect(QRect(0, 0, 100, 8), Qt::black);
    job.painter().fillRect(QRect(0, 12, 100, 8), Qt::red);
    job.painter().fillRect(QRect(0, 20, 50, 4), Qt::black);
    job.painter().fillRect(QRect(100, 20, 50, 4), QColor(200, 0, 0));
    job.endPage();
    job.finish();
    const DecodedImpact decoded = decodeImpact(document);
    ASSERT_TRUE(decoded.error.isEmpty()) << decoded.error.toStdString();
    const int offset = (200 - 189) / 2;
    const auto inkIn = [offset](const DotPage& page, const QRect& r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                n += page.dot(x + offset, y) ? 1 : 0;
            }
        }
        return n;
    };
    EXPECT_EQ(inkIn(decoded.dots, QRect(0, 0, 100, 8)), 800);
    EXPECT_EQ(inkIn(decoded.red, QRect(0, 0, 100, 8)), 0);
    EXPECT_EQ(inkIn(decoded.red, QRect(0, 12, 100, 8)), 800);
    EXPECT_EQ(inkIn(decoded.dots, QRect(0, 12, 100, 8)), 0);
    EXPECT_EQ(inkIn(decoded.dots, QRect(0, 20, 50, 4)), 200);
    EXPECT_EQ(inkIn(decoded.red, QRect(100, 20, 50, 4)), 200) << "a darker red is red too";
    EXPECT_EQ(inkIn(decoded.dots, QRect(100, 20, 50, 4)), 0);
    EXPECT_TRUE(document.contains(QByteArray("\r\x1br\x00", 4))) << "the red image printed without a feed";
    EXPECT_TRUE(EscPosEncoder::isWholeDocument(document));
}

// A ticket its queue already holds is drawn again without being handed over: the document is the very one
// the queue took, and nothing goes to the queue.
TEST(EscPosJobs, ADocumentMadeUnsentIsTheOneTheQueueTakes) {
    const auto drawn = [](bool handOver) {
        QByteArray submitted;
        EscPosJob job(QStringLiteral("Grill"), settingsOf({}),
                      [&submitted](const QByteArray& document) {
                          submitted = document;
                          return SpoolReceipt{QueueState::Ready, 7};
                      },
                      {});
        SpoolPageSettings paper;
        paper.paperSize = SpoolPageSettings::CustomPaper;
        paper.paperWidth = 720;
        paper.paperLength = 400;
        job.beginPage(paper);
        job.painter().fillRect(QRect(20, 20, 200, 40), Qt::black);
        job.endPage();
        if (handOver) {
            job.finish();
        } else {
            job.finishUnsent();
        }
        return std::make_tuple(job.document(), submitted, job.jobId());
    };
    const auto [sent, submitted, number] = drawn(true);
    const auto [kept, nothing, none] = drawn(false);
    EXPECT_FALSE(sent.isEmpty());
    EXPECT_EQ(submitted, sent);
    EXPECT_EQ(number, 7);
    EXPECT_EQ(kept, sent);
    EXPECT_TRUE(nothing.isEmpty());
    EXPECT_EQ(none, 0);
}

TEST(EscPosEncoding, PagesOnHeadsOfEveryWidthInBands) {
    const struct {
        int pageWidth;
        int dots;
        int band;
        QList<int> bandRows;
    } cases[] = {
        {576, 576, 255, {255, 255, 90}},    // the 72 mm ticket at 203 dpi fills an 80 mm head
        {511, 576, 255, {255, 255, 90}},    // the same at 180 dpi: centred, 32 dots each side, not on a byte
        {384, 576, 255, {255, 255, 90}},    // a 58 mm ticket centred on an 80 mm head, on a byte boundary
        {13, 16, 255, {255, 255, 90}},      // an odd shift inside one byte
        {576, 576, 24, QList<int>(25, 24)}, // a band the operator chose
        {576, 576, 1, QList<int>(600, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.pageWidth << " dots on a head of " << c.dots << ", bands of " << c.band);
        const DotPage page = patterned(c.pageWidth, 600);
        EscPosSettings settings = untrimmed(c.dots);
        settings.band = c.band;
        const DecodedEscPos decoded = decodeEscPos(EscPosEncoder::encode({page}, settings));
        ASSERT_TRUE(decoded.error.isEmpty()) << decoded.error.toStdString();
        EXPECT_EQ(decoded.width, c.dots);
        EXPECT_EQ(decoded.bandRows, c.bandRows);
        EXPECT_TRUE(decoded.dots == placedOnHead(page, c.dots));
    }
}

TEST(EscPosEncoding, TheCutWhereTheBladeIsAndTheFeedInDots) {
    // The feed goes as blank dot rows, so its length is the head's whatever the printer's motion unit; the
    // cut at the cutter needs none.
    const struct {
        EscPosSettings::Cut cut;
        double feed;
        int dpi;
        int fedRows;
        const char* does;
        QByteArray tail;
    } cases[] = {
        {EscPosSettings::Cut::Partial, 0, 203, 0, "feed to the cutter, partial cut",
         QByteArray("\x1dV\x42\x00", 4)},
        {EscPosSettings::Cut::Full, 0, 203, 0, "feed to the cutter, full cut",
         QByteArray("\x1dV\x41\x00", 4)},
        {EscPosSettings::Cut::PartialHere, 15, 203, 120, "partial cut here", QByteArray("\x1dV\x01", 3)},
        {EscPosSettings::Cut::FullHere, 15, 180, 106, "full cut here", QByteArray("\x1dV\x00", 3)},
        {EscPosSettings::Cut::Partial, 5, 203, 40, "feed to the cutter, partial cut",
         QByteArray("\x1dV\x42\x00", 4)},
        {EscPosSettings::Cut::None, 15, 203, 120, nullptr, QByteArray()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.does ? c.does : "no cut") << ", " << c.feed << " mm fed at " << c.dpi);
        EscPosSettings settings;
        settings.cut = c.cut;
        settings.feed = c.feed;
        settings.dpi = c.dpi;
        const QByteArray document = EscPosEncoder::encode({patterned(576, 300)}, settings);
        const DecodedEscPos decoded = decodeEscPos(document);
        ASSERT_TRUE(decoded.error.isEmpty()) << decoded.error.toStdString();
        EXPECT_EQ(decoded.after, c.does ? QStringList{QLatin1String(c.does)} : QStringList());
        EXPECT_EQ(decoded.tail, c.tail);
        EXPECT_EQ(decoded.printerUnitFeeds, 0);
        EXPECT_EQ(decoded.dots.height(), 300 + c.fedRows) << "the page has ink to its last row";
        EXPECT_TRUE(inkRuns(decoded.dots, 0, 576).back().bottom() == 299);

        // Each page of a document is cut off on its own; an archived copy cut short is told.
        const QByteArray two = EscPosEncoder::encode({patterned(576, 10), patterned(576, 300)}, settings);
        if (!c.tail.isEmpty()) {
            EXPECT_EQ(two.count(c.tail), 2);
        }
        EXPECT_TRUE(EscPosEncoder::isWholeDocument(two));
        EXPECT_FALSE(EscPosEncoder::isWholeDocument(two.left(two.size() - c.tail.size() - 1)));
        EXPECT_EQ(EscPosEncoder::headDots(two), 576);
    }
    // Documents archived before keep their feed and cut, and are still whole for a reprint.
    const QByteArray earlier = QByteArray("\x1b@\x1dv0\x00\x48\x00\x01\x00", 10) + QByteArray(72, '\0') +
                               QByteArray("\x1bJ\x78\x1dV\x01", 6);
    EXPECT_TRUE(EscPosEncoder::isWholeDocument(earlier));
}

TEST(EscPosEncoding, BlankPaperAboveAndBelowThePrintIsNotSent) {
    // 100 blank rows, a printed row, 60 blank, a printed row, 300 blank: the blank rows inside are the
    // ticket's; those outside are kept up to the margin.
    DotPage page(576, 462);
    for (int x = 0; x < 576; x += 2) {
        page.setDot(x, 100);
        page.setDot(x + 1, 161);
    }
    const struct {
        std::optional<double> trim;
        int dpi;
        int above;
        int below;
    } cases[] = {
        {2.0, 203, 16, 16},
        {2.0, 180, 14, 14},
        {0.0, 203, 0, 0},
        {20.0, 203, 100, 160}, // more than the blank rows above: all of them
        {std::nullopt, 203, 100, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.trim ? *c.trim : -1) << " mm kept at " << c.dpi << " dpi");
        EscPosSettings settings;
        settings.trim = c.trim;
        settings.dpi = c.dpi;
        const DecodedEscPos decoded = decodeEscPos(EscPosEncoder::encode({page}, settings));
        ASSERT_TRUE(decoded.error.isEmpty()) << decoded.error.toStdString();
        EXPECT_EQ(decoded.dots.height(), c.above + 62 + c.below);
        const QList<QRect> runs = inkRuns(decoded.dots, 0, 576);
        ASSERT_EQ(runs.size(), 2);
        EXPECT_EQ(runs[0].top(), c.above);
        EXPECT_EQ(runs[1].top(), c.above + 61);
        EXPECT_TRUE(printedRows(decoded.dots) == printedRows(page)) << "only blank rows differ";
    }
    // A page with nothing printed is its margin of paper.
    EscPosSettings settings;
    EXPECT_EQ(decodeEscPos(EscPosEncoder::encode({DotPage(576, 400)}, settings)).dots.height(), 16);
}

TEST(EscPosEncoding, TheKitchenIsCalledBeforeTheTicketPrints) {
    const struct {
        int beeps;
        EscPosSettings::Beeper beeper;
        QStringList does;
        QByteArray bytes;
    } cases[] = {
        {0, EscPosSettings::Beeper::Function48, {}, {}},
        {3,
         EscPosSettings::Beeper::Function48,
         {QStringLiteral("buzzer sound 1: 3 beeps, one every 500 ms")},
         QByteArray("\x1b(A\x04\x00\x30\x01\x03\x05", 9)},
        {2,
         EscPosSettings::Beeper::EscB,
         {QStringLiteral("buzzer: 2 beeps of 200 ms")},
         QByteArray("\x1b"
                    "B\x02\x04",
                    4)},
        {2,
         EscPosSettings::Beeper::DrawerBell,
         {QStringLiteral("drawer pin 2: 200 ms on, 200 ms off"),
          QStringLiteral("drawer pin 2: 200 ms on, 200 ms off")},
         QByteArray("\x1bp\x00\x64\x64\x1bp\x00\x64\x64", 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.beeps << " beeps, kind " << int(c.beeper));
        EscPosSettings settings;
        settings.beeps = c.beeps;
        settings.beeper = c.beeper;
        const QByteArray document = EscPosEncoder::encode({patterned(576, 30)}, settings);
        const DecodedEscPos decoded = decodeEscPos(document);
        ASSERT_TRUE(decoded.error.isEmpty()) << decoded.error.toStdString();
        EXPECT_EQ(decoded.before, c.does);
        EXPECT_EQ(decoded.head, c.bytes);
        EXPECT_TRUE(EscPosEncoder::isWholeDocument(document));
    }
}

// A kitchen ticket of `items` lines, prepared from the shipped template.
class KitchenTicketDots : public ::testing::Test {
protected:
    void prepare(int items) {
        ticket = std::make_unique<KitchenTicket>(items);
        ASSERT_TRUE(ticket->prepare());
        source = std::make_unique<TrpPreviewPagesSource>(ticket->report.previewPages());
    }
    std::unique_ptr<KitchenTicket> ticket;
    std::unique_ptr<TrpPreviewPagesSource> source;
};

// The rules across a page at least `length` dots long and unbroken: groups of adjacent rows that hold such a
// run of ink.
int unbrokenRules(const DotPage& page, int length) {
    int rules = 0;
    bool inRule = false;
    for (int y = 0; y < page.height(); ++y) {
        int run = 0;
        int longest = 0;
        for (int x = 0; x < page.width(); ++x) {
            run = page.dot(x, y) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        rules += longest >= length && !inRule;
        inRule = longest >= length;
    }
    return rules;
}

// On an impact head the ticket is drawn on the head's own grid (80 dpi across, 72 down, fitted to its 200
// dots), never a finer picture scaled down: what the printer prints is that picture, dot for dot.
TEST_F(KitchenTicketDots, OnAnImpactHeadThePrintIsThePictureOfItsGrid) {
    prepare(5);
    const EscPosSettings settings = settingsOf({{QStringLiteral("veloria-head"), QStringLiteral("impact")},
                                                {QStringLiteral("veloria-trim"), QStringLiteral("off")}});
    const DotPage page = TrpPageRenderer::renderDots(*source, 0, 80, 200, 72);
    EXPECT_EQ(page.width(), 200);
    const QByteArray document = TrpPageRenderer::escPosDocument(*source, settings);
    const DecodedImpact decoded = decodeImpact(document);
    ASSERT_TRUE(decoded.error.isEmpty()) << decoded.error.toStdString();
    EXPECT_EQ(decoded.width, 200);
    ASSERT_GE(decoded.dots.height(), page.height());
    EXPECT_LT(decoded.dots.height(), page.height() + 8);
    int wrong = 0;
    for (int y = 0; y < decoded.dots.height(); ++y) {
        for (int x = 0; x < 200; ++x) {
            wrong += decoded.dots.dot(x, y) != (y < page.height() && page.dot(x, y));
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GE(unbrokenRules(decoded.dots, 150), 6) << "under the heading and each of the five items";
    std::cout << "five-item kitchen ticket on an impact head: " << document.size() << " bytes, "
              << decoded.passes << " passes of " << decoded.dots.height() / 8 << " fed\n";
}

// A restaurant's template with the order's notes in red, on an impact head with a black and red ribbon: the
// notes print in the red passes (their label beside them stays black), everything else in the black ones,
// together the ticket's picture.
TEST_F(KitchenTicketDots, ARedMemoPrintsInTheRedPasses) {
    ticket = std::make_unique<KitchenTicket>(3);
    ticket->report.EngineOptions().NewSilentMode = TrpSilentMode::simReThrow;
    ASSERT_TRUE(
        ticket->report.loadFromFile(KitchenTicket::templatePath(QStringLiteral("rep_KitchenOrder.xml"))));
    TrpComponent* notes = ticket->report.findObject(QStringLiteral("repDS_OrdersMasterMaster_Remarks"));
    ASSERT_NE(notes, nullptr);
    TrpFont font = notes->Font();
    font.Color = 0x0000FF; // red, as a template keeps colours (blue, green, red from the high byte down)
    notes->SetFont(font);
    ASSERT_TRUE(ticket->report.prepareReport(true));
    source = std::make_unique<TrpPreviewPagesSource>(ticket->report.previewPages());
    const QByteArray document = TrpPageRenderer::escPosDocument(
        *source, settingsOf({{QStringLiteral("veloria-head"), QStringLiteral("impact")},
                             {QStringLiteral("veloria-ribbon"), QStringLiteral("red")},
                             {QStringLiteral("veloria-trim"), QStringLiteral("off")}}));
    const DecodedImpact decoded = decodeImpact(document);
    ASSERT_TRUE(decoded.error.isEmpty()) << decoded.error.toStdString();
    int redRows = 0, firstRed = -1, lastRed = -1;
    for (int y = 0; y < decoded.red.height(); ++y) {
        bool red = false;
        for (int x = 0; x < decoded.red.width(); ++x) {
            red = red || decoded.red.dot(x, y);
        }
        if (red) {
            ++redRows;
            firstRed = firstRed < 0 ? y : firstRed;
            lastRed = y;
        }
    }
    EXPECT_GT(redRows, 4) << "the notes' line, in red";
    EXPECT_LT(lastRed - firstRed, 16) << "one line of notes, nothing else red";
    // Both colours together are the ticket's picture for that ribbon, and away from the notes the black
    // passes are the picture of one colour.
    const DotPage twoColours = TrpPageRenderer::renderDots(*source, 0, 80, 200, 72, true);
    const DotPage oneColour = TrpPageRenderer::renderDots(*source, 0, 80, 200, 72);
    int wrong = 0;
    for (int y = 0; y < decoded.dots.height(); ++y) {
        for (int x = 0; x < 200; ++x) {
            const bool inked = decoded.dots.dot(x, y) || decoded.red.dot(x, y);
            wrong += inked != (y < twoColours.height() && twoColours.dot(x, y)) ? 1 : 0;
            if (y < firstRed || y > lastRed) {
                wrong += decoded.dots.dot(x, y) != (y < oneColour.height() && oneColour.dot(x, y)) ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(KitchenTicketDots, EveryColumnOnEveryHead) {
    // The 72 mm ticket's quantity column sits at about 59 to 71 mm: a head narrower than the ticket prints
    // the whole ticket smaller, every column where the ticket's own dots scaled to the head put it.
    prepare(5);
    const struct {
        int dots;
        int dpi;
        int ticketWidth; // 72 mm at that resolution, rounded up
        double scale;    // the ticket on the head
        int offset;
    } cases[] = {{576, 203, 576, 1, 0},
                 {512, 203, 576, 512 / (72 / 25.4 * 203), 0},
                 {384, 203, 576, 384 / (72 / 25.4 * 203), 0},
                 {576, 180, 511, 1, 32},
                 {512, 180, 511, 1, 0},
                 {384, 180, 511, 384 / (72 / 25.4 * 180), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dots << " dots at " << c.dpi << " dpi");
        const DotPage page = TrpPageRenderer::renderDots(*source, 0, c.dpi);
        ASSERT_EQ(page.width(), c.ticketWidth);
        EscPosSettings settings = untrimmed(c.dots);
        settings.dpi = c.dpi;
        const QByteArray document = TrpPageRenderer::escPosDocument(*source, settings);
        const DecodedEscPos decoded = decodeEscPos(document);
        ASSERT_TRUE(decoded.error.isEmpty()) << decoded.error.toStdString();
        EXPECT_EQ(decoded.width, c.dots);
        EXPECT_EQ(decoded.after, QStringList{QStringLiteral("feed to the cutter, partial cut")});
        EXPECT_EQ(decoded.printerUnitFeeds, 0);
        EXPECT_NEAR(decoded.dots.height(), page.height() * c.scale, 1) << "proportions kept";
        if (c.scale == 1) {
            EXPECT_TRUE(decoded.dots == placedOnHead(page, c.dots));
        }
        const int quantityColumn = static_cast<int>(58 / 25.4 * c.dpi);
        const QString difference =
            scaledLayoutDifference(decoded.dots, page, c.scale, c.offset, quantityColumn);
        EXPECT_TRUE(difference.isEmpty()) << difference.toStdString();
        // Rules drawn thinner stay whole: none drops out or breaks up.
        const int ruleLength = static_cast<int>(60 / 25.4 * c.dpi);
        EXPECT_EQ(unbrokenRules(decoded.dots, static_cast<int>(ruleLength * c.scale)),
                  unbrokenRules(page, ruleLength));
        EXPECT_GE(unbrokenRules(page, ruleLength), 6) << "under the heading and each of the five items";
        // The five items' quantities, one digit each: runs of ink narrower than 3 mm and taller than 1.5 mm.
        const double dotsPerMm = c.dpi / 25.4 * c.scale;
        const QList<QRect> quantityColumnInk =
            inkRuns(decoded.dots, static_cast<int>(quantityColumn * c.scale) + c.offset, c.dots);
        EXPECT_EQ(std::count_if(quantityColumnInk.begin(), quantityColumnInk.end(),
                                [dotsPerMm](const QRect& r) {
                                    return r.width() < 3 * dotsPerMm && r.height() > 1.5 * dotsPerMm;
                                }),
                  5);
    }
}

TEST_F(KitchenTicketDots, TrimmedAndUntrimmedDifferOnlyInBlankRows) {
    prepare(5);
    for (const int dots : {576, 384}) {
        SCOPED_TRACE(dots);
        EscPosSettings trimmed;
        trimmed.dots = dots;
        const DecodedEscPos cut = decodeEscPos(TrpPageRenderer::escPosDocument(*source, trimmed));
        const DecodedEscPos whole = decodeEscPos(TrpPageRenderer::escPosDocument(*source, untrimmed(dots)));
        ASSERT_TRUE(cut.error.isEmpty() && whole.error.isEmpty());
        EXPECT_TRUE(printedRows(cut.dots) == printedRows(whole.dots));
        const QList<QRect> runs = inkRuns(cut.dots, 0, dots);
        EXPECT_EQ(runs.front().top(), 16) << "2 mm above the first printed row";
        EXPECT_EQ(cut.dots.height() - 1 - runs.back().bottom(), 16) << "and below the last";
        EXPECT_GT(whole.dots.height() - cut.dots.height(), 30 * 203 / 25.4 * dots / 576)
            << "the template's 30 mm top margin is not paper any more";
    }
}

TEST_F(KitchenTicketDots, ALongTicketLosesNothingBetweenBands) {
    prepare(200);
    const DotPage page = TrpPageRenderer::renderDots(*source, 0, 203);
    const DecodedEscPos decoded = decodeEscPos(TrpPageRenderer::escPosDocument(*source, untrimmed()));
    ASSERT_TRUE(decoded.error.isEmpty()) << decoded.error.toStdString();
    EXPECT_GT(decoded.bandRows.size(), 40) << "a ticket of some 3 m is many bands";
    for (qsizetype i = 0; i + 1 < decoded.bandRows.size(); ++i) {
        EXPECT_EQ(decoded.bandRows[i], EscPosSettings::DefaultBand);
    }
    EXPECT_TRUE(decoded.dots == page);
}

TEST_F(KitchenTicketDots, DrawnForOneBitPerDotWithoutGrey) {
    // What the threshold sees: a ticket drawn as a receipt printer's job draws it (on grey bytes, as the
    // canvas does, and on colour pixels) holds no grey at all, so no glyph edge is left to the threshold.
    prepare(5);
    const TrpPageSettings format = source->pageFormat(0);
    const int width = 576;
    const int height = static_cast<int>(format.PaperHeight / 25.4 * 203) + 1;
    for (const QImage::Format kind : {QImage::Format_Grayscale8, QImage::Format_RGB32}) {
        QImage image(width, height, kind);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::TextAntialiasing, false);
            source->drawPage(0, painter, 203 / 96.0, 203 / 96.0, 0, 0, true);
        }
        const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
        int black = 0;
        int between = 0;
        for (int y = 0; y < height; ++y) {
            const uchar* pixels = grey.constScanLine(y);
            for (int x = 0; x < width; ++x) {
                black += pixels[x] == 0;
                between += pixels[x] != 0 && pixels[x] != 255;
            }
        }
        EXPECT_GT(black, 1000) << kind;
        EXPECT_EQ(between, 0) << kind;
    }
}

TEST(OneBitPages, APictureKeepsItsTonesAsDitheredDots) {
    // A picture fading from black on the left to white on the right, as wide as the 72 mm ticket: dithered,
    // its columns print about as many dots as their tone is dark; a threshold would print its left half
    // solid and its right half blank.
    QImage fade(256, 32, QImage::Format_Grayscale8);
    for (int y = 0; y < fade.height(); ++y) {
        for (int x = 0; x < fade.width(); ++x) {
            fade.scanLine(y)[x] = static_cast<uchar>(x);
        }
    }
    TrpPreparedView picture;
    picture.kind = TrpPreparedView::Kind::Picture;
    picture.image = fade;
    picture.keepAspectRatio = false;
    picture.bounds = QRectF(0, 0, 72 * TrpPixelsPerMm, 20 * TrpPixelsPerMm);
    TrpPreparedBand band;
    band.views.push_back(picture);
    TrpPreviewPage page;
    page.bands.push_back(band);
    TrpPageSettings settings;
    settings.PaperWidth = 72;
    settings.PaperHeight = 20;

    DotCanvas canvas(SpoolPageSettings::customPaper(72, 20, false), 203);
    TrpPagePainter(canvas.painter(), 203 / 96.0, 203 / 96.0, TrpDrawTarget::Printer)
        .drawPage(page, settings, QPointF(0, 0));
    const DotPage dots = canvas.finish();
    ASSERT_EQ(dots.width(), 576);
    const auto darkShare = [&dots](int from, int to) {
        int printed = 0;
        for (int y = 0; y < dots.height(); ++y) {
            for (int x = from; x < to; ++x) {
                printed += dots.dot(x, y);
            }
        }
        return printed / double((to - from) * dots.height());
    };
    EXPECT_GT(darkShare(0, 64), 0.8);
    EXPECT_NEAR(darkShare(256, 320), 0.5, 0.1) << "the middle grey is half dots, not solid or blank";
    EXPECT_LT(darkShare(512, 576), 0.2);
}

TEST(OneBitPages, ACanvasStartsWhiteWhateverTheOneBeforeLeft) {
    // Canvases draw on pixels kept from ticket to ticket, each row as long as its canvas is wide rounded
    // up to whole words, so a narrower one reads the bytes past the last dot of a wider one's rows. The
    // first, longer than any ticket, is on pixels never drawn on; the second is on what it left.
    const auto printsNothing = [](const DotPage& page) {
        return page == DotPage(page.width(), page.height());
    };
    {
        DotCanvas wider(SpoolPageSettings::customPaper(72.1, 4000, false), 203);
        ASSERT_EQ(wider.width() % 4, 1);
        EXPECT_TRUE(printsNothing(wider.finish()));
    }
    DotCanvas narrower(SpoolPageSettings::customPaper(72, 4000, false), 203);
    EXPECT_TRUE(printsNothing(narrower.finish()));
}

} // namespace
