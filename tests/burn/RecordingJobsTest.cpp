#include "burn/core/RecordingJobs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Holds the jobs started; the test ends them when it likes, as the GUI thread would see their ends come in.
struct HeldJobs : JobRunner {
    std::vector<Job> jobs;
    void Start(Job job) override { jobs.push_back(std::move(job)); }
    void StopAll() override {}
    void End(std::size_t i) { jobs.at(i).ended(JobEnd{}); }
};

// A write started by a job raises its events on the layer's threads, so they can come back before the job's own end:
// they wait until that end has been handled, then come in their order.
TEST(RecordingJobs, EventsThatComeWhileAJobIsInFlightWaitForItsEnd) {
    HeldJobs runner;
    RecordingJobs jobs(runner);
    std::vector<std::string> seen;

    jobs.Deliver([&] { seen.push_back("event before"); }); // no job in flight: at once
    jobs.Start({{}, {}, [&](const JobEnd&) { seen.push_back("write started"); }});
    jobs.Deliver([&] { seen.push_back("process"); });
    jobs.Deliver([&] { seen.push_back("burn done"); });
    EXPECT_EQ(seen, (std::vector<std::string>{"event before"}));
    EXPECT_TRUE(jobs.InFlight());

    runner.End(0);
    EXPECT_EQ(seen, (std::vector<std::string>{"event before", "write started", "process", "burn done"}));
    EXPECT_FALSE(jobs.InFlight());
}

// An event that starts a job of its own (the check after a write) keeps the events after it waiting for that job;
// an event that comes while a job's end is being handled (a message box serving events) waits too.
TEST(RecordingJobs, AnEventThatStartsAJobKeepsTheRestWaiting) {
    HeldJobs runner;
    RecordingJobs jobs(runner);
    std::vector<std::string> seen;

    jobs.Start({{}, {}, [&](const JobEnd&) {
                    seen.push_back("first ended");
                    jobs.Deliver([&] { seen.push_back("during the end"); });
                }});
    jobs.Deliver([&] {
        seen.push_back("starts a check");
        jobs.Start({{}, {}, [&](const JobEnd&) { seen.push_back("check ended"); }});
    });
    jobs.Deliver([&] { seen.push_back("after the check"); });

    runner.End(0);
    EXPECT_EQ(seen, (std::vector<std::string>{"first ended", "starts a check"}));
    runner.End(1);
    // In the order they came: "during the end" came last.
    EXPECT_EQ(seen, (std::vector<std::string>{"first ended", "starts a check", "check ended", "after the check",
                                              "during the end"}));
}

} // namespace
