// The photo index styles Orvanel ships, made the way the burn step makes them (StagedPhotoIndex: thumbnails, then
// the pages), for a small disc with what goes wrong in life: sub-folders, a folder name too long for its card, a
// folder so deep that its key outgrows a file name, names with spaces, ampersands and accents, a damaged
// photograph and a panorama too thin for a thumbnail. The disc is laid out as a reader sees it, and checked as a
// browser and an HTML validator would: every link and picture leads to a file of the disc, and every page is valid.
#include "base/SettingsFile.h"
#include "photoindex/core/AutorunFile.h"
#include "photoindex/core/StagedPhotoIndex.h"

#include "TestPhotos.h"
#include "disclayout/DiscLayout.h"
#include "support/PercentDecoded.h"
#include "support/StandardDiscTools.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kDeep = "first level of a folder tree that someone sorted very carefully/"
                          "second level of a folder tree that someone sorted very carefully/"
                          "third level of a folder tree that someone sorted very carefully/"
                          "fourth level of a folder tree that someone sorted very carefully";
const std::string kLongName = "2019_Family_Christmas_Eve_at_Grandmas_house_with_everyone";
const std::string kLabel = "07122026";

// One disc of photographs with its photo index in the style `style`, laid out in `disc` as a reader sees it.
struct StyleDisc {
    TempDir dir;
    AppPaths paths{dir / "orvanel", ORVANEL_RESOURCES, dir / "orvanel"};
    std::string disc = dir / "disc";
    std::vector<PlannedPhoto> photos;
    DiscThumbnails thumbnails;
    std::vector<std::string> problems;
    std::string damaged, panorama;

    explicit StyleDisc(const std::string& style) {
        const SettingsFile settings(paths.SettingsFile());
        EXPECT_TRUE(paths.EnsureDataFolder());
        EXPECT_TRUE(settings.EnsureExists());
        EXPECT_TRUE(settings.SetIndexTemplate(style));

        std::vector<std::string> sources;
        for (int i = 1; i <= 5; ++i)
            sources.push_back(MakePhoto(dir, "Pictures/2019/Family/Christmas Eve/IMG_000" + std::to_string(i) + ".jpg",
                                        400 + 20 * i, 300));
        damaged = dir.Write("Pictures/2019/Family/Christmas Eve/IMG_0003b.jpg", "a card pulled out too early");
        panorama = MakePhoto(dir, "Pictures/2020/panorama.png", 3000, 10, FIF_PNG);
        sources.push_back(damaged);
        sources.push_back(panorama);
        sources.push_back(MakePhoto(dir, "Pictures/Trips/Photos/t1.jpg", 300, 400));
        sources.push_back(MakePhoto(dir, "Pictures/Trips/Photos/t2.jpg", 400, 300));
        sources.push_back(MakePhoto(dir, "Pictures/" + kLongName + "/tree.jpg", 400, 300));
        sources.push_back(MakePhoto(dir, "Pictures/F\xC3\xB6t\xC3\xB6s & <Freunde>/a b.jpg", 400, 300));
        sources.push_back(MakePhoto(dir, "Pictures/" + kDeep + "/deep.jpg", 400, 300));
        sources.push_back(MakePhoto(dir, "Pictures/cover.jpg", 400, 300));
        std::sort(sources.begin(), sources.end());
        for (const std::string& source : sources)
            photos.push_back({source, DiscLayout::DiscPathOf(source, dir / "Pictures")});

        fs::create_directories(paths.AutorunFolder()); // as the burn step does
        StagedPhotoIndex index(paths);
        TaskProgress progress;
        thumbnails = index.MakeThumbnails(photos, {}, progress);
        problems = index.Build({photos, thumbnails, kLabel});

        // The disc: the photographs where the disc layout puts them, the site in its folder at the root, and the
        // start-up files at the root.
        for (const PlannedPhoto& photo : photos) {
            fs::create_directories(fs::path(disc + "/" + photo.discPath).parent_path());
            fs::copy_file(photo.source, disc + "/" + photo.discPath);
        }
        fs::copy(paths.PhotoIndexFolder(), disc + "/" + DiscLayout::kSiteFolder, fs::copy_options::recursive);
        for (const std::string& root : {paths.AutorunInfFolder(), paths.AutorunFolder()})
            fs::copy(root, disc, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }

    // Every page of the disc: the site's and the start page at the root.
    std::vector<std::string> Pages() const {
        std::vector<std::string> pages;
        for (const auto& entry : fs::recursive_directory_iterator(disc))
            if (entry.path().extension() == ".htm")
                pages.push_back(entry.path().string());
        std::sort(pages.begin(), pages.end());
        return pages;
    }
};

struct Link {
    std::string attribute, value;
};

// Every link and picture a page names: its href and src attributes, the target of a refresh, and the next page the
// film strip's script goes to.
std::vector<Link> LinksOf(const std::string& page) {
    static const std::regex attribute(R"re(\s(href|src|data-next)="([^"]*)")re");
    static const std::regex refresh(R"re(content="\d+;\s*url=([^"]*)")re");
    std::vector<Link> links;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), attribute); it != std::sregex_iterator(); ++it)
        links.push_back({(*it)[1], (*it)[2]});
    for (auto it = std::sregex_iterator(page.begin(), page.end(), refresh); it != std::sregex_iterator(); ++it)
        links.push_back({"refresh", (*it)[1]});
    return links;
}

class ShippedStyle : public testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(Styles, ShippedStyle, testing::Values("Simple", "Filmstrip"));

TEST_P(ShippedStyle, EveryLinkAndPictureLeadsToAFileOfTheDisc) {
    const StyleDisc d(GetParam());
    EXPECT_EQ(d.problems, std::vector<std::string>{});
    // The damaged photograph and the panorama have no thumbnail, and say so.
    EXPECT_EQ(d.thumbnails.problems.size(), 2u) << testing::PrintToString(d.thumbnails.problems);
    for (const std::string& photo : {d.damaged, d.panorama})
        EXPECT_TRUE(std::any_of(d.thumbnails.problems.begin(), d.thumbnails.problems.end(),
                                [&](const std::string& problem) { return problem.find(photo) != std::string::npos; }))
            << photo;

    std::size_t checked = 0;
    std::size_t noPreview = 0;
    const std::vector<std::string> pages = d.Pages();
    EXPECT_EQ(pages.size(), 1 + 1 + d.photos.size()); // the start page, the master page, a view page per photograph
    for (const std::string& page : pages) {
        const std::string folder = fs::path(page).parent_path().string();
        for (const Link& link : LinksOf(TempDir::Read(page))) {
            if (link.attribute == "data-next" && link.value.empty())
                continue; // the last photograph: the slideshow goes back to the first
            EXPECT_FALSE(link.value.empty()) << page << ": empty " << link.attribute;
            if (link.value.empty() || link.value[0] == '#')
                continue;
            const std::string target = PercentDecoded(link.value.substr(0, link.value.find_first_of("?#")));
            EXPECT_TRUE(fs::is_regular_file(folder + "/" + target))
                << page << ": " << link.attribute << "=\"" << link.value << "\" leads nowhere";
            noPreview += target == "Thumbs/no-preview.svg";
            ++checked;
        }
    }
    EXPECT_GT(checked, 5 * d.photos.size());
    EXPECT_GT(noPreview, 0u);

    // The folder cards show each folder as it is on the disc, breaking lines between folders and words only.
    const std::string master = TempDir::Read(d.disc + "/Photo Index Files/default.htm");
    EXPECT_NE(master.find(">2019/<wbr>Family/<wbr>Christmas Eve<"), std::string::npos);
    EXPECT_NE(master.find(">Trips/<wbr>Photos<"), std::string::npos);
    EXPECT_NE(master.find(">2019_<wbr>Family_<wbr>Christmas_<wbr>Eve_<wbr>at_<wbr>Grandmas_<wbr>house_<wbr>with_<wbr>"
                          "everyone<"),
              std::string::npos);
    // A folder name Windows could not open shows as the disc names it.
    EXPECT_NE(master.find(">F\xC3\xB6t\xC3\xB6s &amp; _<wbr>Freunde_<wbr>~5a18155f<"), std::string::npos);
    EXPECT_EQ(master.find("Trips_Photos<"), std::string::npos);
}

// autorun.inf names only files the disc holds (the start page and Orvanel's icon), and the disc's label.
TEST_P(ShippedStyle, AutorunFileNamesOnlyFilesOfTheDisc) {
    const StyleDisc d(GetParam());
    const std::string text = TempDir::Read(d.disc + "/" + AutorunFile::kName);
    std::map<std::string, std::string> entries;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::string line = text.substr(start, end - start);
        if (const auto eq = line.find('='); eq != std::string::npos)
            entries[line.substr(0, eq)] = line.substr(eq + 1);
    }
    EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
    EXPECT_EQ(entries, (std::map<std::string, std::string>{
                           {"shellexecute", "index.htm"}, {"icon", "orvanel.ico"}, {"label", kLabel}}));
    for (const char* key : {"open", "shellexecute", "icon"}) {
        if (!entries.count(key))
            continue;
        std::string file = entries.at(key).substr(0, entries.at(key).find(','));
        std::replace(file.begin(), file.end(), '\\', '/');
        EXPECT_TRUE(fs::is_regular_file(d.disc + "/" + file)) << key << "=" << entries.at(key);
    }
}

// Every page of the disc passes html-validate (npm; scripts/test installs the pinned version into the build
// folder), with the rules of tests/photoindex/html-validate/htmlvalidate.cjs.
TEST_P(ShippedStyle, EveryPagePassesHtmlValidate) {
    if (!fs::exists(ORVANEL_HTML_VALIDATE))
        GTEST_SKIP() << "html-validate is not installed in " << ORVANEL_HTML_VALIDATE << " (scripts/test installs it)";
    const StyleDisc d(GetParam());
    std::string command = std::string(ORVANEL_HTML_VALIDATE) + " --config " +
                          StandardDiscTools::Quoted(ORVANEL_HTML_VALIDATE_CONFIG) + " --formatter text";
    for (const std::string& page : d.Pages())
        command += " " + StandardDiscTools::Quoted(page);
    std::string output;
    EXPECT_EQ(StandardDiscTools::Run(command, output), 0) << output;

    // A look at the pages, for a person (see the README's pictures of the styles).
    if (const char* shots = std::getenv("ORVANEL_SCREENSHOTS"); shots && fs::exists("/usr/bin/chromium")) {
        const std::string site = d.disc + "/Photo Index Files/";
        // IMG_0003.jpg, page 2 of its folder: its next neighbour is the damaged photograph.
        for (const auto& [name, page] : {std::pair{"master", site + "default.htm"},
                                         std::pair{"view", site + "2019_Family_Christmas Eve__VIEW__2.htm"}})
            StandardDiscTools::Run("/usr/bin/chromium --headless --no-sandbox --disable-gpu --no-first-run "
                                   "--user-data-dir=" +
                                       StandardDiscTools::Quoted(d.dir / "profile") +
                                       " --window-size=1280,900 --screenshot=" +
                                       StandardDiscTools::Quoted(std::string(shots) + "/photo-index-" + GetParam() +
                                                                 "-problems-" + name + ".png") +
                                       " " + StandardDiscTools::Quoted("file://" + page),
                                   output);
    }
}

} // namespace
