#include "wizard/WizardDriver.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

using D = WizardDriver;

// One showing of a step: the state and step number the driver must ask for, and the scripted outcome.
struct Showing {
    int state;
    std::string number;
    int result;
    std::function<void(WizardMembers&)> effect = nullptr; // what the step leaves in its members
};

class ScriptedSteps : public WizardSteps {
public:
    ScriptedSteps(WizardMembers& members, std::vector<Showing> script) : members_(members), script_(script) {}

    int ShowStep(int state, const std::string& number) override {
        shown.push_back(state);
        if (next_ >= script_.size()) {
            ADD_FAILURE() << "unscripted step " << state;
            return state == D::kWelcome || state == D::kFolder ? D::kCancel : D::kOk;
        }
        const Showing& s = script_[next_++];
        EXPECT_EQ(state, s.state) << "showing " << next_;
        EXPECT_EQ(number, s.number) << "step number of state " << state;
        if (s.effect)
            s.effect(members_);
        return s.result;
    }
    bool FolderChangeReset() override {
        ++resets;
        return folderChanges;
    }
    void CommitPending() override { ++commits; }
    void ClearBurnedPhotoList() override { log.push_back("clear burned"); }
    void ClearCoverImageList() override { log.push_back("clear cover images"); }
    void CopyBackupFileListToCoverImages() override { log.push_back("backup list to cover images"); }
    void CopyCoverImagesToCovers() override { log.push_back("cover images to covers"); }
    std::string Setting(const std::string& key) override { return settings[key]; }

    bool AllShown() const { return next_ == script_.size(); }

    std::map<std::string, std::string> settings;
    bool folderChanges = false;
    std::vector<int> shown;
    std::vector<std::string> log;
    int resets = 0;
    int commits = 0;

private:
    WizardMembers& members_;
    std::vector<Showing> script_;
    std::size_t next_ = 0;
};

const auto kSkipType = [](WizardMembers& m) { m.typeStepSkipped = true; };
const auto kOneWriter = [](WizardMembers& m) { m.listedWriters = 1; };
const auto kTwoWriters = [](WizardMembers& m) { m.listedWriters = 2; };
const auto kPrintCover = [](WizardMembers& m) { m.printCover = true; };
const auto kNoCover = [](WizardMembers& m) { m.printCover = false; };

struct Walk {
    const char* name;
    bool history;       // LastBackup and LastBackupDate are set
    bool folderChanges; // the folder step changes the designated folder
    std::string indexTemplateRequired;
    std::vector<Showing> script;
    int commits;
};

void PrintTo(const Walk& c, std::ostream* os) {
    *os << c.name;
}

class WizardWalk : public ::testing::TestWithParam<Walk> {};

TEST_P(WizardWalk, FollowsTransitionTable) {
    const Walk& walk = GetParam();
    WizardMembers members;
    ScriptedSteps steps(members, walk.script);
    if (walk.history) {
        steps.settings["LastBackup"] = "1";
        steps.settings["LastBackupDate"] = "01/12/2026";
    }
    steps.settings["IndexTemplateRequired"] = walk.indexTemplateRequired;
    steps.folderChanges = walk.folderChanges;
    WizardDriver(steps, members).Run();
    EXPECT_TRUE(steps.AllShown());
    EXPECT_EQ(steps.commits, walk.commits);
}

const Walk kWalks[] = {
    {"WelcomeCancelEnds", false, false, "", {{D::kWelcome, "", D::kCancel}}, 0},
    {"FolderExitEnds", false, false, "", {{D::kWelcome, "", D::kOk}, {D::kFolder, "1", D::kCancel}}, 0},
    {"FirstBackupOneWriter",
     false,
     false,
     "0",
     {{D::kWelcome, "", D::kOk},
      {D::kFolder, "1", D::kOk},
      {D::kBackupType, "2", D::kOk, kSkipType},
      {D::kPhotoIndex, "2", D::kOk},
      {D::kDrive, "3", D::kOk, kOneWriter},
      {D::kBurn, "3", D::kOk},
      {D::kDone, "4", D::kOk}},
     1},
    {"EveryStepShownWithCoverFromIndex",
     true,
     false,
     "1",
     {{D::kWelcome, "", D::kOk},
      {D::kFolder, "1", D::kOk},
      {D::kBackupType, "2", D::kOk},
      {D::kPhotoIndex, "3", D::kOk},
      {D::kDrive, "4", D::kOk, kTwoWriters},
      {D::kBurn, "5", D::kOk},
      {D::kDone, "6", D::kOk, kPrintCover},
      {D::kCovers, "7", D::kOk}},
     1},
    {"TypeShownDriveSkipped",
     true,
     false,
     "1",
     {{D::kWelcome, "", D::kOk},
      {D::kFolder, "1", D::kOk},
      {D::kBackupType, "2", D::kOk},
      {D::kPhotoIndex, "3", D::kOk},
      {D::kDrive, "4", D::kOk, kOneWriter},
      {D::kBurn, "4", D::kOk},
      {D::kDone, "5", D::kOk, kPrintCover},
      {D::kCovers, "6", D::kOk}},
     1},
    {"PrintCoverWithoutIndexMakesCoverImagesFirst",
     false,
     false,
     "0",
     {{D::kWelcome, "", D::kOk},
      {D::kFolder, "1", D::kOk},
      {D::kBackupType, "2", D::kOk, kSkipType},
      {D::kPhotoIndex, "2", D::kOk},
      {D::kDrive, "3", D::kOk, kTwoWriters},
      {D::kBurn, "4", D::kOk},
      {D::kDone, "5", D::kOk, kPrintCover},
      {D::kCoverImages, "", D::kCancel}, // back to the done step
      {D::kDone, "5", D::kOk, kPrintCover},
      {D::kCoverImages, "", D::kOk},
      {D::kCovers, "6", D::kCancel},      // back to the done step
      {D::kDone, "5", D::kOk, kNoCover}}, // exit there
     1},
    {"AnotherCopyThenExitCommitsOnce",
     false,
     false,
     "0",
     {{D::kWelcome, "", D::kOk},
      {D::kFolder, "1", D::kOk},
      {D::kBackupType, "2", D::kOk, kSkipType},
      {D::kPhotoIndex, "2", D::kOk},
      {D::kDrive, "3", D::kOk, kOneWriter},
      {D::kBurn, "3", D::kOk},
      {D::kDone, "4", D::kCancel},
      {D::kBurn, "3", D::kOk},
      {D::kDone, "4", D::kOk}},
     1},
    {"BackFromIndexOnFirstBackupGoesToFolder",
     false,
     false,
     "",
     {{D::kWelcome, "", D::kOk},
      {D::kFolder, "1", D::kOk},
      {D::kBackupType, "2", D::kOk, kSkipType},
      {D::kPhotoIndex, "2", D::kCancel},
      {D::kFolder, "1", D::kCancel}},
     0},
    {"BackFromIndexWithHistoryGoesToType",
     true,
     false,
     "",
     {{D::kWelcome, "", D::kOk},
      {D::kFolder, "1", D::kOk},
      {D::kBackupType, "2", D::kOk},
      {D::kPhotoIndex, "3", D::kCancel},
      {D::kBackupType, "2", D::kCancel},
      {D::kFolder, "1", D::kCancel}},
     0},
    {"BackFromIndexAfterFolderChangeGoesToFolder",
     true,
     true,
     "",
     {{D::kWelcome, "", D::kOk},
      {D::kFolder, "1", D::kOk},
      {D::kBackupType, "2", D::kOk, kSkipType},
      {D::kPhotoIndex, "2", D::kCancel},
      {D::kFolder, "1", D::kCancel}},
     0},
    {"BackFromBurnWithOneWriterGoesToIndex",
     false,
     false,
     "",
     {{D::kWelcome, "", D::kOk},
      {D::kFolder, "1", D::kOk},
      {D::kBackupType, "2", D::kOk, kSkipType},
      {D::kPhotoIndex, "2", D::kOk},
      {D::kDrive, "3", D::kOk, kOneWriter},
      {D::kBurn, "3", D::kCancel},
      {D::kPhotoIndex, "2", D::kCancel},
      {D::kFolder, "1", D::kCancel}},
     0},
    {"BackFromBurnWithTwoWritersGoesToDrive",
     false,
     false,
     "",
     {{D::kWelcome, "", D::kOk},
      {D::kFolder, "1", D::kOk},
      {D::kBackupType, "2", D::kOk, kSkipType},
      {D::kPhotoIndex, "2", D::kOk},
      {D::kDrive, "3", D::kOk, kTwoWriters},
      {D::kBurn, "4", D::kCancel},
      {D::kDrive, "3", D::kCancel},
      {D::kPhotoIndex, "2", D::kCancel},
      {D::kFolder, "1", D::kCancel}},
     0},
};

INSTANTIATE_TEST_SUITE_P(Walks, WizardWalk, ::testing::ValuesIn(kWalks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WizardDriver, FolderChangeResetRunsAfterEveryFolderStep) {
    WizardMembers members;
    ScriptedSteps steps(members, {{D::kWelcome, "", D::kOk},
                                  {D::kFolder, "1", D::kOk},
                                  {D::kBackupType, "2", D::kCancel},
                                  {D::kFolder, "1", D::kCancel}});
    steps.folderChanges = true;
    WizardDriver(steps, members).Run();
    EXPECT_EQ(steps.resets, 2);
    EXPECT_TRUE(members.folderChanged);
}

TEST(WizardDriver, BurnStepGetsChangesAndBackupType) {
    WizardMembers members; // a fresh run: folder picked and index choice changed are set
    members.selectionChanged = false;
    std::vector<bool> selectionChangedSeen;
    const auto seeBurn = [&](WizardMembers& m) {
        selectionChangedSeen.push_back(m.selectionChanged);
        EXPECT_EQ(m.burnBackupType, "2");
        m.selectionChanged = false; // the burn step rebuilt its contents
    };
    ScriptedSteps steps(members, {{D::kWelcome, "", D::kOk},
                                  {D::kFolder, "1", D::kOk},
                                  {D::kBackupType, "2", D::kOk, [](WizardMembers& m) { m.backupType = "2"; }},
                                  {D::kPhotoIndex, "3", D::kOk},
                                  {D::kDrive, "4", D::kOk, kTwoWriters},
                                  {D::kBurn, "5", D::kOk, seeBurn},
                                  {D::kDone, "6", D::kCancel},
                                  {D::kBurn, "5", D::kCancel, seeBurn},
                                  {D::kDrive, "4", D::kCancel},
                                  {D::kPhotoIndex, "3", D::kOk, [](WizardMembers& m) { m.indexChoiceChanged = true; }},
                                  {D::kDrive, "4", D::kOk},
                                  {D::kBurn, "5", D::kOk, seeBurn},
                                  {D::kDone, "6", D::kOk}});
    steps.settings["LastBackup"] = "1";
    steps.settings["LastBackupDate"] = "01/12/2026";
    WizardDriver(steps, members).Run();
    EXPECT_TRUE(steps.AllShown());
    // First showing: the start-up flags ask for a rebuild; "another copy" keeps the contents; a changed index
    // choice asks for a rebuild again.
    EXPECT_EQ(selectionChangedSeen, (std::vector<bool>{true, false, true}));
    EXPECT_FALSE(members.folderPicked);
    EXPECT_FALSE(members.indexChoiceChanged);
    // Each showing of the burn step empties its burned list first and the cover images after it.
    const std::vector<std::string> burnLog = {"clear burned", "clear cover images"};
    EXPECT_EQ(steps.log.size(), 6u);
    for (std::size_t i = 0; i + 1 < steps.log.size(); i += 2)
        EXPECT_EQ(std::vector<std::string>(steps.log.begin() + i, steps.log.begin() + i + 2), burnLog);
}

TEST(WizardDriver, CoverHandOvers) {
    WizardMembers members;
    ScriptedSteps steps(
        members, {{D::kDone, "4", D::kOk, kPrintCover}, {D::kCoverImages, "", D::kOk}, {D::kCovers, "5", D::kOk}});
    members.typeStepSkipped = true;
    members.listedWriters = 1;
    steps.settings["IndexTemplateRequired"] = "0";
    WizardDriver(steps, members).Run(D::kDone);
    EXPECT_EQ(steps.log, (std::vector<std::string>{"backup list to cover images", "cover images to covers"}));
    EXPECT_EQ(steps.commits, 1);
}

} // namespace
