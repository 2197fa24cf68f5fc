#pragma once

// What the burn step's set runner needs around it when a bench runs it without its window: the GUI thread's event
// queue, the step's job runner, a quiet view and a user who goes on at every question.
#include "base/JobRunner.h"
#include "base/MessageService.h"
#include "burn/core/BurnView.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace bench {

// What the GUI thread's event queue does: calls posted from any thread, run in order on the bench's own thread.
class CallQueue {
public:
    void Post(std::function<void()> call) {
        {
            std::lock_guard lock(mutex_);
            calls_.push_back(std::move(call));
        }
        posted_.notify_one();
    }
    // Runs the first call, waiting up to `wait` for one; false when none came.
    bool RunOne(std::chrono::milliseconds wait) {
        std::function<void()> call;
        {
            std::unique_lock lock(mutex_);
            if (!posted_.wait_for(lock, wait, [this] { return !calls_.empty(); }))
                return false;
            call = std::move(calls_.front());
            calls_.pop_front();
        }
        call();
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> calls_;
};

// The step's job runner: each job's work on a thread of its own, its last progress and its end back on the queue.
class ThreadJobs : public JobRunner {
public:
    explicit ThreadJobs(CallQueue& queue) : queue_(queue) {}
    ~ThreadJobs() override {
        StopAll();
        workers_.clear(); // joins
    }
    void Start(Job job) override {
        auto stop = std::make_shared<std::stop_source>();
        stops_.push_back(stop);
        workers_.emplace_back([this, job = std::move(job), stop] {
            auto progress = std::make_shared<TaskProgress>();
            JobEnd end;
            try {
                job.work(stop->get_token(), *progress);
            } catch (const std::exception& e) {
                end = {JobEnd::Outcome::Failed, e.what()};
            }
            if (stop->stop_requested())
                end.outcome = JobEnd::Outcome::Stopped;
            queue_.Post([job, progress, end] {
                if (job.progressed && progress->Total() > 0)
                    job.progressed(progress->Done(), progress->Total());
                if (job.ended)
                    job.ended(end);
            });
        });
    }
    void StopAll() override {
        for (const auto& stop : stops_)
            stop->request_stop();
    }

private:
    CallQueue& queue_;
    std::vector<std::shared_ptr<std::stop_source>> stops_;
    std::list<std::jthread> workers_;
};

// The step's window, reduced to what the bench needs to know: when the set is done, or stuck.
class QuietView : public BurnView {
public:
    void ShowActivity(const std::string&, bool) override {}
    void HideActivity() override {}
    void SetProgress(int) override {}
    void ShowProcess(const ProcessInfo&) override {}
    void EnableCreateDisc(bool enabled) override { create = enabled; }
    void EnableBack(bool) override {}
    void EnableNext(bool) override {}
    void SetRequirement(const std::string& text) override { requirement = text; }
    void ShowInstruction(const std::string&) override {}
    void AddDetail(const std::string& line) override { details.push_back(line); }
    void ShowStopCheck(bool) override {}
    void FinishSoon() override { finished = true; }

    bool create = false;
    bool finished = false;
    std::string requirement;
    std::vector<std::string> details;
};

// A user who puts each disc in and goes on; what was said is kept, for a set that stopped.
class GoingOnMessages : public MessageService {
public:
    Answer Show(const std::string& text, const std::string&, Icon icon, Buttons buttons) override {
        if (icon == Icon::Warning || icon == Icon::Stop)
            warnings.push_back(text);
        return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
    }
    std::vector<std::string> warnings;
};

} // namespace bench
