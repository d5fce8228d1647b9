#include "ReceiptPrinter.h"

#include <QElapsedTimer>
#include <QThread>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool isStatusRequest(const QByteArray& bytes, qsizetype at) {
    return at + 3 <= bytes.size() && bytes[at] == 0x10 && bytes[at + 1] == 0x04 && bytes[at + 2] >= 1 &&
           bytes[at + 2] <= 4;
}

// A connection's bytes without the status requests before and after the ticket.
QByteArray ticketOf(QByteArray bytes) {
    while (isStatusRequest(bytes, 0)) {
        bytes.remove(0, 3);
    }
    while (bytes.size() >= 3 && isStatusRequest(bytes, bytes.size() - 3)) {
        bytes.chop(3);
    }
    return bytes;
}

} // namespace

ReceiptPrinter::ReceiptPrinter(qsizetype hangUpAfter) : hangUpAfter_(hangUpAfter) {
    listen();
    thread_ = std::thread([this] { serve(); });
}

ReceiptPrinter::~ReceiptPrinter() {
    stopping_ = true;
    thread_.join();
    if (listener_ >= 0) {
        ::close(listener_);
    }
}

void ReceiptPrinter::listen() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port_));
    socklen_t length = sizeof address;
    if (hangUpAfter_ > 0 && listener_ >= 0) {
        // A printer's small input buffer, as real ones have: the sender cannot have the whole job in the
        // connection's buffers before the hang-up, so its writes see it.
        const int small = 4096;
        ::setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    }
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 4) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("the test receipt printer cannot listen");
    }
    port_ = ntohs(address.sin_port);
}

char ReceiptPrinter::answer(char n) const {
    // Bits 1 and 4 are always set.
    char status = 0x12;
    const Condition c = condition_;
    switch (n) {
    case 1: // bit 3: offline
        if (c == Condition::PaperOut || c == Condition::CoverOpen || c == Condition::Offline) {
            status |= 0x08;
        }
        break;
    case 2: // bit 2: cover open; bit 5: stopped at the paper's end
        if (c == Condition::CoverOpen) {
            status |= 0x04;
        }
        if (c == Condition::PaperOut) {
            status |= 0x20;
        }
        break;
    case 4: // bits 2-3: paper near its end; bits 5-6: paper end
        if (c == Condition::PaperNearEnd || c == Condition::PaperOut) {
            status |= 0x0C;
        }
        if (c == Condition::PaperOut) {
            status |= 0x60;
        }
        break;
    default: // 3: no error
        break;
    }
    return status;
}

void ReceiptPrinter::serve() {
    bool first = true;
    while (!stopping_) {
        if (!reachable_) {
            if (listener_ >= 0) {
                ::close(listener_);
                listener_ = -1;
            }
            listening_ = false;
            QThread::msleep(5);
            continue;
        }
        if (listener_ < 0) {
            listen();
        }
        listening_ = true;
        pollfd waiting{listener_, POLLIN, 0};
        if (::poll(&waiting, 1, 50) <= 0) {
            continue;
        }
        const int connection = ::accept(listener_, nullptr, nullptr);
        if (connection < 0) {
            continue;
        }
        take(connection, first ? hangUpAfter_ : 0);
        first = false;
    }
}

void ReceiptPrinter::take(int connection, qsizetype limit) {
    QByteArray received;
    qsizetype scanned = 0; // real-time requests are looked for from here on
    bool ticketBegun = false;
    bool swallowing = false;
    char buffer[65536];
    while (!stopping_) {
        pollfd reading{connection, POLLIN, 0};
        const int ready = ::poll(&reading, 1, 50);
        if (ready <= 0) {
            if (swallowing) {
                break; // the sender waits for an answer after the ticket: none comes
            }
            continue;
        }
        qsizetype want = sizeof buffer;
        if (limit > 0) {
            want = std::min<qsizetype>(want, limit - received.size());
        }
        const ssize_t n = ::read(connection, buffer, size_t(want));
        if (n <= 0) {
            break; // the sender has finished (or gone)
        }
        received.append(buffer, n);
        {
            const std::lock_guard lock(mutex_);
            received_.append(buffer, n);
        }
        // Real-time requests are answered on arrival, wherever they stand in the data.
        for (; scanned + 3 <= received.size(); ++scanned) {
            if (!isStatusRequest(received, scanned)) {
                ticketBegun = true;
                continue;
            }
            {
                const std::lock_guard lock(mutex_);
                ++statusRequests_;
            }
            const Condition c = condition_;
            if (c == Condition::Silent || (c == Condition::Swallowing && ticketBegun)) {
                scanned += 2;
                continue;
            }
            const char status = answer(received[scanned + 2]);
            (void)::send(connection, &status, 1, MSG_NOSIGNAL);
            scanned += 2;
        }
        if (condition_ == Condition::Swallowing && ticketBegun) {
            swallowing = true;
        }
        if (limit > 0 && received.size() >= limit) {
            // Hang up with unread bytes waiting: the sender's next write fails.
            linger hard{1, 0};
            ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
            break;
        }
    }
    ::close(connection);
    const std::lock_guard lock(mutex_);
    if (swallowing) {
        ++swallowed_;
        return;
    }
    const QByteArray ticket = ticketOf(received);
    if (!ticket.isEmpty() || received.isEmpty()) {
        jobs_.append(ticket);
    }
}

void ReceiptPrinter::setReachable(bool reachable) {
    reachable_ = reachable;
    while (listening_ != reachable) {
        QThread::msleep(1);
    }
}

QList<QByteArray> ReceiptPrinter::jobs() const {
    const std::lock_guard lock(mutex_);
    return jobs_;
}

QByteArray ReceiptPrinter::received() const {
    const std::lock_guard lock(mutex_);
    return received_;
}

int ReceiptPrinter::swallowed() const {
    const std::lock_guard lock(mutex_);
    return swallowed_;
}

int ReceiptPrinter::statusRequests() const {
    const std::lock_guard lock(mutex_);
    return statusRequests_;
}

bool ReceiptPrinter::waitForJobs(int count, int ms) const {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        if (jobs().size() >= count) {
            return true;
        }
        QThread::msleep(20);
    }
    return false;
}
