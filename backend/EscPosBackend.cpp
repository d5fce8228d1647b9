#include "EscPosBackend.h"

#include "BackendError.h"
#include "PrinterLink.h"
#include "SchedulerReport.h"

#include <cstdio>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How long connecting may take: a printer on the same network answers within milliseconds; one switched
// off is only found out by this time running out.
constexpr milliseconds ConnectTimeout{5000};
// After one answer to the question asked after the ticket, how long to wait for further ones when the
// ticket held status requests in its raster data that the printer may or may not have answered.
constexpr milliseconds QuietAfterAnswer{150};

std::string seconds(milliseconds time) {
    return std::to_string((time.count() + 500) / 1000) + " s";
}

} // namespace

std::optional<PrinterStatus> askStatus(PrinterLink& link, milliseconds timeout) {
    PrinterStatus status;
    for (const int n : {1, 2, 4}) {
        const auto answer = link.ask(n, timeout);
        if (!answer) {
            return std::nullopt;
        }
        (n == 1 ? status.printer : n == 2 ? status.offlineCause : status.paper) = *answer;
    }
    if (status.error()) {
        status.errorCause = link.ask(3, timeout);
    }
    return status;
}

int statusRequestsIn(const std::string& bytes) {
    int count = 0;
    for (size_t i = 0; i + 2 < bytes.size(); ++i) {
        if (bytes[i] == 0x10 && bytes[i + 1] == 0x04 && bytes[i + 2] >= 1 && bytes[i + 2] <= 4) {
            ++count;
        }
    }
    return count;
}

EscPosBackend::EscPosBackend(const DeviceAddress& address, SchedulerReport& report,
                             const std::atomic<bool>& stop, const std::string& temporaryFolder)
    : address_(address), report_(report), stop_(stop), mark_(temporaryFolder, address.host, address.port),
      silent_(!address.statusRequests) {}

EscPosBackend::~EscPosBackend() = default;

void EscPosBackend::pause() {
    const auto until = Clock::now() + address_.poll;
    while (!stop_ && Clock::now() < until) {
        std::this_thread::sleep_for(std::min<Clock::duration>(milliseconds(50), until - Clock::now()));
    }
}

bool EscPosBackend::waitUntilReady() {
    const auto start = Clock::now();
    for (;;) {
        if (stop_) {
            return false;
        }
        if (address_.wait.count() > 0 && Clock::now() - start >= address_.wait) {
            report_.message(name() + ": not ready after " + seconds(address_.wait) +
                            "; the ticket waits in the queue");
            return false;
        }
        if (!link_) {
            try {
                link_ = std::make_unique<PrinterLink>(address_.host, address_.port, ConnectTimeout, stop_);
            } catch (const BackendError& e) {
                if (stop_) {
                    return false;
                }
                report_.reason("connecting-to-device", true);
                report_.message(name() + ": " + e.what() + "; trying again, the ticket waits");
                pause();
                continue;
            }
            report_.reason("connecting-to-device", false);
        }
        if (silent_) {
            return true;
        }
        try {
            const std::optional<PrinterStatus> status = askStatus(*link_, address_.answer);
            if (stop_) {
                return false;
            }
            if (!status) {
                // Said once for the job; the ticket then goes as to any printer on a raw socket.
                silent_ = true;
                report_.message(name() + " does not answer status requests: printing without them "
                                         "(status=off in its device URI stops asking)");
                return true;
            }
            report_.reasons(status->reasons());
            if (status->ready()) {
                return true;
            }
            report_.message(name() + ": " + status->message());
        } catch (const ConnectionLost& e) {
            link_.reset();
            report_.reason("connecting-to-device", true);
            report_.message(name() + ": " + e.what() + "; trying again, the ticket waits");
        }
        pause();
    }
}

int EscPosBackend::print(const std::string& job) {
    if (!waitUntilReady()) {
        return TryAgainLater;
    }
    try {
        if (mark_.present()) {
            // The last attempt was cut off: whatever command the printer still holds open is completed with
            // blank bytes, so that this ticket's ESC @ is read as a command and not as the rest of it.
            mark_.set();
            link_->send(std::string(ClearingBytes, '\0'), address_.confirm);
        }
        mark_.set();
        link_->send(job, address_.confirm);
        if (stop_) {
            return TryAgainLater;
        }
        if (silent_) {
            link_->finish(address_.answer);
            mark_.clear();
            return Done;
        }
        const char request[] = {0x10, 0x04, 0x01};
        link_->send(std::string_view(request, sizeof request), address_.confirm);
        const auto answer = link_->lastAnswer(statusRequestsIn(job) + 1, address_.confirm, QuietAfterAnswer);
        if (stop_) {
            return TryAgainLater;
        }
        if (!answer) {
            report_.reason("offline-report", true);
            report_.message(name() + " did not confirm the ticket within " + seconds(address_.confirm) +
                            "; it is sent again");
            return TryAgainLater;
        }
        mark_.clear();
        PrinterStatus after;
        after.printer = *answer;
        if (after.offline()) {
            // It has the ticket but stopped (paper ran out under it, say): the ticket prints when it is put
            // right, and the operator is told now.
            if (const auto status = askStatus(*link_, address_.answer)) {
                report_.reasons(status->reasons());
                report_.message(name() + ": " + status->message());
            }
        } else {
            report_.reason("offline-report", false);
        }
        return Done;
    } catch (const ConnectionLost& e) {
        report_.reason("connecting-to-device", true);
        report_.message(name() + ": " + e.what() + " before it confirmed the ticket; it is sent again");
    } catch (const BackendError& e) {
        report_.reason("offline-report", true);
        report_.message(name() + ": " + e.what() + "; the ticket is sent again");
    }
    return TryAgainLater;
}

std::string EscPosBackend::describe(const DeviceAddress& address, const std::atomic<bool>& stop) {
    PrinterLink link(address.host, address.port, ConnectTimeout, stop);
    static const char* const asked[] = {"", "printer", "offline cause", "error cause", "paper sensor"};
    std::string text;
    PrinterStatus status;
    bool answered = false;
    for (const int n : {1, 2, 3, 4}) {
        const auto answer = link.ask(n, address.answer);
        char line[96];
        if (!answer) {
            std::snprintf(line, sizeof line, "DLE EOT %d (%s): no answer within %lld ms\n", n, asked[n],
                          static_cast<long long>(address.answer.count()));
            text += line;
            continue;
        }
        answered = true;
        std::snprintf(line, sizeof line, "DLE EOT %d (%s): 0x%02X\n", n, asked[n], *answer);
        text += line;
        switch (n) {
        case 1:
            status.printer = *answer;
            break;
        case 2:
            status.offlineCause = *answer;
            break;
        case 3:
            status.errorCause = *answer;
            break;
        default:
            status.paper = *answer;
        }
    }
    return text + "Printer " + address.name() + ": " +
           (answered ? status.message() : std::string("does not answer status requests")) + "\n";
}
