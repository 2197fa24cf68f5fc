/*
 * Checks, from scripted step outcomes, which states the wizard driver shows, the step number it
 * passes each one, and what it hands between steps through the BackupRun and the settings file.
 * ScriptedSteps stands in for the real steps: for each state the driver asks for, it checks the
 * state and the number, applies the effect a real step would leave, and returns Ok or Cancel,
 * which the driver turns into its next state. The parameterized walks cover the transitions that
 * follow from the history and index keys. The single tests follow one hand-over each: folder
 * resets, burn contents and cover images.
 */
#include "wizard/WizardDriver.h"

#include "support/TempDir.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

using D = WizardDriver;
using R = StepResult;

// One showing of a step: the state and step number the driver must ask for, and the scripted outcome.
struct Showing {
    int state;
    std::string number;
    StepResult result;
    std::function<void(BackupRun&)> effect = nullptr; // what the step leaves in its members
};

// Each ShowStep takes the next Showing in order, so a walk passes only when the driver asks for
// exactly the scripted states, with the scripted numbers, in the scripted order.
class ScriptedSteps : public WizardSteps {
public:
    ScriptedSteps(BackupRun& members, std::vector<Showing> script) : members_(members), script_(script) {
        EXPECT_TRUE(settings.EnsureExists());
    }

    // The settings file the driver reads (LastBackup, LastBackupDate, IndexTemplateRequired).
    TempDir dir;
    // dir is declared before settings, and members are built in declaration order, so the
    // temporary folder already exists when settings takes its path.
    SettingsFile settings{dir / "ORV.INI"};
    // A fatal assertion here leaves only Set, not the calling test, so callers go on after a
    // failed write.
    void Set(const std::string& key, const std::string& value) { ASSERT_TRUE(settings.Set(key, value)); }

    StepResult ShowStep(int state, const std::string& number) override {
        shown.push_back(state);
        if (onShow)
            onShow(state);
        // Past the end of the script the test has already failed; the fallback answers Cancel on
        // the welcome and folder steps, whose Cancel ends the walks scripted here, and Ok
        // everywhere else.
        if (next_ >= script_.size()) {
            ADD_FAILURE() << "unscripted step " << state;
            return state == D::kWelcome || state == D::kFolder ? R::Cancel : R::Ok;
        }
        const Showing& s = script_[next_++];
        // next_ is already advanced, so the message gives the showing counted from 1.
        EXPECT_EQ(state, s.state) << "showing " << next_;
        EXPECT_EQ(number, s.number) << "step number of state " << state;
        // The effect runs before the result is returned, so the driver reads the members as the
        // step left them when it picks the next state.
        if (s.effect)
            s.effect(members_);
        return s.result;
    }
    // Counts every call; the returned flag lets a test decide whether the folder step changed the
    // designated folder.
    bool FolderChangeReset() override {
        ++resets;
        return folderChanges;
    }
    void CommitPending() override { ++commits; }

    // A walk that ends before the script does leaves next_ short of the size, and this returns
    // false.
    bool AllShown() const { return next_ == script_.size(); }

    bool folderChanges = false;
    std::function<void(int)> onShow;
    std::vector<int> shown;
    int resets = 0;
    int commits = 0;

private:
    BackupRun& members_;
    std::vector<Showing> script_;
    std::size_t next_ = 0;
};

// A skipped type step lets the index step reuse its number, so both get "2" in
// FirstBackupOneWriter; one writer does the same for the burn step after the drive step.
const auto kSkipType = [](BackupRun& m) { m.typeStepSkipped = true; };
const auto kOneWriter = [](BackupRun& m) { m.listedWriters = 1; };
const auto kTwoWriters = [](BackupRun& m) { m.listedWriters = 2; };
const auto kPrintCover = [](BackupRun& m) { m.printCover = true; };
const auto kNoCover = [](BackupRun& m) { m.printCover = false; };

struct Walk {
    const char* name;
    bool history;       // LastBackup and LastBackupDate are set
    bool folderChanges; // the folder step changes the designated folder
    std::string indexTemplateRequired;
    std::vector<Showing> script;
    // How many times the driver must call CommitPending over the whole walk.
    int commits;
};

// Prints only the walk's name when a parameter is shown, instead of the struct's raw bytes.
void PrintTo(const Walk& c, std::ostream* os) {
    *os << c.name;
}

class WizardWalk : public ::testing::TestWithParam<Walk> {};

TEST_P(WizardWalk, FollowsTransitionTable) {
    const Walk& walk = GetParam();
    BackupRun members;
    ScriptedSteps steps(members, walk.script);
    // Without both history keys the walk counts as a first backup, so Back from the index step
    // goes to the folder step instead of the type step.
    if (walk.history) {
        steps.Set("LastBackup", "1");
        steps.Set("LastBackupDate", "01/12/2026");
    }
    steps.Set("IndexTemplateRequired", walk.indexTemplateRequired);
    steps.folderChanges = walk.folderChanges;
    // The driver gets steps.settings, so it reads exactly what the test wrote.
    WizardDriver(steps, members, steps.settings).Run();
    EXPECT_TRUE(steps.AllShown());
    EXPECT_EQ(steps.commits, walk.commits);
}

// Each walk starts at the welcome step; in TypeShownDriveSkipped the drive and burn steps both get
// "4" because one writer is listed, and the done step gets "5".
const Walk kWalks[] = {
    {"WelcomeCancelEnds", false, false, "", {{D::kWelcome, "", R::Cancel}}, 0},
    {"FolderExitEnds", false, false, "", {{D::kWelcome, "", R::Ok}, {D::kFolder, "1", R::Cancel}}, 0},
    {"FirstBackupOneWriter",
     false,
     false,
     "0",
     {{D::kWelcome, "", R::Ok},
      {D::kFolder, "1", R::Ok},
      {D::kBackupType, "2", R::Ok, kSkipType},
      {D::kPhotoIndex, "2", R::Ok},
      {D::kDrive, "3", R::Ok, kOneWriter},
      {D::kBurn, "3", R::Ok},
      {D::kDone, "4", R::Ok}},
     1},
    {"EveryStepShownWithCoverFromIndex",
     true,
     false,
     "1",
     {{D::kWelcome, "", R::Ok},
      {D::kFolder, "1", R::Ok},
      {D::kBackupType, "2", R::Ok},
      {D::kPhotoIndex, "3", R::Ok},
      {D::kDrive, "4", R::Ok, kTwoWriters},
      {D::kBurn, "5", R::Ok},
      {D::kDone, "6", R::Ok, kPrintCover},
      {D::kCovers, "7", R::Ok}},
     1},
    {"TypeShownDriveSkipped",
     true,
     false,
     "1",
     {{D::kWelcome, "", R::Ok},
      {D::kFolder, "1", R::Ok},
      {D::kBackupType, "2", R::Ok},
      {D::kPhotoIndex, "3", R::Ok},
      {D::kDrive, "4", R::Ok, kOneWriter},
      {D::kBurn, "4", R::Ok},
      {D::kDone, "5", R::Ok, kPrintCover},
      {D::kCovers, "6", R::Ok}},
     1},
    {"PrintCoverWithoutIndexMakesCoverImagesFirst",
     false,
     false,
     "0",
     {{D::kWelcome, "", R::Ok},
      {D::kFolder, "1", R::Ok},
      {D::kBackupType, "2", R::Ok, kSkipType},
      {D::kPhotoIndex, "2", R::Ok},
      {D::kDrive, "3", R::Ok, kTwoWriters},
      {D::kBurn, "4", R::Ok},
      {D::kDone, "5", R::Ok, kPrintCover},
      {D::kCoverImages, "", R::Cancel}, // back to the done step
      {D::kDone, "5", R::Ok, kPrintCover},
      {D::kCoverImages, "", R::Ok},
      {D::kCovers, "6", R::Cancel},      // back to the done step
      {D::kDone, "5", R::Ok, kNoCover}}, // exit there
     1},
    {"AnotherCopyThenExitCommitsOnce",
     false,
     false,
     "0",
     {{D::kWelcome, "", R::Ok},
      {D::kFolder, "1", R::Ok},
      {D::kBackupType, "2", R::Ok, kSkipType},
      {D::kPhotoIndex, "2", R::Ok},
      {D::kDrive, "3", R::Ok, kOneWriter},
      {D::kBurn, "3", R::Ok},
      {D::kDone, "4", R::Cancel},
      {D::kBurn, "3", R::Ok},
      {D::kDone, "4", R::Ok}},
     1},
    {"BackFromIndexOnFirstBackupGoesToFolder",
     false,
     false,
     "",
     {{D::kWelcome, "", R::Ok},
      {D::kFolder, "1", R::Ok},
      {D::kBackupType, "2", R::Ok, kSkipType},
      {D::kPhotoIndex, "2", R::Cancel},
      {D::kFolder, "1", R::Cancel}},
     0},
    {"BackFromIndexWithHistoryGoesToType",
     true,
     false,
     "",
     {{D::kWelcome, "", R::Ok},
      {D::kFolder, "1", R::Ok},
      {D::kBackupType, "2", R::Ok},
      {D::kPhotoIndex, "3", R::Cancel},
      {D::kBackupType, "2", R::Cancel},
      {D::kFolder, "1", R::Cancel}},
     0},
    {"BackFromIndexAfterFolderChangeGoesToFolder",
     true,
     true,
     "",
     {{D::kWelcome, "", R::Ok},
      {D::kFolder, "1", R::Ok},
      {D::kBackupType, "2", R::Ok, kSkipType},
      {D::kPhotoIndex, "2", R::Cancel},
      {D::kFolder, "1", R::Cancel}},
     0},
    {"BackFromBurnWithOneWriterGoesToIndex",
     false,
     false,
     "",
     {{D::kWelcome, "", R::Ok},
      {D::kFolder, "1", R::Ok},
      {D::kBackupType, "2", R::Ok, kSkipType},
      {D::kPhotoIndex, "2", R::Ok},
      {D::kDrive, "3", R::Ok, kOneWriter},
      {D::kBurn, "3", R::Cancel},
      {D::kPhotoIndex, "2", R::Cancel},
      {D::kFolder, "1", R::Cancel}},
     0},
    {"BackFromBurnWithTwoWritersGoesToDrive",
     false,
     false,
     "",
     {{D::kWelcome, "", R::Ok},
      {D::kFolder, "1", R::Ok},
      {D::kBackupType, "2", R::Ok, kSkipType},
      {D::kPhotoIndex, "2", R::Ok},
      {D::kDrive, "3", R::Ok, kTwoWriters},
      {D::kBurn, "4", R::Cancel},
      {D::kDrive, "3", R::Cancel},
      {D::kPhotoIndex, "2", R::Cancel},
      {D::kFolder, "1", R::Cancel}},
     0},
};

// Each walk's name becomes its test name, so a failure names the walk.
INSTANTIATE_TEST_SUITE_P(Walks, WizardWalk, ::testing::ValuesIn(kWalks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WizardDriver, FolderChangeResetRunsAfterEveryFolderStep) {
    BackupRun members;
    ScriptedSteps steps(members, {{D::kWelcome, "", R::Ok},
                                  {D::kFolder, "1", R::Ok},
                                  {D::kBackupType, "2", R::Cancel},
                                  {D::kFolder, "1", R::Cancel}});
    steps.folderChanges = true;
    WizardDriver(steps, members, steps.settings).Run();
    // The folder step was shown twice, so the driver asked for a reset after each showing; its
    // true answer set folderChanged.
    EXPECT_EQ(steps.resets, 2);
    EXPECT_TRUE(members.folderChanged);
}

TEST(WizardDriver, BurnStepGetsChangesAndBackupType) {
    BackupRun members; // a fresh run: folder picked and index choice changed are set
    // Cleared so that a true seen at the first burn showing must come from the driver, which works
    // it out from the start-up flags.
    members.selectionChanged = false;
    std::vector<bool> selectionChangedSeen;
    const auto seeBurn = [&](BackupRun& m) {
        selectionChangedSeen.push_back(m.selectionChanged);
        EXPECT_EQ(m.burnBackupType, "2");
        // Each showing starts with no burned photographs; the folders and thumbnails of earlier discs stay.
        EXPECT_TRUE(m.burnedPhotos.empty());
        // Each earlier showing added one folder, so after the push the size minus one is the
        // number of earlier showings: the third showing expects 2.
        EXPECT_EQ(m.burnedFolders.size(), selectionChangedSeen.size() - 1);
        m.selectionChanged = false; // the burn step rebuilt its contents
        m.burnedPhotos.push_back("/p/a.jpg");
        m.burnedFolders.push_back("/p/");
        // Left as a stale value so the test can check that the driver empties coverStepImages
        // after the burn step.
        m.coverStepImages = {"stale.jpg"};
    };
    ScriptedSteps steps(members, {{D::kWelcome, "", R::Ok},
                                  {D::kFolder, "1", R::Ok},
                                  {D::kBackupType, "2", R::Ok, [](BackupRun& m) { m.backupType = "2"; }},
                                  {D::kPhotoIndex, "3", R::Ok},
                                  {D::kDrive, "4", R::Ok, kTwoWriters},
                                  {D::kBurn, "5", R::Ok, seeBurn},
                                  {D::kDone, "6", R::Cancel},
                                  {D::kBurn, "5", R::Cancel, seeBurn},
                                  {D::kDrive, "4", R::Cancel},
                                  {D::kPhotoIndex, "3", R::Ok, [](BackupRun& m) { m.indexChoiceChanged = true; }},
                                  {D::kDrive, "4", R::Ok},
                                  {D::kBurn, "5", R::Ok, seeBurn},
                                  {D::kDone, "6", R::Ok}});
    // History keys make the type step shown, so the index step is numbered "3".
    steps.Set("LastBackup", "1");
    steps.Set("LastBackupDate", "01/12/2026");
    WizardDriver(steps, members, steps.settings).Run();
    EXPECT_TRUE(steps.AllShown());
    // First showing: the start-up flags ask for a rebuild; "another copy" keeps the contents; a changed index
    // choice asks for a rebuild again.
    EXPECT_EQ(selectionChangedSeen, (std::vector<bool>{true, false, true}));
    // The driver clears the start-up flags once it has turned them into selectionChanged.
    EXPECT_FALSE(members.folderPicked);
    EXPECT_FALSE(members.indexChoiceChanged);
    // Whatever the burn step's result, the cover step's pictures are dropped after it.
    EXPECT_TRUE(members.coverStepImages.empty());
    EXPECT_EQ(members.burnedPhotos, (std::vector<std::string>{"/p/a.jpg"}));
}

TEST(WizardDriver, CoverHandOvers) {
    const std::vector<std::string> backup = {"/p/a.jpg", "/p/b.jpg"};
    const std::vector<std::string> montages = {"front.jpg", "dvd.jpg"};
    BackupRun members;
    members.backupFiles = backup;
    const auto makeImages = [&](BackupRun& m) {
        EXPECT_EQ(m.coverImageSources, backup); // the cover-image step works on the backup's photographs
        m.coverImages = montages;
    };
    const auto seeCovers = [&](BackupRun& m) { EXPECT_EQ(m.coverStepImages, montages); };
    ScriptedSteps steps(members, {{D::kDone, "4", R::Ok, kPrintCover},
                                  {D::kCoverImages, "", R::Cancel, makeImages}, // back: nothing handed on
                                  {D::kDone, "4", R::Ok, kPrintCover},
                                  {D::kCoverImages, "", R::Ok, makeImages},
                                  {D::kCovers, "5", R::Ok, seeCovers}});
    // With the type and drive steps skipped, the numbers are folder 1, index 2, burn 3 and done 4.
    members.typeStepSkipped = true;
    members.listedWriters = 1;
    steps.Set("IndexTemplateRequired", "0");
    // -1 marks that nothing has been recorded yet.
    int coverStepImagesAfterCancel = -1;
    // onShow runs before the script's effect; coverImages is first non-empty at the done step
    // after the cover-image step's Cancel, and that is when coverStepImages is recorded.
    steps.onShow = [&](int state) {
        if (state == D::kDone && coverStepImagesAfterCancel < 0 && !members.coverImages.empty())
            coverStepImagesAfterCancel = static_cast<int>(members.coverStepImages.size());
    };
    // The walk starts at the done step, and the earlier steps are never shown.
    WizardDriver(steps, members, steps.settings).Run(D::kDone);
    EXPECT_TRUE(steps.AllShown());
    EXPECT_EQ(coverStepImagesAfterCancel, 0);
    // The done step returns Ok twice, yet only one commit is expected.
    EXPECT_EQ(steps.commits, 1);
}

TEST(WizardDriver, CoverStepWithIndexUsesNoCoverImageStep) {
    BackupRun members;
    members.backupFiles = {"/p/a.jpg"};
    ScriptedSteps steps(members, {{D::kDone, "4", R::Ok, kPrintCover}, {D::kCovers, "5", R::Ok}});
    members.typeStepSkipped = true;
    members.listedWriters = 1;
    // With an index required, printing the cover leads from the done step straight to the covers
    // step, numbered "5", and the sources are still the backup's photographs.
    steps.Set("IndexTemplateRequired", "1");
    WizardDriver(steps, members, steps.settings).Run(D::kDone);
    EXPECT_TRUE(steps.AllShown());
    EXPECT_EQ(members.coverImageSources, members.backupFiles);
}

} // namespace
