#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <mutex>
#include <thread>

// A receipt printer on the network, as the tests need one, behaving as the command references describe: it
// listens on a loopback TCP port chosen when it starts and keeps every byte each connection brings (a print
// queue's backend opens one connection per job). It answers the real-time status requests DLE EOT 1 to 4
// the moment their bytes arrive, wherever they stand (raster data included), while its command reader
// prints what it received, command by command; once the data before a process ID request (GS ( H,
// function 48) has printed, it sends the process ID response 37 22 d1 d2 d3 d4 00. By default it prints as
// fast as the data comes; setSpeed makes it print at a printing speed through a small receive buffer,
// reading no more while the buffer is full. It can be put in the conditions a kitchen printer meets, run out
// of paper or be switched off and on in the middle of a ticket, come in a kind without process ID
// responses, hang up in the middle of the first job, or take connections and never read them. The impact
// kind (a 9-pin dot-matrix kitchen printer) has only the 8-dot column images (ESC * modes 0 and 1): a
// raster or graphics command, or a 24-dot image, is garbage to it, and it says so (garbage()).
class ReceiptPrinter {
public:
    enum class Condition {
        Ready,
        PaperOut,     // stopped at the paper's end: offline, paper end on the sensor; prints nothing
        PaperNearEnd, // prints; the near-end sensor says so
        CoverOpen,    // offline, the cover open; prints nothing
        Offline,      // offline for no cause it names; prints nothing
        Silent,       // prints, and never answers a status request (as some cheap printers)
        Swallowing,   // answers until a ticket comes, reads it, closes the connection without printing it
        Hung,         // takes connections and never reads them; put in another condition, it drops them, as a
                      // printer replaced on the same address does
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
    // Prints `bytesPerSecond` of what it received and holds at most `buffer` bytes it has not printed; 0 and
    // 0: as fast as the data comes (the default). Set before the first connection.
    void setSpeed(int bytesPerSecond, int buffer);
    // The kind without process ID responses: it passes over the requests.
    void setProcessIds(bool sends) { processIds_ = sends; }
    // The impact kind. Set before the first connection.
    void setImpact(bool impact) { impact_ = impact; }
    // The commands the impact kind lacks that it was sent, as it would print them: stray characters and
    // random dots.
    QStringList garbage() const;
    // Answers no status request whatever its condition, as a printer gone quiet; it still reads them.
    void setMute(bool mute) { mute_ = mute; }
    // The paper runs out once it has printed `bytes` more.
    void runOutOfPaperAfter(qsizetype bytes);
    // Switched off and on once it has printed `bytes` more: the connection drops and whatever it held
    // unprinted is lost.
    void powerCycleAfter(qsizetype bytes);
    // Recovers after clearing its buffers, as the operator's recovery does: whatever it holds unprinted is
    // lost, process ID requests with it; the connection stays.
    void clearBuffers() { clearing_ = true; }

    // The tickets received: the bytes of each connection that has ended and brought more than status
    // and process ID requests, without those it began and ended with, oldest first. Swallowed tickets are
    // not among them.
    QList<QByteArray> jobs() const;
    // Everything received, every connection in turn: what the printer's command reader went through.
    QByteArray received() const;
    // Everything its command reader has printed so far, every connection in turn.
    QByteArray printed() const;
    // How many whole copies of `ticket` it has printed.
    int printedCopies(const QByteArray& ticket) const;
    int swallowed() const;
    int statusRequests() const;
    int processIdResponses() const;
    // Waits up to `ms` until `count` tickets have been received.
    bool waitForJobs(int count, int ms = 20000) const;

private:
    void serve();
    void listen();
    // Reads and prints one connection until it ends; `limit` > 0 hangs up after that many bytes.
    void take(int connection, qsizetype limit);
    char answer(char n) const;

    int listener_ = -1;
    int port_ = 0;
    qsizetype hangUpAfter_;
    std::atomic<bool> stopping_{false};
    std::atomic<Condition> condition_{Condition::Ready};
    std::atomic<bool> reachable_{true};
    std::atomic<bool> listening_{true}; // what the listener does now; follows reachable_
    std::atomic<int> speed_{0};
    std::atomic<int> buffer_{0};
    std::atomic<bool> processIds_{true};
    std::atomic<bool> impact_{false};
    QStringList garbage_;
    std::atomic<bool> mute_{false};
    std::atomic<bool> clearing_{false};
    std::atomic<qint64> printedCount_{0};
    std::atomic<qint64> paperOutAt_{-1};   // printedCount_ at which the paper runs out
    std::atomic<qint64> powerCycleAt_{-1}; // printedCount_ at which it is switched off and on
    mutable std::mutex mutex_;
    QList<QByteArray> jobs_;
    QByteArray received_;
    QByteArray printed_;
    int swallowed_ = 0;
    int statusRequests_ = 0;
    int processIdResponses_ = 0;
    std::thread thread_;
};
