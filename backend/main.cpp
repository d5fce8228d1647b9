// escpos: the print scheduler's backend for ESC/POS receipt printers on the network (device URIs
// escpos://HOST[:PORT][?...], DeviceAddress). The scheduler runs it once per job as backend(7) says:
//
//   escpos JOB-ID USER TITLE COPIES OPTIONS [FILE]      the job from FILE, or from standard input
//   escpos                                              lists no devices: printers are added by address
//   escpos --status escpos://HOST[:PORT]                asks a printer how it is and says what it answered
//
// It asks the printer how it is before each ticket, calls the job done only once the ticket is on paper
// (EscPosBackend), and reports to the scheduler on standard error. Installed with mode 0755 it runs as the
// scheduler's unprivileged user.
#include "BackendError.h"
#include "DeviceAddress.h"
#include "EscPosBackend.h"
#include "SchedulerReport.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

std::atomic<bool> stopping{false};

void stop(int) {
    stopping = true;
}

bool readAll(int fd, std::string* into) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) {
            return true;
        }
        if (n < 0) {
            if (errno == EINTR && !stopping) {
                continue;
            }
            return false;
        }
        into->append(buffer, size_t(n));
    }
}

} // namespace

int main(int argc, char** argv) {
    struct sigaction action {};
    action.sa_handler = stop;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::signal(SIGPIPE, SIG_IGN);

    if (argc == 1) {
        return EscPosBackend::Done; // no discovery: printers are added by their address
    }
    if (argc == 3 && std::string(argv[1]) == "--status") {
        DeviceAddress address;
        try {
            address = DeviceAddress::parse(argv[2]);
            std::fputs(EscPosBackend::describe(address, stopping).c_str(), stdout);
            return EscPosBackend::Done;
        } catch (const BackendError& e) {
            std::fprintf(stderr, "%s%s\n",
                         address.host.empty() ? "" : ("Printer " + address.name() + ": ").c_str(), e.what());
            return EscPosBackend::Failed;
        }
    }
    if (argc != 6 && argc != 7) {
        std::fputs("Usage: escpos JOB-ID USER TITLE COPIES OPTIONS [FILE] | escpos --status URI\n", stderr);
        return EscPosBackend::Failed;
    }
    SchedulerReport report;
    const char* uri = std::getenv("DEVICE_URI");
    DeviceAddress address;
    try {
        address = DeviceAddress::parse(uri != nullptr ? uri : argv[0]);
    } catch (const BackendError& e) {
        std::fprintf(stderr, "ERROR: %s\n", e.what());
        return EscPosBackend::Failed;
    }

    // The whole job first: nothing goes to the printer before it is known to be ready for all of it.
    std::string job;
    int copies = 1;
    if (argc == 7) {
        copies = std::max(1, std::atoi(argv[4]));
        const int fd = ::open(argv[6], O_RDONLY | O_CLOEXEC);
        if (fd < 0 || !readAll(fd, &job)) {
            std::fprintf(stderr, "ERROR: cannot read the job file %s\n", argv[6]);
            return EscPosBackend::Failed;
        }
        ::close(fd);
    } else if (!readAll(STDIN_FILENO, &job)) {
        std::fputs("ERROR: cannot read the job\n", stderr);
        return EscPosBackend::Failed;
    }
    std::string document;
    for (int copy = 0; copy < copies; ++copy) {
        document += job;
    }
    const char* temporary = std::getenv("TMPDIR");
    EscPosBackend backend(address, report, stopping, temporary != nullptr ? temporary : "/tmp");
    return backend.print(document);
}
