#include "burn/core/DiscContentAssembly.h"

#include "burn/core/DiscSetPlanner.h"
#include "support/SimulatedRecordingLibrary.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Files = std::map<std::string, std::string>;

class DiscContentAssemblyTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(recorder_.Initialize(), RecordingLibrary::kInitialized);
        ASSERT_EQ(recorder_.CreateProject(RecordingLibrary::kDataProject), RecordingLibrary::kOk);
        setupCalls_ = recorder_.Calls().size();
    }

    // Plans `photos` (one byte each, so they share disc 0) and selects disc 0.
    void Plan(const std::vector<std::string>& photos) {
        std::vector<std::pair<std::string, std::uint64_t>> sized;
        for (const std::string& photo : photos)
            sized.emplace_back(photo, 1);
        planner_.LoadSized(sized);
        planner_.ComputeRequirements(false);
        planner_.PlanDiscs(SimulatedRecordingLibrary::kDvdCapacity, MediumKind::Dvd);
        planner_.SelectDisc(0);
    }

    DiscContentAssembly::Result AddPlannedPhotographs() {
        return DiscContentAssembly(recorder_, logFolder_)
            .AddPhotographs(planner_.DiscPhotos());
    }

    // The calls the assembly made.
    std::vector<std::string> Calls() const {
        const auto calls = recorder_.Calls();
        return {calls.begin() + static_cast<std::ptrdiff_t>(setupCalls_), calls.end()};
    }
    std::string Listing() const { return TempDir::Read(logFolder_ + "logtmp.txt"); }

    TempDir dir_;
    std::string logFolder_ = dir_.Path() + "/LOG/";
    SimulatedRecordingLibrary recorder_;
    DiscSetPlanner planner_;
    std::size_t setupCalls_ = 0;
};

TEST_F(DiscContentAssemblyTest, WorkedExampleRecreatesTheFoldersBelowThePhotoRoot) {
    Plan({"/Photos/2005/June/b.jpg", "/Photos/2005/a.jpg", "/Photos/c.jpg", "/Photos/2005/June/d.jpg"});
    ASSERT_EQ(planner_.PhotoRoot(), "/Photos");

    const auto result = AddPlannedPhotographs();

    // Every level of each folder, from the top; a folder with two photographs is created once.
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           "CreateDir(Photos, /)",
                           "AddFile(/Photos/c.jpg -> /Photos/c.jpg)",
                           "CreateDir(2005, /)",
                           "AddFile(/Photos/2005/a.jpg -> /2005/a.jpg)",
                           "CreateDir(2005, /)",
                           "CreateDir(June, /2005/)",
                           "AddFile(/Photos/2005/June/b.jpg -> /2005/June/b.jpg)",
                           "AddFile(/Photos/2005/June/d.jpg -> /2005/June/d.jpg)",
                       }));
    EXPECT_EQ(recorder_.Project().files, (Files{{"/Photos/c.jpg", "/Photos/c.jpg"},
                                                {"/2005/a.jpg", "/Photos/2005/a.jpg"},
                                                {"/2005/June/b.jpg", "/Photos/2005/June/b.jpg"},
                                                {"/2005/June/d.jpg", "/Photos/2005/June/d.jpg"}}));
    EXPECT_EQ(Listing(), "DIR:/Photos\n"
                         "FILESRC:/Photos/c.jpg DEST:/Photos\n"
                         "DIR:/2005\n"
                         "FILESRC:/Photos/2005/a.jpg DEST:/2005\n"
                         "DIR:/2005/June\n"
                         "FILESRC:/Photos/2005/June/b.jpg DEST:/2005/June\n"
                         "FILESRC:/Photos/2005/June/d.jpg DEST:/2005/June\n");
    EXPECT_TRUE(result.log.empty());
    EXPECT_TRUE(result.failedPhotos.empty());
    EXPECT_TRUE(result.listingWritten);
}

TEST_F(DiscContentAssemblyTest, PhotosInTheRootGoIntoAFolderNamedAfterIt) {
    Plan({"/home/a/Holiday/1.jpg", "/home/a/Holiday/2.jpg"});
    AddPlannedPhotographs();
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"CreateDir(Holiday, /)", "AddFile(/home/a/Holiday/1.jpg -> /Holiday/1.jpg)",
                                        "AddFile(/home/a/Holiday/2.jpg -> /Holiday/2.jpg)"}));
    EXPECT_EQ(Listing(), "DIR:/Holiday\nFILESRC:/home/a/Holiday/1.jpg DEST:/Holiday\n"
                         "FILESRC:/home/a/Holiday/2.jpg DEST:/Holiday\n");
}

TEST_F(DiscContentAssemblyTest, FoldersRepeatingTheRootsNameKeepTheirPlace) {
    // Removing every "/p" from "/p/2005/p" would put x.jpg into /2005. The non-UTF-8 name survives as bytes.
    Plan({"/p/2005/p/x.jpg", "/p/2005/\xE9t\xE9.jpg", "/p/z.jpg"});
    ASSERT_EQ(planner_.PhotoRoot(), "/p");
    AddPlannedPhotographs();
    EXPECT_EQ(recorder_.Project().files, (Files{{"/2005/p/x.jpg", "/p/2005/p/x.jpg"},
                                                {"/2005/\xE9t\xE9.jpg", "/p/2005/\xE9t\xE9.jpg"},
                                                {"/p/z.jpg", "/p/z.jpg"}}));
    EXPECT_EQ(recorder_.CallsOf("CreateDir"), (std::vector<std::string>{"CreateDir(p, /)", "CreateDir(2005, /)",
                                                                        "CreateDir(2005, /)", "CreateDir(p, /2005/)"}));
}

TEST_F(DiscContentAssemblyTest, PhotosInTheFileSystemRootGoToTheDiscRoot) {
    // No folder but "/" holds them all: the photo root is empty, folders keep their whole path, and photographs
    // in "/" itself need no folder on the disc.
    Plan({"/x.jpg", "/a/b/y.jpg"});
    ASSERT_EQ(planner_.PhotoRoot(), "");
    const auto result = AddPlannedPhotographs();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"AddFile(/x.jpg -> /x.jpg)", "CreateDir(a, /)", "CreateDir(b, /a/)",
                                                 "AddFile(/a/b/y.jpg -> /a/b/y.jpg)"}));
    EXPECT_EQ(Listing(), "DIR:/\nFILESRC:/x.jpg DEST:/\nDIR:/a/b\nFILESRC:/a/b/y.jpg DEST:/a/b\n");
    EXPECT_TRUE(result.log.empty());
    // As the disc's checksum list names them.
    EXPECT_EQ(result.addedDiscPaths, (std::vector<std::string>{"x.jpg", "a/b/y.jpg"}));
}

TEST_F(DiscContentAssemblyTest, FailuresAreLoggedAndTheAssemblyGoesOn) {
    Plan({"/P/A/1.jpg", "/P/A/2.jpg", "/P/B/3.jpg"});
    recorder_.QueueResult("CreateDir", RecordingLibrary::kBadDiscPath);
    recorder_.QueueResult("AddFile", RecordingLibrary::kSourceMissing);

    const auto result = AddPlannedPhotographs();

    EXPECT_EQ(result.log, (std::vector<std::string>{
                              "error: " + RecordingLibrary::ResultText(RecordingLibrary::kBadDiscPath),
                              "error: " + RecordingLibrary::ResultText(RecordingLibrary::kSourceMissing),
                          }));
    EXPECT_EQ(result.failedPhotos, (std::vector<std::string>{"/P/A/1.jpg"}));
    EXPECT_EQ(result.addedDiscPaths, (std::vector<std::string>{"A/2.jpg", "B/3.jpg"}));
    EXPECT_EQ(recorder_.Project().files, (Files{{"/A/2.jpg", "/P/A/2.jpg"}, {"/B/3.jpg", "/P/B/3.jpg"}}));
    // The listing names what was asked for.
    EXPECT_EQ(Listing(), "DIR:/A\nFILESRC:/P/A/1.jpg DEST:/A\nFILESRC:/P/A/2.jpg DEST:/A\n"
                         "DIR:/B\nFILESRC:/P/B/3.jpg DEST:/B\n");
    EXPECT_TRUE(result.listingWritten);
}

TEST_F(DiscContentAssemblyTest, ListingStartsAfreshForEachDisc) {
    dir_.Write("LOG/logtmp.txt", "DIR:/old\n");
    Plan({"/P/A/1.jpg", "/P/B/2.jpg"});
    AddPlannedPhotographs();
    EXPECT_EQ(Listing(), "DIR:/A\nFILESRC:/P/A/1.jpg DEST:/A\nDIR:/B\nFILESRC:/P/B/2.jpg DEST:/B\n");
}

TEST_F(DiscContentAssemblyTest, AnUnwritableListingDoesNotStopThePhotographs) {
    dir_.Write("blocked", "a file where the log folder should be");
    Plan({"/P/A/1.jpg", "/P/B/2.jpg"});
    const auto result = DiscContentAssembly(recorder_, dir_.Path() + "/blocked/LOG/")
                            .AddPhotographs(planner_.DiscPhotos());
    EXPECT_FALSE(result.listingWritten);
    EXPECT_EQ(recorder_.Project().files.size(), 2u);
}

TEST_F(DiscContentAssemblyTest, IndexSiteGoesToItsFolderAndStartUpFilesToTheDiscRoot) {
    const std::string site = dir_.Mkdir("Photo Index Files");
    dir_.Write("Photo Index Files/default.htm", "<html>");
    dir_.Write("Photo Index Files/Thumbs/t1.jpg", "t");
    const std::string autorunInf = dir_.Mkdir("AutorunInf");
    dir_.Write("AutorunInf/autorun.inf", "kept out: the start-up file of the Autorun folder wins");
    dir_.Write("AutorunInf/icon.ico", "i");
    const std::string autorun = dir_.Mkdir("Autorun");
    dir_.Write("Autorun/autorun.inf", "[autorun]");
    dir_.Write("Autorun/AutoRunPro.exe", "x");

    DiscContentAssembly(recorder_, logFolder_).AddIndexSite(site, autorunInf, autorun);

    EXPECT_EQ(Calls(), (std::vector<std::string>{"AddDir(" + site + " -> /Photo Index Files, *.*, 63, 1, 2)",
                                                 "AddDir(" + autorunInf + " -> /, *.*, 63, 0, 0)",
                                                 "AddDir(" + autorun + " -> /, *.*, 63, 0, 2)"}));
    EXPECT_EQ(recorder_.Project().files, (Files{{"/Photo Index Files/default.htm", site + "/default.htm"},
                                                {"/Photo Index Files/Thumbs/t1.jpg", site + "/Thumbs/t1.jpg"},
                                                {"/autorun.inf", autorun + "/autorun.inf"},
                                                {"/AutoRunPro.exe", autorun + "/AutoRunPro.exe"},
                                                {"/icon.ico", autorunInf + "/icon.ico"}}));
}

TEST_F(DiscContentAssemblyTest, MissingStartUpFolderChangesNothingElse) {
    const std::string site = dir_.Mkdir("Photo Index Files");
    dir_.Write("Photo Index Files/default.htm", "<html>");
    DiscContentAssembly(recorder_, logFolder_).AddIndexSite(site, dir_ / "AutorunInf", dir_ / "Autorun");
    EXPECT_EQ(recorder_.CallsOf("AddDir").size(), 3u);
    EXPECT_EQ(recorder_.Project().files, (Files{{"/Photo Index Files/default.htm", site + "/default.htm"}}));
}

} // namespace
