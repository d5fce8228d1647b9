#include "SchedulerReport.h"

#include <algorithm>

const std::vector<std::string>& SchedulerReport::ownReasons() {
    static const std::vector<std::string> own = {"media-empty-error", "media-low-report",
                                                 "cover-open-error",  "other-error",
                                                 "offline-report",    "connecting-to-device"};
    return own;
}

void SchedulerReport::reasons(const std::vector<std::string>& reasons) {
    std::string added;
    std::string cleared;
    for (const std::string& name : ownReasons()) {
        const bool wanted = std::find(reasons.begin(), reasons.end(), name) != reasons.end();
        const bool now = set_.count(name) != 0;
        if (wanted && !now) {
            added += (added.empty() ? "" : ",") + name;
            set_.insert(name);
        } else if (!wanted && (now || !known_)) {
            // Before the first report the scheduler may still show what an earlier job left.
            cleared += (cleared.empty() ? "" : ",") + name;
            set_.erase(name);
        }
    }
    known_ = true;
    if (!added.empty()) {
        std::fprintf(out_, "STATE: +%s\n", added.c_str());
    }
    if (!cleared.empty()) {
        std::fprintf(out_, "STATE: -%s\n", cleared.c_str());
    }
    std::fflush(out_);
}

void SchedulerReport::reason(const std::string& name, bool set) {
    std::vector<std::string> now(set_.begin(), set_.end());
    std::erase(now, name);
    if (set) {
        now.push_back(name);
    }
    if (!known_) {
        // Only this one is meant: the others are not known yet, and stay as the scheduler has them.
        std::fprintf(out_, "STATE: %c%s\n", set ? '+' : '-', name.c_str());
        std::fflush(out_);
        if (set) {
            set_.insert(name);
        }
        return;
    }
    reasons(now);
}

void SchedulerReport::message(const std::string& text) {
    if (text == message_) {
        return;
    }
    message_ = text;
    std::fprintf(out_, "INFO: %s\n", text.c_str());
    std::fflush(out_);
}
