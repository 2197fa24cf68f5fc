/*
 * Checks how DiscContentAssembly turns one planned disc into recording-library calls, using a
 * simulated library that records every call and keeps the resulting project tree. Each test plans
 * photographs with DiscSetPlanner, then runs a fresh assembly. It compares three things: the call
 * sequence, the project's file map from disc path to source, and the listing the assembly writes
 * to logtmp.txt in its log folder. Other tests cover failing calls, a stale or unwritable listing,
 * and the photo index's site and start-up folders.
 */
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

// The fixture owns a temporary folder, the simulated recorder and the planner. Every test starts
// from an initialised library with one empty data project.
class DiscContentAssemblyTest : public testing::Test {
protected:
    // The call count is taken only after CreateProject, so Calls() leaves out the setup and shows
    // just what the assembly did.
    void SetUp() override {
        ASSERT_EQ(recorder_.Initialize(), RecordingLibrary::kInitialized);
        ASSERT_EQ(recorder_.CreateProject(RecordingLibrary::kDataProject), RecordingLibrary::kOk);
        setupCalls_ = recorder_.Calls().size();
    }

    // Plans `photos` of the designated folder `designated` (one byte each, so they share disc 0) and selects disc 0.
    void Plan(const std::string& designated, const std::vector<std::string>& photos) {
        // Each photograph counts one byte, so even many photographs stay far below a DVD and all
        // land on disc 0.
        std::vector<std::pair<std::string, std::uint64_t>> sized;
        for (const std::string& photo : photos)
            sized.emplace_back(photo, 1);
        // The planner needs load, requirements, plan and selection in this order. DiscPhotos()
        // only reflects the disc that SelectDisc chose.
        planner_.LoadSized(sized, designated);
        // False leaves out the index allowance; these photographs are too small for it to matter.
        planner_.ComputeRequirements(false);
        planner_.PlanDiscs(SimulatedRecordingLibrary::kDvdCapacity, MediumKind::Dvd);
        planner_.SelectDisc(0);
    }

    // A new assembly is built on each call, so nothing but the recorder and the listing file
    // carries over between calls.
    DiscContentAssembly::Result AddPlannedPhotographs() {
        return DiscContentAssembly(recorder_, logFolder_)
            .AddPhotographs(planner_.DiscPhotos());
    }

    // The calls the assembly made.
    std::vector<std::string> Calls() const {
        const auto calls = recorder_.Calls();
        // The setup calls are skipped by position; this relies on the recorder appending calls in
        // order.
        return {calls.begin() + static_cast<std::ptrdiff_t>(setupCalls_), calls.end()};
    }
    // The assembly names its listing logtmp.txt inside the log folder it was given.
    std::string Listing() const { return TempDir::Read(logFolder_ + "logtmp.txt"); }

    // The folder must come before logFolder_, because members are constructed in declaration order
    // and logFolder_ reads its path.
    TempDir dir_;
    std::string logFolder_ = dir_.Path() + "/LOG/";
    SimulatedRecordingLibrary recorder_;
    DiscSetPlanner planner_;
    std::size_t setupCalls_ = 0;
};

// Photographs come out folder by folder, shallow before deep. Each change of folder recreates
// every level from the root, while consecutive photographs in one folder share a single set of
// CreateDir calls.
TEST_F(DiscContentAssemblyTest, FoldersGoBelowTheDesignatedFoldersName) {
    Plan("/home/a/Photos", {"/home/a/Photos/2005/June/b.jpg", "/home/a/Photos/2005/a.jpg", "/home/a/Photos/c.jpg",
                            "/home/a/Photos/2005/June/d.jpg"});

    const auto result = AddPlannedPhotographs();

    // Every level of each folder, from the top; a folder with two photographs is created once.
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           "CreateDir(Photos, /)",
                           "AddFile(/home/a/Photos/c.jpg -> /Photos/c.jpg)",
                           "CreateDir(Photos, /)",
                           "CreateDir(2005, /Photos/)",
                           "AddFile(/home/a/Photos/2005/a.jpg -> /Photos/2005/a.jpg)",
                           "CreateDir(Photos, /)",
                           "CreateDir(2005, /Photos/)",
                           "CreateDir(June, /Photos/2005/)",
                           "AddFile(/home/a/Photos/2005/June/b.jpg -> /Photos/2005/June/b.jpg)",
                           "AddFile(/home/a/Photos/2005/June/d.jpg -> /Photos/2005/June/d.jpg)",
                       }));
    // Every photograph keeps its path below the designated folder, under a top folder named after
    // the designated folder's last component.
    EXPECT_EQ(recorder_.Project().files, (Files{{"/Photos/c.jpg", "/home/a/Photos/c.jpg"},
                                                {"/Photos/2005/a.jpg", "/home/a/Photos/2005/a.jpg"},
                                                {"/Photos/2005/June/b.jpg", "/home/a/Photos/2005/June/b.jpg"},
                                                {"/Photos/2005/June/d.jpg", "/home/a/Photos/2005/June/d.jpg"}}));
    // The listing names only the deepest folder, once per change of folder. Each FILESRC line
    // gives the source and the disc folder rather than the full disc path.
    EXPECT_EQ(Listing(), "DIR:/Photos\n"
                         "FILESRC:/home/a/Photos/c.jpg DEST:/Photos\n"
                         "DIR:/Photos/2005\n"
                         "FILESRC:/home/a/Photos/2005/a.jpg DEST:/Photos/2005\n"
                         "DIR:/Photos/2005/June\n"
                         "FILESRC:/home/a/Photos/2005/June/b.jpg DEST:/Photos/2005/June\n"
                         "FILESRC:/home/a/Photos/2005/June/d.jpg DEST:/Photos/2005/June\n");
    EXPECT_TRUE(result.log.empty());
    EXPECT_TRUE(result.failedPhotos.empty());
    EXPECT_TRUE(result.listingWritten);
    // As the disc's checksum list names them.
    EXPECT_EQ(result.addedDiscPaths, (std::vector<std::string>{"Photos/c.jpg", "Photos/2005/a.jpg",
                                                               "Photos/2005/June/b.jpg", "Photos/2005/June/d.jpg"}));
}

// Once, the root's own photographs and those of a folder named like it met in one folder, folders named like the
// disc's own files were left off or stopped the disc, and a backup of one sub-folder lost the folders above it.
// Now every photograph has a place of its own, and the same one in every backup.
TEST_F(DiscContentAssemblyTest, EveryPhotographHasAPlaceOfItsOwnOnEveryDisc) {
    // These cover a sub-folder named like the designated folder and sub-folders named like files
    // the disc itself carries: autorun.inf, SHA256SUMS, the index site folder and index.htm.
    const std::vector<std::string> all = {"/home/a/Photos/c.jpg",
                                          "/home/a/Photos/Photos/c.jpg",
                                          "/home/a/Photos/autorun.inf/d.jpg",
                                          "/home/a/Photos/SHA256SUMS/e.jpg",
                                          "/home/a/Photos/Photo Index Files/f.jpg",
                                          "/home/a/Photos/index.htm/g.jpg",
                                          "/home/a/Photos/2024/New Year's Eve/a.jpg"};
    Plan("/home/a/Photos", all);
    const auto full = AddPlannedPhotographs();
    EXPECT_TRUE(full.log.empty());
    Files expected;
    for (const std::string& photo : all)
        expected["/Photos" + photo.substr(std::string("/home/a/Photos").size())] = photo;
    EXPECT_EQ(recorder_.Project().files, expected);

    // Only the new sub-folder: it lands where the full backup put it.
    ASSERT_EQ(recorder_.ClearAll(), RecordingLibrary::kOk);
    // The second backup holds one deep photograph. Its disc path must still include Photos/2024
    // rather than starting at its own folder.
    Plan("/home/a/Photos", {"/home/a/Photos/2024/New Year's Eve/a.jpg"});
    AddPlannedPhotographs();
    EXPECT_EQ(recorder_.Project().files,
              (Files{{"/Photos/2024/New Year's Eve/a.jpg", "/home/a/Photos/2024/New Year's Eve/a.jpg"}}));
}

TEST_F(DiscContentAssemblyTest, NamesNoTreeHoldsAlikeGetTheirDiscNames) {
    // A name that is not UTF-8 keeps its bytes as the source; on the disc it has a name every tree holds.
    Plan("/p", {"/p/2005/p/x.jpg", "/p/2005/\xE9t\xE9.jpg", "/p/z.jpg"});
    AddPlannedPhotographs();
    // The source keeps the raw Latin-1 bytes. The disc name comes from DiscNames::Replacement.
    const std::string latin1 = "/p/2005/" + DiscNames::Replacement("\xE9t\xE9.jpg", DiscNames::Kind::File);
    // Each byte that is not UTF-8 becomes "_", and "~" plus a short hash of the original name goes
    // before the extension, so names that differ only in such bytes stay apart.
    EXPECT_EQ(latin1, "/p/2005/_t_~" + DiscNames::ShortHash("\xE9t\xE9.jpg") + ".jpg");
    EXPECT_EQ(
        recorder_.Project().files,
        (Files{{"/p/2005/p/x.jpg", "/p/2005/p/x.jpg"}, {latin1, "/p/2005/\xE9t\xE9.jpg"}, {"/p/z.jpg", "/p/z.jpg"}}));
    // The folder /p/2005/p shares its name with the designated folder p, yet it is created in its
    // own place below /p/2005/.
    EXPECT_EQ(recorder_.CallsOf("CreateDir"),
              (std::vector<std::string>{"CreateDir(p, /)", "CreateDir(p, /)", "CreateDir(2005, /p/)", "CreateDir(p, /)",
                                        "CreateDir(2005, /p/)", "CreateDir(p, /p/2005/)"}));
}

TEST_F(DiscContentAssemblyTest, PhotosOfTheFileSystemRootGoByTheirWholePath) {
    // When the designated folder is the file system's root, the top folder on the disc is "File
    // System" and photographs keep their whole path below it.
    Plan("/", {"/x.jpg", "/a/b/y.jpg"});
    const auto result = AddPlannedPhotographs();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"CreateDir(File System, /)", "AddFile(/x.jpg -> /File System/x.jpg)",
                                                 "CreateDir(File System, /)", "CreateDir(a, /File System/)",
                                                 "CreateDir(b, /File System/a/)",
                                                 "AddFile(/a/b/y.jpg -> /File System/a/b/y.jpg)"}));
    // The DIR line names /File System/a/b directly, not /File System/a, matching the
    // deepest-folder rule seen above.
    EXPECT_EQ(Listing(), "DIR:/File System\nFILESRC:/x.jpg DEST:/File System\nDIR:/File System/a/b\n"
                         "FILESRC:/a/b/y.jpg DEST:/File System/a/b\n");
    EXPECT_TRUE(result.log.empty());
    EXPECT_EQ(result.addedDiscPaths, (std::vector<std::string>{"File System/x.jpg", "File System/a/b/y.jpg"}));
}

TEST_F(DiscContentAssemblyTest, FailuresAreLoggedAndTheAssemblyGoesOn) {
    Plan("/P", {"/P/A/1.jpg", "/P/A/2.jpg", "/P/B/3.jpg"});
    // One CreateDir and one AddFile are made to fail. The later photographs landing shows that the
    // calls after them succeed.
    recorder_.QueueResult("CreateDir", RecordingLibrary::kBadDiscPath);
    recorder_.QueueResult("AddFile", RecordingLibrary::kSourceMissing);

    const auto result = AddPlannedPhotographs();

    // Each failure adds one "error: " line with the library's text for its result, in the order
    // the failures happened.
    EXPECT_EQ(result.log, (std::vector<std::string>{
                              "error: " + RecordingLibrary::ResultText(RecordingLibrary::kBadDiscPath),
                              "error: " + RecordingLibrary::ResultText(RecordingLibrary::kSourceMissing),
                          }));
    // Only the photograph whose AddFile failed is reported as failed. The failed CreateDir does
    // not mark a photograph failed by itself.
    EXPECT_EQ(result.failedPhotos, (std::vector<std::string>{"/P/A/1.jpg"}));
    EXPECT_EQ(result.addedDiscPaths, (std::vector<std::string>{"P/A/2.jpg", "P/B/3.jpg"}));
    EXPECT_EQ(recorder_.Project().files, (Files{{"/P/A/2.jpg", "/P/A/2.jpg"}, {"/P/B/3.jpg", "/P/B/3.jpg"}}));
    // The listing names what was asked for.
    EXPECT_EQ(Listing(), "DIR:/P/A\nFILESRC:/P/A/1.jpg DEST:/P/A\nFILESRC:/P/A/2.jpg DEST:/P/A\n"
                         "DIR:/P/B\nFILESRC:/P/B/3.jpg DEST:/P/B\n");
    EXPECT_TRUE(result.listingWritten);
}

TEST_F(DiscContentAssemblyTest, ListingStartsAfreshForEachDisc) {
    // The old line would survive if the listing were appended to rather than rewritten.
    dir_.Write("LOG/logtmp.txt", "DIR:/old\n");
    Plan("/P", {"/P/A/1.jpg", "/P/B/2.jpg"});
    AddPlannedPhotographs();
    EXPECT_EQ(Listing(), "DIR:/P/A\nFILESRC:/P/A/1.jpg DEST:/P/A\nDIR:/P/B\nFILESRC:/P/B/2.jpg DEST:/P/B\n");
}

TEST_F(DiscContentAssemblyTest, AnUnwritableListingDoesNotStopThePhotographs) {
    // A plain file where the folder should be means the LOG folder below it cannot be created, so
    // the listing cannot be written.
    dir_.Write("blocked", "a file where the log folder should be");
    Plan("/P", {"/P/A/1.jpg", "/P/B/2.jpg"});
    const auto result = DiscContentAssembly(recorder_, dir_.Path() + "/blocked/LOG/")
                            .AddPhotographs(planner_.DiscPhotos());
    EXPECT_FALSE(result.listingWritten);
    // Both photographs still reach the project, so a failed listing is reported through
    // listingWritten alone.
    EXPECT_EQ(recorder_.Project().files.size(), 2u);
}

TEST_F(DiscContentAssemblyTest, IndexSiteGoesToItsFolderAndStartUpFilesToTheDiscRoot) {
    const std::string site = dir_.Mkdir("Photo Index Files");
    dir_.Write("Photo Index Files/default.htm", "<html>");
    dir_.Write("Photo Index Files/Thumbs/t1.jpg", "t");
    const std::string autorunInf = dir_.Mkdir("AutorunInf");
    // Both start-up folders hold an autorun.inf, and both folders go to the disc root.
    dir_.Write("AutorunInf/autorun.inf", "kept out: the start-up file of the Autorun folder wins");
    dir_.Write("AutorunInf/icon.ico", "i");
    const std::string autorun = dir_.Mkdir("Autorun");
    dir_.Write("Autorun/autorun.inf", "[autorun]");
    dir_.Write("Autorun/AutoRunPro.exe", "x");

    DiscContentAssembly(recorder_, logFolder_).AddIndexSite(site, autorunInf, autorun);

    // The site goes below /Photo Index Files and both start-up folders go to the root, AutorunInf
    // first. The remaining arguments are compared as given.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"AddDir(" + site + " -> /Photo Index Files, *.*, 63, 1, 2)",
                                                 "AddDir(" + autorunInf + " -> /, *.*, 63, 0, 0)",
                                                 "AddDir(" + autorun + " -> /, *.*, 63, 0, 2)"}));
    // The root's autorun.inf comes from the Autorun folder, while icon.ico from AutorunInf still
    // lands at the root.
    EXPECT_EQ(recorder_.Project().files, (Files{{"/Photo Index Files/default.htm", site + "/default.htm"},
                                                {"/Photo Index Files/Thumbs/t1.jpg", site + "/Thumbs/t1.jpg"},
                                                {"/autorun.inf", autorun + "/autorun.inf"},
                                                {"/AutoRunPro.exe", autorun + "/AutoRunPro.exe"},
                                                {"/icon.ico", autorunInf + "/icon.ico"}}));
}

TEST_F(DiscContentAssemblyTest, MissingStartUpFolderChangesNothingElse) {
    const std::string site = dir_.Mkdir("Photo Index Files");
    dir_.Write("Photo Index Files/default.htm", "<html>");
    // Neither start-up folder exists on disk.
    DiscContentAssembly(recorder_, logFolder_).AddIndexSite(site, dir_ / "AutorunInf", dir_ / "Autorun");
    // All three AddDir calls are still made, and only the site's file ends up in the project.
    EXPECT_EQ(recorder_.CallsOf("AddDir").size(), 3u);
    EXPECT_EQ(recorder_.Project().files, (Files{{"/Photo Index Files/default.htm", site + "/default.htm"}}));
}

} // namespace
