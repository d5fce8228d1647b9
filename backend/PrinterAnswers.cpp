#include "PrinterAnswers.h"

#include "PrinterStatus.h"

namespace {

// A response block is a header, an identifier and at most some 80 bytes of data before its NUL: anything
// longer is no block, and reading goes on as from its start.
constexpr std::size_t LongestBlock = 96;

bool isStatusRequest(std::string_view bytes, std::size_t at) {
    return at + 3 <= bytes.size() && bytes[at] == 0x10 && bytes[at + 1] == 0x04 && bytes[at + 2] >= 1 &&
           bytes[at + 2] <= 4;
}

} // namespace

void PrinterAnswers::sent(std::string_view bytes) {
    // Three bytes make a request and no two requests overlap (each begins with DLE, and neither of the
    // other two bytes can be one), so the two last bytes of the previous piece are all that is needed.
    const std::string head = tail_ + std::string(bytes.substr(0, 2));
    for (std::size_t i = 0; i < tail_.size(); ++i) {
        if (isStatusRequest(head, i)) {
            owed_.push_back(head[i + 2]);
        }
    }
    for (std::size_t i = 0; i + 3 <= bytes.size(); ++i) {
        if (isStatusRequest(bytes, i)) {
            owed_.push_back(bytes[i + 2]);
            i += 2;
        }
    }
    const std::string last = tail_ + std::string(bytes.substr(bytes.size() > 2 ? bytes.size() - 2 : 0));
    tail_ = last.substr(last.size() > 2 ? last.size() - 2 : 0);
}

void PrinterAnswers::received(const unsigned char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char byte = bytes[i];
        // A real-time answer may come between the bytes of a block; below 20h it can be no byte of one.
        const bool answerInBlock = inBlock_ && byte != 0x00 && byte < 0x20 && PrinterStatus::isAnswer(byte);
        if (inBlock_ && !answerInBlock) {
            if (byte == 0x00) {
                if (block_.size() == 6 && block_[1] == 0x22) {
                    processIds_.insert(block_.substr(2));
                }
                inBlock_ = false;
            } else if (block_.size() >= LongestBlock) {
                inBlock_ = false;
            } else {
                block_ += static_cast<char>(byte);
            }
            continue;
        }
        if (byte == 0x37) {
            inBlock_ = true;
            block_.assign(1, static_cast<char>(byte));
        } else if (PrinterStatus::isAnswer(byte) && !owed_.empty()) {
            latest_[owed_.front()] = byte;
            owed_.pop_front();
            answers_.push_back(byte);
        }
    }
}

std::optional<std::uint8_t> PrinterAnswers::answerTo(std::uint64_t index) const {
    if (index < answers_.size()) {
        return answers_[index];
    }
    return std::nullopt;
}

std::optional<std::uint8_t> PrinterAnswers::latest(int n) const {
    if (n < 1 || n > 4) {
        return std::nullopt;
    }
    return latest_[n];
}
