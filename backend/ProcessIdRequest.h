#pragma once

#include <string>

// The process ID request of the command references (GS ( H, function 48: 1D 28 48 06 00 30 30 d1 d2 d3 d4):
// a printer that has it sends 37 22 d1 d2 d3 d4 00 back once the data before the request has printed, so
// the id ending a ticket comes back only when the ticket is on paper.
struct ProcessIdRequest {
    // The request's bytes for `id`, four characters from 0x20 to 0x7E.
    static std::string bytes(const std::string& id);
    // An id of four such characters, new for each job: one left from an earlier attempt never passes for
    // this one's.
    static std::string newId();
};
