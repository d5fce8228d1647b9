#include "PrinterStatus.h"

std::vector<std::string> PrinterStatus::reasons() const {
    std::vector<std::string> reasons;
    if (paperOut()) {
        reasons.emplace_back("media-empty-error");
    } else if (paperLow()) {
        reasons.emplace_back("media-low-report");
    }
    if (coverOpen()) {
        reasons.emplace_back("cover-open-error");
    }
    if (error()) {
        reasons.emplace_back("other-error");
    }
    if (offline() && reasons.empty()) {
        reasons.emplace_back("offline-report");
    }
    return reasons;
}

std::string PrinterStatus::message() const {
    std::string message;
    const auto add = [&message](const char* part) {
        message += message.empty() ? "" : "; ";
        message += part;
    };
    if (paperOut()) {
        add("out of paper");
    }
    if (coverOpen()) {
        add("cover open");
    }
    if (error()) {
        if (errorCause && (*errorCause & 0x08) != 0) {
            add("cutter error");
        } else if (errorCause && (*errorCause & 0x20) != 0) {
            add("error it cannot recover from: switch it off and on");
        } else {
            add("error");
        }
    }
    if (offline() && message.empty()) {
        add("offline");
    }
    if (!message.empty()) {
        return message + ": the ticket waits";
    }
    return paperLow() ? "paper near its end" : "ready";
}
