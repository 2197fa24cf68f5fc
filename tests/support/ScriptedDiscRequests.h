#pragma once

#include "restore/core/SetRestore.h"

#include <deque>
#include <vector>

// Answers the requests for discs from a script, one reply per request, and keeps every request it was asked. When
// the script has run out it stops the restore.
class ScriptedDiscRequests : public Restore::DiscRequests {
public:
    ScriptedDiscRequests& Insert(Restore::RestoreSource& disc) {
        script_.push_back({Answer::Inserted, &disc});
        return *this;
    }
    ScriptedDiscRequests& Skip() {
        script_.push_back({Answer::Skip, nullptr});
        return *this;
    }
    ScriptedDiscRequests& Stop() {
        script_.push_back({Answer::Stop, nullptr});
        return *this;
    }
    const std::vector<Restore::DiscRequest>& Asked() const { return asked_; }

    Reply Ask(const Restore::DiscRequest& request) override {
        asked_.push_back(request);
        if (script_.empty())
            return {Answer::Stop, nullptr};
        const Reply reply = script_.front();
        script_.pop_front();
        return reply;
    }

private:
    std::deque<Reply> script_;
    std::vector<Restore::DiscRequest> asked_;
};
