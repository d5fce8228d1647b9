#pragma once

#include "RecordFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>

class DbQuery;

// Which printers already received their ticket of an order (or void) whose database work has not committed
// yet. When that work fails and the order is tried again, a printer whose lines are unchanged is not given
// the same ticket a second time; a printer whose lines changed is. With a record file (keepIn), what is
// remembered outlives the process: a server killed in the middle of an order, started again, does not
// give a kitchen the tickets it already took. The file is appended to as each ticket is remembered (a line
// per ticket, a line per forgotten unit) and written anew, smaller, when units are dropped.
class PrintedTicketMemory {
public:
    PrintedTicketMemory() = default;
    PrintedTicketMemory(const PrintedTicketMemory&) = delete;
    PrintedTicketMemory& operator=(const PrintedTicketMemory&) = delete;

    // Reads what `file` recorded (a line cut short by a kill is skipped) and records there from now on.
    // Raises std::runtime_error, naming the file and the reason, when it exists and cannot be read.
    void keepIn(const QString& file);

    // `unit` names the order or void ("Order #12"), `copy` the ticket ("kitchen:Grill", "packaging:Pack").
    bool printedBefore(const QString& unit, const QString& copy, const QByteArray& content) const;
    // Remembers the ticket, then records it; a record that cannot be written raises std::runtime_error
    // (naming the file and the reason) with the ticket remembered all the same.
    void remember(const QString& unit, const QString& copy, const QByteArray& content);
    // Records that the ticket is about to be handed to its queue, with the time (a line "~"): a server
    // killed after the queue took it and before remember() finds, once started again, the moment from which
    // to look for its job among the scheduler's. Raises std::runtime_error as remember() does.
    void intend(const QString& unit, const QString& copy, const QByteArray& content, const QDateTime& time);
    // When this very ticket was handed over and whether its queue took it is not known (a previous run was
    // stopped before it could record that, or the hand-over counted as failed): the time it was handed
    // over. Null otherwise.
    QDateTime handedOverBefore(const QString& unit, const QString& copy, const QByteArray& content) const;
    // The queue row (an order's RTP_ID, a void's AKV_ID) under which the unit's tickets are printed, taken
    // and recorded before its first ticket; later rows of the same unit change nothing. A unit's work
    // commits by removing that row, so once the row has left the queue nothing remembered of the unit
    // holds, even when the closing line of forget() never reached the file. Raises as remember() does.
    void queuedAs(const QString& unit, qint64 row);
    // The unit's work committed: nothing of it is printed again unless it is queued again. A record that
    // cannot be written raises std::runtime_error; the file is written anew at the next retainOnly().
    void forget(const QString& unit);
    // Forgets every unit not in `units` (orders that left the queue by other hands), and every unit whose
    // queue row is not in `rows` (its work committed).
    void retainOnly(const QSet<QString>& units, const QSet<qint64>& rows);

    bool isEmpty() const { return units_.isEmpty(); }

    // What tells a printed ticket of an order from another: a digest of every row and field of the query's
    // result, which is what the ticket prints, and of how many lines the order has in all for the ticket's
    // printer, printed or not. The restaurant's database gives an order line no identifier; the count
    // tells a line added after the ticket printed (and after its lines were marked by other hands), which
    // reads the same as one it printed, from that one, so the new line prints.
    static QByteArray contentOf(DbQuery& query, qint64 linesInAll);
    static QByteArray contentOf(const QString& text);

private:
    void append(const QByteArray& line);
    void rewrite();

    QHash<QString, QHash<QString, QByteArray>> units_;
    struct Intent {
        QByteArray content;
        QDateTime time;
    };
    QHash<QString, QHash<QString, Intent>> intents_;
    QHash<QString, qint64> rows_; // by unit; a record from before rows were kept has none
    RecordFile record_{QStringLiteral("printed tickets")};
    int recordedLines_ = 0;
    // A line could not be written: the file no longer says what is remembered, and is written anew at the
    // next chance (a forgotten unit left in it would make a restarted server skip its next ticket).
    bool stale_ = false;
};
