#pragma once

#include <cstdio>
#include <set>
#include <string>
#include <vector>

// What the backend tells the scheduler on standard error (backend(7)): the printer's state reasons
// ("STATE: +media-empty-error", "STATE: -media-empty-error") and its state message ("INFO: ..."). It
// keeps the reasons this backend speaks for in step with the printer: each one said once when it comes,
// taken back when it goes, also when an earlier job left it set.
class SchedulerReport {
public:
    explicit SchedulerReport(std::FILE* out = stderr) : out_(out) {}

    // The reasons the backend sets and clears; any others are the scheduler's.
    static const std::vector<std::string>& ownReasons();

    // The printer's reasons are now `reasons` (of ownReasons()); those not named are cleared.
    void reasons(const std::vector<std::string>& reasons);
    // Adds or clears one reason, leaving the others as they are.
    void reason(const std::string& name, bool set);
    // The printer's state message; the same message again is not repeated.
    void message(const std::string& text);

private:
    std::FILE* out_;
    std::set<std::string> set_;
    bool known_ = false; // whether set_ is the scheduler's view (after the first report)
    std::string message_;
};
