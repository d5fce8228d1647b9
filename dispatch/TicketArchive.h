#pragma once

#include "PrintedTicket.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>
#include <stdexcept>

class TrpPreviewPages;
class TrpStoredPages;

// A ticket could not be kept in the archive; the message says where and why.
class TicketArchiveError : public std::runtime_error {
public:
    explicit TicketArchiveError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The printed tickets of the last days, one folder per day (yyyy-MM-dd) below the archive's folder. Every
// ticket is kept as the document its printer took ("19-07-05 Order 17 Grill.pdf", byte for byte; the ESC/POS
// a receipt printer took as "19-07-05 Order 17 Grill.escpos") with a
// companion file (".ticket") that holds what identifies it and its prepared pages, so that it can be
// listed, shown in the preview and sent again.
class TicketArchive {
public:
    // One archived ticket.
    struct Entry {
        PrintedTicket ticket;
        QString documentFile; // the PDF, or the ESC/POS of a receipt printer
        QString companionFile;
        // What became of the job when it did not print ("cancelled on Grill", "not printed: <why>");
        // empty while nothing is known against it.
        QString fate;
    };

    // `folder` empty: no archive; nothing is kept, listed or removed.
    explicit TicketArchive(QString folder) : folder_(std::move(folder)) {}

    const QString& folder() const { return folder_; }
    bool enabled() const { return !folder_.isEmpty(); }

    // Why the folder cannot be written (the system's words), or nothing when it can: a file is written in
    // it (or in the nearest folder above it that exists) and removed. Mode bits alone say nothing of a
    // read-only mount or of the service user's rights.
    std::optional<QString> unwritableReason() const;

    // Keeps the ticket in the folder of its day, creating folders as needed. Raises TicketArchiveError.
    Entry store(const PrintedTicket& ticket, const QByteArray& document, const TrpPreviewPages& pages);
    Entry store(const PrintedTicket& ticket, const QByteArray& document, const QByteArray& storedPages);

    // Removes the tickets of the days older than `days` days before `today` (all of them for 0) and their
    // day folders, except the days in `needed` (they hold copies that followed jobs may print again) and the
    // `days` newest days it holds up to `today` (a clock that jumped ahead is no reason to empty it). Only
    // the archive's own files go: a link is never followed, and a day folder holding anything else keeps
    // that and stays. Returns how many day folders lost tickets or went.
    int removeOlderThan(int days, const QDate& today, const QSet<QDate>& needed = {}) const;
    // The day of an archived copy's day folder; invalid for an entry with no copy.
    static QDate dayOf(const Entry& entry);

    // The tickets of a day, oldest first; companions that cannot be read are skipped.
    QList<Entry> day(const QDate& date) const;

    // The archived document and pages; a file that is gone, cannot be read or is damaged raises
    // TicketArchiveError.
    QByteArray document(const Entry& entry) const;
    TrpStoredPages pages(const Entry& entry) const;
    // Keeps what became of the ticket's job beside it (a ".fate" file); raises TicketArchiveError.
    void markFate(const Entry& entry, const QString& fate) const;

private:
    QString dayFolder(const QDate& date) const;

    QString folder_;
};
