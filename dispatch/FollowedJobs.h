#pragma once

#include "PrintedTicket.h"
#include "RecordFile.h"
#include "TicketArchive.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

// The tickets whose jobs the server follows until they end: the number each queue gave the ticket's job,
// the archived copy to print again, and whether the job was aborted and its ticket waits to be printed
// again. With a record file (keepIn) the list outlives the process: a server killed while a job is open
// goes on following it when started again. The file is appended to (a line per change) and written anew,
// smaller, when it has grown.
class FollowedJobs {
public:
    struct Job {
        QString key;          // the ticket, as long as it is followed (its first job's printer and number)
        PrintedTicket ticket; // as the queue took it: printer, job number, time
        TicketArchive::Entry entry; // the archived copy (none when the archive keeps nothing)
        QByteArray document;        // the document itself when there is no archived copy (this process only)
        bool printAgain = false;    // the job was aborted; the ticket goes again
        QString reason;             // why it was aborted
        // Since when, on the steady clock, the ticket's present job has been in its queue: how long it has
        // waited, whatever is done to the wall clock.
        qint64 queuedSinceMs = 0;
        // The ticket was being handed to `handingOverTo` again at that time and whether the queue took it
        // is not known (a kill, or an answer that came too late): its job is looked for before it goes.
        QDateTime handingOverAt;
        QString handingOverTo;
    };

    // Reads what `file` recorded (a line cut short by a kill is skipped) and records there from now on.
    // Raises std::runtime_error naming the file and the reason when it exists and cannot be read.
    void keepIn(const QString& file);

    // A new ticket whose job is followed. Raises std::runtime_error when the record cannot be written (the
    // job is followed in this process all the same).
    void add(const Job& job);
    // The ticket's new job (it was printed again).
    void replaced(const QString& key, const PrintedTicket& ticket, const TicketArchive::Entry& entry);
    // The job was aborted: the ticket is printed again.
    void aborted(const QString& key, const QString& reason);
    // The aborted ticket is about to be handed to `printer` again (recorded before it is).
    void handingOver(const QString& key, const QString& printer, const QDateTime& time);
    // The ticket is no longer followed (printed, or cancelled by a person).
    void done(const QString& key);

    const QMap<QString, Job>& jobs() const { return jobs_; }
    bool isEmpty() const { return jobs_.isEmpty(); }
    qsizetype size() const { return jobs_.size(); }

private:
    void append(const QByteArray& line);
    void rewrite();
    static QByteArray addLine(const Job& job);
    static QByteArray handingOverLine(const Job& job);
    // When a ticket read from the record began waiting, on this process's steady clock.
    static qint64 queuedSince(const QList<QByteArray>& fields, qsizetype at, const PrintedTicket& ticket);

    QMap<QString, Job> jobs_;
    RecordFile record_{QStringLiteral("followed print jobs")};
    int recordedLines_ = 0;
};
