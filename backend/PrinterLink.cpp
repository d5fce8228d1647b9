#include "PrinterLink.h"

#include "BackendError.h"
#include "PrinterStatus.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = PrinterLink::Clock;

std::string systemError(int error) {
    return std::strerror(error);
}

// Connects one socket to one resolved address within `deadline`; the socket or -1 with errno set.
int connectTo(const addrinfo& address, Clock::time_point deadline, const std::atomic<bool>& stop) {
    const int s =
        ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol);
    if (s < 0) {
        return -1;
    }
    if (::connect(s, address.ai_addr, address.ai_addrlen) == 0) {
        return s;
    }
    if (errno != EINPROGRESS) {
        const int error = errno;
        ::close(s);
        errno = error;
        return -1;
    }
    while (!stop && Clock::now() < deadline) {
        pollfd p{s, POLLOUT, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (::poll(&p, 1, static_cast<int>(std::clamp<long long>(left.count(), 0, 100))) > 0) {
            int error = 0;
            socklen_t length = sizeof error;
            ::getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &length);
            if (error == 0) {
                return s;
            }
            ::close(s);
            errno = error;
            return -1;
        }
    }
    ::close(s);
    errno = ETIMEDOUT;
    return -1;
}

} // namespace

PrinterLink::PrinterLink(const std::string& host, int port, std::chrono::milliseconds timeout,
                         const std::atomic<bool>& stop)
    : stop_(stop) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (const int error = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found); error != 0) {
        throw BackendError("its name " + host + " is not known: " + ::gai_strerror(error));
    }
    const auto deadline = Clock::now() + timeout;
    int error = ETIMEDOUT;
    for (const addrinfo* a = found; a != nullptr && socket_ < 0; a = a->ai_next) {
        socket_ = connectTo(*a, deadline, stop_);
        error = errno;
    }
    ::freeaddrinfo(found);
    if (socket_ < 0) {
        throw BackendError("cannot be reached: " + systemError(error));
    }
    // Status requests are three bytes each and must go at once, not wait for more to send.
    const int on = 1;
    ::setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

PrinterLink::~PrinterLink() {
    // What the printer sent and nobody read would make the close a reset, which can take the end of what
    // was sent with it.
    unsigned char buffer[4096];
    while (::recv(socket_, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
    }
    ::close(socket_);
}

short PrinterLink::waitFor(short events, Clock::time_point deadline) {
    while (!stop_) {
        // Rounded up: a deadline less than a millisecond away still gets its wait.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return 0;
        }
        pollfd p{socket_, events, 0};
        const int n = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 100)));
        if (n > 0) {
            return p.revents;
        }
        if (n < 0 && errno != EINTR) {
            throw ConnectionLost("the connection failed: " + systemError(errno));
        }
    }
    return 0;
}

void PrinterLink::readArrived() {
    unsigned char buffer[4096];
    for (;;) {
        const ssize_t n = ::recv(socket_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            answers_.received(buffer, size_t(n));
            lastHeard_ = Clock::now();
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            return;
        }
        throw ConnectionLost(n == 0 ? std::string("closed the connection")
                                    : "closed the connection: " + systemError(errno));
    }
}

std::size_t PrinterLink::write(std::string_view bytes, Clock::time_point until) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const short events = waitFor(POLLOUT | POLLIN, until);
        if (events == 0) {
            break;
        }
        if ((events & (POLLIN | POLLHUP | POLLERR)) != 0) {
            readArrived();
        }
        if ((events & POLLOUT) == 0) {
            continue;
        }
        const ssize_t n = ::send(socket_, bytes.data() + written, bytes.size() - written, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) {
                continue;
            }
            throw ConnectionLost("closed the connection: " + systemError(errno));
        }
        answers_.sent(bytes.substr(written, size_t(n)));
        written += size_t(n);
    }
    return written;
}

void PrinterLink::send(std::string_view bytes, std::chrono::milliseconds stall) {
    while (!bytes.empty()) {
        const std::size_t n = write(bytes, Clock::now() + stall);
        if (stop_) {
            return;
        }
        if (n == 0) {
            throw BackendError("took nothing for " + std::to_string(stall.count() / 1000) + " s");
        }
        bytes.remove_prefix(n);
    }
}

std::optional<std::uint8_t> PrinterLink::ask(int n, std::chrono::milliseconds timeout) {
    const std::uint64_t index = answers_.requestsSent();
    const char request[] = {0x10, 0x04, static_cast<char>(n)};
    send(std::string_view(request, sizeof request), timeout);
    const auto deadline = Clock::now() + timeout;
    while (!answers_.answerTo(index)) {
        if (waitFor(POLLIN, deadline) == 0) {
            return std::nullopt;
        }
        readArrived();
    }
    return answers_.answerTo(index);
}

bool PrinterLink::listen(Clock::time_point until, const std::string& id) {
    while (id.empty() || !answers_.processIdCame(id)) {
        if (waitFor(POLLIN, until) == 0) {
            break;
        }
        readArrived();
    }
    return !id.empty() && answers_.processIdCame(id);
}

int PrinterLink::unsent() {
    readArrived();
    tcp_info info{};
    socklen_t length = sizeof info;
    if (::getsockopt(socket_, IPPROTO_TCP, TCP_INFO, &info, &length) != 0 ||
        info.tcpi_state != TCP_ESTABLISHED) {
        throw ConnectionLost("closed the connection");
    }
    int count = 0;
    if (::ioctl(socket_, SIOCOUTQ, &count) != 0) {
        throw ConnectionLost("the connection failed: " + systemError(errno));
    }
    return count;
}

void PrinterLink::finish(std::chrono::milliseconds timeout) {
    ::shutdown(socket_, SHUT_WR);
    const auto deadline = Clock::now() + timeout;
    unsigned char buffer[4096];
    while (waitFor(POLLIN, deadline) != 0) {
        const ssize_t n = ::recv(socket_, buffer, sizeof buffer, 0);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
            return;
        }
    }
}
