#include "FollowedJobs.h"

#include "Clock.h"

#include <QSysInfo>
#include <QUrl>

namespace {

QByteArray encoded(const QString& text) {
    const QByteArray bytes = QUrl::toPercentEncoding(text);
    return bytes.isEmpty() ? QByteArray("%") : bytes; // an empty field keeps its place
}

QString decoded(const QByteArray& field) {
    return field == "%" ? QString() : QUrl::fromPercentEncoding(field);
}

constexpr qsizetype TicketFieldCount = 11;

// This boot of the machine: the steady clock counts from it, so a steady time recorded under another boot
// means nothing.
QByteArray bootId() {
    const QByteArray id = QSysInfo::bootUniqueId();
    return id.isEmpty() ? QByteArray("%") : QUrl::toPercentEncoding(QString::fromLatin1(id));
}

// The fields of a followed ticket after its key: kind, id, order sequence, station, printer, job number,
// time (ms since the epoch), title, the archived document and companion, whether it is a reprint, then
// when its job was queued on the steady clock and the boot that clock counts from.
QList<QByteArray> ticketFields(const PrintedTicket& t, const TicketArchive::Entry& e, qint64 queuedSinceMs) {
    return {QByteArray::number(static_cast<int>(t.kind)),
            QByteArray::number(t.id),
            QByteArray::number(t.orderSeq),
            encoded(t.station),
            encoded(t.printer),
            QByteArray::number(t.jobId),
            QByteArray::number(t.time.toMSecsSinceEpoch()),
            encoded(t.title),
            encoded(e.documentFile),
            encoded(e.companionFile),
            QByteArray::number(t.reprint ? 1 : 0),
            QByteArray::number(queuedSinceMs),
            bootId()};
}

bool readTicket(const QList<QByteArray>& f, qsizetype at, PrintedTicket& t, TicketArchive::Entry& e) {
    // An earlier version recorded no steady time.
    if (f.size() != at + TicketFieldCount && f.size() != at + TicketFieldCount + 2) {
        return false;
    }
    const int kind = f[at].toInt();
    if (kind < 0 || kind > static_cast<int>(PrintedTicket::Kind::Void)) {
        return false;
    }
    t.kind = static_cast<PrintedTicket::Kind>(kind);
    t.id = f[at + 1].toLongLong();
    t.orderSeq = f[at + 2].toLongLong();
    t.station = decoded(f[at + 3]);
    t.printer = decoded(f[at + 4]);
    t.jobId = f[at + 5].toInt();
    t.time = QDateTime::fromMSecsSinceEpoch(f[at + 6].toLongLong());
    t.title = decoded(f[at + 7]);
    e.documentFile = decoded(f[at + 8]);
    e.companionFile = decoded(f[at + 9]);
    t.reprint = f[at + 10] == "1";
    e.ticket = t;
    return t.jobId > 0 || !e.documentFile.isEmpty();
}

} // namespace

qint64 FollowedJobs::queuedSince(const QList<QByteArray>& f, qsizetype at, const PrintedTicket& ticket) {
    const qint64 now = Clock::steadyMs();
    if (f.size() == at + TicketFieldCount + 2 && f[at + TicketFieldCount + 1] == bootId() &&
        f[at + TicketFieldCount + 1] != "%") {
        const qint64 since = f[at + TicketFieldCount].toLongLong();
        if (since <= now) {
            return since; // the same boot: the steady clock still counts from where it did
        }
    }
    // Another boot: only the wall clock tells, and it may be the one that jumped. A wait it gives beyond a
    // day is not believed; the ticket waits from now.
    const qint64 waited = ticket.time.msecsTo(Clock::now());
    return waited >= 0 && waited <= 24LL * 3600 * 1000 ? now - waited : now;
}

QByteArray FollowedJobs::addLine(const Job& job) {
    return "+ " + encoded(job.key) + ' ' + ticketFields(job.ticket, job.entry, job.queuedSinceMs).join(' ') +
           '\n';
}

QByteArray FollowedJobs::handingOverLine(const Job& job) {
    return "~ " + encoded(job.key) + ' ' + encoded(job.handingOverTo) + ' ' +
           QByteArray::number(job.handingOverAt.toMSecsSinceEpoch()) + '\n';
}

void FollowedJobs::keepIn(const QString& file) {
    record_.setPath(file);
    recordedLines_ = 0;
    for (const QByteArray& line : record_.readLines()) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() < 2) {
            continue;
        }
        const QString key = decoded(f[1]);
        ++recordedLines_;
        if (f[0] == "+" || f[0] == "=") {
            Job job;
            job.key = key;
            if (!readTicket(f, 2, job.ticket, job.entry)) {
                continue;
            }
            job.queuedSinceMs = queuedSince(f, 2, job.ticket);
            if (f[0] == "=") {
                // A new job of a ticket already followed.
                const auto it = jobs_.find(key);
                if (it == jobs_.end()) {
                    continue;
                }
                it->ticket = job.ticket;
                it->entry = job.entry;
                it->printAgain = false;
                it->reason.clear();
                it->queuedSinceMs = job.queuedSinceMs;
                it->handingOverAt = {};
                it->handingOverTo.clear();
                continue;
            }
            jobs_.insert(key, job);
        } else if (f[0] == "!" && f.size() == 3 && jobs_.contains(key)) {
            jobs_[key].printAgain = true;
            jobs_[key].reason = decoded(f[2]);
        } else if (f[0] == "~" && f.size() == 4 && jobs_.contains(key)) {
            jobs_[key].handingOverTo = decoded(f[2]);
            jobs_[key].handingOverAt = QDateTime::fromMSecsSinceEpoch(f[3].toLongLong());
        } else if (f[0] == "-") {
            jobs_.remove(key);
        }
    }
}

void FollowedJobs::append(const QByteArray& line) {
    if (!record_.isSet()) {
        return;
    }
    if (recordedLines_ > 64 + 4 * jobs_.size()) {
        rewrite(); // the file keeps no more than the jobs still followed
        return;
    }
    record_.append(line);
    ++recordedLines_;
}

void FollowedJobs::rewrite() {
    QByteArray out;
    int lines = 0;
    for (const Job& job : std::as_const(jobs_)) {
        out.append(addLine(job));
        ++lines;
        if (job.printAgain) {
            out.append("! " + encoded(job.key) + ' ' + encoded(job.reason) + '\n');
            ++lines;
        }
        if (job.handingOverAt.isValid()) {
            out.append(handingOverLine(job));
            ++lines;
        }
    }
    record_.rewrite(out);
    recordedLines_ = lines;
}

void FollowedJobs::add(const Job& job) {
    Job& added = jobs_.insert(job.key, job).value();
    added.queuedSinceMs = Clock::steadyMs();
    append(addLine(added));
}

void FollowedJobs::replaced(const QString& key, const PrintedTicket& ticket,
                            const TicketArchive::Entry& entry) {
    const auto it = jobs_.find(key);
    if (it == jobs_.end()) {
        return;
    }
    it->ticket = ticket;
    if (!entry.companionFile.isEmpty()) {
        it->entry = entry;
        it->document.clear(); // read again from the archive when needed
    }
    it->printAgain = false;
    it->reason.clear();
    it->queuedSinceMs = Clock::steadyMs();
    it->handingOverAt = {};
    it->handingOverTo.clear();
    append("= " + encoded(key) + ' ' + ticketFields(it->ticket, it->entry, it->queuedSinceMs).join(' ') +
           '\n');
}

void FollowedJobs::handingOver(const QString& key, const QString& printer, const QDateTime& time) {
    const auto it = jobs_.find(key);
    if (it == jobs_.end()) {
        return;
    }
    it->handingOverTo = printer;
    it->handingOverAt = time;
    append(handingOverLine(*it));
}

void FollowedJobs::aborted(const QString& key, const QString& reason) {
    const auto it = jobs_.find(key);
    if (it == jobs_.end()) {
        return;
    }
    it->printAgain = true;
    it->reason = reason;
    append("! " + encoded(key) + ' ' + encoded(reason) + '\n');
}

void FollowedJobs::done(const QString& key) {
    if (jobs_.remove(key) > 0) {
        append("- " + encoded(key) + '\n');
    }
}
