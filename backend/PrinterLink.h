#pragma once

#include "PrinterAnswers.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// One TCP connection to a receipt printer. Every wait is bounded and ends early when `stop` is set (the
// scheduler cancelling the job); then the calls return at once as if the time had run out. Everything the
// printer sends is read into its answers (PrinterAnswers), which tell the answer to a question from the
// answers to status requests that stood in a ticket's data.
class PrinterLink {
public:
    using Clock = std::chrono::steady_clock;

    // Throws BackendError when the printer cannot be reached within `timeout`.
    PrinterLink(const std::string& host, int port, std::chrono::milliseconds timeout,
                const std::atomic<bool>& stop);
    ~PrinterLink();
    PrinterLink(const PrinterLink&) = delete;
    PrinterLink& operator=(const PrinterLink&) = delete;

    // Writes all of `bytes`; the printer may take no byte for at most `stall`. Throws ConnectionLost when
    // the connection closes, BackendError when the printer stalls.
    void send(std::string_view bytes, std::chrono::milliseconds stall);
    // Writes what the connection takes of `bytes` until `until` or until all is written; returns how many
    // bytes went. Throws ConnectionLost.
    std::size_t write(std::string_view bytes, Clock::time_point until);
    // Sends DLE EOT n and waits up to `timeout` for the answer to it (not to a request before it); nothing
    // when none came. Throws ConnectionLost when the connection closes.
    std::optional<std::uint8_t> ask(int n, std::chrono::milliseconds timeout);
    // Reads what the printer sends until `until`, or until it has sent the process ID response for `id`
    // when one is given; whether that came. Throws ConnectionLost.
    bool listen(Clock::time_point until, const std::string& id = {});
    // The bytes written that the printer has not yet acknowledged (the socket's unsent count). Throws
    // ConnectionLost when the connection is no longer open: its unsent bytes are then gone.
    int unsent();
    // When the printer last sent a byte.
    Clock::time_point lastHeard() const { return lastHeard_; }
    const PrinterAnswers& answers() const { return answers_; }
    // Says the job is over and waits up to `timeout` for the printer to close its side, reading what it
    // still says, so that nothing it sends makes the connection's end a reset.
    void finish(std::chrono::milliseconds timeout);

private:
    // Waits for `events` on the socket until `deadline`; the events that came, 0 when the time ran out or
    // `stop_` was set.
    short waitFor(short events, Clock::time_point deadline);
    // Reads what has arrived; throws ConnectionLost when the printer closed the connection.
    void readArrived();

    int socket_ = -1;
    const std::atomic<bool>& stop_;
    PrinterAnswers answers_;
    Clock::time_point lastHeard_ = Clock::now();
};
