#pragma once

#include "base/TaskProgress.h"

#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>

// How a job ended: its work returned, it was asked to stop (whether or not the work noticed), or its work threw.
struct JobEnd {
    enum class Outcome { Finished, Stopped, Failed };
    Outcome outcome = Outcome::Finished;
    // What the work threw, for Failed.
    std::string error;
};

// Runs long work (anything that reaches a drive, reads many files or decodes pictures) off the GUI thread, so that
// the window keeps painting. A job is its work, which gets a stop token and a progress and touches no widget, and
// two callbacks that run on the GUI thread: `progressed` now and then while the work runs (when the numbers
// changed), and `ended` once, after the work has ended. What a job has to say besides its progress (the lines for
// the details list, a warning) it keeps in its own state and tells from `ended`. Questions to the user are asked
// on the GUI thread between jobs, never from inside one.
//
// The GUI implements it over its one task runner; tests run the work on a thread of their own.
class JobRunner {
public:
    struct Job {
        std::function<void(std::stop_token stop, TaskProgress& progress)> work;
        std::function<void(std::int64_t done, std::int64_t total)> progressed;
        std::function<void(const JobEnd& end)> ended;
    };

    virtual ~JobRunner() = default;
    virtual void Start(Job job) = 0;
    // Asks every running job to stop; each still ends through its `ended`, as Stopped.
    virtual void StopAll() = 0;
};
