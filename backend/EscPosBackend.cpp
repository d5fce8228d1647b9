#include "EscPosBackend.h"

#include "BackendError.h"
#include "PrinterLink.h"
#include "ProcessIdRequest.h"
#include "SchedulerReport.h"

#include <cstdio>
#include <string_view>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How long connecting may take: a printer on the same network answers within milliseconds; one switched
// off is only found out by this time running out.
constexpr milliseconds ConnectTimeout{5000};
// Without process ID responses: how long the printer's answers must have been quiet, after it acknowledged
// the whole ticket, before the question that confirms the ticket is asked.
constexpr milliseconds Settle{200};
// How often the unsent count is looked at while the printer takes the ticket.
constexpr milliseconds Step{1};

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

EscPosBackend::EscPosBackend(const DeviceAddress& address, SchedulerReport& report,
                             const std::atomic<bool>& stop, const std::string& temporaryFolder)
    : address_(address), report_(report), stop_(stop), mark_(temporaryFolder, address.host, address.port),
      profile_(temporaryFolder, address.host, address.port), silent_(!address.statusRequests) {}

EscPosBackend::~EscPosBackend() = default;

void EscPosBackend::pause() {
    const auto until = Clock::now() + address_.poll;
    while (!stop_ && Clock::now() < until) {
        std::this_thread::sleep_for(std::min<Clock::duration>(milliseconds(50), until - Clock::now()));
    }
}

template <typename Change> void EscPosBackend::remember(Change change) {
    try {
        change();
    } catch (const BackendError& e) {
        // It costs the next job one more question; this one goes on.
        report_.message(name() + ": " + e.what());
    }
}

void EscPosBackend::silence() {
    if (last_ && !last_->ready()) {
        // Silence after "cannot print" is that state going on: its reasons stay as they are.
        report_.message(name() + ": " + last_->message() + " (it does not answer status requests now)");
        return;
    }
    report_.reason("offline-report", true);
    report_.message(name() + " does not answer status requests now, as it did before: the ticket waits");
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
                if (profile_.answersStatus() || last_) {
                    // A printer that answered before and is silent now cannot answer (hung, or its buffer
                    // full behind a jam): nothing is sent until it says it can print. The next question goes
                    // on a new connection, so that requests it may have dropped do not shift the count.
                    silence();
                    link_.reset();
                    pause();
                    continue;
                }
                // Said once for the job; the ticket then goes as to any printer on a raw socket.
                silent_ = true;
                report_.message(name() + " does not answer status requests: printing without them "
                                         "(status=off in its device URI stops asking)");
                return true;
            }
            last_ = status;
            remember([this] { profile_.setAnswersStatus(); });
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

void EscPosBackend::learnProcessIds() {
    if (silent_ || profile_.processIds() != PrinterProfile::ProcessIds::Unknown) {
        return;
    }
    // With nothing before it to print, a printer that has the request answers it as soon as it reads it.
    const std::string id = ProcessIdRequest::newId();
    link_->send(ProcessIdRequest::bytes(id), address_.answer);
    const bool sent = link_->listen(Clock::now() + address_.answer, id);
    if (!stop_) {
        remember([this, sent] { profile_.setProcessIds(sent); });
    }
}

bool EscPosBackend::deliver(const std::string& bytes) {
    std::string_view rest(bytes);
    std::size_t acknowledged = 0;
    auto progress = Clock::now();
    bool told = false;
    for (;;) {
        rest.remove_prefix(link_->write(rest, Clock::now() + Step));
        if (stop_) {
            return false;
        }
        const std::size_t unsent = static_cast<std::size_t>(link_->unsent());
        if (rest.empty() && unsent == 0) {
            break;
        }
        const std::size_t written = bytes.size() - rest.size();
        const std::size_t now = written > unsent ? written - unsent : 0;
        if (now > acknowledged) {
            acknowledged = now;
            progress = Clock::now();
            if (told) {
                told = false;
                report_.reason("offline-report", false);
                report_.message(name() + ": taking the ticket");
            }
        } else if (!told && Clock::now() - progress >= address_.answer) {
            told = true;
            report_.reason("offline-report", true);
            report_.message(name() + " takes no more of the ticket (" + std::to_string(acknowledged) +
                            " of " + std::to_string(bytes.size()) + " bytes taken): the ticket waits");
        }
        if (rest.empty()) {
            std::this_thread::sleep_for(Step);
        }
    }
    if (told) {
        report_.reason("offline-report", false);
    }
    return true;
}

EscPosBackend::Outcome EscPosBackend::confirmPrinted(const std::string& id) {
    // Since when it has said it is online with the ticket; none while it is not.
    auto onlineSince = Clock::time_point::max();
    bool waiting = false;
    for (;;) {
        if (link_->listen(Clock::now() + address_.poll, id)) {
            return Outcome::Printed;
        }
        if (stop_) {
            return Outcome::Stopped;
        }
        const std::optional<PrinterStatus> status = askStatus(*link_, address_.answer);
        if (link_->answers().processIdCame(id)) {
            return Outcome::Printed;
        }
        if (stop_) {
            return Outcome::Stopped;
        }
        if (!status) {
            silence();
            waiting = true;
            onlineSince = Clock::time_point::max();
            continue;
        }
        last_ = status;
        report_.reasons(status->reasons());
        if (!status->ready()) {
            // It has the ticket and stopped (paper ran out under it, say): the ticket prints once it is put
            // right, and the operator is told now.
            report_.message(name() + ": " + status->message());
            waiting = true;
            onlineSince = Clock::time_point::max();
            continue;
        }
        if (waiting) {
            waiting = false;
            report_.message(name() + ": printing the ticket");
        }
        if (onlineSince == Clock::time_point::max()) {
            onlineSince = Clock::now();
        } else if (Clock::now() - onlineSince >= address_.confirm) {
            return Outcome::Lost;
        }
    }
}

EscPosBackend::Outcome EscPosBackend::confirmOnline() {
    for (;;) {
        // The answers to the requests in the ticket's data come as the printer reads them: the question is
        // asked once they have been quiet, and only the answer to it counts.
        while (Clock::now() - link_->lastHeard() < Settle) {
            link_->listen(link_->lastHeard() + Settle);
            if (stop_) {
                return Outcome::Stopped;
            }
        }
        const std::optional<PrinterStatus> status = askStatus(*link_, address_.answer);
        if (stop_) {
            return Outcome::Stopped;
        }
        if (!status) {
            silence();
        } else {
            last_ = status;
            report_.reasons(status->reasons());
            if (status->ready()) {
                return Outcome::Printed;
            }
            report_.message(name() + ": " + status->message());
        }
        pause();
    }
}

int EscPosBackend::print(const std::string& job) {
    for (;;) {
        if (!waitUntilReady()) {
            return TryAgainLater;
        }
        try {
            learnProcessIds();
            if (stop_) {
                return TryAgainLater;
            }
            const bool ids = !silent_ && profile_.processIds() == PrinterProfile::ProcessIds::Sent;
            const std::string id = ids ? ProcessIdRequest::newId() : std::string();
            std::string bytes;
            if (mark_.present()) {
                // The last attempt was cut off: whatever command the printer still holds open is completed
                // with blank bytes, so that this ticket's ESC @ is read as a command and not as the rest of
                // it.
                bytes.assign(ClearingBytes, '\0');
            }
            bytes += job;
            if (ids) {
                bytes += ProcessIdRequest::bytes(id);
            }
            mark_.set();
            if (!deliver(bytes)) {
                return TryAgainLater;
            }
            if (silent_) {
                link_->finish(address_.answer);
                mark_.clear();
                return Done;
            }
            const Outcome outcome = ids ? confirmPrinted(id) : confirmOnline();
            if (outcome == Outcome::Stopped) {
                return TryAgainLater;
            }
            if (outcome == Outcome::Printed) {
                mark_.clear();
                report_.reason("offline-report", false);
                link_.reset();
                return Done;
            }
            report_.message(name() + " has been online for " + seconds(address_.confirm) +
                            " without printing the ticket: it lost it; the ticket is sent again whole");
            // Asked again before the ticket goes: a printer put in its place that never sends the id would
            // otherwise get the ticket again and again.
            remember([this] { profile_.forgetProcessIds(); });
        } catch (const ConnectionLost& e) {
            report_.reason("connecting-to-device", true);
            report_.message(name() + ": " + e.what() + " before it confirmed the ticket; it is sent again");
            return TryAgainLater;
        } catch (const BackendError& e) {
            report_.reason("offline-report", true);
            report_.message(name() + ": " + e.what() + "; the ticket is sent again");
            return TryAgainLater;
        }
    }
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
