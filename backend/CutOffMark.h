#pragma once

#include <string>

// Remembers, from one attempt to the next, that a ticket's bytes to a printer were cut off: the printer
// may still hold half a command (most often half a raster band) and read the next ticket's first bytes
// as the rest of it. A file in the scheduler's temporary folder, one per printer.
class CutOffMark {
public:
    CutOffMark(const std::string& folder, const std::string& host, int port);

    bool present() const;
    void set() const;
    void clear() const;

private:
    std::string path_;
};
