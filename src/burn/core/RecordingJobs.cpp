#include "burn/core/RecordingJobs.h"

void RecordingJobs::Start(JobRunner::Job job) {
    ++inFlight_;
    job.ended = [this, ended = std::move(job.ended)](const JobEnd& end) {
        if (ended)
            ended(end);
        if (--inFlight_ > 0)
            return;
        // An event may start a job of its own: the rest wait for that one.
        while (inFlight_ == 0 && !waiting_.empty()) {
            std::function<void()> event = std::move(waiting_.front());
            waiting_.pop_front();
            event();
        }
    };
    runner_.Start(std::move(job));
}

void RecordingJobs::Deliver(std::function<void()> event) {
    if (inFlight_ > 0 || !waiting_.empty()) {
        waiting_.push_back(std::move(event));
        return;
    }
    event();
}
