#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// One TCP connection to a receipt printer. Every wait is bounded and ends early when `stop` is set (the
// scheduler cancelling the job); then the calls return at once as if the time had run out.
class PrinterLink {
public:
    // Throws BackendError when the printer cannot be reached within `timeout`.
    PrinterLink(const std::string& host, int port, std::chrono::milliseconds timeout,
                const std::atomic<bool>& stop);
    ~PrinterLink();
    PrinterLink(const PrinterLink&) = delete;
    PrinterLink& operator=(const PrinterLink&) = delete;

    // Writes all of `bytes`; the printer may take no byte for at most `stall`. Throws ConnectionLost when
    // the connection closes, BackendError when the printer stalls.
    void send(std::string_view bytes, std::chrono::milliseconds stall);
    // Sends DLE EOT n and waits up to `timeout` for the answer; nothing when none came. Bytes that are no
    // status answer are passed over. Throws ConnectionLost when the connection closes.
    std::optional<std::uint8_t> ask(int n, std::chrono::milliseconds timeout);
    // Waits up to `timeout` for `count` status answers and returns the last; fewer answers than `count`
    // are taken once the printer has been quiet for `quiet` after one. Throws ConnectionLost.
    std::optional<std::uint8_t> lastAnswer(int count, std::chrono::milliseconds timeout,
                                           std::chrono::milliseconds quiet);
    // Passes over whatever the printer has sent unasked.
    void discardInput();
    // Says the job is over and waits up to `timeout` for the printer to close its side.
    void finish(std::chrono::milliseconds timeout);

private:
    // Waits for `events` on the socket until `deadline`; false when the time ran out or `stop_` was set.
    bool waitFor(short events, std::chrono::steady_clock::time_point deadline);

    int socket_ = -1;
    const std::atomic<bool>& stop_;
};
