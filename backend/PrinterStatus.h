#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// How a receipt printer is, from its answers to the real-time status requests DLE EOT n (one byte each,
// bits 1 and 4 always set): n=1 the printer (bit 3 offline), n=2 why it is offline (bit 2 cover open,
// bit 5 stopped at the paper's end, bit 6 an error), n=3 the error (bit 3 cutter, bit 5 unrecoverable,
// bit 6 recovers by itself), n=4 the paper sensor (bits 2-3 paper near its end, bits 5-6 paper end).
struct PrinterStatus {
    std::uint8_t printer = 0x12;
    std::uint8_t offlineCause = 0x12;
    std::optional<std::uint8_t> errorCause; // asked only when the printer says it has an error
    std::uint8_t paper = 0x12;

    // A byte that can be a status answer: bits 1 and 4 set, bits 0 and 7 clear.
    static bool isAnswer(std::uint8_t byte) { return (byte & 0x93) == 0x12; }

    bool paperOut() const { return (paper & 0x60) != 0 || (offlineCause & 0x20) != 0; }
    bool paperLow() const { return (paper & 0x0C) != 0; }
    bool coverOpen() const { return (offlineCause & 0x04) != 0; }
    bool error() const { return (offlineCause & 0x40) != 0; }
    bool offline() const { return (printer & 0x08) != 0; }
    // It can print: nothing stops it. Paper near its end does not.
    bool ready() const { return !paperOut() && !coverOpen() && !error() && !offline(); }

    // The scheduler's printer-state-reasons for it: media-empty-error, cover-open-error, other-error,
    // offline-report (offline for none of those causes) and media-low-report.
    std::vector<std::string> reasons() const;
    // What the operator reads as the printer's state message.
    std::string message() const;
};
