// A receipt printer on the network behind the escpos backend, as a kitchen has it, seen from the server:
// what the printer tells the backend reaches the printers' strip and the log, the ticket waits without a
// byte sent, and once the printer can print the ticket arrives whole and once and the words go.
#include "CaptureQueues.h"
#include "DispatchTestBed.h"
#include "EscPosDecoder.h"
#include "ReceiptPrinter.h"
#include "TrpPageRenderer.h"
#include "TrpPrinters.h"
#include "TrpStoredPages.h"

#include <QElapsedTimer>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

namespace {

using Condition = ReceiptPrinter::Condition;

const QString Queue = QStringLiteral("Line");

TEST(ReceiptPrinterStateThroughTheServer, WhatThePrinterSaysIsShownAndTheTicketPrintsOnceItCan) {
    const struct {
        const char* name;
        Condition condition;
        const char* words; // the strip's words while it lasts
    } cases[] = {
        {"paper out", Condition::PaperOut, "out of paper"},
        {"cover open", Condition::CoverOpen, "cover open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReceiptPrinter printer;
        printer.setCondition(c.condition);
        runTool(QStringLiteral("lpadmin"),
                {QStringLiteral("-p"), Queue, QStringLiteral("-E"), QStringLiteral("-v"),
                 printer.escposUri(QStringLiteral("/?answer=0.5&poll=0.3&confirm=5")), QStringLiteral("-m"),
                 QStringLiteral("raw"), QStringLiteral("-o"),
                 QStringLiteral("printer-error-policy=retry-job"), QStringLiteral("-o"),
                 QStringLiteral("veloria-format-default=escpos")});
        TrpPrinters::reset();
        {
            DispatchTestBed bed;
            const qint64 station = bed.station(Queue);
            bed.queue(bed.order(17, {{bed.item(QStringLiteral("Beef Burger"), {}, station), 2, {}}}));
            bed.start();
            EXPECT_EQ(bed.queued(), 0) << "the queue took the ticket";
            const auto shown = [&](const QString& words) {
                bed.printedTickets().stations().refresh();
                for (const StationStates::Station& s : bed.printedTickets().stations().stations()) {
                    if (s.printer == Queue) {
                        return s.describe().contains(words);
                    }
                }
                return false;
            };
            QElapsedTimer timer;
            timer.start();
            while (!shown(QString::fromLatin1(c.words)) && timer.elapsed() < 15000) {
                QThread::msleep(200);
            }
            EXPECT_TRUE(shown(QString::fromLatin1(c.words)))
                << bed.panel.log.join(QLatin1Char('\n')).toStdString();
            EXPECT_FALSE(bed.logLines(QStringLiteral("Printer state: Line: ") + QString::fromLatin1(c.words))
                             .isEmpty())
                << bed.panel.log.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(printer.jobs().isEmpty()) << "printed into a printer that cannot print";

            printer.setCondition(Condition::Ready);
            ASSERT_TRUE(printer.waitForJobs(1, 20000));
            timer.restart();
            while (shown(QString::fromLatin1(c.words)) && timer.elapsed() < 15000) {
                QThread::msleep(200);
            }
            EXPECT_FALSE(shown(QString::fromLatin1(c.words))) << "the words stay after the printer came back";
            bed.cycle();
            QThread::msleep(1500); // past the scheduler's retry interval: a second copy would be here
            EXPECT_EQ(printer.jobs().size(), 1) << "once";
        }
        runTool(QStringLiteral("cancel"), {QStringLiteral("-a"), Queue});
        runTool(QStringLiteral("lpadmin"), {QStringLiteral("-x"), Queue});
        TrpPrinters::reset();
    }
}

// An impact printer (9-pin, 200 dots across at 80 dpi, 72 down) set up as a site sets it up, reading at an
// impact printer's pace through a small buffer: an order's ticket arrives once, only in commands such a
// printer has, and prints as the archived ticket drawn on the head's grid, dot for dot; the paper running out
// in the middle of it holds the job, and once paper is back the ticket arrives whole. So it goes for the kind
// that sends process ID responses and for the kind that does not (the backend then waits for the printer to
// stay online with nothing left to print).
TEST(ReceiptPrinterStateThroughTheServer, AnImpactPrinterPrintsTheTicketOnItsGridOnceAndWhole) {
    for (const bool processIds : {true, false}) {
        SCOPED_TRACE(processIds ? "with process ID responses" : "without process ID responses");
        ReceiptPrinter printer;
        printer.setImpact(true);
        printer.setProcessIds(processIds);
        printer.setSpeed(2000, 4096);
        printer.runOutOfPaperAfter(2500);
        const QString add =
            qEnvironmentVariable("VELORIA_SOURCE_DIR") + QStringLiteral("/scripts/add-kitchen-printer");
        runTool(add, {Queue, printer.escposUri(QStringLiteral("/?answer=0.5&poll=0.3&confirm=5")),
                      QStringLiteral("head=impact")});
        TrpPrinters::reset();
        {
            DispatchTestBed bed;
            const qint64 station = bed.station(Queue);
            bed.queue(bed.order(17, {{bed.item(QStringLiteral("Beef Burger"), {}, station), 2,
                                      QStringLiteral("No onions")}}));
            bed.start();
            EXPECT_EQ(bed.queued(), 0) << bed.panel.log.join(QLatin1Char('\n')).toStdString();
            bed.printedTickets().stations().refresh();
            for (const StationStates::Station& s : bed.printedTickets().stations().stations()) {
                EXPECT_TRUE(s.describe().startsWith(Queue + QStringLiteral(" (impact): ")))
                    << s.describe().toStdString();
            }
            QElapsedTimer timer;
            timer.start();
            while (printer.printed().size() < 2500 && timer.elapsed() < 20000) {
                QThread::msleep(100);
            }
            QThread::msleep(1500);
            EXPECT_TRUE(printer.jobs().isEmpty()) << "the ticket ended while the paper was out";
            printer.setCondition(Condition::Ready);
            ASSERT_TRUE(printer.waitForJobs(1, 30000));
            bed.cycle();
            QThread::msleep(1500); // past the scheduler's retry interval: a second copy would be here
            ASSERT_EQ(printer.jobs().size(), 1) << "once";
            const QByteArray job = printer.jobs().first();
            EXPECT_EQ(printer.printedCopies(job), 1) << "whole";
            EXPECT_EQ(printer.garbage(), QStringList()) << "commands an impact printer lacks";
            const DecodedImpact decoded = decodeImpact(job);
            ASSERT_TRUE(decoded.error.isEmpty()) << decoded.error.toStdString();
            EXPECT_EQ(decoded.width, 200);
            EXPECT_EQ(decoded.after, QStringList{QStringLiteral("feed to the cutter, partial cut")});
            const QList<TicketArchive::Entry> day = bed.printedTickets().archive().day(QDate::currentDate());
            ASSERT_FALSE(day.isEmpty());
            const DotPage drawn =
                TrpPageRenderer::renderDots(bed.printedTickets().archive().pages(day.last()), 0, 80, 200, 72);
            EXPECT_TRUE(printedRows(decoded.dots) == printedRows(drawn))
                << "what the printer prints is the picture";
        }
        runTool(QStringLiteral("cancel"), {QStringLiteral("-a"), Queue});
        runTool(QStringLiteral("lpadmin"), {QStringLiteral("-x"), Queue});
        TrpPrinters::reset();
    }
}

} // namespace
