#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <mutex>
#include <thread>

// A receipt printer on the network, as the tests need one: it listens on a loopback TCP port chosen when it
// starts and keeps every byte each connection brings (a print queue's backend opens one connection per
// job). It answers the real-time status requests DLE EOT 1 to 4 as their published definitions say, the
// moment they arrive, also inside a ticket's raster data, and it can be put in the conditions a kitchen
// printer meets. It can hang up in the middle of the first job, as a printer switched off does.
class ReceiptPrinter {
public:
    enum class Condition {
        Ready,
        PaperOut,     // stopped at the paper's end: offline, paper end on the sensor
        PaperNearEnd, // prints; the near-end sensor says so
        CoverOpen,    // offline, the cover open
        Offline,      // offline for no cause it names
        Silent,       // prints, and never answers a status request (as some cheap printers)
        Swallowing,   // answers until a ticket comes, reads it, closes the connection without printing it
    };

    // `hangUpAfter` > 0: the first connection is closed after that many bytes.
    explicit ReceiptPrinter(qsizetype hangUpAfter = 0);
    ~ReceiptPrinter();
    ReceiptPrinter(const ReceiptPrinter&) = delete;
    ReceiptPrinter& operator=(const ReceiptPrinter&) = delete;

    int port() const { return port_; }
    QString uri() const { return QStringLiteral("socket://127.0.0.1:%1").arg(port_); }
    QString escposUri(const QString& parameters = {}) const {
        return QStringLiteral("escpos://127.0.0.1:%1%2").arg(port_).arg(parameters);
    }

    void setCondition(Condition condition) { condition_ = condition; }
    // Not listening: connections are refused, as a printer switched off or off the network.
    void setReachable(bool reachable);

    // The tickets printed: the bytes of each connection that has ended and brought more than status
    // requests, without those it began and ended with, oldest first. Swallowed tickets are not printed.
    QList<QByteArray> jobs() const;
    // Everything received, every connection in turn: what the printer's command reader went through.
    QByteArray received() const;
    int swallowed() const;
    int statusRequests() const;
    // Waits up to `ms` until `count` tickets have printed.
    bool waitForJobs(int count, int ms = 20000) const;

private:
    void serve();
    void listen();
    // Reads one connection until it ends; `limit` > 0 hangs up after that many bytes.
    void take(int connection, qsizetype limit);
    char answer(char n) const;

    int listener_ = -1;
    int port_ = 0;
    qsizetype hangUpAfter_;
    std::atomic<bool> stopping_{false};
    std::atomic<Condition> condition_{Condition::Ready};
    std::atomic<bool> reachable_{true};
    std::atomic<bool> listening_{true}; // what the listener does now; follows reachable_
    mutable std::mutex mutex_;
    QList<QByteArray> jobs_;
    QByteArray received_;
    int swallowed_ = 0;
    int statusRequests_ = 0;
    std::thread thread_;
};
