#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// What a receipt printer sends back on one connection, told apart. The one-byte answers to the real-time
// status requests (DLE EOT n) come in the order the requests reached the printer, whoever wrote them: the
// backend asking, or three bytes of a ticket's raster data that happen to read DLE EOT n (the printer
// answers those too, as they arrive). Counting every such sequence sent tells which answer belongs to which
// request, so that an answer to the ticket's data is never taken for the answer to a question. The process
// ID responses (37 22 d1 d2 d3 d4 00) are blocks that begin with a byte no status answer has.
// The count holds for a printer that answers every request it reads; one that read requests and dropped
// them would leave the backend waiting for its answer, never taking another's.
class PrinterAnswers {
public:
    // Notes the status requests `bytes` hold, as the printer will find them, also across the ends of the
    // pieces sent one after another.
    void sent(std::string_view bytes);
    // Reads what the printer sent.
    void received(const unsigned char* bytes, std::size_t count);

    // The status requests sent so far; the next one sent gets this number.
    std::uint64_t requestsSent() const { return answers_.size() + owed_.size(); }
    // The answer to request number `index` (counted from 0 on this connection), once it came.
    std::optional<std::uint8_t> answerTo(std::uint64_t index) const;
    // The latest answer to DLE EOT n, whoever asked it; nothing when none came.
    std::optional<std::uint8_t> latest(int n) const;
    // Whether the printer has sent the process ID response for `id`.
    bool processIdCame(const std::string& id) const { return processIds_.count(id) != 0; }

private:
    std::string tail_;     // the last bytes sent, for a request that spans two pieces
    std::deque<int> owed_; // the n of each request sent and not yet answered, oldest first
    std::vector<std::uint8_t> answers_;
    std::optional<std::uint8_t> latest_[5];
    std::string block_; // a response block being read (header 37h to NUL)
    bool inBlock_ = false;
    std::set<std::string> processIds_;
};
