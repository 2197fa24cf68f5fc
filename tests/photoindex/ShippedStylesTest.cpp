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
#include "support/HeadlessChromium.h"
#include "support/PercentDecoded.h"
#include "support/StandardDiscTools.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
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
const std::string kTitle = "Disc 3 of 3, backup of 7 December 2026";
const std::string kEarlier = "backup 1 of 1 November 2026", kThis = "backup 2 of 7 December 2026";

// What the two backups before this disc put on their discs: the first backup's two discs, and the first disc of
// this disc's own backup. One name holds what a page must escape, and its source folder is not UTF-8.
std::vector<CataloguedPhoto> EarlierDiscs() {
    const std::string sha = "2c26b46b68ffc68ff99b453c1d30413413422d706483bfa0f98a5e886266e7ae";
    const auto photo = [&](const std::string& backup, const std::string& label, int disc, int discs,
                           const std::string& path, std::uint64_t size) {
        return CataloguedPhoto{backup, label, disc, discs, path, "/home/anna/Pictures/" + path, size, sha};
    };
    std::vector<CataloguedPhoto> photos = {
        photo(kEarlier, "01112026", 1, 2, "Summer 2026/Beach/IMG_2041.JPG", 4'215'332),
        photo(kEarlier, "01112026", 1, 2, "Summer 2026/Beach/IMG_2042.JPG", 3'981'004),
        photo(kEarlier, "01112026", 2, 2, "Summer 2026/Mountains/IMG_2107.JPG", 5'102'876),
        photo(kThis, kLabel, 1, 3, "2018/Beach House/IMG_0100.JPG", 2'733'190),
        photo(kThis, kLabel, 2, 3, "2018/Garden/IMG_0417.JPG", 3'310'452),
    };
    photos.push_back({kEarlier, "01112026", 2, 2, "Odd <b>&amp;</script>/it's \"quoted\" back\\slash.jpg",
                      "/home/anna/Bilder/Gr\xFC\xDF" "e/odd.jpg", 1'234, sha});
    return photos;
}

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
        sources.push_back(MakePhoto(dir, "Pictures/Trips/Photos/caf\xE9.jpg", 400, 300)); // Latin-1, not UTF-8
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
        thumbnails = index.MakeThumbnails(photos, PhotoIndexPages::ThumbnailPlace::StagingSite, {}, progress);
        // The catalogue: the earlier discs, then this one, disc 3 of its backup.
        std::vector<CataloguedPhoto> catalogue = EarlierDiscs();
        for (const PlannedPhoto& photo : photos)
            catalogue.push_back(
                {kThis, kLabel, 3, 3, photo.discPath, photo.source, fs::file_size(photo.source), std::string(64, 'a')});
        problems = index.Build({photos, thumbnails, kLabel, kTitle, catalogue});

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
    // The start page, the master page, a view page per photograph and the find page.
    EXPECT_EQ(pages.size(), 1 + 1 + d.photos.size() + 1);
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

    // A look at the pages, for a person (see the README's pictures of the styles and of the find page).
    if (const char* shots = std::getenv("ORVANEL_SCREENSHOTS")) {
        const std::string site = d.disc + "/Photo Index Files/";
        // IMG_0003.jpg, page 2 of its folder: its next neighbour is the damaged photograph.
        for (const auto& [name, page] : {std::pair{"master", site + "default.htm"},
                                         std::pair{"view", site + "2019_Family_Christmas Eve__VIEW__2.htm"},
                                         std::pair{"find", site + "find.htm?q=img"}})
            HeadlessChromium::Run("--window-size=1280,900 --screenshot=" +
                                      StandardDiscTools::Quoted(std::string(shots) + "/photo-index-" + GetParam() +
                                                                "-problems-" + name + ".png") +
                                      " " + StandardDiscTools::Quoted("file://" + page),
                                  d.dir / "profile");
    }
}

using HeadlessChromium::FoundRow;
using HeadlessChromium::FoundRows;

// The find page in a real browser, straight from disc 3's files: a search finds photographs of the earlier discs
// and says which disc of which backup holds them, links every photograph of this disc to its file, and shows
// hostile names as the text they are.
TEST_P(ShippedStyle, FindPageFindsPhotosOfEveryDiscInABrowser) {
    if (!HeadlessChromium::Installed())
        GTEST_SKIP() << "Chromium is not installed (scripts/test installs it)";
    const StyleDisc d(GetParam());
    const std::string site = d.disc + "/Photo Index Files";
    const auto search = [&](const std::string& query) {
        bool ran = false;
        const std::string dom = HeadlessChromium::Search(site, query, d.dir / "profile", ran);
        EXPECT_TRUE(ran) << query << ": no search ran\n" << dom;
        return FoundRows(dom);
    };

    // "BEACH" finds both beaches, on disc 1 of each backup, in the catalogue's order; neither is on this disc.
    const std::vector<FoundRow> beach = search("BEACH");
    ASSERT_EQ(beach.size(), 3u);
    const std::vector<std::vector<std::string>> expected = {
        {"IMG_2041.JPG", "Summer 2026/Beach", kEarlier, "disc 1 of 2 label 01112026", "4.2 MB"},
        {"IMG_2042.JPG", "Summer 2026/Beach", kEarlier, "disc 1 of 2 label 01112026", "4.0 MB"},
        {"IMG_0100.JPG", "2018/Beach House", kThis, "disc 1 of 3 label 07122026", "2.7 MB"},
    };
    for (std::size_t i = 0; i < beach.size(); ++i) {
        const auto& cells = beach[i].cells;
        EXPECT_EQ((std::vector<std::string>{cells.at("name"), cells.at("folder"), cells.at("backup"),
                                            cells.at("disc"), cells.at("size")}),
                  expected[i]);
        EXPECT_EQ(beach[i].link, "");
    }

    // Words may come from the folder and the name alike.
    const std::vector<FoundRow> both = search("christmas%20img_0003");
    ASSERT_EQ(both.size(), 2u); // IMG_0003.jpg and IMG_0003b.jpg
    EXPECT_EQ(both[0].cells.at("folder"), "Pictures/2019/Family/Christmas Eve");
    EXPECT_EQ(both[0].cells.at("disc"), "disc 3 of 3 this disc label 07122026");

    // "." is in every name: each photograph of this disc is listed once, linked to its file on the disc.
    std::map<std::string, std::string> linked; // link -> name shown
    for (const FoundRow& row : search(".")) {
        if (row.link.empty())
            continue;
        linked[row.link] = row.cells.at("name");
        EXPECT_TRUE(fs::is_regular_file(site + "/" + PercentDecoded(row.link))) << row.link << " leads nowhere";
    }
    EXPECT_EQ(linked.size(), d.photos.size());
    // A name that is not UTF-8 has a replacement on the disc, and the page links and shows that.
    EXPECT_EQ(linked["../Pictures/Trips/Photos/caf_~af967d71.jpg"], "caf_~af967d71.jpg");

    // A name with markup, quotes and a backslash, from a source folder that is not UTF-8, is shown as text.
    const std::vector<FoundRow> odd = search("quoted");
    ASSERT_EQ(odd.size(), 1u);
    EXPECT_EQ(odd[0].cells.at("name"), "it's \"quoted\" back\\slash.jpg");
    EXPECT_EQ(odd[0].cells.at("folder"), "Odd &lt;b&gt;&amp;amp;&lt;/script&gt;");
    EXPECT_TRUE(search("nothing-is-called-this").empty());
}

} // namespace
