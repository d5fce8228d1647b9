#include "DispatchUnits.h"

#include "Clock.h"
#include "DispatchFailure.h"
#include "DispatchServices.h"
#include "JobFollower.h"
#include "PrintSpooler.h"

#include <QDir>
#include <QScopeGuard>

DispatchUnits::DispatchUnits(DispatchServices& services, QString kind)
    : services_(services), kind_(std::move(kind)),
      failureLog_([&services](const QString& line) { services.log(line); }) {
    const QString folder = services_.recordFolder();
    if (folder.isEmpty()) {
        return;
    }
    try {
        printed_.keepIn(
            QDir(folder).filePath(QStringLiteral("printed-tickets-%1.record").arg(kind_.toLower())));
    } catch (const std::exception& e) {
        // Printing goes on, remembering in the process only.
        services_.log(QString::fromUtf8(e.what()));
    }
}

void DispatchUnits::recordFailed(const std::exception& e) {
    // Once until records can be written again; not at all when Start has said the folder cannot be written.
    if (!recordFailureLogged_ && !services_.printedTickets().archiveToldUnwritable()) {
        services_.log(QString::fromUtf8(e.what()));
    }
    recordFailureLogged_ = true;
}

QString DispatchUnits::unitOf(qint64 id) const {
    return QStringLiteral("%1 #%2").arg(kind_).arg(id);
}

void DispatchUnits::run(qint64 id, qint64 queueRow, TransactionKind transaction,
                        const std::function<void()>& work) {
    const QString unit = unitOf(id);
    queueRow_ = queueRow;
    try {
        services_.awaitWritersTurn();
    } catch (const CycleStopped&) {
        return;
    }
    const auto ended = qScopeGuard([this] { services_.unitEnded(); });
    try {
        runInTransaction(
            services_.connection(),
            [&] {
                failures_.clear();
                work();
            },
            transaction);
    } catch (const std::exception& e) {
        failureLog_.failed(unit, QStringLiteral("Printing %1 Failed: %2").arg(unit, failureMessage(e)));
        return;
    }
    try {
        printed_.forget(unit);
    } catch (const std::exception&) {
        // A record left in the file is dropped at the next cycle, the unit being no longer queued.
    }
    failureLog_.succeeded(unit);
}

DispatchUnits::Outcome DispatchUnits::print(qint64 id, const QString& copy, const QByteArray& content,
                                            const std::function<void()>& ticket) {
    const QString unit = unitOf(id);
    if (printed_.printedBefore(unit, copy, content)) {
        return Outcome::PrintedBefore;
    }
    // This very ticket was handed over before and whether its queue took it is not known: a previous run
    // was stopped before it could record that, or the scheduler's answer came too late and the hand-over
    // counted as failed although the scheduler had the whole ticket. The scheduler's jobs tell; the job's
    // title and the moment it was handed over name it.
    const QDateTime handedOver = printed_.handedOverBefore(unit, copy, content);
    int takenAs = 0;
    const auto lookForIt = [&] {
        if (!handedOver.isValid()) {
            return;
        }
        const QString printer = copy.section(QLatin1Char(':'), 1);
        const QString title =
            unit + QLatin1Char(' ') +
            (copy.startsWith(QStringLiteral("packaging:")) && kind_ == QStringLiteral("Order")
                 ? QStringLiteral("Packaging")
                 : printer);
        const int found = JobFollower::jobHandedOver(printer, title, handedOver);
        if (found < 0) {
            throw DispatchFailure(
                QStringLiteral("the ticket for %1 is still arriving in its print queue (job %2)")
                    .arg(printer)
                    .arg(-found));
        }
        if (found > 0) {
            // It is followed as if it had just been handed over.
            takenAs = found;
            services_.log(QStringLiteral("%1: the ticket for %2 was found in its print queue (job %3); not "
                                         "printed again")
                              .arg(unit, printer)
                              .arg(found));
        }
    };
    // Remembered (and recorded) the moment the queue takes the ticket, before the archive and the log.
    bool remembered = false;
    const auto rememberIt = [&] {
        remembered = true;
        try {
            printed_.remember(unit, copy, content);
            recordFailureLogged_ = false;
        } catch (const std::exception& e) {
            // The queue took the ticket: it counts as printed. Only a restart before the unit commits would
            // print it again; the log says so once until records can be written again.
            recordFailed(e);
        }
    };
    services_.tickets().setAcceptedHook(rememberIt);
    const auto unhook = qScopeGuard([this] {
        services_.tickets().setAcceptedHook({});
        services_.tickets().setTakenAs(0);
    });
    if (!failures_.attempt([&] {
            try {
                printed_.queuedAs(unit, queueRow_);
            } catch (const std::exception& e) {
                recordFailed(e);
            }
            lookForIt();
            if (takenAs > 0) {
                // Laid out and followed as the job it is; not handed over again.
                services_.tickets().setTakenAs(takenAs);
            } else {
                try {
                    printed_.intend(unit, copy, content, Clock::now());
                } catch (const std::exception& e) {
                    recordFailed(e);
                }
            }
            ticket();
        })) {
        return Outcome::Failed;
    }
    if (!remembered) {
        rememberIt();
    }
    return takenAs > 0 ? Outcome::PrintedBefore : Outcome::Printed;
}

void DispatchUnits::logRepeatable(qint64 id, const QString& line) {
    if (!failureLog_.quiet(unitOf(id))) {
        services_.log(line);
    }
}

void DispatchUnits::logStationless(qint64 id, const QStringList& names) {
    if (names.isEmpty()) {
        return;
    }
    QStringList distinct;
    for (const QString& name : names) {
        const QString shown = name.isEmpty() ? QStringLiteral("(no name)") : name;
        if (!distinct.contains(shown)) {
            distinct << shown;
        }
    }
    logRepeatable(id, QStringLiteral("%1: %2 item(s) have no kitchen station: %3")
                          .arg(unitOf(id))
                          .arg(names.size())
                          .arg(distinct.join(QStringLiteral(", "))));
}

void DispatchUnits::retainOnly(const QSet<qint64>& ids, const QSet<qint64>& queueRows) {
    QSet<QString> units;
    for (const qint64 id : ids) {
        units.insert(unitOf(id));
    }
    try {
        printed_.retainOnly(units, queueRows);
    } catch (const std::exception& e) {
        recordFailed(e);
    }
    failureLog_.retainOnly(units);
}
