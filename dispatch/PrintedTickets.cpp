#include "PrintedTickets.h"

#include "Clock.h"
#include "DispatchFailure.h"
#include "TrpPrinters.h"
#include "TrpStoredPages.h"

#include <QDir>

PrintedTickets::PrintedTickets(Log log, QString archiveFolder, std::function<int()> archiveDays)
    : log_(std::move(log)), archive_(std::move(archiveFolder)), archiveDays_(std::move(archiveDays)),
      jobs_([this](const QString& line) { log_(line); }, stations_,
            [this](const FollowedJobs::Job& job, const std::function<void(const QString&)>& handingOver) {
                return printAgain(job, handingOver);
            },
            [this](const TicketArchive::Entry& entry, const QString& fate) {
                try {
                    archive_.markFate(entry, fate);
                } catch (const std::exception&) {
                    // The log has told what became of the job; only the window's mark is missing.
                }
            }) {
    stations_.setLog([this](const QString& line) { log_(line); });
}

void PrintedTickets::started() {
    stations_.clear();
    checkArchiveFolder();
    removeOldDays(Clock::now().date());
}

void PrintedTickets::checkArchiveFolder() {
    archiveUnwritable_ = false;
    jobs_.setRecordsToldUnwritable(false);
    if (!archive_.enabled()) {
        return;
    }
    if (const auto reason = archive_.unwritableReason()) {
        // Told once for this Start; printing goes on without the copies and the records.
        archiveUnwritable_ = true;
        jobs_.setRecordsToldUnwritable(true);
        log_(QStringLiteral("The folder \"%1\" cannot be written (%2): printed tickets are not archived, and "
                            "a server stopped in the middle of an order may print its tickets again")
                 .arg(QDir::toNativeSeparators(QDir::cleanPath(archive_.folder())), *reason));
    }
}

void PrintedTickets::beginCycle() {
    archiveFailureLogged_ = false;
    const QDate today = Clock::now().date();
    if (today != removedOn_) {
        removeOldDays(today);
    }
}

void PrintedTickets::removeOldDays(const QDate& today) {
    removedOn_ = today;
    if (!archive_.enabled()) {
        return;
    }
    const int days = archiveDays_();
    // A ticket whose job is still followed may have to be printed again from its copy, however old.
    QSet<QDate> needed;
    for (const FollowedJobs::Job& job : jobs_.jobs().jobs()) {
        if (const QDate day = TicketArchive::dayOf(job.entry); day.isValid()) {
            needed.insert(day);
        }
    }
    const int removed = archive_.removeOlderThan(days, today, needed);
    if (removed > 0) {
        log_(QStringLiteral("Printed tickets older than %1 days removed from %2 day folders")
                 .arg(days)
                 .arg(removed));
    }
}

TicketArchive::Entry PrintedTickets::keep(const PrintedTicket& ticket,
                                          const std::function<TicketArchive::Entry()>& store) {
    if (!archive_.enabled() || archiveUnwritable_) {
        return {};
    }
    TicketArchive::Entry kept;
    try {
        if (archiveDays_() <= 0) {
            return {};
        }
        kept = store();
    } catch (const std::exception& e) {
        // The ticket is out; only its copy is missing. Once per cycle is enough to tell the operator.
        if (!archiveFailureLogged_) {
            archiveFailureLogged_ = true;
            log_(QStringLiteral("Printed tickets cannot be archived (%1 %2 on %3): %4")
                     .arg(ticket.kindName(), ticket.unit(), ticket.printer, failureMessage(e)));
        }
        return {};
    }
    if (archived_) {
        archived_(kept);
    }
    return kept;
}

void PrintedTickets::printed(const PrintedTicket& ticket, const QByteArray& document,
                             const TrpPreviewPages& pages, QueueState queue) {
    stations_.ticketPrinted(ticket.printer, ticket.time, queue);
    if (ticket.station != ticket.printer) {
        // The station's own printer is not installed: it shows as missing, its ticket as delivered.
        stations_.ticketPrinted(ticket.station, ticket.time, stations_.queueStateOf(ticket.station));
    }
    jobs_.archived(ticket, keep(ticket, [&] { return archive_.store(ticket, document, pages); }));
}

void PrintedTickets::failed(const QString& printer, const QString& reason) {
    stations_.ticketFailed(printer, Clock::now(), reason);
}

void PrintedTickets::reprint(const TicketArchive::Entry& entry, const QString& printer) {
    const QString line = QStringLiteral("Reprinting %1 on %2").arg(entry.ticket.unit(), printer);
    const auto logFailed = [&](const std::exception& e) {
        log_(line + QStringLiteral(" Failed: ") + failureMessage(e));
    };
    QByteArray document;
    try {
        document = archive_.document(entry);
    } catch (const std::exception& e) {
        // The printer was never asked: its state stays as its own tickets left it.
        logFailed(e);
        throw;
    }
    SpoolReceipt receipt;
    try {
        receipt = PrintSpooler::current().submitDocument(printer, entry.ticket.title, document,
                                                         entry.ticket.firstPage);
    } catch (const std::exception& e) {
        logFailed(e);
        failed(printer, failureMessage(e));
        throw;
    }
    log_(line);
    PrintedTicket again = entry.ticket;
    again.printer = printer;
    again.time = Clock::now();
    again.reprint = true;
    again.jobId = receipt.jobId;
    const QueueState queue = receipt.queue;
    if (queue == QueueState::Paused) {
        log_(StationStates::pausedQueueLine(printer));
    }
    stations_.ticketPrinted(printer, again.time, queue);
    archiveFailureLogged_ = false;
    const TicketArchive::Entry kept =
        keep(again, [&] { return archive_.store(again, document, archive_.pages(entry).toBytes()); });
    jobs_.follow(again, kept, document);
}

std::pair<PrintedTicket, TicketArchive::Entry>
PrintedTickets::printAgain(const FollowedJobs::Job& job,
                           const std::function<void(const QString&)>& handingOver) {
    const QByteArray document =
        job.entry.documentFile.isEmpty() ? job.document : archive_.document(job.entry);
    if (document.isEmpty()) {
        throw TicketArchiveError(QStringLiteral("the ticket was not kept in the archive"));
    }
    QString printer = printerOf(job.ticket);
    if (PrintSpooler::current().queueState(printer) == QueueState::Missing) {
        // As a ticket for a printer that is not installed: on the printer selected before.
        TrpPrinters::refresh();
        const TrpCustomPrinter* used = TrpPrinters::instance().Printer();
        const QString instead = used != nullptr ? used->Name : PrintSpooler::current().defaultPrinterName();
        if (!instead.isEmpty() && instead != printer) {
            log_(QStringLiteral("Printer %1 not found, printed on %2").arg(printer, instead));
            printer = instead;
        }
    }
    handingOver(printer);
    const SpoolReceipt receipt =
        PrintSpooler::current().submitDocument(printer, job.ticket.title, document, job.ticket.firstPage);
    log_(QStringLiteral("Reprinting %1 on %2").arg(job.ticket.unit(), printer));
    PrintedTicket again = job.ticket;
    again.printer = printer;
    again.time = Clock::now();
    again.reprint = true;
    again.jobId = receipt.jobId;
    if (receipt.queue == QueueState::Paused) {
        log_(StationStates::pausedQueueLine(printer));
    }
    stations_.ticketPrinted(printer, again.time, receipt.queue);
    // One archived copy of the printing again, whatever the attempts: a ticket printed again already is
    // its own copy.
    TicketArchive::Entry kept = job.ticket.reprint ? job.entry : TicketArchive::Entry{};
    if (!job.ticket.reprint && !job.entry.companionFile.isEmpty()) {
        kept =
            keep(again, [&] { return archive_.store(again, document, archive_.pages(job.entry).toBytes()); });
    }
    return {again, kept};
}
