#pragma once

#include "CutOffMark.h"
#include "DeviceAddress.h"
#include "PrinterStatus.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>

class PrinterLink;
class SchedulerReport;

// One print job to a receipt printer on the network, for the scheduler. Before the ticket: connect and ask
// the printer how it is; while it cannot print (out of paper, cover open, offline, an error) or cannot be
// reached, send nothing, tell the scheduler why and ask again every few seconds, the job staying in the
// queue. Then the ticket's bytes, and the printer asked once more: the job is done only when it answered
// after the whole ticket. A connection lost or an answer that does not come sends the job back to the
// scheduler to be tried again, and the next attempt first clears what the printer kept of the cut-off one.
// A printer that never answers status requests gets the ticket as from a plain socket.
class EscPosBackend {
public:
    // Exit codes of backend(7).
    static constexpr int Done = 0;
    static constexpr int Failed = 1;
    static constexpr int TryAgainLater = 6;

    // The blank bytes that complete any command a cut-off ticket left open: a raster band is at most 256
    // bytes a row (2048 dots) by 255 rows, plus its 8-byte head. NUL is no command, so a printer with
    // nothing open passes over them.
    static constexpr int ClearingBytes = 65536;

    EscPosBackend(const DeviceAddress& address, SchedulerReport& report, const std::atomic<bool>& stop,
                  const std::string& temporaryFolder);
    ~EscPosBackend();

    // Prints `job` (the bytes of one ticket, or of several copies); returns the exit code.
    int print(const std::string& job);

    // Asks the printer once and says, for a person, what each answer means (the backend's --status).
    static std::string describe(const DeviceAddress& address, const std::atomic<bool>& stop);

private:
    // Waits until the printer can print (or is known not to answer); false when stopped or out of time.
    bool waitUntilReady();
    void pause();
    std::string name() const { return "Printer " + address_.name(); }

    DeviceAddress address_;
    SchedulerReport& report_;
    const std::atomic<bool>& stop_;
    CutOffMark mark_;
    std::unique_ptr<PrinterLink> link_;
    bool silent_ = false;
};

// The printer's answers to DLE EOT 1, 2, 4 (and 3 when it has an error); nothing when it does not answer.
// Throws ConnectionLost.
std::optional<PrinterStatus> askStatus(PrinterLink& link, std::chrono::milliseconds timeout);

// How many real-time status requests (DLE EOT 1 to 4) `bytes` hold: a printer answers those inside a
// ticket's raster data too.
int statusRequestsIn(const std::string& bytes);
