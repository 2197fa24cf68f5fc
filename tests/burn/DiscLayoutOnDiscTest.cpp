// The disc layout on real images: the backup planned (DiscSetPlanner), put into the project with the photo index's
// start-up files (DiscContentAssembly), written by the recording layer over libisofs through its disc-image drive,
// and read back in the Rock Ridge tree (Linux, macOS) and the Joliet tree (Windows), with libisofs and with
// isoinfo. Every photograph must be there, once, at its disc path, under the same name in both trees.
#include "BurnEvents.h"
#include "IsoImageReader.h"
#include "burn/core/DiscContentAssembly.h"
#include "burn/core/DiscSetPlanner.h"
#include "burn/libburn/LibburnRecordingLibrary.h"
#include "support/FixedClock.h"
#include "support/RandomBytes.h"
#include "support/StandardDiscTools.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

class DiscLayoutOnDiscTest : public testing::Test {
protected:
    void SetUp() override {
        DiscImageSettings settings;
        settings.folder = temp / "Disc Images";
        settings.clock = &clock;
        library = std::make_unique<LibburnRecordingLibrary>(settings);
        ASSERT_EQ(library->Initialize(), RecordingLibrary::kInitialized);
        ASSERT_EQ(library->SetDevice(RecordingLibrary::kDiscImageAddress), RecordingLibrary::kOk);
        events = std::make_unique<BurnEvents>(*library);
        // What the photo index puts at the disc's root, as the burn step stages it.
        temp.Write("site/default.htm", "<html>");
        temp.Write("AutorunInf/orvanel.ico", "icon");
        temp.Write("Autorun/autorun.inf", "[autorun]");
        temp.Write("Autorun/index.htm", "<html>");
    }

    // A photograph of the designated folder `designated` (below the test's folder); returns its full path.
    std::string Photo(const std::string& designated, const std::string& name) {
        const std::string path = temp.Write(designated + "/" + name, RandomBytes(3000, ++seed));
        contents[path] = TempDir::Read(path);
        return path;
    }

    // Plans `photos` onto one disc, fills a new project with the photo index's files and the photographs, and
    // writes the image; returns the disc's photographs, or nothing when that failed.
    std::vector<PlannedPhoto> Write(const std::string& designated, const std::vector<std::string>& photos,
                                    const std::vector<std::string>& listed) {
        DiscSetPlanner planner;
        planner.Load(photos, designated, listed);
        planner.ComputeRequirements(true);
        planner.PlanDiscs(4.7e9, MediumKind::Dvd);
        planner.SelectDisc(0);
        EXPECT_EQ(library->CreateProject(RecordingLibrary::kDataProject), RecordingLibrary::kOk);
        DiscContentAssembly assembly(*library, temp / "LOG/");
        assembly.AddIndexSite(temp / "site", temp / "AutorunInf", temp / "Autorun");
        const auto added = assembly.AddPhotographs(planner.DiscPhotos());
        EXPECT_TRUE(added.log.empty()) << added.log.front();
        EXPECT_TRUE(added.failedPhotos.empty());
        const RecordingResult started = library->Burn();
        EXPECT_EQ(started, RecordingLibrary::kOk) << started.Text();
        if (started != RecordingLibrary::kOk)
            return {};
        const std::string failure = events->WaitForEnd();
        EXPECT_EQ(failure, "");
        return failure.empty() ? planner.DiscPhotos() : std::vector<PlannedPhoto>{};
    }

    // Reads the image back in both trees: every photograph at "/" + its disc path, byte for byte, in each; the same
    // paths in both, with isoinfo's listing of the Joliet tree agreeing; the checksum list accepted by sha256sum.
    void ExpectEveryPhotographInBothTrees(const std::vector<PlannedPhoto>& photos) {
        const std::string image = library->LastImagePath();
        const IsoImageContents rockRidge = IsoImageReader::Read(image, IsoImageReader::Tree::RockRidge);
        const IsoImageContents joliet = IsoImageReader::Read(image, IsoImageReader::Tree::Joliet);
        ASSERT_TRUE(rockRidge.read) << rockRidge.error;
        ASSERT_TRUE(joliet.read) << joliet.error;
        ASSERT_TRUE(joliet.hasJoliet);
        for (const PlannedPhoto& photo : photos) {
            const std::string path = "/" + photo.discPath;
            for (const IsoImageContents* tree : {&rockRidge, &joliet}) {
                const auto found = tree->files.find(path);
                ASSERT_NE(found, tree->files.end()) << path << " of " << photo.source << " is missing from the "
                                                    << (tree == &joliet ? "Joliet" : "Rock Ridge") << " tree";
                EXPECT_TRUE(found->second == contents.at(photo.source)) << path;
            }
        }
        std::set<std::string> rockRidgePaths;
        std::set<std::string> jolietPaths;
        for (const auto& [path, data] : rockRidge.files)
            rockRidgePaths.insert(path);
        for (const auto& [path, data] : joliet.files)
            jolietPaths.insert(path);
        EXPECT_EQ(rockRidgePaths, jolietPaths);
        EXPECT_EQ(rockRidgePaths.size(), photos.size() + 5) << "the photographs, the site's page, autorun.inf, "
                                                               "index.htm, orvanel.ico and SHA256SUMS";
        for (const auto& [path, folder] : joliet.folders)
            jolietPaths.insert(path);
        std::set<std::string> listed;
        const std::string isoinfo = StandardDiscTools::IsoinfoJolietPaths(image, listed);
        if (!isoinfo.empty())
            ADD_FAILURE() << isoinfo;
        else
            EXPECT_EQ(listed, jolietPaths);
        EXPECT_EQ(StandardDiscTools::Sha256sumVerdict(image, temp / ("extracted " + std::to_string(++extracted))), "");
    }

    TempDir temp;
    const FixedClock clock{{1, 2, 2025}};
    std::unique_ptr<LibburnRecordingLibrary> library;
    std::unique_ptr<BurnEvents> events;
    std::map<std::string, std::string> contents;
    unsigned seed = 0;
    int extracted = 0;
};

// What was once left off, stopped the backup or landed elsewhere: the designated folder's own photographs beside
// a sub-folder named like it, sub-folders named like the disc's own files, and, on a second disc, only the new
// photographs of one sub-folder, which land where the full backup put them. And names Joliet cannot hold as they
// are: 150 characters, Latin-1 bytes, ":" and "?", and two names that differ only in case.
TEST_F(DiscLayoutOnDiscTest, EveryPhotographAtItsPlaceInBothTrees) {
    const std::vector<std::string> all = {
        Photo("Photos", "c.jpg"),
        Photo("Photos", "Photos/c.jpg"),
        Photo("Photos", "autorun.inf/d.jpg"),
        Photo("Photos", "SHA256SUMS/e.jpg"),
        Photo("Photos", "Photo Index Files/default.htm/f.jpg"),
        Photo("Photos", "index.htm/g.jpg"),
        Photo("Photos", "2024/New Year's Eve/a.jpg"),
        Photo("Photos", "Names/" + std::string(146, 'L') + ".jpg"),
        Photo("Photos", "Names/" + std::string(99, 'M') + ".jpg"), // as long as Joliet keeps
        Photo("Photos", "Names/" + std::string(103, 'N')),
        Photo("Photos", "Names/caf\xE9.jpg"),
        Photo("Photos", "Names/what: why?.jpg"),
        Photo("Photos", "Names/Case.jpg"),
        Photo("Photos", "Names/case.jpg"),
        Photo("Photos", "Trip/x.jpg"),
        Photo("Photos", "trip/y.jpg"),
    };
    const std::vector<PlannedPhoto> full = Write(temp / "Photos", all, all);
    ASSERT_EQ(full.size(), all.size());
    std::set<std::string> discPaths;
    for (const PlannedPhoto& photo : full)
        discPaths.insert(DiscNames::WindowsKey(photo.discPath));
    EXPECT_EQ(discPaths.size(), all.size()) << "two photographs share a place, to Windows at least";
    ExpectEveryPhotographInBothTrees(full);

    const std::string newYear = all[6];
    const std::vector<PlannedPhoto> onlyNew = Write(temp / "Photos", {newYear}, all);
    ASSERT_EQ(onlyNew.size(), 1u);
    EXPECT_EQ(onlyNew[0].discPath, "Photos/2024/New Year's Eve/a.jpg");
    ExpectEveryPhotographInBothTrees(onlyNew);
}

// A designated folder named like one of the disc's own files gets a name of its own at the root; a checksum list
// at the root once stopped the whole backup.
TEST_F(DiscLayoutOnDiscTest, DesignatedFolderNamedLikeTheDiscsOwnFiles) {
    for (const std::string designated : {"SHA256SUMS", "autorun.inf", "photo index files"}) {
        SCOPED_TRACE(designated);
        const std::vector<std::string> photos = {Photo(designated, "a.jpg"), Photo(designated, "sub/b.jpg")};
        const std::vector<PlannedPhoto> written = Write(temp / designated, photos, photos);
        ASSERT_EQ(written.size(), photos.size());
        EXPECT_EQ(written[0].discPath, designated + "~" + DiscNames::ShortHash(designated) + "/a.jpg");
        ExpectEveryPhotographInBothTrees(written);
    }
}

} // namespace
