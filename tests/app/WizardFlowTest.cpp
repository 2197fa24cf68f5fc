/*
 * Checks the order of steps that WizardDriver walks through OrvanelSteps' table, using a
 * ScriptedSteps object that answers each ShowStep call from a list instead of building any step.
 * Each Showing entry names the step and step number the driver must ask for. It can carry an
 * effect that edits the shared BackupRun before the scripted result is returned, and the driver
 * reads that run when it picks the next step. The driver also reads LastBackup, LastBackupDate and
 * IndexTemplateRequired from a settings file in a temporary folder, and each test fills that file
 * before Run. A test passes only when AllShown reports that the whole script was used.
 */
#include "app/OrvanelSteps.h"
#include "wizard/WizardDriver.h"

#include "support/TempDir.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

using D = StepId;
using R = StepResult;

// Orvanel's table of steps, walked with scripted results: the steps are never made.
// One showing of a step: the step and step number the driver must ask for, and the scripted outcome.
struct Showing {
    StepId state;
    // Empty for steps that the walks show without a number, such as Welcome and CoverImages.
    std::string number;
    StepResult result;
    // ShowStep applies it before returning the result, so the driver already sees the change when
    // it chooses where to go next.
    std::function<void(BackupRun&)> effect = nullptr; // what the step leaves in its members
};

class ScriptedSteps : public WizardSteps {
public:
    // members is held by reference, so every effect lands in the same BackupRun the driver was
    // given. The file must exist before any Set call: SettingsFile setters fail on a missing file.
    ScriptedSteps(BackupRun& members, std::vector<Showing> script) : members_(members), script_(script) {
        EXPECT_TRUE(settings.EnsureExists());
    }

    // The settings file the driver reads (LastBackup, LastBackupDate, IndexTemplateRequired).
    TempDir dir;
    // Declared after dir so that dir is built first and its path exists when the file path is
    // formed; swapping the two members would break this.
    SettingsFile settings{dir / "ORV.INI"};
    // ASSERT_TRUE here only returns from Set, so a failed write marks the test failed but the test
    // goes on.
    void Set(const std::string& key, const std::string& value) { ASSERT_TRUE(settings.Set(key, value)); }

    StepResult ShowStep(StepId state, const std::string& number) override {
        shown.push_back(state);
        // Past the end of the script the call is recorded as a failure. It answers Cancel on
        // Welcome and Folder, which the walks show ending the run, and Ok elsewhere.
        if (next_ >= script_.size()) {
            ADD_FAILURE() << "unscripted step " << static_cast<int>(state);
            return state == D::Welcome || state == D::Folder ? R::Cancel : R::Ok;
        }
        // next_ is advanced before the checks, so the "showing" count in failure messages starts
        // at 1.
        const Showing& s = script_[next_++];
        EXPECT_EQ(state, s.state) << "showing " << next_;
        EXPECT_EQ(number, s.number) << "step number of step " << static_cast<int>(state);
        if (s.effect)
            s.effect(members_);
        return s.result;
    }
    // Counts every call. The answer tells the driver whether the folder step changed the
    // designated folder, and the driver copies it into BackupRun::folderChanged.
    bool FolderChangeReset() override {
        ++resets;
        return folderChanges;
    }

    bool AllShown() const { return next_ == script_.size(); }

    bool folderChanges = false;
    std::vector<StepId> shown;
    int resets = 0;

private:
    BackupRun& members_;
    std::vector<Showing> script_;
    std::size_t next_ = 0;
};

// Effects that leave in the run what the real steps would: a self-closing backup-type step, the
// number of listed writers, and the cover choice on the done step.
const auto kSkipType = [](BackupRun& m) { m.typeStepSkipped = true; };
const auto kOneWriter = [](BackupRun& m) { m.listedWriters = 1; };
const auto kTwoWriters = [](BackupRun& m) { m.listedWriters = 2; };
const auto kPrintCover = [](BackupRun& m) { m.printCover = true; };
const auto kNoCover = [](BackupRun& m) { m.printCover = false; };

struct Walk {
    const char* name;
    bool history;       // LastBackup and LastBackupDate are set
    bool folderChanges; // the folder step changes the designated folder
    // Written into the settings file as it stands; "0" or "1" in the forward walks, empty in the
    // back walks.
    std::string indexTemplateRequired;
    std::vector<Showing> script;
};

// Makes gtest print a failing parameter by its name.
void PrintTo(const Walk& c, std::ostream* os) {
    *os << c.name;
}

class WizardWalk : public ::testing::TestWithParam<Walk> {};

TEST_P(WizardWalk, FollowsTransitionTable) {
    const Walk& walk = GetParam();
    BackupRun members;
    ScriptedSteps steps(members, walk.script);
    // Without history the backup-type step is expected to close itself, which is why those scripts
    // give it kSkipType.
    if (walk.history) {
        steps.Set("LastBackup", "1");
        steps.Set("LastBackupDate", "01/12/2026");
    }
    steps.Set("IndexTemplateRequired", walk.indexTemplateRequired);
    steps.folderChanges = walk.folderChanges;
    // The driver is a temporary that runs to the end of the walk; no step is ever built.
    WizardDriver(OrvanelSteps(), steps, members, steps.settings).Run();
    EXPECT_TRUE(steps.AllShown());
}

// Skipped steps share the next number. In FirstBackupOneWriter the type step is skipped, so
// PhotoIndex keeps 2, and one writer makes Burn keep Drive's 3, so Done is 4.
// EveryStepShownWithCoverFromIndex numbers 1 to 7 with nothing skipped.
const Walk kWalks[] = {
    {"WelcomeCancelEnds", false, false, "", {{D::Welcome, "", R::Cancel}}},
    {"FolderExitEnds", false, false, "", {{D::Welcome, "", R::Ok}, {D::Folder, "1", R::Cancel}}},
    {"FirstBackupOneWriter",
     false,
     false,
     "0",
     {{D::Welcome, "", R::Ok},
      {D::Folder, "1", R::Ok},
      {D::BackupType, "2", R::Ok, kSkipType},
      {D::PhotoIndex, "2", R::Ok},
      {D::Drive, "3", R::Ok, kOneWriter},
      {D::Burn, "3", R::Ok},
      {D::Done, "4", R::Ok}}},
    {"EveryStepShownWithCoverFromIndex",
     true,
     false,
     "1",
     {{D::Welcome, "", R::Ok},
      {D::Folder, "1", R::Ok},
      {D::BackupType, "2", R::Ok},
      {D::PhotoIndex, "3", R::Ok},
      {D::Drive, "4", R::Ok, kTwoWriters},
      {D::Burn, "5", R::Ok},
      {D::Done, "6", R::Ok, kPrintCover},
      {D::Covers, "7", R::Ok}}},
    {"TypeShownDriveSkipped",
     true,
     false,
     "1",
     {{D::Welcome, "", R::Ok},
      {D::Folder, "1", R::Ok},
      {D::BackupType, "2", R::Ok},
      {D::PhotoIndex, "3", R::Ok},
      {D::Drive, "4", R::Ok, kOneWriter},
      {D::Burn, "4", R::Ok},
      {D::Done, "5", R::Ok, kPrintCover},
      {D::Covers, "6", R::Ok}}},
    {"PrintCoverWithoutIndexMakesCoverImagesFirst",
     false,
     false,
     "0",
     {{D::Welcome, "", R::Ok},
      {D::Folder, "1", R::Ok},
      {D::BackupType, "2", R::Ok, kSkipType},
      {D::PhotoIndex, "2", R::Ok},
      {D::Drive, "3", R::Ok, kTwoWriters},
      {D::Burn, "4", R::Ok},
      {D::Done, "5", R::Ok, kPrintCover},
      {D::CoverImages, "", R::Cancel}, // back to the done step
      {D::Done, "5", R::Ok, kPrintCover},
      {D::CoverImages, "", R::Ok},
      {D::Covers, "6", R::Cancel},      // back to the done step
      {D::Done, "5", R::Ok, kNoCover}}}, // exit there
    {"AnotherCopyThenExit",
     false,
     false,
     "0",
     {{D::Welcome, "", R::Ok},
      {D::Folder, "1", R::Ok},
      {D::BackupType, "2", R::Ok, kSkipType},
      {D::PhotoIndex, "2", R::Ok},
      {D::Drive, "3", R::Ok, kOneWriter},
      {D::Burn, "3", R::Ok},
      {D::Done, "4", R::Cancel},
      {D::Burn, "3", R::Ok},
      {D::Done, "4", R::Ok}}},
    {"BackFromIndexOnFirstBackupGoesToFolder",
     false,
     false,
     "",
     {{D::Welcome, "", R::Ok},
      {D::Folder, "1", R::Ok},
      {D::BackupType, "2", R::Ok, kSkipType},
      {D::PhotoIndex, "2", R::Cancel},
      {D::Folder, "1", R::Cancel}}},
    {"BackFromIndexWithHistoryGoesToType",
     true,
     false,
     "",
     {{D::Welcome, "", R::Ok},
      {D::Folder, "1", R::Ok},
      {D::BackupType, "2", R::Ok},
      {D::PhotoIndex, "3", R::Cancel},
      {D::BackupType, "2", R::Cancel},
      {D::Folder, "1", R::Cancel}}},
    {"BackFromIndexAfterFolderChangeGoesToFolder",
     true,
     true,
     "",
     {{D::Welcome, "", R::Ok},
      {D::Folder, "1", R::Ok},
      {D::BackupType, "2", R::Ok, kSkipType},
      {D::PhotoIndex, "2", R::Cancel},
      {D::Folder, "1", R::Cancel}}},
    {"BackFromBurnWithOneWriterGoesToIndex",
     false,
     false,
     "",
     {{D::Welcome, "", R::Ok},
      {D::Folder, "1", R::Ok},
      {D::BackupType, "2", R::Ok, kSkipType},
      {D::PhotoIndex, "2", R::Ok},
      {D::Drive, "3", R::Ok, kOneWriter},
      {D::Burn, "3", R::Cancel},
      {D::PhotoIndex, "2", R::Cancel},
      {D::Folder, "1", R::Cancel}}},
    {"BackFromBurnWithTwoWritersGoesToDrive",
     false,
     false,
     "",
     {{D::Welcome, "", R::Ok},
      {D::Folder, "1", R::Ok},
      {D::BackupType, "2", R::Ok, kSkipType},
      {D::PhotoIndex, "2", R::Ok},
      {D::Drive, "3", R::Ok, kTwoWriters},
      {D::Burn, "4", R::Cancel},
      {D::Drive, "3", R::Cancel},
      {D::PhotoIndex, "2", R::Cancel},
      {D::Folder, "1", R::Cancel}}},
};

// Names each instance after its walk, e.g.
// Walks/WizardWalk.FollowsTransitionTable/FirstBackupOneWriter.
INSTANTIATE_TEST_SUITE_P(Walks, WizardWalk, ::testing::ValuesIn(kWalks),
                         [](const auto& info) { return std::string(info.param.name); });

// The folder step is shown twice, and the driver calls FolderChangeReset after each showing: two
// resets.
TEST(WizardDriver, FolderChangeResetRunsAfterEveryFolderStep) {
    BackupRun members;
    ScriptedSteps steps(members, {{D::Welcome, "", R::Ok},
                                  {D::Folder, "1", R::Ok},
                                  {D::BackupType, "2", R::Cancel},
                                  {D::Folder, "1", R::Cancel}});
    steps.folderChanges = true;
    WizardDriver(OrvanelSteps(), steps, members, steps.settings).Run();
    EXPECT_EQ(steps.resets, 2);
    EXPECT_TRUE(members.folderChanged);
}

TEST(WizardDriver, BurnStepGetsChangesAndBackupType) {
    BackupRun members; // a fresh run: folder picked and index choice changed are set
    // Starting false means any true value that the burn step sees must come from the driver.
    members.selectionChanged = false;
    std::vector<bool> selectionChangedSeen;
    // Records selectionChanged at each burn showing and checks that the driver copied backupType
    // into burnBackupType.
    const auto seeBurn = [&](BackupRun& m) {
        selectionChangedSeen.push_back(m.selectionChanged);
        EXPECT_EQ(m.burnBackupType, BackupType::OnlyNew);
        m.selectionChanged = false; // the burn step rebuilt its contents
    };
    ScriptedSteps steps(members, {{D::Welcome, "", R::Ok},
                                  {D::Folder, "1", R::Ok},
                                  {D::BackupType, "2", R::Ok, [](BackupRun& m) { m.backupType = BackupType::OnlyNew; }},
                                  {D::PhotoIndex, "3", R::Ok},
                                  {D::Drive, "4", R::Ok, kTwoWriters},
                                  {D::Burn, "5", R::Ok, seeBurn},
                                  {D::Done, "6", R::Cancel},
                                  {D::Burn, "5", R::Cancel, seeBurn},
                                  {D::Drive, "4", R::Cancel},
                                  {D::PhotoIndex, "3", R::Ok, [](BackupRun& m) { m.indexChoiceChanged = true; }},
                                  {D::Drive, "4", R::Ok},
                                  {D::Burn, "5", R::Ok, seeBurn},
                                  {D::Done, "6", R::Ok}});
    // History makes the backup-type step show with its own number, 2, so every later step is one
    // higher than in a first backup.
    steps.Set("LastBackup", "1");
    steps.Set("LastBackupDate", "01/12/2026");
    WizardDriver(OrvanelSteps(), steps, members, steps.settings).Run();
    EXPECT_TRUE(steps.AllShown());
    // First showing: the start-up flags ask for a rebuild; "another copy" keeps the contents; a changed index
    // choice asks for a rebuild again.
    EXPECT_EQ(selectionChangedSeen, (std::vector<bool>{true, false, true}));
    // Both start-up flags are set in a fresh run and end false here: the driver does not leave
    // them set after the burn step.
    EXPECT_FALSE(members.folderPicked);
    EXPECT_FALSE(members.indexChoiceChanged);
}

// Run(D::Done) starts at the done step. With the type step skipped and one writer, Done carries 4
// and Covers 5. IndexTemplateRequired=0 makes the cover-image step come between them.
TEST(WizardDriver, CoverHandOvers) {
    const std::vector<std::string> backup = {"/p/a.jpg", "/p/b.jpg"};
    BackupRun members;
    members.backupFiles = backup;
    int montageShowings = 0;
    // Counts showings and checks that the driver copied backupFiles into coverImageSources before
    // each one.
    const auto makeImages = [&](BackupRun& m) {
        ++montageShowings;
        EXPECT_EQ(m.coverImageSources, backup); // the cover-image step works on the backup's photographs
    };
    ScriptedSteps steps(members, {{D::Done, "4", R::Ok, kPrintCover},
                                  {D::CoverImages, "", R::Cancel, makeImages}, // back to the done step
                                  {D::Done, "4", R::Ok, kPrintCover},
                                  {D::CoverImages, "", R::Ok, makeImages},
                                  {D::Covers, "5", R::Ok}});
    // Set before Run, which is when the driver reads them.
    members.typeStepSkipped = true;
    members.listedWriters = 1;
    steps.Set("IndexTemplateRequired", "0");
    WizardDriver(OrvanelSteps(), steps, members, steps.settings).Run(D::Done);
    EXPECT_TRUE(steps.AllShown());
    EXPECT_EQ(montageShowings, 2);
}

// With an index template required, Covers follows Done directly. The driver still copies the
// backup's files into coverImageSources.
TEST(WizardDriver, CoverStepWithIndexUsesNoCoverImageStep) {
    BackupRun members;
    members.backupFiles = {"/p/a.jpg"};
    ScriptedSteps steps(members, {{D::Done, "4", R::Ok, kPrintCover}, {D::Covers, "5", R::Ok}});
    members.typeStepSkipped = true;
    members.listedWriters = 1;
    steps.Set("IndexTemplateRequired", "1");
    WizardDriver(OrvanelSteps(), steps, members, steps.settings).Run(D::Done);
    EXPECT_TRUE(steps.AllShown());
    EXPECT_EQ(members.coverImageSources, members.backupFiles);
}

} // namespace
