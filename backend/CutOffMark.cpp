#include "CutOffMark.h"

#include "DeviceAddress.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

CutOffMark::CutOffMark(const std::string& folder, const std::string& host, int port)
    : path_(folder + "/" + DeviceAddress::fileStem(host, port) + ".cut-off") {}

bool CutOffMark::present() const {
    return ::access(path_.c_str(), F_OK) == 0;
}

void CutOffMark::set() const {
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
    }
}

void CutOffMark::clear() const {
    std::remove(path_.c_str());
}
