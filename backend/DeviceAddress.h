#pragma once

#include <chrono>
#include <string>

// Where a receipt printer is and how the backend talks to it, read from the queue's device URI
// escpos://HOST[:PORT][?NAME=VALUE&...]. The parameters, all optional:
//   status=off   never ask the printer how it is: a plain socket, for printers that do not answer
//   answer=S     seconds a status answer may take before the printer counts as not answering (2)
//   confirm=S    seconds a printer that says it is online, with the whole ticket, may go without
//                confirming it before the ticket counts as lost from its buffer and is sent again (30)
//   poll=S       seconds between questions while the printer cannot print (3)
//   wait=S       seconds one attempt waits for the printer before the scheduler is told to try later
//                (0: as long as it takes; the ticket stays in the queue either way)
struct DeviceAddress {
    static constexpr int DefaultPort = 9100;

    std::string host;
    int port = DefaultPort;
    bool statusRequests = true;
    std::chrono::milliseconds answer{2000};
    std::chrono::milliseconds confirm{30000};
    std::chrono::milliseconds poll{3000};
    std::chrono::milliseconds wait{0};

    // The printer as the operator knows it: HOST:PORT.
    std::string name() const;
    // The start of the names of the files the backend keeps for the printer at HOST:PORT between jobs, the
    // host's characters that are no letter, digit, dot or dash replaced.
    static std::string fileStem(const std::string& host, int port);

    // Throws BackendError saying what is wrong with the URI.
    static DeviceAddress parse(const std::string& uri);
};
