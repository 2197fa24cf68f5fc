#include "burn/core/DiscSetPlanner.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Sized = std::vector<std::pair<std::string, std::uint64_t>>;

constexpr std::uint64_t MB = 1'000'000;

// A file of `size` bytes (sparse, so large sizes cost nothing); returns its full path.
std::string MakeFile(const TempDir& dir, const std::string& name, std::uint64_t size) {
    const std::string path = dir.Write(name, "");
    std::filesystem::resize_file(path, size);
    return path;
}

// ---- Loading

TEST(DiscSetPlannerLoad, SortsByteWiseDropsDuplicatesAndReadsSizes) {
    TempDir dir;
    const std::string a = MakeFile(dir, "a/x.jpg", 10);
    const std::string sub = MakeFile(dir, "a/b/y.jpg", 2000);
    const std::string z = MakeFile(dir, "a/z.jpg", 300);
    // A name that is not UTF-8 sorts by its bytes (0xE9 after every ASCII letter) and survives unchanged.
    const std::string latin1 = MakeFile(dir, "a/\xE9t\xE9.jpg", 4);
    const std::string missing = dir / "a/gone.jpg";

    DiscSetPlanner planner;
    planner.Load({z, latin1, a, missing, sub, a}, dir / "a");

    EXPECT_EQ(planner.Files(), (std::vector<std::string>{sub, missing, a, z, latin1}));
    // /a/ recurs after its sub-folder in file order; it is listed once.
    EXPECT_EQ(planner.Folders(), (std::vector<std::string>{dir / "a/", dir / "a/b/"}));
    EXPECT_EQ(planner.DiscPaths().RootFolder(), "a");
    EXPECT_EQ(planner.TotalBytes(), 2314u);
    EXPECT_EQ(planner.SizeOf(sub), 2000u);
    EXPECT_EQ(planner.SizeOf(latin1), 4u);
    EXPECT_EQ(planner.SizeOf(missing), 0u) << "a file that cannot be read counts 0";
    EXPECT_EQ(planner.SizeOf(dir / "a/other.jpg"), 0u) << "not part of the backup";
}

TEST(DiscSetPlannerLoad, SizesAre64BitAndReadOnce) {
    TempDir dir;
    const std::string big = MakeFile(dir, "v/big.jpg", 5'000'000'000);
    const std::string small = MakeFile(dir, "v/small.jpg", 100);

    DiscSetPlanner planner;
    planner.Load({big, small}, dir / "v");
    // The low 32 bits alone would be 705,032,704 bytes: 2 CDs or 1 DVD.
    EXPECT_EQ(planner.SizeOf(big), 5'000'000'000u);
    EXPECT_EQ(planner.TotalBytes(), 5'000'000'100u);

    // Files that change after loading do not change the figures the user was shown.
    std::filesystem::resize_file(big, 10);
    std::filesystem::resize_file(small, 700 * MB);
    planner.ComputeRequirements(false);
    EXPECT_EQ(planner.RequirementText(), "You will need 8 CDs or 2 DVDs.");
    EXPECT_EQ(planner.SizeOf(big), 5'000'000'000u);
    EXPECT_TRUE(planner.LargestFileCheck(4'700'000'000.0));
}

// Every photograph goes below the designated folder's name, at its path below the designated folder, whatever else
// the backup holds: a backup of one sub-folder puts it where a backup of everything does.
struct PlaceCase {
    const char* name;
    std::string designated;
    std::vector<std::string> files;
    std::vector<std::string> discPaths; // in the byte order of the files
};

void PrintTo(const PlaceCase& c, std::ostream* os) {
    *os << c.name;
}

class DiscPlaces : public testing::TestWithParam<PlaceCase> {};

TEST_P(DiscPlaces, AreBelowTheDesignatedFoldersName) {
    const PlaceCase& c = GetParam();
    Sized files;
    for (const std::string& file : c.files)
        files.emplace_back(file, 1);
    DiscSetPlanner planner;
    planner.LoadSized(files, c.designated);
    planner.ComputeRequirements(false);
    planner.PlanDiscs(650e6, MediumKind::Cd);
    planner.SelectDisc(0);
    std::vector<std::string> discPaths;
    for (const PlannedPhoto& photo : planner.DiscPhotos())
        discPaths.push_back(photo.discPath);
    EXPECT_EQ(discPaths, c.discPaths);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DiscPlaces,
    testing::Values(PlaceCase{"FullBackup",
                              "/home/anna/Photos",
                              {"/home/anna/Photos/2005/x@y.jpg", "/home/anna/Photos/2024/New Year's Eve/a.jpg",
                               "/home/anna/Photos/2024/b.jpg", "/home/anna/Photos/c.jpg"},
                              {"Photos/2005/x@y.jpg", "Photos/2024/New Year's Eve/a.jpg", "Photos/2024/b.jpg",
                               "Photos/c.jpg"}},
                    // Once the deepest folder the photographs shared, which put this at /New Year's Eve/a.jpg.
                    PlaceCase{"OnlyNewOfOneSubFolder",
                              "/home/anna/Photos",
                              {"/home/anna/Photos/2024/New Year's Eve/a.jpg"},
                              {"Photos/2024/New Year's Eve/a.jpg"}},
                    // The root's photographs and a folder named like the root once met at Photos/c.jpg.
                    PlaceCase{"FolderNamedLikeTheDesignatedFolder",
                              "/home/anna/Photos",
                              {"/home/anna/Photos/Photos/c.jpg", "/home/anna/Photos/c.jpg"},
                              {"Photos/Photos/c.jpg", "Photos/c.jpg"}},
                    PlaceCase{"FoldersNamedLikeTheDiscsOwnFiles",
                              "/home/anna/Photos/",
                              {"/home/anna/Photos/SHA256SUMS/x.jpg", "/home/anna/Photos/autorun.inf/y.jpg"},
                              {"Photos/SHA256SUMS/x.jpg", "Photos/autorun.inf/y.jpg"}},
                    PlaceCase{"DesignatedFolderIsTheFileSystemsRoot",
                              "/",
                              {"/a.jpg", "/x/b.jpg"},
                              {"File System/a.jpg", "File System/x/b.jpg"}},
                    PlaceCase{"PhotographOutsideTheDesignatedFolder",
                              "/home/anna/Photos",
                              {"/home/anna/Photos/a.jpg", "/home/anna/Photos2/a.jpg"},
                              {"Photos/a.jpg", "File System/home/anna/Photos2/a.jpg"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Names are decided among every photograph of the designated folder: an only-new backup of IMG.jpg, whose folder
// also holds img.jpg from an earlier backup, gives it the name a full backup gives it.
TEST(DiscSetPlannerLoad, DecidesNamesAmongEveryListedPhotograph) {
    const std::vector<std::string> listed = {"/P/A/img.jpg", "/P/A/IMG.jpg"};
    DiscSetPlanner full;
    full.LoadSized({{listed[0], 1}, {listed[1], 1}}, "/P", listed);
    full.ComputeRequirements(false);
    full.PlanDiscs(650e6, MediumKind::Cd);
    DiscSetPlanner onlyNew;
    onlyNew.LoadSized({{listed[0], 1}}, "/P", listed);
    onlyNew.ComputeRequirements(false);
    onlyNew.PlanDiscs(650e6, MediumKind::Cd);

    ASSERT_EQ(onlyNew.Plan().size(), 1u);
    EXPECT_EQ(onlyNew.Plan()[0].discPath, full.DiscPaths().Of(listed[0]));
    EXPECT_NE(onlyNew.Plan()[0].discPath, "P/A/img.jpg") << "Windows would take it for IMG.jpg";
}

// ---- Requirements

struct RequirementCase {
    const char* name;
    Sized files;
    bool withIndex;
    int cds;
    int dvds;
    std::string text;
};

void PrintTo(const RequirementCase& c, std::ostream* os) {
    *os << c.name;
}

class Requirements : public testing::TestWithParam<RequirementCase> {};

TEST_P(Requirements, CountDiscsAndSayHowMany) {
    const RequirementCase& c = GetParam();
    DiscSetPlanner planner;
    planner.LoadSized(c.files, "/P");
    planner.ComputeRequirements(c.withIndex);
    EXPECT_EQ(planner.CdCount(), c.cds);
    EXPECT_EQ(planner.DvdCount(), c.dvds);
    EXPECT_EQ(planner.RequirementText(), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Requirements,
    testing::Values(
        RequirementCase{"EmptyBackup", {}, false, 1, 1, "You will need 1 CD or 1 DVD."},
        RequirementCase{"EmptyBackupWithIndex", {}, true, 1, 1, "You will need 1 CD or 1 DVD."},
        RequirementCase{"JustUnderOneCd", {{"/P/a.jpg", 678'999'999}}, false, 1, 1, "You will need 1 CD or 1 DVD."},
        RequirementCase{
            "ExactlyOneCdGetsTheExtraDisc", {{"/P/a.jpg", 679'000'000}}, false, 2, 1, "You will need 2 CDs or 1 DVD."},
        RequirementCase{"ExactlyOneDvdGetsTheExtraDisc",
                        {{"/P/a.jpg", 4'690'000'000}},
                        false,
                        7,
                        2,
                        "You will need 7 CDs or 2 DVDs."},
        // Two files in two folders: the allowance is 157,998 + 2 + 2 bytes, which reaches 679,000,000 exactly.
        RequirementCase{"IndexAllowanceIsASumOfCounts",
                        {{"/P/A/a.jpg", 678'841'997}, {"/P/B/b.jpg", 1}},
                        true,
                        2,
                        1,
                        "You will need 2 CDs or 1 DVD."},
        RequirementCase{"NoAllowanceWithoutIndex",
                        {{"/P/A/a.jpg", 678'841'997}, {"/P/B/b.jpg", 1}},
                        false,
                        1,
                        1,
                        "You will need 1 CD or 1 DVD."}),
    [](const auto& info) { return std::string(info.param.name); });

// Each disc keeps the room its recovery data takes: a photograph that fills a CD without it needs two with it.
TEST(DiscSetPlannerRequirements, TheRecoveryDataTakesItsShareOfEachDisc) {
    const struct {
        std::uint64_t bytes;
        unsigned percent;
        int cds;
        int dvds;
    } cases[] = {
        {640'000'000, 0, 1, 1},     {640'000'000, 10, 2, 1},  {600'000'000, 10, 1, 1},
        {4'300'000'000, 10, 7, 2},  {4'200'000'000, 10, 7, 1}, {4'200'000'000, 100, 13, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bytes) + " bytes, " + std::to_string(c.percent) + "%");
        DiscSetPlanner planner;
        planner.LoadSized({{"/P/a.jpg", c.bytes}}, "/P");
        planner.ComputeRequirements(false, 0, c.percent);
        EXPECT_EQ(planner.CdCount(), c.cds);
        EXPECT_EQ(planner.DvdCount(), c.dvds);
    }
    // What a medium leaves for the file system: a little less than its share, all of it without recovery data.
    const double dvd = 4'700'372'992;
    EXPECT_EQ(DiscSetPlanner::DataRoom(dvd, 0), dvd);
    EXPECT_LT(DiscSetPlanner::DataRoom(dvd, 10), dvd / 1.1);
    EXPECT_GT(DiscSetPlanner::DataRoom(dvd, 10), dvd / 1.1 * 0.995); // its CRCs and headers take the rest
    EXPECT_LT(DiscSetPlanner::DataRoom(dvd, 100), dvd / 2);
}

TEST(DiscSetPlannerRequirements, ReplacesEveryPlaceholderInAPrompt) {
    DiscSetPlanner planner;
    planner.LoadSized({{"/P/a.jpg", 1'400'000'000}}, "/P");
    planner.ComputeRequirements(false);
    EXPECT_EQ(planner.ReplaceRequirements("[CDREQUIREMENT] / [DVDREQUIREMENTS] / [CDREQUIREMENT] / [X]"),
              "3 CDs / 1 DVD / 3 CDs / [X]");
}

// A writer of Blu-ray discs counts in DVDs and Blu-ray discs; any other keeps the CD and DVD text. The recovery
// data takes its share of a Blu-ray disc as of any other.
TEST(DiscSetPlannerRequirements, ABluRayWriterIsToldItsDvdsAndBluRayDiscs) {
    const struct {
        std::uint64_t bytes;
        unsigned percent;
        int bluRays;
        std::string bluRayText;
        std::string otherText;
    } cases[] = {
        {23'999'999'999, 0, 1, "You will need 6 DVDs or 1 Blu-ray disc.", "You will need 36 CDs or 6 DVDs."},
        {24'000'000'000, 0, 2, "You will need 6 DVDs or 2 Blu-ray discs.", "You will need 36 CDs or 6 DVDs."},
        {21'000'000'000, 10, 1, "You will need 5 DVDs or 1 Blu-ray disc.", ""},
        {22'000'000'000, 10, 2, "You will need 6 DVDs or 2 Blu-ray discs.", ""},
        {300'000'000'000, 10, 14, "You will need 71 DVDs or 14 Blu-ray discs.", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bytes) + " bytes, " + std::to_string(c.percent) + "%");
        DiscSetPlanner planner;
        planner.LoadSized({{"/P/a.jpg", c.bytes / 2}, {"/P/b.jpg", c.bytes - c.bytes / 2}}, "/P");
        planner.ComputeRequirements(false, 0, c.percent);
        EXPECT_EQ(planner.BluRayCount(), c.bluRays);
        EXPECT_EQ(planner.CountOf(MediumKind::BluRay), c.bluRays);
        EXPECT_EQ(planner.RequirementText(true), c.bluRayText);
        if (!c.otherText.empty()) {
            EXPECT_EQ(planner.RequirementText(false), c.otherText);
        }
    }
    DiscSetPlanner planner;
    planner.LoadSized({{"/P/a.jpg", 30'000'000'000}}, "/P");
    planner.ComputeRequirements(false);
    EXPECT_EQ(planner.ReplaceRequirements("[DVDREQUIREMENTS] / [BDREQUIREMENTS]"), "7 DVDs / 2 Blu-ray discs");
}

// ---- Planning

struct PlanCase {
    const char* name;
    Sized files;
    double usable;
    MediumKind kind;
    std::vector<std::string> plan; // in placement order
};

void PrintTo(const PlanCase& c, std::ostream* os) {
    *os << c.name;
}

// The plan in a compact notation: "<disc>@<path on the computer>" per photograph, in order.
std::vector<std::string> Placed(const std::vector<PlannedPhoto>& photos) {
    std::vector<std::string> placed;
    for (const PlannedPhoto& photo : photos)
        placed.push_back(std::to_string(photo.disc) + "@" + photo.source);
    return placed;
}

// Planning onto Blu-ray discs replaces their count only; the CD and DVD counts stay the estimates they were.
TEST(DiscSetPlannerPlan, PlanningOntoBluRayDiscsSetsTheirCount) {
    DiscSetPlanner planner;
    planner.LoadSized({{"/P/A/a.jpg", 10'000'000'000}, {"/P/B/b.jpg", 10'000'000'000}, {"/P/C/c.jpg", 10'000'000'000}},
                      "/P");
    planner.ComputeRequirements(false);
    const int cds = planner.CdCount();
    const int dvds = planner.DvdCount();
    planner.PlanDiscs(25'025'314'816.0, MediumKind::BluRay);
    EXPECT_EQ(planner.PlannedDiscs(), 2);
    EXPECT_EQ(planner.BluRayCount(), 2);
    EXPECT_EQ(planner.CountOf(MediumKind::BluRay), 2);
    EXPECT_EQ(planner.CdCount(), cds);
    EXPECT_EQ(planner.DvdCount(), dvds);
    EXPECT_EQ(Placed(planner.Plan()), (std::vector<std::string>{"0@/P/A/a.jpg", "0@/P/B/b.jpg", "1@/P/C/c.jpg"}));
}

class Planning : public testing::TestWithParam<PlanCase> {};

TEST_P(Planning, PlacesEveryFileOnce) {
    const PlanCase& c = GetParam();
    DiscSetPlanner planner;
    planner.LoadSized(c.files, "/P");
    planner.ComputeRequirements(false);
    const int otherCount = c.kind == MediumKind::Cd ? planner.DvdCount() : planner.CdCount();

    planner.PlanDiscs(c.usable, c.kind);

    EXPECT_EQ(Placed(planner.Plan()), c.plan);
    // Every photo on exactly one disc.
    std::vector<std::string> placed = DiscSetPlanner::SourcesOf(planner.Plan());
    std::sort(placed.begin(), placed.end());
    EXPECT_EQ(placed, planner.Files());

    // As many discs as the plan uses, none of them empty; that is now the count of the medium's kind.
    std::map<int, int> photosOn;
    for (const PlannedPhoto& photo : planner.Plan())
        ++photosOn[photo.disc];
    ASSERT_FALSE(photosOn.empty());
    EXPECT_EQ(planner.PlannedDiscs(), photosOn.rbegin()->first + 1);
    EXPECT_EQ(int(photosOn.size()), planner.PlannedDiscs());
    EXPECT_EQ(c.kind == MediumKind::Cd ? planner.CdCount() : planner.DvdCount(), planner.PlannedDiscs());
    EXPECT_EQ(c.kind == MediumKind::Cd ? planner.DvdCount() : planner.CdCount(), otherCount);

    // 5% stays free on a disc shared by several photos; only a photo alone may use more.
    std::uint64_t bytes = 0;
    for (const auto& [disc, photos] : photosOn) {
        if (photos > 1) {
            EXPECT_LE(double(planner.PlannedBytes(disc)), DiscSetPlanner::kPlanningShare * c.usable) << disc;
        }
        bytes += planner.PlannedBytes(disc);
    }
    EXPECT_EQ(bytes, planner.TotalBytes());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Planning,
    testing::Values(
        // 0.95 x 650 MB = 617.5 MB: the folders cannot share a disc, and each goes whole onto one.
        PlanCase{
            "TwoFoldersOfFourHundredMegabytes",
            {{"/P/B/1.jpg", 200 * MB}, {"/P/A/1.jpg", 200 * MB}, {"/P/A/2.jpg", 200 * MB}, {"/P/B/2.jpg", 200 * MB}},
            650e6,
            MediumKind::Cd,
            {"0@/P/A/1.jpg", "0@/P/A/2.jpg", "1@/P/B/1.jpg", "1@/P/B/2.jpg"}},
        // Big (800 MB) fits no disc: Small goes whole first, then Big's files one by one in sorted order.
        PlanCase{"FolderTooLargeForAnyDiscIsSplit",
                 {{"/P/Big/1.jpg", 200 * MB},
                  {"/P/Big/2.jpg", 200 * MB},
                  {"/P/Big/3.jpg", 200 * MB},
                  {"/P/Big/4.jpg", 200 * MB},
                  {"/P/Small/s.jpg", 100 * MB}},
                 650e6,
                 MediumKind::Cd,
                 {"0@/P/Small/s.jpg", "0@/P/Big/1.jpg", "0@/P/Big/2.jpg", "1@/P/Big/3.jpg", "1@/P/Big/4.jpg"}},
        // Room is 950,000 bytes a disc: A fills disc 0 exactly and goes whole; on disc 1, B/2 is exactly as large as
        // the room B/1 left, and goes on to disc 2.
        PlanCase{"FolderAsLargeAsTheRoomFitsAFileDoesNot",
                 {{"/P/A/1.jpg", 475'000},
                  {"/P/A/2.jpg", 475'000},
                  {"/P/B/1.jpg", 475'000},
                  {"/P/B/2.jpg", 475'000},
                  {"/P/B/3.jpg", 10'000}},
                 1e6,
                 MediumKind::Cd,
                 {"0@/P/A/1.jpg", "0@/P/A/2.jpg", "1@/P/B/1.jpg", "2@/P/B/2.jpg", "2@/P/B/3.jpg"}},
        // The counts promise 2 CDs, but 300 MB media take two 100 MB folders each: three discs are added. Only 2
        // discs were planned before, and 6 photos were on none.
        PlanCase{"DiscsAreAddedWhenTheCountedOnesAreFull",
                 {{"/P/F0/x.jpg", 100 * MB},
                  {"/P/F1/x.jpg", 100 * MB},
                  {"/P/F2/x.jpg", 100 * MB},
                  {"/P/F3/x.jpg", 100 * MB},
                  {"/P/F4/x.jpg", 100 * MB},
                  {"/P/F5/x.jpg", 100 * MB},
                  {"/P/F6/x.jpg", 100 * MB},
                  {"/P/F7/x.jpg", 100 * MB},
                  {"/P/F8/x.jpg", 100 * MB},
                  {"/P/F9/x.jpg", 100 * MB}},
                 300e6,
                 MediumKind::Cd,
                 {"0@/P/F0/x.jpg", "0@/P/F1/x.jpg", "1@/P/F2/x.jpg", "1@/P/F3/x.jpg", "2@/P/F4/x.jpg", "2@/P/F5/x.jpg",
                  "3@/P/F6/x.jpg", "3@/P/F7/x.jpg", "4@/P/F8/x.jpg", "4@/P/F9/x.jpg"}},
        // 500 MB media (475 MB planned) take one 400 MB folder each, so D and E find no room on the 3 counted discs
        // (1.7 GB). The added discs take them folder by folder: file by file, E would be split over discs 3 and 4.
        PlanCase{"AddedDiscsTakeWholeFolders",
                 {{"/P/A/1.jpg", 200 * MB},
                  {"/P/A/2.jpg", 200 * MB},
                  {"/P/B/1.jpg", 200 * MB},
                  {"/P/B/2.jpg", 200 * MB},
                  {"/P/C/1.jpg", 200 * MB},
                  {"/P/C/2.jpg", 200 * MB},
                  {"/P/D/x.jpg", 100 * MB},
                  {"/P/E/1.jpg", 200 * MB},
                  {"/P/E/2.jpg", 200 * MB}},
                 500e6,
                 MediumKind::Cd,
                 {"0@/P/A/1.jpg", "0@/P/A/2.jpg", "1@/P/B/1.jpg", "1@/P/B/2.jpg", "2@/P/C/1.jpg", "2@/P/C/2.jpg",
                  "3@/P/D/x.jpg", "4@/P/E/1.jpg", "4@/P/E/2.jpg"}},
        // 960,000 bytes is more than 0.95 x 1,000,000 but fits the disc: it was on no disc, now on one of its own.
        PlanCase{"FileOnlyAnEmptyDiscTakesGetsItsOwnDisc",
                 {{"/P/A/small.jpg", 100'000}, {"/P/B/big.jpg", 960'000}},
                 1e6,
                 MediumKind::Dvd,
                 {"0@/P/A/small.jpg", "1@/P/B/big.jpg"}},
        PlanCase{"NothingJoinsAFileOnADiscOfItsOwn",
                 {{"/P/B/big.jpg", 960'000}, {"/P/B/c.jpg", 10'000}},
                 1e6,
                 MediumKind::Cd,
                 {"0@/P/B/big.jpg", "1@/P/B/c.jpg"}},
        // Larger than the medium: LargestFileCheck refuses such media, but the plan still names its disc.
        PlanCase{"FileLargerThanTheMediumStillHasADisc",
                 {{"/P/A/huge.jpg", 2'000'000}, {"/P/A/s.jpg", 10'000}},
                 1e6,
                 MediumKind::Cd,
                 {"0@/P/A/huge.jpg", "1@/P/A/s.jpg"}},
        // The counts say 2 DVDs (5 GB), but a 10 GB medium takes it all: the plan ends with the last used disc.
        PlanCase{"UnneededCountedDiscsAreDropped",
                 {{"/P/A/1.jpg", 2'500 * MB}, {"/P/A/2.jpg", 2'500 * MB}},
                 10e9,
                 MediumKind::Dvd,
                 {"0@/P/A/1.jpg", "0@/P/A/2.jpg"}},
        PlanCase{
            "UnknownMediumPlansIntoTheDvdCount", {{"/P/A/1.jpg", 10}}, 1e6, MediumKind::Unknown, {"0@/P/A/1.jpg"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DiscSetPlannerPlan, EmptyBackupPlansOneEmptyDisc) {
    DiscSetPlanner planner;
    planner.Load({}, "/P");
    planner.ComputeRequirements(true);
    planner.PlanDiscs(700e6, MediumKind::Cd);
    EXPECT_TRUE(planner.Plan().empty());
    EXPECT_EQ(planner.PlannedDiscs(), 1);
    EXPECT_EQ(planner.CdCount(), 1);
    planner.SelectDisc(0);
    EXPECT_TRUE(planner.DiscPhotos().empty());
    EXPECT_FALSE(planner.LargestFileCheck(0));
}

// What each disc of a set holds, in words for the prompts and the done step: how many photographs, and its first
// and last folder in the disc's order (not the order of placement).
TEST(DiscSetPlannerPlan, SaysWhatEachDiscHolds) {
    DiscSetPlanner planner;
    planner.LoadSized({{"/P/2019/Beach/1.jpg", 300 * MB},
                       {"/P/2019/Snow/2.jpg", 300 * MB},
                       {"/P/2020/3.jpg", 500 * MB},
                       {"/P/top.jpg", 1 * MB}},
                      "/P");
    planner.ComputeRequirements(false);
    planner.PlanDiscs(650e6, MediumKind::Cd);
    ASSERT_EQ(planner.PlannedDiscs(), 2);
    std::vector<std::string> contents;
    for (int disc = 0; disc < 3; ++disc)
        contents.push_back(planner.DiscContents(disc));
    EXPECT_EQ(contents, (std::vector<std::string>{"3 photographs, from the folder P to P/2019/Snow",
                                                  "1 photograph, in the folder P/2020", ""}));

    DiscSetPlanner one;
    one.LoadSized({{"/P/a.jpg", 1}}, "/P");
    one.ComputeRequirements(false);
    one.PlanDiscs(650e6, MediumKind::Cd);
    EXPECT_EQ(one.DiscContents(0), "1 photograph, in the folder P");
}

TEST(DiscSetPlannerPlan, PlanningAgainStartsAfresh) {
    DiscSetPlanner planner;
    planner.LoadSized({{"/P/A/1.jpg", 400 * MB}, {"/P/B/1.jpg", 400 * MB}}, "/P");
    planner.ComputeRequirements(false);
    planner.PlanDiscs(650e6, MediumKind::Cd);
    ASSERT_EQ(planner.PlannedDiscs(), 2);
    planner.PlanDiscs(4.7e9, MediumKind::Dvd);
    EXPECT_EQ(Placed(planner.Plan()), (std::vector<std::string>{"0@/P/A/1.jpg", "0@/P/B/1.jpg"}));
    EXPECT_EQ(planner.PlannedDiscs(), 1);
}

// ---- Selecting a disc

TEST(DiscSetPlannerSelect, GivesTheDiscsPhotosSortedWithTheirPlacesOnTheDisc) {
    DiscSetPlanner planner;
    planner.LoadSized({{"/P/Big/1.jpg", 200 * MB},
                       {"/P/Big/2.jpg", 200 * MB},
                       {"/P/Big/3.jpg", 200 * MB},
                       {"/P/Big/4.jpg", 200 * MB},
                       {"/P/Big/sub/5.jpg", 1},
                       {"/P/Small/s.jpg", 100 * MB}},
                      "/P");
    planner.ComputeRequirements(false);
    planner.PlanDiscs(650e6, MediumKind::Cd);

    planner.SelectDisc(0);
    EXPECT_EQ(planner.DiscPhotos(), (std::vector<PlannedPhoto>{{"/P/Big/1.jpg", "P/Big/1.jpg", 200 * MB, 0},
                                                               {"/P/Big/2.jpg", "P/Big/2.jpg", 200 * MB, 0},
                                                               {"/P/Big/sub/5.jpg", "P/Big/sub/5.jpg", 1, 0},
                                                               {"/P/Small/s.jpg", "P/Small/s.jpg", 100 * MB, 0}}));
    planner.SelectDisc(1);
    EXPECT_EQ(Placed(planner.DiscPhotos()), (std::vector<std::string>{"1@/P/Big/3.jpg", "1@/P/Big/4.jpg"}));
    planner.SelectDisc(2);
    EXPECT_TRUE(planner.DiscPhotos().empty());
}

// ---- Largest file check

TEST(DiscSetPlannerLargestFile, IsTrueOnlyForAFileLargerThanTheFreeSpace) {
    DiscSetPlanner planner;
    planner.LoadSized({{"/P/a.jpg", 100}, {"/P/b.jpg", 500}, {"/P/c.jpg", 20}}, "/P");
    EXPECT_TRUE(planner.LargestFileCheck(499));
    EXPECT_FALSE(planner.LargestFileCheck(500));
    EXPECT_FALSE(planner.LargestFileCheck(4.7e9));
    planner.LoadSized({{"/P/big.jpg", 5'000'000'000}}, "/P");
    EXPECT_TRUE(planner.LargestFileCheck(4'700'372'992.0));
}

} // namespace
