#pragma once

#include "base/JobRunner.h"
#include "burn/core/RecordingLibrary.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

// The burn step's jobs, through the step's job runner. A job that calls the recording layer (a drive spinning up
// can take seconds) runs off the GUI thread and hands its result back on it.
//
// A job may start what the layer's events then follow (Burn, Erase): its events can come back before the job's own
// end. So the layer's events that arrive while a job is in flight wait, in their order, until the last job in
// flight has ended and its ending has been handled: the result of the call that started a write always comes
// before the events of that write.
class RecordingJobs {
public:
    explicit RecordingJobs(JobRunner& runner) : runner_(runner) {}
    RecordingJobs(const RecordingJobs&) = delete;
    RecordingJobs& operator=(const RecordingJobs&) = delete;

    // Starts `job`; its `ended` runs before any event that waited for it.
    void Start(JobRunner::Job job);
    // Starts `job` beside the others, without its being in flight: work that calls no drive (the next disc's
    // thumbnails while a disc is written), for which the layer's events do not wait.
    void StartAside(JobRunner::Job job) { runner_.Start(std::move(job)); }
    // Runs an event of the layer now, or once no job is in flight.
    void Deliver(std::function<void()> event);
    // Asks the running jobs to stop.
    void StopAll() { runner_.StopAll(); }
    bool InFlight() const { return inFlight_ > 0; }

private:
    JobRunner& runner_;
    int inFlight_ = 0;
    std::deque<std::function<void()>> waiting_;
};
