// A receipt printer on the network behind the escpos backend, as a kitchen has it, seen from the server:
// what the printer tells the backend reaches the printers' strip and the log, the ticket waits without a
// byte sent, and once the printer can print the ticket arrives whole and once and the words go.
#include "CaptureQueues.h"
#include "DispatchTestBed.h"
#include "ReceiptPrinter.h"
#include "TrpPrinters.h"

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

} // namespace
