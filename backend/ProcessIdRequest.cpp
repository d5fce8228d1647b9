#include "ProcessIdRequest.h"

#include <random>

std::string ProcessIdRequest::bytes(const std::string& id) {
    return std::string("\x1d\x28\x48\x06\x00\x30\x30", 7) + id;
}

std::string ProcessIdRequest::newId() {
    std::random_device seed;
    std::mt19937 generator(seed());
    std::uniform_int_distribution<int> printable(0x21, 0x7E);
    std::string id;
    for (int i = 0; i < 4; ++i) {
        id += static_cast<char>(printable(generator));
    }
    return id;
}
