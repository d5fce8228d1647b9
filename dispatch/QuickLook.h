#pragma once

#include "DbQuery.h"

#include <QSet>

class DispatchServices;

// Between two cycles, whether the outlet has an order or a void that the last cycle did not read: an order
// queued since then starts a cycle at once instead of waiting for the sixth tick. Orders and voids that
// the last cycle read and left (their printer refused them) do not: they are tried again on the cycle's
// own rhythm, so a failing order is not tried twice a second. The look reads, in no transaction, and
// writes nothing.
class QuickLook {
public:
    explicit QuickLook(DispatchServices& services);
    QuickLook(const QuickLook&) = delete;
    QuickLook& operator=(const QuickLook&) = delete;

    // The queue rows (RTP_IDs) the cycle's order batch read.
    void ordersRead(const QSet<qint64>& rows) { orders_ = rows; }
    // The voids (AKV_IDs) the cycle's void batch read.
    void voidsRead(const QSet<qint64>& rows) { voids_ = rows; }
    // Start: nothing read yet, so what waits starts the first cycle; a failing look is told again.
    void started();

    // True when a queued order or an unnoted void is one the last cycle did not read. A look that fails is
    // no failed cycle: it is told once, "Quick look for new orders failed: <reason>", until a look succeeds
    // again, and gives false; the cycle meets the database on its own rhythm.
    bool newWorkWaiting();

private:
    DispatchServices& services_;
    DbQuery QuickLookQ{StatementId::QuickLookQ};
    QSet<qint64> orders_;
    QSet<qint64> voids_;
    bool failureTold_ = false;
};
