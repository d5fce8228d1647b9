#include "PrinterProfile.h"

#include "BackendError.h"
#include "DeviceAddress.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

constexpr const char* AnswersStatus = "status=answers";
constexpr const char* SendsProcessIds = "process-id=sent";
constexpr const char* SendsNoProcessIds = "process-id=not-sent";

} // namespace

PrinterProfile::PrinterProfile(const std::string& folder, const std::string& host, int port)
    : path_(folder + "/" + DeviceAddress::fileStem(host, port) + ".profile") {
    std::ifstream in(path_);
    std::string line;
    while (std::getline(in, line)) {
        if (line == AnswersStatus) {
            answersStatus_ = true;
        } else if (line == SendsProcessIds) {
            processIds_ = ProcessIds::Sent;
        } else if (line == SendsNoProcessIds) {
            processIds_ = ProcessIds::NotSent;
        }
    }
}

void PrinterProfile::setAnswersStatus() {
    if (!answersStatus_) {
        answersStatus_ = true;
        save();
    }
}

void PrinterProfile::setProcessIds(bool sent) {
    processIds_ = sent ? ProcessIds::Sent : ProcessIds::NotSent;
    save();
}

void PrinterProfile::forgetProcessIds() {
    processIds_ = ProcessIds::Unknown;
    save();
}

void PrinterProfile::save() const {
    // Written whole beside it and renamed into place: a job reading it meanwhile sees the old or the new.
    std::ostringstream text;
    if (answersStatus_) {
        text << AnswersStatus << '\n';
    }
    if (processIds_ != ProcessIds::Unknown) {
        text << (processIds_ == ProcessIds::Sent ? SendsProcessIds : SendsNoProcessIds) << '\n';
    }
    const std::string written = path_ + ".new";
    std::FILE* file = std::fopen(written.c_str(), "w");
    const std::string content = text.str();
    const bool ok = file != nullptr && std::fwrite(content.data(), 1, content.size(), file) == content.size();
    const int error = errno;
    const bool closed = file != nullptr && std::fclose(file) == 0;
    if (!ok || !closed || std::rename(written.c_str(), path_.c_str()) != 0) {
        throw BackendError("cannot keep what was learned of the printer in " + path_ + ": " +
                           std::strerror(ok && closed ? errno : error));
    }
}
