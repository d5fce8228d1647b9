#pragma once

#include "CutOffMark.h"
#include "DeviceAddress.h"
#include "PrinterProfile.h"
#include "PrinterStatus.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>

class PrinterLink;
class SchedulerReport;

// One print job to a receipt printer on the network, for the scheduler; the job is done only when the
// ticket is on paper. Before the ticket: connect and ask the printer how it is; while it cannot print (out
// of paper, cover open, offline, an error), cannot be reached, or has stopped answering after it answered
// once, send nothing, tell the scheduler why and ask again every few seconds, the job staying in the queue.
// Then the ticket's bytes. A printer that sends process ID responses gets one request after the ticket and
// the job is done when that id comes back: the printer sends it once the ticket has printed. Without them,
// the job is done once the printer has acknowledged every byte, its answers to status requests in the
// ticket's data have settled, and a question asked after all of them says it is online. Between the two, a
// printer that stops (paper out, cover open) keeps the job waiting and the scheduler told; one that says it
// is online and never confirms has lost the ticket (cleared its buffer), which is sent again whole. A lost
// connection sends the job back to the scheduler to be tried again, and the next attempt first clears what
// the printer kept of the cut-off one. A printer that has never answered a status request gets the ticket
// as from a plain socket, the job done once every byte is acknowledged.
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
    enum class Outcome { Printed, Lost, Stopped };

    // Waits until the printer can print (or is known not to answer); false when stopped or out of time.
    bool waitUntilReady();
    // Asks a printer not yet known for it whether it sends process ID responses, and keeps the answer.
    void learnProcessIds();
    // Writes `bytes` and waits until the printer has acknowledged all of them, telling the scheduler while
    // it takes none; false when stopped.
    bool deliver(const std::string& bytes);
    // After the ticket: waits for the process ID response for `id`, or (without them) for the printer to
    // say it is online after every answer to the ticket's data.
    Outcome confirmPrinted(const std::string& id);
    Outcome confirmOnline();
    // Tells the scheduler that the printer is silent, keeping what it said last.
    void silence();
    // Keeps what was learned of the printer; a failure to keep it is told, and the job goes on.
    template <typename Change> void remember(Change change);
    void pause();
    std::string name() const { return "Printer " + address_.name(); }

    DeviceAddress address_;
    SchedulerReport& report_;
    const std::atomic<bool>& stop_;
    CutOffMark mark_;
    PrinterProfile profile_;
    std::unique_ptr<PrinterLink> link_;
    bool silent_ = false;
    std::optional<PrinterStatus> last_; // the printer's latest answers in this job
};

// The printer's answers to DLE EOT 1, 2, 4 (and 3 when it has an error); nothing when it does not answer.
// Throws ConnectionLost.
std::optional<PrinterStatus> askStatus(PrinterLink& link, std::chrono::milliseconds timeout);
