#pragma once

#include <string>

// What the backend has learned of one printer, kept from one job to the next in the scheduler's temporary
// folder (beside the cut-off mark) so that no job pays for learning it again: whether the printer has ever
// answered a status request (then a later silence is a printer that cannot answer now, never one without
// status requests) and whether it sends process ID responses.
class PrinterProfile {
public:
    enum class ProcessIds { Unknown, Sent, NotSent };

    PrinterProfile(const std::string& folder, const std::string& host, int port);

    bool answersStatus() const { return answersStatus_; }
    ProcessIds processIds() const { return processIds_; }

    // Each saves the profile; throws BackendError when it cannot be kept.
    void setAnswersStatus();
    void setProcessIds(bool sent);
    // Whether it sends them is to be learned again (it kept back the id of a ticket it printed, or lost).
    void forgetProcessIds();

private:
    void save() const;

    std::string path_;
    bool answersStatus_ = false;
    ProcessIds processIds_ = ProcessIds::Unknown;
};
