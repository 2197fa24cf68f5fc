#pragma once

#include "burn/core/RecordingLibrary.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Collects the events of a recording library: "process", "finalize", "burn done: <text>", "erase done: <text>",
// the percents of the process events, and whether any event ran on the test's own thread.
class BurnEvents {
public:
    explicit BurnEvents(RecordingLibrary& library) : library_(library) {
        library.SetProcessEventCallback([this](const ProcessInfo& progress) {
            Add("process", progress.percent);
            if (onFirstProcess_ && !firstProcessSeen_) {
                firstProcessSeen_ = true;
                onFirstProcess_();
            }
        });
        library.SetFinalizeEventCallback([this] { Add("finalize"); });
        library.SetBurnDoneEventCallback([this](const std::string& error) {
            const std::string path = library_.LastImagePath();
            std::lock_guard lock(mutex_);
            imagePathAtDone_ = path;
            Record("burn done: " + error);
            ended_ = true;
            error_ = error;
            changed_.notify_all();
        });
        library.SetEraseDoneEventCallback([this](const std::string& error) {
            std::lock_guard lock(mutex_);
            Record("erase done: " + error);
            ended_ = true;
            error_ = error;
            changed_.notify_all();
        });
    }
    ~BurnEvents() {
        library_.SetProcessEventCallback(nullptr);
        library_.SetFinalizeEventCallback(nullptr);
        library_.SetBurnDoneEventCallback(nullptr);
        library_.SetEraseDoneEventCallback(nullptr);
    }

    // Runs once, inside the first process event (on the layer's thread).
    void OnFirstProcess(std::function<void()> action) { onFirstProcess_ = std::move(action); }

    // The text of the burn-done or erase-done event that ends the job. A job that never ends fails the test
    // after a minute instead of hanging it.
    std::string WaitForEnd() {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, std::chrono::minutes(1), [this] { return ended_; }))
            return "<no end event>";
        ended_ = false;
        return error_;
    }

    std::vector<std::string> Names() const {
        std::lock_guard lock(mutex_);
        return names_;
    }
    std::vector<float> Percents() const {
        std::lock_guard lock(mutex_);
        return percents_;
    }
    bool AnyOnTestThread() const {
        std::lock_guard lock(mutex_);
        return onTestThread_;
    }
    std::string ImagePathAtDone() const {
        std::lock_guard lock(mutex_);
        return imagePathAtDone_;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        names_.clear();
        percents_.clear();
    }

private:
    void Add(const std::string& name, float percent = -1.0f) {
        std::lock_guard lock(mutex_);
        Record(name);
        if (percent >= 0.0f)
            percents_.push_back(percent);
    }
    void Record(const std::string& name) {
        names_.push_back(name);
        if (std::this_thread::get_id() == testThread_)
            onTestThread_ = true;
    }

    RecordingLibrary& library_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    const std::thread::id testThread_ = std::this_thread::get_id();
    std::vector<std::string> names_;
    std::vector<float> percents_;
    bool onTestThread_ = false;
    bool ended_ = false;
    std::string error_;
    std::string imagePathAtDone_;
    std::function<void()> onFirstProcess_;
    bool firstProcessSeen_ = false;
};
