#include "PrinterLink.h"

#include "BackendError.h"
#include "PrinterStatus.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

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
    ::close(socket_);
}

bool PrinterLink::waitFor(short events, Clock::time_point deadline) {
    while (!stop_) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd p{socket_, events, 0};
        const int n = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 100)));
        if (n > 0) {
            return true;
        }
        if (n < 0 && errno != EINTR) {
            throw ConnectionLost("the connection failed: " + systemError(errno));
        }
    }
    return false;
}

void PrinterLink::send(std::string_view bytes, std::chrono::milliseconds stall) {
    while (!bytes.empty()) {
        if (!waitFor(POLLOUT, Clock::now() + stall)) {
            if (stop_) {
                return;
            }
            throw BackendError("took nothing for " + std::to_string(stall.count() / 1000) + " s");
        }
        const ssize_t n = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) {
                continue;
            }
            throw ConnectionLost("closed the connection: " + systemError(errno));
        }
        bytes.remove_prefix(size_t(n));
    }
}

std::optional<std::uint8_t> PrinterLink::lastAnswer(int count, std::chrono::milliseconds timeout,
                                                    std::chrono::milliseconds quiet) {
    std::optional<std::uint8_t> last;
    int answers = 0;
    const auto end = Clock::now() + timeout;
    auto deadline = end;
    while (answers < count) {
        if (!waitFor(POLLIN, deadline)) {
            return last;
        }
        unsigned char buffer[256];
        const ssize_t n = ::recv(socket_, buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            continue;
        }
        if (n <= 0) {
            throw ConnectionLost(n == 0 ? std::string("closed the connection")
                                        : "closed the connection: " + systemError(errno));
        }
        for (ssize_t i = 0; i < n; ++i) {
            if (PrinterStatus::isAnswer(buffer[i])) {
                last = buffer[i];
                ++answers;
            }
        }
        if (last) {
            deadline = std::min(end, Clock::now() + quiet);
        }
    }
    return last;
}

std::optional<std::uint8_t> PrinterLink::ask(int n, std::chrono::milliseconds timeout) {
    const char request[] = {0x10, 0x04, static_cast<char>(n)};
    send(std::string_view(request, sizeof request), timeout);
    return lastAnswer(1, timeout, timeout);
}

void PrinterLink::discardInput() {
    unsigned char buffer[4096];
    while (::recv(socket_, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
    }
}

void PrinterLink::finish(std::chrono::milliseconds timeout) {
    ::shutdown(socket_, SHUT_WR);
    const auto deadline = Clock::now() + timeout;
    unsigned char buffer[4096];
    while (waitFor(POLLIN, deadline)) {
        const ssize_t n = ::recv(socket_, buffer, sizeof buffer, 0);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
            return;
        }
    }
}
