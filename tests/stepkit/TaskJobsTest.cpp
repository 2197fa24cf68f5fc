/*
 * Checks TaskJobs. Work runs off the GUI thread, and each job's end is delivered once on the GUI
 * thread as Finished, Failed or Stopped. StopAll requests a stop through each job's stop_token.
 * Destroying the runner stops the jobs and waits for them without delivering their ends. Waits use
 * QTest::qWaitFor, which spins the event loop so queued ends can arrive, bounded by kSafetyMs.
 */
#include "stepkit/TaskJobs.h"

#include <QApplication>
#include <QTest>
#include <QThread>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Upper bound in milliseconds for each wait, so a job that never ends fails the test instead of
// hanging it.
constexpr int kSafetyMs = 10000;

bool OnGuiThread() {
    return QThread::currentThread() == qApp->thread();
}

// Jobs end as their work did, on the GUI thread, and an end may start the next job.
TEST(TaskJobs, EachJobEndsOnceOnTheGuiThreadAsItsWorkDid) {
    TaskJobs jobs;
    std::vector<std::string> ends;
    bool allOnGuiThread = true;
    bool workOffGuiThread = true;
    const auto note = [&](const JobEnd& end) {
        allOnGuiThread = allOnGuiThread && OnGuiThread();
        // A failed end carries the thrown exception's message as its error.
        ends.push_back(end.outcome == JobEnd::Outcome::Failed    ? "failed: " + end.error
                       : end.outcome == JobEnd::Outcome::Stopped ? "stopped"
                                                                 : "finished");
    };
    jobs.Start({[&](std::stop_token, TaskProgress& progress) {
                    workOffGuiThread = !OnGuiThread();
                    progress.SetTotal(4);
                    progress.SetDone(4);
                },
                {},
                [&](const JobEnd& end) {
                    note(end);
                    // The next job, from inside the end of this one.
                    jobs.Start({[](std::stop_token, TaskProgress&) { throw std::runtime_error("no disc"); }, {}, note});
                }});
    ASSERT_TRUE(QTest::qWaitFor([&] { return ends.size() == 2; }, kSafetyMs));
    EXPECT_EQ(ends, (std::vector<std::string>{"finished", "failed: no disc"}));
    EXPECT_TRUE(allOnGuiThread);
    EXPECT_TRUE(workOffGuiThread);
    // Running drops to zero once both jobs have ended.
    EXPECT_TRUE(QTest::qWaitFor([&] { return jobs.Running() == 0; }, kSafetyMs));
}

TEST(TaskJobs, StopAllStopsTheRunningJobsWhichEndAsStoppedWithTheirLastProgress) {
    TaskJobs jobs;
    std::atomic<bool> started{false};
    std::vector<std::int64_t> progress;
    JobEnd::Outcome outcome = JobEnd::Outcome::Finished;
    bool ended = false;
    jobs.Start({[&](std::stop_token stop, TaskProgress& p) {
                    p.SetTotal(10);
                    p.SetDone(3);
                    started = true;
                    // Spins until StopAll requests a stop, so the job ends only through the stop.
                    while (!stop.stop_requested())
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                },
                [&](std::int64_t done, std::int64_t) { progress.push_back(done); },
                [&](const JobEnd& end) {
                    outcome = end.outcome;
                    ended = true;
                }});
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.load(); }, kSafetyMs));
    jobs.StopAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, kSafetyMs));
    EXPECT_EQ(outcome, JobEnd::Outcome::Stopped);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 3);
}

// A step that goes away stops its jobs and waits for them; their ends never come.
TEST(TaskJobs, DestroyingTheRunnerStopsItsJobsWithoutTheirEnds) {
    std::atomic<bool> started{false};
    std::atomic<bool> workEnded{false};
    bool ended = false;
    {
        TaskJobs jobs;
        jobs.Start({[&](std::stop_token stop, TaskProgress&) {
                        started = true;
                        while (!stop.stop_requested())
                            std::this_thread::sleep_for(std::chrono::milliseconds(5));
                        workEnded = true;
                    },
                    {},
                    [&](const JobEnd&) { ended = true; }});
        ASSERT_TRUE(QTest::qWaitFor([&] { return started.load(); }, kSafetyMs));
    }
    // The destructor at the closing brace returned only after the work saw the stop and finished.
    EXPECT_TRUE(workEnded);
    // Gives 50 ms of event processing, in which an end would arrive if one had been posted.
    QTest::qWait(50);
    EXPECT_FALSE(ended);
}

} // namespace
