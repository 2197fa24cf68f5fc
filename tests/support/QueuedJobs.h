#pragma once

#include "base/JobRunner.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>
#include <exception>

// What a GUI thread's event queue does for a test without Qt: posted calls (the recording layer's events, the ends
// of jobs) wait in order until the test runs them on its own thread, which plays the GUI thread.
class TestQueue {
public:
    // From any thread.
    void Post(std::function<void()> call) {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    // Runs the first call waiting; false when none waits.
    bool RunOne() {
        std::function<void()> call;
        {
            std::lock_guard lock(mutex_);
            if (calls_.empty())
                return false;
            call = std::move(calls_.front());
            calls_.pop_front();
        }
        call();
        return true;
    }
    bool Empty() const {
        std::lock_guard lock(mutex_);
        return calls_.empty();
    }

private:
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> calls_;
};

// A job runner for tests without Qt, as the step's runs: each job waits in the queue; when the test runs it, its
// work runs on a thread of its own (never the test's, which plays the GUI thread) and is waited for, then its last
// progress and its end follow on the test's thread. StopAll stops the jobs started and not yet ended: they run with
// their stop requested and end as stopped, as a Task cancelled before its work began does.
class QueuedJobs : public JobRunner {
public:
    explicit QueuedJobs(TestQueue& queue) : queue_(queue) {}

    void Start(Job job) override {
        auto stop = std::make_shared<std::stop_source>();
        {
            std::lock_guard lock(mutex_);
            pending_.push_back(stop);
        }
        queue_.Post([this, job = std::move(job), stop] {
            TaskProgress progress;
            bool threw = false;
            std::string error;
            std::thread([&] {
                try {
                    job.work(stop->get_token(), progress);
                } catch (const std::exception& e) {
                    threw = true;
                    error = e.what();
                }
            }).join();
            Forget(stop);
            if (job.progressed && (progress.Done() != 0 || progress.Total() != 0))
                job.progressed(progress.Done(), progress.Total());
            JobEnd end;
            if (stop->stop_requested())
                end.outcome = JobEnd::Outcome::Stopped;
            else if (threw)
                end = {JobEnd::Outcome::Failed, error};
            if (job.ended)
                job.ended(end);
        });
    }

    void StopAll() override {
        std::lock_guard lock(mutex_);
        for (const auto& stop : pending_)
            stop->request_stop();
    }

private:
    void Forget(const std::shared_ptr<std::stop_source>& stop) {
        std::lock_guard lock(mutex_);
        std::erase(pending_, stop);
    }

    TestQueue& queue_;
    std::mutex mutex_;
    std::vector<std::shared_ptr<std::stop_source>> pending_;
};
