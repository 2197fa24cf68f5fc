#include "wizard/StepTable.h"
#include "wizard/WizardDriver.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// What a toy table's rules and hooks did, in order.
std::vector<std::string> happened;

struct Steps : WizardSteps {
    std::vector<StepResult> results;
    StepResult ShowStep(StepId id, const std::string& number) override {
        happened.push_back("show " + std::to_string(static_cast<int>(id)) + " [" + number + "]");
        const StepResult result = results.front();
        results.erase(results.begin());
        return result;
    }
    bool FolderChangeReset() override { return false; }
};

bool SkippedWhenOneWriter(const BackupRun& run) {
    return run.listedWriters != 1;
}

// A made-up flow: an unnumbered start, a step that may not count, a step whose way back is a rule.
// clang-format off
const StepRow kToy[] = {
    {.id = StepId::Welcome, .numbered = false, .ok = StepId::Drive, .back = StepId::Exit},
    {.id = StepId::Drive, .counts = SkippedWhenOneWriter, .ok = StepId::Burn, .back = StepId::Welcome,
     .before = [](WizardFlow&) { happened.push_back("before drive"); },
     .after = [](WizardFlow&, StepResult r) { happened.push_back(r == StepResult::Ok ? "after drive: ok" : "after drive: back"); }},
    {.id = StepId::CoverImages, .numbered = false, .ok = StepId::Exit, .back = StepId::Exit},
    {.id = StepId::Burn, .ok = StepId::Exit,
     .back = +[](WizardFlow& flow) { return flow.run.listedWriters == 1 ? StepId::Welcome : StepId::Drive; }},
};
// clang-format on

TEST(StepTable, NumbersCountTheNumberedStepsShownBeforeOnTheSamePath) {
    BackupRun run;
    run.listedWriters = 2;
    EXPECT_EQ(StepNumber(kToy, StepId::Welcome, run), "");
    EXPECT_EQ(StepNumber(kToy, StepId::Drive, run), "1");
    EXPECT_EQ(StepNumber(kToy, StepId::CoverImages, run), "");
    EXPECT_EQ(StepNumber(kToy, StepId::Burn, run), "2");
    run.listedWriters = 1; // the drive step closed by itself: it does not count
    EXPECT_EQ(StepNumber(kToy, StepId::Drive, run), "1");
    EXPECT_EQ(StepNumber(kToy, StepId::Burn, run), "1");
    EXPECT_EQ(StepNumber(kToy, StepId::Folder, run), ""); // not in the table
    EXPECT_EQ(FirstStepOf(kToy, WizardPath::Backup), StepId::Drive);
}

TEST(StepTable, TheDriverRunsBeforeShowAfterThenFollowsOkOrBack) {
    happened.clear();
    TempDir dir;
    BackupRun run;
    run.listedWriters = 1;
    Steps steps;
    steps.results = {StepResult::Ok, StepResult::Ok, StepResult::Cancel, StepResult::Cancel, StepResult::Cancel};
    WizardDriver(kToy, steps, run, SettingsFile(dir / "ORV.INI")).Run();
    EXPECT_EQ(happened, (std::vector<std::string>{"show 0 []", "before drive", "show 4 [1]", "after drive: ok",
                                                  "show 5 [1]", "show 0 []"}));
    EXPECT_EQ(steps.results.size(), 1u); // the welcome's Back ended the walk
}

} // namespace
