#include "ReceiptPrinter.h"

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

uchar at(const QByteArray& bytes, qsizetype i) {
    return i < bytes.size() ? uchar(bytes[i]) : 0;
}

bool isStatusRequest(const QByteArray& bytes, qsizetype i) {
    return i + 3 <= bytes.size() && bytes[i] == 0x10 && bytes[i + 1] == 0x04 && bytes[i + 2] >= 1 &&
           bytes[i + 2] <= 4;
}

// GS ( H pL=6 pH=0 fn=48 m=48 d1 d2 d3 d4.
bool isProcessIdRequest(const QByteArray& bytes, qsizetype i) {
    return i + 11 <= bytes.size() && bytes[i] == 0x1D &&
           std::memcmp(bytes.constData() + i, "\x1d\x28\x48\x06\x00\x30\x30", 7) == 0;
}

// A connection's bytes without the status and process ID requests before and after the ticket.
QByteArray ticketOf(QByteArray bytes) {
    for (bool more = true; more;) {
        more = false;
        if (isStatusRequest(bytes, 0)) {
            bytes.remove(0, 3);
            more = true;
        } else if (isProcessIdRequest(bytes, 0)) {
            bytes.remove(0, 11);
            more = true;
        } else if (bytes.size() >= 3 && isStatusRequest(bytes, bytes.size() - 3)) {
            bytes.chop(3);
            more = true;
        } else if (bytes.size() >= 11 && isProcessIdRequest(bytes, bytes.size() - 11)) {
            bytes.chop(11);
            more = true;
        }
    }
    return bytes;
}

// The length of the command that starts `bytes`, from the command references, or 0 when more of its
// bytes are needed to know it. A byte that starts no command it knows is one character.
qsizetype commandLength(const QByteArray& bytes) {
    const uchar a = at(bytes, 0);
    if (a != 0x10 && a != 0x1B && a != 0x1D) {
        return 1;
    }
    if (bytes.size() < 2) {
        return 0;
    }
    const uchar b = at(bytes, 1);
    // Commands with a two-byte parameter length pL pH after the first three bytes.
    const auto withLength = [&bytes](qsizetype head) -> qsizetype {
        return bytes.size() < head ? 0 : head + at(bytes, head - 2) + 256 * at(bytes, head - 1);
    };
    if (a == 0x10) {
        return b == 0x04 || b == 0x05 ? 3 : 1; // DLE EOT n, DLE ENQ n
    }
    if (a == 0x1B) {
        switch (b) {
        case '@':
        case '2':
            return 2;
        case 'B':
            return 4;
        case 'p':
            return 5;
        case '(':
            return withLength(5);
        case '*': // ESC * m nL nH: n columns of 1 (8-dot modes) or 3 bytes (24-dot modes)
            if (bytes.size() < 5) {
                return 0;
            }
            return 5 + (at(bytes, 2) <= 1 ? 1 : 3) * (at(bytes, 3) + 256 * at(bytes, 4));
        default:
            return 3; // ESC J n, ESC d n, ESC a n, ESC ! n and the like
        }
    }
    switch (b) {
    case 'v': // GS v 0 m xL xH yL yH and xL+256xH bytes a row for yL+256yH rows
        if (bytes.size() < 8) {
            return 0;
        }
        return 8 + qsizetype(at(bytes, 4) + 256 * at(bytes, 5)) * (at(bytes, 6) + 256 * at(bytes, 7));
    case 'V':
        if (bytes.size() < 3) {
            return 0;
        }
        return at(bytes, 2) == 65 || at(bytes, 2) == 66 ? 4 : 3;
    case '(':
        return withLength(5);
    case 'P':
    case 'L':
    case 'W':
        return 4;
    default:
        return 3;
    }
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
    // Segments of an Ethernet's size, as a printer on the network gets them, not the loopback's 64 kB: a
    // small receive buffer then reopens a segment at a time rather than after the sender's persist timer.
    const int segment = 1460;
    ::setsockopt(listener_, IPPROTO_TCP, TCP_MAXSEG, &segment, sizeof segment);
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 4) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("the test receipt printer cannot listen");
    }
    port_ = ntohs(address.sin_port);
}

void ReceiptPrinter::setSpeed(int bytesPerSecond, int buffer) {
    speed_ = bytesPerSecond;
    buffer_ = buffer;
}

void ReceiptPrinter::runOutOfPaperAfter(qsizetype bytes) {
    paperOutAt_ = printedCount_ + bytes;
}

void ReceiptPrinter::powerCycleAfter(qsizetype bytes) {
    powerCycleAt_ = printedCount_ + bytes;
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
    if (buffer_ > 0 || condition_ == Condition::Hung) {
        // Its receive buffer is small: what the connection holds besides is small too.
        const int small = 4096;
        ::setsockopt(connection, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    }
    QByteArray received;   // everything this connection brought
    QByteArray held;       // received and not yet printed: the printer's receive buffer
    qsizetype scanned = 0; // real-time requests are looked for in `received` from here on
    qsizetype commandLeft = 0;
    QByteArray command; // the head of the command being printed
    bool ticketBegun = false;
    bool swallowing = false;
    bool ended = false;   // the sender has finished (or gone)
    bool dropped = false; // the printer dropped the connection: nothing of it counts as a job
    bool hung = false;
    double credit = 0; // bytes the printing speed allows since the last step
    auto lastStep = Clock::now();
    auto lastData = Clock::now();
    char buffer[65536];
    const auto drop = [connection] {
        linger hard{1, 0}; // a reset, as a printer switched off or swapped leaves it
        ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    };
    while (!stopping_) {
        const Condition c = condition_;
        if (c == Condition::Hung) {
            hung = true;
            QThread::msleep(5);
            continue;
        }
        if (hung) {
            drop();
            dropped = true;
            break;
        }
        const bool online = c != Condition::PaperOut && c != Condition::CoverOpen && c != Condition::Offline;
        const int capacity = buffer_;
        qsizetype room = capacity > 0 ? capacity - held.size() : qsizetype(sizeof buffer);
        if (limit > 0) {
            room = std::min(room, limit - received.size());
        }
        const bool printing = online && !swallowing && !held.isEmpty();
        pollfd reading{connection, short(!ended && room > 0 ? POLLIN : 0), 0};
        const int ready = ::poll(&reading, 1, printing ? 1 : 20);
        if (ready > 0 && (reading.revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            const ssize_t n = ::recv(connection, buffer, size_t(std::min<qsizetype>(room, sizeof buffer)), 0);
            if (n <= 0) {
                ended = true;
            } else {
                received.append(buffer, n);
                held.append(buffer, n);
                lastData = Clock::now();
                {
                    const std::lock_guard lock(mutex_);
                    received_.append(buffer, n);
                }
                // Real-time requests are answered on arrival, wherever they stand in the data.
                for (; scanned + 3 <= received.size(); ++scanned) {
                    if (!isStatusRequest(received, scanned)) {
                        if (!isProcessIdRequest(received, scanned)) {
                            ticketBegun = true;
                        } else {
                            scanned += 10;
                        }
                        continue;
                    }
                    {
                        const std::lock_guard lock(mutex_);
                        ++statusRequests_;
                    }
                    const bool answers = c != Condition::Silent && !mute_ && !swallowing &&
                                         !(c == Condition::Swallowing && ticketBegun);
                    if (answers) {
                        const char status = answer(received[scanned + 2]);
                        (void)::send(connection, &status, 1, MSG_NOSIGNAL);
                    }
                    scanned += 2;
                }
                if (c == Condition::Swallowing && ticketBegun) {
                    swallowing = true;
                }
                if (limit > 0 && received.size() >= limit) {
                    // Hang up with unread bytes waiting: the sender's next write fails.
                    drop();
                    break;
                }
            }
        }
        if (clearing_.exchange(false)) {
            held.clear();
            commandLeft = 0;
        }
        if (swallowing) {
            held.clear();
            if (ended || Clock::now() - lastData > std::chrono::milliseconds(50)) {
                break; // the sender waits for an answer after the ticket: none comes
            }
            continue;
        }
        // The command reader prints what it holds, at the printing speed, while the printer is online.
        const auto now = Clock::now();
        const int speed = speed_;
        if (!online || held.isEmpty()) {
            credit = 0;
        } else if (speed > 0) {
            credit = std::min<double>(credit + std::chrono::duration<double>(now - lastStep).count() * speed,
                                      double(sizeof buffer));
        }
        lastStep = now;
        qsizetype allowance = speed > 0 ? qsizetype(credit) : held.size();
        if (!online) {
            allowance = 0;
        }
        bool cycled = false;
        while (allowance > 0 && !held.isEmpty()) {
            if (commandLeft == 0) {
                qsizetype length = commandLength(held);
                if ((length == 0 || (length <= 16 && held.size() < length)) && !ended) {
                    break; // its head has not all come yet
                }
                length = std::max<qsizetype>(length, 1);
                commandLeft = length;
                command = held.left(std::min<qsizetype>(length, 16));
                if (impact_ &&
                    (command.startsWith("\x1dv0") || command.startsWith("\x1d(L") ||
                     command.startsWith("\x1d"
                                        "8L") ||
                     (command.startsWith("\x1b*") && command.size() > 2 && uchar(command[2]) > 1))) {
                    const std::lock_guard lock(mutex_);
                    garbage_ << QString::fromLatin1(command.left(4).toHex(' '));
                }
            }
            qsizetype n = std::min({commandLeft, held.size(), allowance});
            for (const qint64 trigger : {qint64(paperOutAt_), qint64(powerCycleAt_)}) {
                if (trigger >= 0) {
                    n = std::min<qsizetype>(n, std::max<qint64>(trigger - printedCount_, 0));
                }
            }
            if (n > 0) {
                {
                    const std::lock_guard lock(mutex_);
                    printed_.append(held.constData(), n);
                }
                printedCount_ += n;
                held.remove(0, n);
                commandLeft -= n;
                allowance -= n;
                credit -= double(n);
                if (commandLeft == 0 && processIds_ && isProcessIdRequest(command, 0)) {
                    // The data before it has printed.
                    const QByteArray response = QByteArray("\x37\x22", 2) + command.mid(7, 4) + '\0';
                    (void)::send(connection, response.constData(), size_t(response.size()), MSG_NOSIGNAL);
                    const std::lock_guard lock(mutex_);
                    ++processIdResponses_;
                }
            }
            if (paperOutAt_ >= 0 && printedCount_ >= paperOutAt_) {
                paperOutAt_ = -1;
                condition_ = Condition::PaperOut;
                break;
            }
            if (powerCycleAt_ >= 0 && printedCount_ >= powerCycleAt_) {
                powerCycleAt_ = -1;
                cycled = true;
                break;
            }
        }
        if (cycled) {
            drop(); // what it held is gone with the connection
            break;
        }
        if (ended && held.isEmpty()) {
            break;
        }
    }
    if (swallowing) {
        // Counted before the connection closes: the backend sees the close and returns at once, and a
        // test asks right after it.
        {
            const std::lock_guard lock(mutex_);
            ++swallowed_;
        }
        ::close(connection);
        return;
    }
    ::close(connection);
    const std::lock_guard lock(mutex_);
    if (dropped) {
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

QByteArray ReceiptPrinter::printed() const {
    const std::lock_guard lock(mutex_);
    return printed_;
}

int ReceiptPrinter::printedCopies(const QByteArray& ticket) const {
    const QByteArray all = printed();
    int copies = 0;
    for (qsizetype from = all.indexOf(ticket); from >= 0; from = all.indexOf(ticket, from + ticket.size())) {
        ++copies;
    }
    return copies;
}

int ReceiptPrinter::swallowed() const {
    const std::lock_guard lock(mutex_);
    return swallowed_;
}

int ReceiptPrinter::statusRequests() const {
    const std::lock_guard lock(mutex_);
    return statusRequests_;
}

int ReceiptPrinter::processIdResponses() const {
    const std::lock_guard lock(mutex_);
    return processIdResponses_;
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

QStringList ReceiptPrinter::garbage() const {
    const std::lock_guard lock(mutex_);
    return garbage_;
}
