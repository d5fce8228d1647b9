/*
 * Talks to the CUPS scheduler over IPP to list queues, read a queue's state, send jobs and follow
 * what happens to them. Every request goes through CupsConnection's per-thread connection, by way
 * of namedDest or doRequest. Both record in the thread-local `unanswered` whether the scheduler
 * was unreachable or silent. stateOf, queueStatus and askJobs read that flag right after their
 * request, so no other request may come in between. Jobs are drawn by a CupsJob (PDF) or an
 * EscPosJob (raw receipt bytes), chosen by the queue's language, and submitted in two requests:
 * Create-Job with the options, then Send-Document with the body.
 */
#include "CupsSpooler.h"

#include "CupsConnection.h"
#include "EscPosEncoder.h"
#include "EscPosJob.h"
#include "PdfJobWriter.h"
#include "PrinterLanguage.h"

#include <QPageSize>
#include <cups/cups.h>
#include <iterator>

namespace {

// cupsGetOption gives null for a missing option; that becomes an empty string, which callers test
// with isEmpty.
QString optionOf(const cups_dest_t* dest, const char* name) {
    return QString::fromUtf8(cupsGetOption(name, dest->num_options, dest->options));
}

// Frees an answer or request when its owner goes out of scope, including when a SpoolError is
// thrown.
struct IppDeleter {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using IppPtr = std::unique_ptr<ipp_t, IppDeleter>;

// cupsGetNamedDest allocates a single destination, hence a count of 1.
struct DestDeleter {
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using DestPtr = std::unique_ptr<cups_dest_t, DestDeleter>;

// Why the scheduler named no queue when it was not asked or did not answer: Silent or Unreachable; Ready
// when it answered (the queue may still be missing).
thread_local QueueState unanswered = QueueState::Ready;

// The queue as the scheduler reports it; null when it names none (`unanswered` says whether it was asked).
DestPtr namedDest(const QString& name) {
    // Reset first, so a value left by an earlier request on this thread is never read as this
    // request's.
    unanswered = QueueState::Ready;
    http_t* http = CupsConnection::open();
    if (http == nullptr) {
        // open() gives null either because the scheduler is held silent or because the connection
        // failed; silent() tells which.
        unanswered = CupsConnection::silent() ? QueueState::Silent : QueueState::Unreachable;
        return nullptr;
    }
    DestPtr dest(cupsGetNamedDest(http, name.toUtf8().constData(), nullptr));
    if (!dest) {
        // A timeout marks the scheduler silent, and timedOut() drops the connection itself. A
        // status at or above internal error drops the connection so the next request reconnects. A
        // plain not-found keeps the connection.
        if (CupsConnection::timedOut()) {
            unanswered = QueueState::Silent;
        } else if (cupsLastError() >= IPP_STATUS_ERROR_INTERNAL) {
            CupsConnection::drop();
        }
    }
    return dest;
}

// Sends a request on the program's connection and takes the answer; null when the scheduler was not
// reached, did not answer in time or refused (cupsLastError() tells which, `unanswered` says whether it
// answered at all).
IppPtr doRequest(ipp_t* request, const char* resource) {
    // The request is owned from the start, so it is freed even when no connection opens;
    // cupsDoRequest takes it over and frees it.
    IppPtr owned(request);
    unanswered = QueueState::Ready;
    http_t* http = CupsConnection::open();
    if (http == nullptr) {
        unanswered = CupsConnection::silent() ? QueueState::Silent : QueueState::Unreachable;
        return nullptr;
    }
    IppPtr answer(cupsDoRequest(http, owned.release(), resource));
    // After a timeout the answer is thrown away, so callers see only null and Silent.
    if (CupsConnection::timedOut()) {
        unanswered = QueueState::Silent;
        return nullptr;
    }
    if (!answer && cupsLastError() >= IPP_STATUS_ERROR_INTERNAL) {
        CupsConnection::drop();
    }
    return answer;
}

// Converts tenths of a millimetre to millimetres with one decimal and drops a trailing .0: 2100
// gives "210", 795 gives "79.5".
QString millimetres(int tenths) {
    QString text = QString::number(tenths / 10.0, 'f', 1);
    if (text.endsWith(QStringLiteral(".0"))) {
        text.chop(2);
    }
    return text;
}

// The queue options that carry the first page's settings record.
QList<QPair<QByteArray, QByteArray>> jobOptions(const SpoolPageSettings& s) {
    QList<QPair<QByteArray, QByteArray>> options;
    // A custom size is sent as a media name built from millimetres, with width and length swapped
    // first for landscape. For example, 800 by 2000 tenths in landscape gives Custom.200x80mm.
    if (s.paperSize == SpoolPageSettings::CustomPaper) {
        int width = s.paperWidth;
        int length = s.paperLength;
        if (s.landscape) {
            std::swap(width, length);
        }
        options.append(
            {"media", ("Custom." + millimetres(width) + "x" + millimetres(length) + "mm").toUtf8()});
    } else {
        // A standard size is found from its Windows paper code through QPageSize::id and sent
        // under Qt's key for that size.
        options.append({"media", QPageSize(QPageSize::id(s.paperSize)).key().toUtf8()});
    }
    // IPP orientation values: 4 for landscape, 3 for portrait.
    options.append({QByteArray("orientation-requested"), QByteArray(s.landscape ? "4" : "3")});
    // A copy count below 1 is sent as 1; collation is sent only when there is more than one copy.
    options.append({"copies", QByteArray::number(std::max(1, s.copies))});
    if (s.copies > 1) {
        options.append({QByteArray("multiple-document-handling"),
                        QByteArray(s.collate ? "separate-documents-collated-copies"
                                             : "separate-documents-uncollated-copies")});
    }
    // A duplex value of 0 sends nothing, 2 gives short edge, and any other non-zero value gives
    // long edge.
    if (s.duplex != 0) {
        options.append({QByteArray("sides"),
                        QByteArray(s.duplex == 2 ? "two-sided-short-edge" : "two-sided-long-edge")});
    }
    return options;
}

// A job request addressed to the queue, on behalf of the program's user.
IppPtr jobRequest(ipp_op_t operation, const char* uri) {
    IppPtr request(ippNewRequest(operation));
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    return request;
}

// True when the scheduler's last answer on this thread was a success.
bool succeeded() {
    // IPP status codes up to ok-conflicting-attributes are successes; anything above counts as a
    // failure.
    return cupsLastError() <= IPP_STATUS_OK_CONFLICTING;
}

struct HttpCloser {
    void operator()(http_t* http) const { httpClose(http); }
};

// Whether the scheduler takes a connection at all. libcups reports a queue it could not ask about as not
// found, just like a queue that was deleted: only the scheduler's own answer tells the two apart.
bool schedulerAnswers() {
    // A separate connection with a 3000 ms limit, outside CupsConnection, so this probe neither
    // replaces nor marks the shared connection. It only checks that a connection is accepted.
    const std::unique_ptr<http_t, HttpCloser> http(
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 3000, nullptr));
    return http != nullptr;
}

// The queue's state as the scheduler reports it; `dest` is null when the scheduler did not name the queue.
QueueState stateOf(const cups_dest_t* dest) {
    // The order matters: first the thread's `unanswered` from the request that produced dest, then
    // cupsLastError, and only then a fresh connection probe.
    if (!dest) {
        if (unanswered != QueueState::Ready) {
            return unanswered;
        }
        // Without an answer from the scheduler no queue is known; say which of the two it is.
        const ipp_status_t status = cupsLastError();
        // Service-unavailable or internal error means the scheduler itself failed, so whether the
        // queue exists is unknown.
        if (status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || status == IPP_STATUS_ERROR_INTERNAL) {
            return QueueState::Unreachable;
        }
        return schedulerAnswers() ? QueueState::Missing : QueueState::Unreachable;
    }
    // The accepting flag is compared as text, ignoring case. A queue that refuses jobs is reported
    // as that even when it is also paused.
    if (optionOf(dest, "printer-is-accepting-jobs").compare(QStringLiteral("false"), Qt::CaseInsensitive) ==
        0) {
        return QueueState::NotAccepting;
    }
    // 5 is the IPP stopped state, the same value queueStatus checks as IPP_PSTATE_STOPPED.
    if (optionOf(dest, "printer-state") == QStringLiteral("5")) {
        return QueueState::Paused;
    }
    return QueueState::Ready;
}

// The queue's refusal; without a reason, the scheduler's last answer on this thread says why.
SpoolError refused(const QString& printer, const QString& reason = {}) {
    // The reason is read from cupsLastError only when none is given, so call this right after the
    // failing request, before any other request on this thread.
    return SpoolError(
        QStringLiteral("Printer \"%1\" refused the print job: %2")
            .arg(printer, reason.isEmpty() ? QString::fromUtf8(cupsLastErrorString()) : reason));
}

// Why a queue in state `now` would refuse a job, empty when it would take one.
QString refusalOf(const cups_dest_t* dest, QueueState now) {
    // Paused and Ready give an empty string: a paused queue does not count as a refusal here.
    switch (now) {
    case QueueState::Unreachable:
        return QStringLiteral("the print scheduler cannot be reached");
    case QueueState::Silent:
        return QStringLiteral("the print scheduler does not answer");
    case QueueState::Missing:
        return QStringLiteral("the printer is not installed");
    case QueueState::NotAccepting: {
        const QString message = optionOf(dest, "printer-state-message");
        // The queue's own state message, when it has one, replaces the general text.
        return message.isEmpty() ? QStringLiteral("the printer is not accepting jobs") : message;
    }
    case QueueState::Paused:
    case QueueState::Ready:
        break;
    }
    return {};
}

// A queue that would refuse the job says why before anything is sent; otherwise its state is returned.
QueueState requireAccepting(const QString& printer, const cups_dest_t* dest) {
    const QueueState state = stateOf(dest);
    // Unreachable and Silent are raised through SpoolError's own constructors for those cases;
    // other refusals use the "refused the print job" message.
    if (state == QueueState::Unreachable) {
        throw SpoolError::schedulerUnreachable(printer);
    }
    if (state == QueueState::Silent) {
        throw SpoolError::schedulerSilent(printer);
    }
    if (const QString refusal = refusalOf(dest, state); !refusal.isEmpty()) {
        throw refused(printer, refusal);
    }
    return state;
}

QueueState requireAccepting(const QString& printer) {
    // Looks the queue up afresh; the dest is freed when the call returns.
    return requireAccepting(printer, namedDest(printer).get());
}

SpoolReceipt submitIfAccepted(const QString& printer, const QString& title, const QByteArray& document,
                              const SpoolPageSettings& firstPage) {
    // The queue is checked just before submitting, and the receipt pairs the state seen (Paused or
    // Ready) with the job id.
    const QueueState state = requireAccepting(printer);
    return {state, CupsSpooler::submit(printer, title, document, firstPage)};
}

SpoolReceipt submitEscPosIfAccepted(const QString& printer, const QString& title,
                                    const QByteArray& document) {
    const QueueState state = requireAccepting(printer);
    return {state, CupsSpooler::submitEscPos(printer, title, document)};
}

// The queue's own options (veloria-format and the rest), as the scheduler keeps them.
std::function<QString(const char*)> queueOptions(const cups_dest_t* dest) {
    // The lambda keeps a raw pointer to dest, so it may only be called while the DestPtr it came
    // from still lives.
    return [dest](const char* name) {
        return optionOf(dest, name);
    };
}

class CupsJob final : public SpoolJob {
public:
    // toFile_ is set when an output file is named; finish() then never submits the job.
    CupsJob(QString printer, QString title, const QString& outputFile)
        : printer_(std::move(printer)), title_(std::move(title)), toFile_(!outputFile.isEmpty()),
          writer_(std::make_unique<PdfJobWriter>(outputFile, title_)) {}

    void beginPage(const SpoolPageSettings& settings) override { writer_->beginPage(settings); }
    QPainter& painter() override { return writer_->painter(); }
    int resolution() const override { return PdfJobWriter::Resolution; }
    void endPage() override { writer_->endPage(); }

    // close() must succeed before anything is sent. A document without pages, or a file job, is
    // kept without a submit. Otherwise the queue is checked and the document submitted with the
    // first page's settings, which set the job's media, orientation, copies and duplex.
    void finish() override {
        if (!writer_->close()) {
            throw SpoolError(
                QStringLiteral("Printer \"%1\": the print job could not be written").arg(printer_));
        }
        if (writer_->pageCount() == 0 || toFile_) {
            document_ = writer_->document();
            return;
        }
        // If this throws, document_ stays empty and receipt_ keeps its default.
        receipt_ = submitIfAccepted(printer_, title_, writer_->document(), writer_->pages().front());
        document_ = writer_->document();
    }
    void finishUnsent() override {
        if (!writer_->close()) {
            throw SpoolError(
                QStringLiteral("Printer \"%1\": the print job could not be written").arg(printer_));
        }
        document_ = writer_->document();
    }

    // Dropping the writer ends the job; no call that goes through the writer may follow abort.
    void abort() override { writer_.reset(); }
    QByteArray document() const override { return document_; }
    QueueState queueState() const override { return receipt_.queue; }
    int jobId() const override { return receipt_.jobId; }

private:
    QString printer_;
    QString title_;
    bool toFile_;
    std::unique_ptr<PdfJobWriter> writer_;
    QByteArray document_;
    SpoolReceipt receipt_;
};

} // namespace

QList<QString> CupsSpooler::printerNames() const {
    http_t* http = CupsConnection::open();
    if (http == nullptr) {
        return {};
    }
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(http, &dests);
    // timedOut() is asked only when nothing came back, and it holds a hung scheduler silent. Other
    // server errors drop the connection.
    if (count == 0 && !CupsConnection::timedOut() && cupsLastError() >= IPP_STATUS_ERROR_INTERNAL) {
        CupsConnection::drop();
    }
    QList<QString> names;
    for (int i = 0; i < count; ++i) {
        // Only base queues are listed; their instances are left out.
        if (!dests[i].instance) {
            names.append(QString::fromUtf8(dests[i].name));
        }
    }
    cupsFreeDests(count, dests);
    return names;
}

QString CupsSpooler::defaultPrinterName() const {
    http_t* http = CupsConnection::open();
    if (http == nullptr) {
        return {};
    }
    // A null name asks for the default destination. On failure, timedOut() is called only so that
    // a hung scheduler is held silent.
    const DestPtr dest(cupsGetNamedDest(http, nullptr, nullptr));
    if (!dest) {
        CupsConnection::timedOut();
    }
    return dest ? QString::fromUtf8(dest->name).trimmed() : QString();
}

std::optional<SpoolDeviceCaps> CupsSpooler::openPrinter(const QString& name) const {
    const DestPtr dest = namedDest(name);
    // Null whatever the reason the queue was not named; queueState tells the reasons apart.
    if (!dest) {
        return std::nullopt;
    }
    // Jobs are drawn as PDF documents at 600 dots per inch on the whole sheet; the queue's filters fit
    // them to the device, so the sheet is the printable area.
    SpoolDeviceCaps caps;
    caps.dpiX = PdfJobWriter::Resolution;
    caps.dpiY = PdfJobWriter::Resolution;
    caps.location = optionOf(dest.get(), "printer-location");
    // A4 unless the queue's media option matches a Qt page-size key, ignoring case. Every size id
    // is scanned, and the first match wins.
    QPageSize paper = QPageSize(QPageSize::A4);
    const QString media = optionOf(dest.get(), "media");
    if (!media.isEmpty()) {
        for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
            const QPageSize candidate(static_cast<QPageSize::PageSizeId>(id));
            if (candidate.key().compare(media, Qt::CaseInsensitive) == 0) {
                paper = candidate;
                break;
            }
        }
    }
    const QSizeF size = paper.size(QPageSize::Millimeter);
    caps.paperWidthMm = size.width();
    caps.paperHeightMm = size.height();
    caps.printableWidthMm = size.width();
    caps.printableHeightMm = size.height();
    caps.papers.append({SpoolPageSettings::CustomPaper, QStringLiteral("Custom")});
    // The queue offers Custom plus its one default paper, identified by its Windows paper code.
    caps.papers.append({paper.windowsId(), paper.name()});
    caps.bins.append({SpoolPageSettings::DefaultBin, QStringLiteral("Default")});
    caps.defaults.paperSize = paper.windowsId();
    return caps;
}

std::unique_ptr<SpoolJob> CupsSpooler::startJob(const QString& printer, const QString& title,
                                                const QString& outputFile) {
    // A job written to a file skips the queue lookup entirely and always takes the PDF path,
    // whatever the queue's language.
    if (!outputFile.isEmpty()) {
        return std::make_unique<CupsJob>(printer, title, outputFile);
    }
    const DestPtr dest = namedDest(printer);
    // Refusals are raised here, before any page is drawn.
    requireAccepting(printer, dest.get());
    const auto options = queueOptions(dest.get());
    // The language comes from the queue's options. PDF gets a CupsJob with an empty output file;
    // any other language gets the ESC/POS job.
    if (printerLanguageOf(printer, options) == PrinterLanguage::Pdf) {
        return std::make_unique<CupsJob>(printer, title, outputFile);
    }
    return std::make_unique<EscPosJob>(
        printer, EscPosSettings::fromQueueOptions(printer, options),
        [printer, title](const QByteArray& document) {
            // The queue is checked again when the ESC/POS document is submitted, not only when the
            // job starts.
            return submitEscPosIfAccepted(printer, title, document);
        },
        [this](const QString& notice) {
            // Gives true the first time this spooler sees a notice and false after that, using
            // toldFittings_. The lambda captures this, so the job must not outlive the spooler.
            if (toldFittings_.contains(notice)) {
                return false;
            }
            toldFittings_.insert(notice);
            return true;
        });
}

QueueState CupsSpooler::queueState(const QString& printer) const {
    return stateOf(namedDest(printer).get());
}

QueueStatus CupsSpooler::queueStatus(const QString& printer) const {
    const QByteArray name = printer.toUtf8();
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", name.constData());
    IppPtr request(ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES));
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const char* const wanted[] = {"printer-state", "printer-state-reasons", "printer-state-message",
                                         "printer-is-accepting-jobs"};
    // Asks only for the four attributes read below.
    ippAddStrings(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(wanted)), nullptr, wanted);
    const IppPtr answer = doRequest(request.release(), "/");
    QueueStatus status;
    // Must come right after doRequest: a silent or unreachable scheduler is reported as such, with
    // no reasons.
    if (unanswered != QueueState::Ready) {
        status.state = unanswered;
        return status;
    }
    if (!answer || !succeeded()) {
        // A refused request gives Missing for not-found and Unreachable for anything else.
        status.state =
            cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND ? QueueState::Missing : QueueState::Unreachable;
        return status;
    }
    ipp_attribute_t* accepting = ippFindAttribute(answer.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    ipp_attribute_t* state = ippFindAttribute(answer.get(), "printer-state", IPP_TAG_ENUM);
    // Not-accepting is reported before stopped, as in stateOf; a queue that is neither stays
    // Ready.
    if (accepting != nullptr && !ippGetBoolean(accepting, 0)) {
        status.state = QueueState::NotAccepting;
    } else if (state != nullptr && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED) {
        status.state = QueueState::Paused;
    }
    if (ipp_attribute_t* reasons = ippFindAttribute(answer.get(), "printer-state-reasons", IPP_TAG_KEYWORD)) {
        for (int i = 0; i < ippGetCount(reasons); ++i) {
            const QString reason = QString::fromUtf8(ippGetString(reasons, i, nullptr));
            // The "none" keyword is dropped, so a queue without problems has an empty reasons
            // list.
            if (reason != QStringLiteral("none")) {
                status.reasons.append(reason);
            }
        }
    }
    if (ipp_attribute_t* message = ippFindAttribute(answer.get(), "printer-state-message", IPP_TAG_TEXT)) {
        status.message = QString::fromUtf8(ippGetString(message, 0, nullptr)).trimmed();
    }
    // A second lookup for the queue's options: only an ESC/POS queue whose head option says impact
    // reports an impact head. A SpoolError from printerLanguageOf is caught, so the status is
    // still returned.
    if (const DestPtr dest = namedDest(printer)) {
        const auto options = queueOptions(dest.get());
        try {
            if (options("veloria-head") == QStringLiteral("impact") &&
                printerLanguageOf(printer, options) == PrinterLanguage::EscPos) {
                status.head = QStringLiteral("impact");
            }
        } catch (const SpoolError&) {
            // A format the queue cannot be driven with fails its tickets, with the reason; here it names no
            // head.
        }
    }
    return status;
}

namespace {

// The jobs of a Get-Jobs answer, as far as the program follows them.
QList<SpoolJobFate> jobsOf(ipp_t* answer) {
    // Walks the flat attribute list of a Get-Jobs answer. A nameless attribute separates two jobs,
    // and flush() closes the job gathered so far. Only jobs with an id above 0 are kept, so an
    // empty stretch adds nothing.
    QList<SpoolJobFate> jobs;
    SpoolJobFate job;
    QStringList reasons;
    int cancelAfter = 0;
    qint64 processing = 0;
    qint64 completed = 0;
    // The reasons lose "none". When no message arrived, the reasons joined by commas become the
    // reason. For a cancelled job the run time passed on is completed minus processing, for
    // example 1090 - 1000 = 90 s; without both times it is -1.
    const auto flush = [&] {
        if (job.id > 0) {
            reasons.removeAll(QStringLiteral("none"));
            job.reasons = reasons;
            if (job.reason.isEmpty()) {
                job.reason = reasons.join(QStringLiteral(", "));
            }
            if (job.state == SpoolJobFate::State::Canceled) {
                job.canceller = SpoolJobFate::cancellerOf(
                    reasons, cancelAfter,
                    processing > 0 && completed >= processing ? completed - processing : -1);
                // A job the scheduler cancelled while a limit was set records that limit as the
                // time it was stuck.
                if (job.canceller == SpoolJobFate::Canceller::Scheduler && cancelAfter > 0) {
                    job.stuckSeconds = cancelAfter;
                }
            }
            jobs.append(job);
        }
        // Reset even when nothing was appended, so no values carry over into the next job.
        job = SpoolJobFate{};
        reasons.clear();
        cancelAfter = 0;
        processing = completed = 0;
    };
    for (ipp_attribute_t* a = ippFirstAttribute(answer); a != nullptr; a = ippNextAttribute(answer)) {
        const char* name = ippGetName(a);
        if (name == nullptr) {
            flush(); // the separator between two jobs
            continue;
        }
        // Only job-group attributes count; the operation attributes at the head of the answer are
        // skipped.
        if (ippGetGroupTag(a) != IPP_TAG_JOB) {
            continue;
        }
        const QByteArray attribute(name);
        if (attribute == "job-id") {
            job.id = ippGetInteger(a, 0);
        } else if (attribute == "job-state") {
            // Pending, held, processing and stopped all become Waiting.
            switch (ippGetInteger(a, 0)) {
            case IPP_JSTATE_COMPLETED:
                job.state = SpoolJobFate::State::Completed;
                break;
            case IPP_JSTATE_ABORTED:
                job.state = SpoolJobFate::State::Aborted;
                break;
            case IPP_JSTATE_CANCELED:
                job.state = SpoolJobFate::State::Canceled;
                break;
            default:
                job.state = SpoolJobFate::State::Waiting;
                break;
            }
        } else if (attribute == "job-printer-state-message" || attribute == "job-state-message") {
            // The printer's own words on a failed job say more than the scheduler's summary.
            const QString text = QString::fromUtf8(ippGetString(a, 0, nullptr)).trimmed();
            // The printer's message always replaces an earlier one; the scheduler's message only
            // fills an empty reason. So whichever order the two arrive in, the printer's message
            // is kept.
            if (!text.isEmpty() && (job.reason.isEmpty() || attribute == "job-printer-state-message")) {
                job.reason = text;
            }
        } else if (attribute == "job-state-reasons") {
            for (int i = 0; i < ippGetCount(a); ++i) {
                reasons.append(QString::fromUtf8(ippGetString(a, i, nullptr)));
            }
        } else if (attribute == "job-name") {
            job.title = QString::fromUtf8(ippGetString(a, 0, nullptr));
        } else if (attribute == "job-printer-uri") {
            // Keeps the last path segment of the URI, the queue name.
            job.printer = QString::fromUtf8(ippGetString(a, 0, nullptr)).section(QLatin1Char('/'), -1);
        } else if (attribute == "time-at-creation") {
            job.created = QDateTime::fromSecsSinceEpoch(ippGetInteger(a, 0));
        } else if (attribute == "time-at-processing" && ippGetValueTag(a) == IPP_TAG_INTEGER) {
            // Only integer values are taken; an unset time arrives with another tag and leaves 0,
            // which makes flush pass -1 as the run time.
            processing = ippGetInteger(a, 0);
        } else if (attribute == "time-at-completed" && ippGetValueTag(a) == IPP_TAG_INTEGER) {
            completed = ippGetInteger(a, 0);
        } else if (attribute == "job-cancel-after" && ippGetValueTag(a) == IPP_TAG_INTEGER) {
            cancelAfter = ippGetInteger(a, 0);
        }
    }
    flush();
    return jobs;
}

// The attributes jobsOf reads; asking for fewer leaves those fields empty.
const char* const JobAttributes[] = {"job-id",
                                     "job-state",
                                     "job-state-message",
                                     "job-state-reasons",
                                     "job-printer-state-message",
                                     "job-name",
                                     "job-printer-uri",
                                     "time-at-creation",
                                     "time-at-processing",
                                     "time-at-completed",
                                     "job-cancel-after"};

IppPtr jobsRequest(const char* uri) {
    IppPtr request = jobRequest(IPP_OP_GET_JOBS, uri);
    ippAddStrings(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(JobAttributes)), nullptr, JobAttributes);
    return request;
}

// The answer to a Get-Jobs request; raises SpoolError when the scheduler cannot be asked, in the words a
// job for `printer` would fail with when one is named (a ticket's hand-over looks for its job first).
QList<SpoolJobFate> askJobs(IppPtr request, const char* resource, const QString& printer = {}) {
    const IppPtr answer = doRequest(request.release(), resource);
    // `unanswered` is read before anything else contacts the scheduler.
    if (unanswered == QueueState::Silent) {
        throw printer.isEmpty() ? SpoolError(QStringLiteral("The print scheduler does not answer"))
                                : SpoolError::schedulerSilent(printer);
    }
    if (unanswered == QueueState::Unreachable) {
        throw printer.isEmpty() ? SpoolError(QStringLiteral("The print scheduler cannot be reached"))
                                : SpoolError::schedulerUnreachable(printer);
    }
    // A not-found status is not an error: the answer's jobs, if any, are returned.
    if (!answer || (!succeeded() && cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND)) {
        throw SpoolError(QStringLiteral("The print scheduler did not tell the jobs: %1")
                             .arg(QString::fromUtf8(cupsLastErrorString())));
    }
    return jobsOf(answer.get());
}

} // namespace

QHash<int, SpoolJobFate> CupsSpooler::jobFates(const QList<int>& jobIds) const {
    QHash<int, SpoolJobFate> fates;
    // An empty list returns at once, without contacting the scheduler.
    if (jobIds.isEmpty()) {
        return fates;
    }
    char uri[HTTP_MAX_URI];
    // One request to the server root names every wanted id in job-ids, so jobs from every queue
    // come back together. Ids the scheduler no longer knows are absent from the result.
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/");
    IppPtr request = jobsRequest(uri);
    // The jobs asked for by number, whatever their state: one request for every queue.
    ipp_attribute_t* ids = ippAddIntegers(request.get(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-ids",
                                          static_cast<int>(jobIds.size()), nullptr);
    for (int i = 0; i < jobIds.size(); ++i) {
        // ippSetInteger may move the attribute, hence the pointer to ids.
        ippSetInteger(request.get(), &ids, i, jobIds[i]);
    }
    for (const SpoolJobFate& job : askJobs(std::move(request), "/")) {
        fates.insert(job.id, job);
    }
    return fates;
}

QList<SpoolJobFate> CupsSpooler::jobsTitled(const QString& printer, const QString& title,
                                            const QDateTime& since) const {
    const QByteArray name = printer.toUtf8();
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", name.constData());
    IppPtr request = jobsRequest(uri);
    // which-jobs=all takes in completed, aborted and cancelled jobs too. A match needs the exact
    // title and a creation time at or after `since`; the printer name is taken from the argument,
    // not from the URI.
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
    QList<SpoolJobFate> found;
    for (SpoolJobFate& job : askJobs(std::move(request), "/", printer)) {
        if (job.title == title && job.created >= since) {
            job.printer = printer;
            found.append(job);
        }
    }
    return found;
}

QString CupsSpooler::refusalReason(const QString& printer, QueueState* state) {
    // Same lookup as requireAccepting, but returns the reason instead of raising: empty for Ready
    // or Paused. The state is written out when a pointer is given.
    const DestPtr dest = namedDest(printer);
    const QueueState now = stateOf(dest.get());
    if (state != nullptr) {
        *state = now;
    }
    return refusalOf(dest.get(), now);
}

SpoolReceipt CupsSpooler::submitDocument(const QString& printer, const QString& title,
                                         const QByteArray& document, const SpoolPageSettings& firstPage) {
    const DestPtr dest = namedDest(printer);
    const QueueState state = requireAccepting(printer, dest.get());
    const auto options = queueOptions(dest.get());
    const PrinterLanguage language = printerLanguageOf(printer, options);
    // A document goes again only to a queue that reads it: ESC/POS on a PDF printer, or the raster of
    // another head's width, would print garbage.
    if (!isEscPosDocument(document)) {
        if (language == PrinterLanguage::EscPos) {
            throw refused(printer, QStringLiteral("the ticket was kept as a PDF and the queue takes ESC/POS "
                                                  "(veloria-format)"));
        }
        return {state, submit(printer, title, document, firstPage)};
    }
    if (language != PrinterLanguage::EscPos) {
        throw refused(printer, QStringLiteral("the ticket was kept as ESC/POS for a receipt printer and the "
                                              "queue takes PDF (veloria-format)"));
    }
    const EscPosSettings settings = EscPosSettings::fromQueueOptions(printer, options);
    const int kept = EscPosEncoder::headDots(document);
    if (kept != settings.dots) {
        throw refused(printer,
                      QStringLiteral("the ticket was kept for a head of %1 dots and the queue's head "
                                     "prints %2 (veloria-dots)")
                          .arg(kept)
                          .arg(settings.dots));
    }
    return {state, submitEscPos(printer, title, document)};
}

int CupsSpooler::submit(const QString& printer, const QString& title, const QByteArray& pdf,
                        const SpoolPageSettings& page) {
    // The first page's settings become queue options for the whole job.
    return submitAs(printer, title, pdf, jobOptions(page), "application/pdf");
}

int CupsSpooler::submitEscPos(const QString& printer, const QString& title, const QByteArray& document) {
    // A raw queue hands the bytes to the printer untouched: no paper or filter options apply.
    return submitAs(printer, title, document, {}, "application/vnd.cups-raw");
}

int CupsSpooler::submitAs(const QString& printer, const QString& title, const QByteArray& document,
                          const QList<QPair<QByteArray, QByteArray>>& jobOptions, const char* format) {
    // The job is created first, then the document follows in one request straight from memory; the
    // scheduler answers as soon as it holds the whole document.
    const QByteArray name = printer.toUtf8();
    const QByteArray resource = "/printers/" + name;
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", name.constData());

    IppPtr create = jobRequest(IPP_OP_CREATE_JOB, uri);
    if (!title.isEmpty()) {
        ippAddString(create.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr,
                     title.toUtf8().constData());
    }
    cups_option_t* options = nullptr;
    int count = 0;
    // The options are built with cupsAddOption, encoded into both the operation and the job
    // groups, and then freed.
    for (const auto& [option, value] : jobOptions) {
        count = cupsAddOption(option.constData(), value.constData(), count, &options);
    }
    cupsEncodeOptions2(create.get(), count, options, IPP_TAG_OPERATION);
    cupsEncodeOptions2(create.get(), count, options, IPP_TAG_JOB);
    cupsFreeOptions(count, options);
    const IppPtr created = doRequest(create.release(), resource.constData());
    ipp_attribute_t* id = created ? ippFindAttribute(created.get(), "job-id", IPP_TAG_INTEGER) : nullptr;
    // Silence is checked before success, so a hung scheduler is reported as silent rather than as
    // a refusal. No job exists yet, so nothing is cancelled.
    if (unanswered == QueueState::Silent) {
        throw SpoolError::schedulerSilent(printer);
    }
    if (!succeeded() || id == nullptr) {
        throw refused(printer);
    }
    const int job = ippGetInteger(id, 0);

    // open() gives null while the scheduler is held silent, and the failure branch below reads
    // that as silence.
    http_t* http = CupsConnection::open();
    IppPtr send = jobRequest(IPP_OP_SEND_DOCUMENT, uri);
    ippAddInteger(send.get(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
    ippAddString(send.get(), IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, format);
    ippAddBoolean(send.get(), IPP_TAG_OPERATION, "last-document", 1);
    http_status_t status = HTTP_STATUS_ERROR;
    IppPtr sent;
    if (http != nullptr) {
        // The declared length covers the IPP header and the document, so the body goes in one
        // request. cupsWriteRequestData is called only once the scheduler has answered continue.
        status =
            cupsSendRequest(http, send.get(), resource.constData(),
                            ippLength(send.get()) + static_cast<size_t>(document.size())); // the whole body
        if (status == HTTP_STATUS_CONTINUE) {
            status = cupsWriteRequestData(http, document.constData(), static_cast<size_t>(document.size()));
        }
        sent.reset(cupsGetResponse(http, resource.constData()));
    }
    const bool silent = http == nullptr || CupsConnection::timedOut();
    if (status != HTTP_STATUS_CONTINUE || !sent || !succeeded() || silent) {
        const SpoolError error = silent ? SpoolError::schedulerSilent(printer) : refused(printer);
        // The connection is dropped before the cancel, so the cancel goes out on a fresh
        // connection.
        CupsConnection::drop();
        // The job exists without its document: take it back so that nothing stays queued. A silent
        // scheduler is not asked again; the job it holds never gets its document and is ended there.
        if (!CupsConnection::silent()) {
            IppPtr cancel = jobRequest(IPP_OP_CANCEL_JOB, uri);
            ippAddInteger(cancel.get(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
            // The cancel's own result is ignored; the caller gets the first error.
            doRequest(cancel.release(), resource.constData());
        }
        throw error;
    }
    return job;
}
