#include "DeviceAddress.h"

#include "BackendError.h"

#include <charconv>
#include <cmath>

namespace {

[[noreturn]] void badUri(const std::string& uri, const std::string& why) {
    throw BackendError("The device URI \"" + uri + "\" " + why +
                       "; it takes escpos://HOST[:PORT][?status=off&answer=S&confirm=S&poll=S&wait=S]");
}

std::chrono::milliseconds seconds(const std::string& uri, const std::string& name, const std::string& value,
                                  double low) {
    double number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc() || end != value.data() + value.size() || !std::isfinite(number) ||
        number < low || number > 86400) {
        badUri(uri, "gives " + name + "=" + value + ", which is no number of seconds");
    }
    return std::chrono::milliseconds(std::lround(number * 1000));
}

} // namespace

std::string DeviceAddress::name() const {
    return host + ":" + std::to_string(port);
}

std::string DeviceAddress::fileStem(const std::string& host, int port) {
    std::string name = host;
    for (char& c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '.' || c == '-';
        if (!plain) {
            c = '_';
        }
    }
    return "veloria-escpos-" + name + "-" + std::to_string(port);
}

DeviceAddress DeviceAddress::parse(const std::string& uri) {
    static const std::string scheme = "escpos://";
    if (uri.compare(0, scheme.size(), scheme) != 0) {
        badUri(uri, "is not an escpos:// address");
    }
    std::string rest = uri.substr(scheme.size());
    std::string query;
    if (const auto mark = rest.find('?'); mark != std::string::npos) {
        query = rest.substr(mark + 1);
        rest.erase(mark);
    }
    if (!rest.empty() && rest.back() == '/') {
        rest.pop_back();
    }
    DeviceAddress address;
    std::string port;
    if (!rest.empty() && rest.front() == '[') { // an IPv6 address
        const auto close = rest.find(']');
        if (close == std::string::npos) {
            badUri(uri, "has no closing ]");
        }
        address.host = rest.substr(1, close - 1);
        if (close + 1 < rest.size()) {
            if (rest[close + 1] != ':') {
                badUri(uri, "has something after the address");
            }
            port = rest.substr(close + 2);
        }
    } else if (const auto colon = rest.find(':'); colon != std::string::npos) {
        address.host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
    } else {
        address.host = rest;
    }
    if (address.host.empty() || address.host.find('/') != std::string::npos) {
        badUri(uri, "names no printer");
    }
    if (!port.empty() || rest.find(':') != std::string::npos) {
        int number = 0;
        const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
        if (error != std::errc() || end != port.data() + port.size() || number < 1 || number > 65535) {
            badUri(uri, "has no port number from 1 to 65535");
        }
        address.port = number;
    }
    size_t at = 0;
    while (at < query.size()) {
        auto next = query.find('&', at);
        if (next == std::string::npos) {
            next = query.size();
        }
        const std::string pair = query.substr(at, next - at);
        at = next + 1;
        if (pair.empty()) {
            continue;
        }
        const auto equals = pair.find('=');
        const std::string name = pair.substr(0, equals);
        const std::string value = equals == std::string::npos ? std::string() : pair.substr(equals + 1);
        if (name == "status") {
            if (value != "on" && value != "off") {
                badUri(uri, "gives status=" + value + " (on or off)");
            }
            address.statusRequests = value == "on";
        } else if (name == "answer") {
            address.answer = seconds(uri, name, value, 0.01);
        } else if (name == "confirm") {
            address.confirm = seconds(uri, name, value, 0.01);
        } else if (name == "poll") {
            address.poll = seconds(uri, name, value, 0.01);
        } else if (name == "wait") {
            address.wait = seconds(uri, name, value, 0);
        } else {
            badUri(uri, "has the unknown parameter " + name);
        }
    }
    return address;
}
