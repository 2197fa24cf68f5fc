/*
 * Tests the photo index site by building it from small templates in a temporary folder and reading
 * back the pages, file names and catalogue that the build writes. The fixture's Template and
 * Photos fill input_ before Build calls PhotoIndexSite::Build. Many tests use a view template of
 * "NAME=[NAME]" lines, so that FieldsOf can turn each written page into a map of placeholder
 * values. Free-standing tests check the helpers the build relies on: display sizing, path
 * wrapping, CR LF line ends and the find page's JSON. That JSON is read back with catalogue_file's
 * own parser, not the code that wrote it.
 */
#include "photoindex/core/AutorunFile.h"
#include "photoindex/core/DisplaySize.h"
#include "photoindex/core/FindPage.h"
#include "photoindex/core/IndexPageGenerator.h"
#include "photoindex/core/PageFile.h"
#include "photoindex/core/PhotoIndexSite.h"

#include "CatalogueFile.h"
#include "disclayout/DiscLayout.h"
#include "support/PercentDecoded.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Fields = std::map<std::string, std::string>;

// A view or master template whose lines are "NAME=[NAME]", one per placeholder, so a page reads back as fields.
std::string FieldTemplate(const std::vector<std::string>& names) {
    // Each line ends in a bare "\n", which the written page turns into "\r\n", the only separator
    // FieldsOf splits on. For example, {"A", "B"} gives "A=[A]\nB=[B]\n".
    std::string text;
    for (const std::string& name : names)
        text += name + "=[" + name + "]\n";
    return text;
}

// Lines without "=" are skipped, the name runs to the first "=", and a later line of the same name
// wins: "A=x=y\r\nB=\r\n" gives A = "x=y" and B = "". A bare "\n" does not end a line here.
Fields FieldsOf(const std::string& page) {
    Fields fields;
    std::size_t start = 0;
    while (start < page.size()) {
        const auto end = page.find("\r\n", start);
        const std::string line = page.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (const auto eq = line.find('='); eq != std::string::npos)
            fields[line.substr(0, eq)] = line.substr(eq + 1);
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
    return fields;
}

// Counts matches that do not overlap, since the search resumes after each match: Count("aaaa",
// "aa") is 2.
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + part.size()))
        ++n;
    return n;
}

// Every placeholder of a paged view page. FieldTemplate(kPagedNames) makes the view that lets a
// test read each one back as a field.
const std::vector<std::string> kPagedNames = {
    "VARIABLEYOUAREHERE",
    "VARIABLESHOWIMAGE",
    "VARIABLEDISPLAYNEXT",
    "VARIABLENEXTPAGE",
    "VARIABLEDISPLAYNEXTDISABLED",
    "VARIABLEPREVIOUSPAGE",
    "VARIABLEDISPLAYPREVIOUSDISABLED",
    "VARIABLEDISPLAYPREVIOUS",
    "VARIABLETITLE",
    "VARIABLENEXTIMAGE1",
    "VARIABLEDISPLAYNEXT1",
    "VARIABLENEXTPAGE1",
    "VARIABLENEXTIMAGE2",
    "VARIABLEDISPLAYNEXT2",
    "VARIABLENEXTPAGE2",
    "VARIABLENEXTIMAGE3",
    "VARIABLEDISPLAYNEXT3",
    "VARIABLENEXTPAGE3",
    "VARIABLEPREVIOUSIMAGE1",
    "VARIABLEDISPLAYPREVIOUS1",
    "VARIABLEPREVIOUSPAGE1",
    "VARIABLEPREVIOUSIMAGE2",
    "VARIABLEDISPLAYPREVIOUS2",
    "VARIABLEPREVIOUSPAGE2",
    "VARIABLEPREVIOUSIMAGE3",
    "VARIABLEDISPLAYPREVIOUS3",
    "VARIABLEPREVIOUSPAGE3",
};

// A master template with the folder list between <!--START--> and <!--END-->. The expected master
// page in MasterPageListsEachFolderWithPhotosInListOrder shows that part repeated once per folder,
// with its markers kept.
const std::string kMaster = "<html><title>Index[VARIABLETITLE]</title>\n"
                            "<ul id=\"navIndex\">\n"
                            "<!--START--><li><a href=\"[VARIABLEFOLDERURL]\">[VARIABLEFOLDERURLTEXT]</a>"
                            "<a href=\"[VARIABLEIMAGELINK]\"><img src=\"[VARIABLEIMAGE]\" width=\"[VARIABLEWIDTH]\" "
                            "height=\"[VARIABLEHEIGHT]\" alt=\"[VARIABLEIMAGELINKTEXT]\"></a></li><!--END-->\n"
                            "</ul>[VARIABLEFOLDERNAME]</html>";

// A scrolling view: the two @@@ directives declare a 600 by 450 display box, which must be gone
// from the written page, and the LIST line's marked part is expected once per photograph of the
// folder.
const std::string kScrollingView = "<img src=\"[VARIABLESHOWIMAGE]\" width=\"[VARIABLESHOWIMAGEWIDTH]\" "
                                   "height=\"[VARIABLESHOWIMAGEHEIGHT]\">@@@MAXWIDTH600@@@@@@MAXHEIGHT450@@@\n"
                                   "NEXTPHOTOHREF=[VARIABLENEXTPHOTOHREF]\n"
                                   "PREVIOUSPHOTOHREF=[VARIABLEPREVIOUSPHOTOHREF]\n"
                                   "DISPLAYPREVIOUS=[VARIABLEDISPLAYPREVIOUS]\n"
                                   "DISPLAYPREVIOUSHIDE=[VARIABLEDISPLAYPREVIOUSHIDE]\n"
                                   "NEXTSLIDEURL=[NEXTSLIDEURL]\n"
                                   "DISPLAYNEXT=[VARIABLEDISPLAYNEXT]\n"
                                   "DISPLAYNEXTHIDE=[VARIABLEDISPLAYNEXTHIDE]\n"
                                   "LIST=<!--START-->([VARIABLEPHOTOLISTITEMSRC] [VARIABLEPHOTOLISTITEMHREF]"
                                   "[VARIABLEPHOTOLISTITEMID])<!--END-->\n";

// Each test gets its own TempDir. SetUp makes the template, site and autorun folders, plus a
// stylesheet and a script that the build is expected to copy into the site.
class PhotoIndexPagesTest : public testing::Test {
protected:
    void SetUp() override {
        input_.templateFolder = dir_.Mkdir("Album Templates/Test");
        input_.siteFolder = dir_.Mkdir("Photo Index Files");
        input_.autorunFolder = dir_.Mkdir("Autorun");
        dir_.Write("Album Templates/Test/Images/look.css", "body{}");
        dir_.Write("Album Templates/Test/Script/scroll.js", "// scroll");
    }

    // The master is written as default.htm and the view as view.htm, the two names that the
    // incomplete-template test reports when they are missing.
    void Template(const std::string& master, const std::string& view) {
        dir_.Write("Album Templates/Test/default.htm", master);
        dir_.Write("Album Templates/Test/view.htm", view);
    }

    // The photographs of one disc of the designated folder `root`, as the burn step lists them: sorted, at their
    // disc paths, thumbnails t0.jpg, t1.jpg...
    void Photos(const std::string& root, std::vector<std::string> paths, unsigned width = 3000,
                unsigned height = 2000) {
        // The list is sorted before page numbers and thumbnail names are given out, so tN always
        // belongs to the Nth sorted path. Calling Photos again replaces the earlier photographs.
        std::sort(paths.begin(), paths.end());
        input_.photos.clear();
        input_.thumbnailNames.clear();
        // Disc paths are worked out from the root and the whole list together, and then looked up
        // for each photograph.
        const DiscLayout::DiscPaths discPaths(root, paths);
        for (std::size_t i = 0; i < paths.size(); ++i) {
            input_.photos.push_back({paths[i], discPaths.Of(paths[i])});
            input_.thumbnailNames.push_back("t" + std::to_string(i) + ".jpg");
        }
        // Every photograph gets the same size; tests change single entries afterwards, for example
        // width 0 for a photograph that could not be read.
        input_.widths.assign(paths.size(), width);
        input_.heights.assign(paths.size(), height);
    }

    PhotoIndexResult Build() { return PhotoIndexSite::Build(input_); }
    std::string Page(const std::string& name) const { return TempDir::Read(input_.siteFolder + "/" + name); }
    bool Exists(const std::string& name) const { return fs::exists(input_.siteFolder + "/" + name); }
    // Only regular files, sorted by byte value, so folders such as Thumbs and Images do not appear
    // in the list.
    std::vector<std::string> SitePages() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(input_.siteFolder))
            if (entry.is_regular_file())
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir dir_;
    PhotoIndexInput input_;
};

// --- paged view pages -----------------------------------------------------------------------------------------

TEST_F(PhotoIndexPagesTest, FoldersWhoseNamesMeetInOneKeyKeepPagesOfTheirOwn) {
    // "a/b", "a_b" and "A_b" all show as a_b or A_b; their pages must not overwrite each other, on Windows either.
    Template(kMaster, FieldTemplate(kPagedNames));
    // The three folder names give the same key, so the test looks for the three first pages by
    // their common ending and not by an expected name.
    Photos("/p", {"/p/a/b/1.jpg", "/p/a_b/2.jpg", "/p/A_b/3.jpg"});
    ASSERT_TRUE(Build().problems.empty());
    std::vector<std::string> firstPages;
    for (const std::string& name : SitePages())
        if (name.find("__VIEW__0.htm") != std::string::npos)
            firstPages.push_back(name);
    ASSERT_EQ(firstPages.size(), 3u);
    // Each page shows its own folder's photograph, and the master page links to each folder's own first page.
    std::set<std::string> shown;
    for (const std::string& name : firstPages)
        shown.insert(FieldsOf(Page(name)).at("VARIABLESHOWIMAGE"));
    // Three different photographs on the three first pages show that no page overwrote another.
    EXPECT_EQ(shown.size(), 3u);
    const std::string master = Page("default.htm");
    for (const std::string& name : firstPages)
        EXPECT_NE(master.find("href=\"" + name + "\""), std::string::npos) << name;
}

TEST_F(PhotoIndexPagesTest, NeighbourStripShowsUpToThreeNeighboursOnEachSideWithinTheFolder) {
    Template(kMaster, FieldTemplate(kPagedNames));
    Photos("/p", {"/p/F/a.jpg", "/p/F/b.jpg", "/p/F/c.jpg", "/p/F/d.jpg", "/p/One/z.jpg"});
    ASSERT_TRUE(Build().complete);

    // The two hiding styles differ: the main previous and next controls use the one with the
    // semicolon, the neighbour places the one without.
    const std::string hide = "style=\"display:none;\"";
    const std::string hideNeighbour = "style=\"display:none\"";
    struct Row {
        std::string key;
        int n, count;
        std::vector<int> forward, backward; // the neighbours' page numbers, d = 1, 2, 3; -1 where none
    };
    // Worked from the folder's four pages: page 1 has forward neighbours 2 and 3 and a third place
    // that is empty, and one backward neighbour, page 0. The folder One has one page and no
    // neighbours.
    const std::vector<Row> rows = {
        {"p_F", 0, 4, {1, 2, 3}, {-1, -1, -1}},      {"p_F", 1, 4, {2, 3, -1}, {0, -1, -1}},
        {"p_F", 2, 4, {3, -1, -1}, {1, 0, -1}},      {"p_F", 3, 4, {-1, -1, -1}, {2, 1, 0}},
        {"p_One", 0, 1, {-1, -1, -1}, {-1, -1, -1}},
    };
    for (const Row& row : rows) {
        const auto page = [&](int n) { return row.key + "__VIEW__" + std::to_string(n) + ".htm"; };
        SCOPED_TRACE(page(row.n));
        const Fields f = FieldsOf(Page(page(row.n)));
        // Page 3 of 4 has no next page (3 + 1 < 4 is false), and page 0 has no previous one.
        const bool next = row.n + 1 < row.count, previous = row.n > 0;
        EXPECT_EQ(f.at("VARIABLEDISPLAYNEXT"), next ? "" : hide);
        EXPECT_EQ(f.at("VARIABLEDISPLAYNEXTDISABLED"), next ? hide : "");
        // A control that is hidden still links to a page that exists: this one.
        EXPECT_EQ(f.at("VARIABLENEXTPAGE"), page(next ? row.n + 1 : row.n));
        EXPECT_EQ(f.at("VARIABLEDISPLAYPREVIOUS"), previous ? "" : hide);
        EXPECT_EQ(f.at("VARIABLEDISPLAYPREVIOUSDISABLED"), previous ? hide : "");
        EXPECT_EQ(f.at("VARIABLEPREVIOUSPAGE"), page(previous ? row.n - 1 : row.n));
        for (int d = 1; d <= 3; ++d) {
            for (const auto& [side, targets] :
                 {std::pair{std::string("NEXT"), row.forward}, std::pair{std::string("PREVIOUS"), row.backward}}) {
                // targets lists the neighbours for d = 1, 2, 3, so d - 1 picks the page d places
                // away on this side.
                const int target = targets[d - 1];
                const std::string nd = side + std::to_string(d);
                SCOPED_TRACE(nd);
                EXPECT_EQ(f.at("VARIABLEDISPLAY" + nd), target < 0 ? hideNeighbour : "");
                // The thumbnails t0..t3 belong to a..d, the folder's pages 0..3; a hidden place shows the "no
                // preview" picture and links to this page.
                EXPECT_EQ(f.at("VARIABLE" + side + "IMAGE" + std::to_string(d)),
                          target < 0 ? "Thumbs/no-preview.svg" : "Thumbs/t" + std::to_string(target) + ".jpg");
                EXPECT_EQ(f.at("VARIABLE" + side + "PAGE" + std::to_string(d)), page(target < 0 ? row.n : target));
            }
        }
    }
}

TEST_F(PhotoIndexPagesTest, PhotosOfOneFolderSeparatedBySubFolderPhotosStillFormOneFolder) {
    Template(kMaster, FieldTemplate(kPagedNames));
    // In byte order "A.JPG" < "Sub/x.jpg" < "T.JPG", so the list puts the subfolder's photograph
    // between the two photographs of P; P must still get its pages 0 and 1, next to each other.
    Photos("/home/u/P", {"/home/u/P/A.JPG", "/home/u/P/Sub/x.jpg", "/home/u/P/T.JPG"});
    ASSERT_TRUE(Build().complete);
    EXPECT_EQ(FieldsOf(Page("P__VIEW__0.htm")).at("VARIABLENEXTPAGE"), "P__VIEW__1.htm");
    EXPECT_EQ(FieldsOf(Page("P__VIEW__1.htm")).at("VARIABLEPREVIOUSPAGE"), "P__VIEW__0.htm");
    EXPECT_EQ(FieldsOf(Page("P__VIEW__1.htm")).at("VARIABLESHOWIMAGE"), "../P/T.JPG");
    EXPECT_EQ(FieldsOf(Page("P_Sub__VIEW__0.htm")).at("VARIABLESHOWIMAGE"), "../P/Sub/x.jpg");
    // Two photographs make exactly two pages; the subfolder's photograph does not count towards P.
    EXPECT_FALSE(Exists("P__VIEW__2.htm"));
}

// --- scrolling view pages -------------------------------------------------------------------------------------

TEST(DisplaySizeTest, FixesTheSideThePhotographsOrientationPicks) {
    // A box of 600 by 450 in which both sides are declared, as the TakeBox rows below check.
    const DisplaySize::Box box{600, 450, true, true};
    struct Row {
        unsigned w, h, width, height;
    };
    // Orientation fixes one side and the other is scaled down: 3000 by 2000 is landscape, so the
    // width is 600 and the height 2000 × 600 / 3000 = 400. 1500 by 2000 is portrait, so the height
    // is 450 and the width 1500 × 450 / 2000 = 337.5, kept as 337. A square counts as landscape,
    // so 1000 by 1000 gives 600 by 600, taller than the box.
    const std::vector<Row> rows = {
        {3000, 2000, 600, 400},
        {2000, 3000, 300, 450},
        {1000, 1000, 600, 600},
        {4000, 1000, 600, 150},
        {1500, 2000, 337, 450},
        // Unknown sizes are shown at the box's size instead of dividing by zero.
        {0, 2000, 600, 450},
        {1500, 0, 600, 450},
        {0, 0, 600, 450},
    };
    for (const Row& row : rows) {
        // Both start at 1, so the check proves that Fit set them, even to the box's size.
        unsigned width = 1, height = 1;
        DisplaySize::Fit(row.w, row.h, box, width, height);
        EXPECT_EQ(width, row.width) << row.w << " x " << row.h;
        EXPECT_EQ(height, row.height) << row.w << " x " << row.h;
    }
}

TEST(DisplaySizeTest, TakesTheBoxDirectivesOutOfTheText) {
    struct Row {
        std::string text, rest;
        unsigned width, height;
        bool declared;
    };
    // Every directive is taken out, repeated ones too. "640px" still gives 640, an empty MAXHEIGHT
    // gives 0 but counts as declared, and text without directives declares nothing.
    const std::vector<Row> rows = {
        {"a@@@MAXWIDTH600@@@b@@@MAXHEIGHT450@@@c@@@MAXWIDTH600@@@", "abc", 600, 450, true},
        {"@@@MAXWIDTH640px@@@@@@MAXHEIGHT@@@x", "x", 640, 0, true},
        {"no box here", "no box here", 0, 0, false},
    };
    // Row is copied, because TakeBox removes the directives from the text it is given.
    for (Row row : rows) {
        const auto box = DisplaySize::TakeBox(row.text);
        EXPECT_EQ(row.text, row.rest);
        EXPECT_EQ(box.width, row.width);
        EXPECT_EQ(box.height, row.height);
        EXPECT_EQ(box.declaredWidth && box.declaredHeight, row.declared);
    }
}

TEST_F(PhotoIndexPagesTest, ScrollingPagesSizeThePhotoAndListEveryPhotoOfTheFolder) {
    // The "[@@@Scrollable@@@]" marker in the master picks the scrolling style and must not reach
    // the written master page.
    Template("[@@@Scrollable@@@]" + kMaster, kScrollingView);
    Photos("/p", {"/p/A/a.jpg", "/p/B/b0.jpg", "/p/B/b1.jpg"}, 1500, 2000);
    // b1.jpg has no known width, so its page must show it at the box's 600 by 450 instead of
    // dividing by zero.
    input_.widths[2] = 0; // unreadable photograph
    const auto result = Build();
    ASSERT_TRUE(result.complete) << (result.problems.empty() ? "" : result.problems[0]);

    EXPECT_EQ(Page("default.htm").find("Scrollable"), std::string::npos);
    const std::string first = Page("p_B__VIEW__0.htm");
    EXPECT_EQ(first.find("@@@"), std::string::npos);
    // b0.jpg is 1500 by 2000, so the height is fixed at 450 and the width 1500 × 450 / 2000 = 337.
    EXPECT_NE(first.find("<img src=\"../p/B/b0.jpg\" width=\"337\" height=\"450\">"), std::string::npos);
    EXPECT_NE(Page("p_B__VIEW__1.htm").find("width=\"600\" height=\"450\""), std::string::npos);

    const Fields f0 = FieldsOf(first), f1 = FieldsOf(Page("p_B__VIEW__1.htm"));
    // Folder B's photographs are the second and third in the sorted list, so their thumbnails are
    // t1 and t2; A's a.jpg holds t0. Every page of the folder shows the same list.
    EXPECT_EQ(f0.at("LIST"), "<!--START-->(Thumbs/t1.jpg p_B__VIEW__0.htm)<!--END-->"
                             "<!--START-->(Thumbs/t2.jpg p_B__VIEW__1.htm)<!--END-->");
    EXPECT_EQ(f1.at("LIST"), f0.at("LIST"));
    // The first page's previous link points to itself, so a hidden control still leads to a page
    // that exists.
    EXPECT_EQ(f0.at("PREVIOUSPHOTOHREF"), "p_B__VIEW__0.htm");
    EXPECT_EQ(f0.at("NEXTPHOTOHREF"), "p_B__VIEW__1.htm");
    EXPECT_EQ(f0.at("NEXTSLIDEURL"), "p_B__VIEW__1.htm");
    EXPECT_EQ(f0.at("DISPLAYPREVIOUS"), "style=\"display:none\"");
    EXPECT_EQ(f0.at("DISPLAYPREVIOUSHIDE"), "");
    EXPECT_EQ(f0.at("DISPLAYNEXT"), "");
    EXPECT_EQ(f0.at("DISPLAYNEXTHIDE"), "style=\"display:none;\"");
    EXPECT_EQ(f1.at("PREVIOUSPHOTOHREF"), "p_B__VIEW__0.htm");
    EXPECT_EQ(f1.at("NEXTPHOTOHREF"), "p_B__VIEW__1.htm"); // the last page links to itself, like the first
    EXPECT_EQ(f1.at("NEXTSLIDEURL"), "");
    EXPECT_EQ(f1.at("DISPLAYPREVIOUS"), "");
    EXPECT_EQ(f1.at("DISPLAYPREVIOUSHIDE"), "style=\"display:none\"");
    EXPECT_EQ(f1.at("DISPLAYNEXT"), "style=\"display:none;\"");
    EXPECT_EQ(f1.at("DISPLAYNEXTHIDE"), "");

    EXPECT_TRUE(Exists("Images/look.css"));
    EXPECT_TRUE(Exists("Script/scroll.js"));
}

// --- master page ----------------------------------------------------------------------------------------------

TEST_F(PhotoIndexPagesTest, MasterPageListsEachFolderWithPhotosInListOrder) {
    Template(kMaster, FieldTemplate(kPagedNames));
    // Sorted, the photographs are Beach/b1, Beach/b2, 2006/x and 2007/y, so they get t0 to t3.
    // Each card shows the first thumbnail of its folder: t2 for 2006, t0 for Beach, t3 for 2007.
    Photos("/home/u/Pictures", {"/home/u/Pictures/2006/Beach/b1.jpg", "/home/u/Pictures/2006/Beach/b2.jpg",
                                "/home/u/Pictures/2006/x.jpg", "/home/u/Pictures/2007/y.jpg"});
    ASSERT_TRUE(Build().complete);

    // Each card shows the folder as it is on the disc, and may break its line after a "/" only.
    const auto entry = [](const std::string& key, const std::string& shown, const std::string& text, int thumb) {
        return "<!--START--><li><a href=\"" + key + "__VIEW__0.htm\">" + text + "</a><a href=\"" + key +
               "__VIEW__0.htm\"><img src=\"Thumbs/t" + std::to_string(thumb) +
               ".jpg\" width=\"150\" height=\"123\" alt=\"" + shown + "\"></a></li><!--END-->";
    };
    // Sorted: 2006/Beach/b1, 2006/Beach/b2, 2006/x, 2007/y; folders sort 2006 before 2006/Beach.
    EXPECT_EQ(Page("default.htm"),
              "<html><title>Index</title>\r\n<ul id=\"navIndex\">\r\n" +
                  entry("Pictures_2006", "Pictures/2006", "Pictures/<wbr>2006", 2) +
                  entry("Pictures_2006_Beach", "Pictures/2006/Beach", "Pictures/<wbr>2006/<wbr>Beach", 0) +
                  entry("Pictures_2007", "Pictures/2007", "Pictures/<wbr>2007", 3) + "\r\n</ul></html>\r\n");
    // Byte order puts "Pictures_2006_Beach" before "Pictures_2006__VIEW__" because 'B' < '_', and
    // uppercase 'P' before the lowercase names.
    EXPECT_EQ(SitePages(),
              (std::vector<std::string>{"Pictures_2006_Beach__VIEW__0.htm", "Pictures_2006_Beach__VIEW__1.htm",
                                        "Pictures_2006__VIEW__0.htm", "Pictures_2007__VIEW__0.htm", "catalogue.js", "default.htm",
                                         "find.htm"}));
    // The second page of a folder names the same folder as its first page.
    EXPECT_EQ(FieldsOf(Page("Pictures_2006_Beach__VIEW__1.htm")).at("VARIABLEYOUAREHERE"), "Pictures/2006/Beach");
}

TEST_F(PhotoIndexPagesTest, PhotosOfTheRootItselfGetTheRootsNameAndAFolderWithoutThumbnailShowsNoPreview) {
    Template(kMaster, FieldTemplate(kPagedNames));
    Photos("/home/u/Pictures", {"/home/u/Pictures/c.jpg"});
    // An empty name means the photograph has no thumbnail.
    input_.thumbnailNames[0] = "";
    ASSERT_TRUE(Build().complete);
    const std::string master = Page("default.htm");
    EXPECT_NE(master.find("<a href=\"Pictures__VIEW__0.htm\">Pictures</a>"), std::string::npos);
    EXPECT_NE(master.find("<img src=\"Thumbs/no-preview.svg\""), std::string::npos);
    // The no-preview picture is written into the site as an SVG file, since pages link to it.
    EXPECT_EQ(Page("Thumbs/no-preview.svg").rfind("<svg ", 0), 0u);
    // The root's own photographs form one folder, so the master shows one card.
    EXPECT_EQ(Count(master, "<!--START-->"), 1u);
    EXPECT_EQ(FieldsOf(Page("Pictures__VIEW__0.htm")).at("VARIABLESHOWIMAGE"), "../Pictures/c.jpg");
}

TEST_F(PhotoIndexPagesTest, FolderCardShowsTheFirstThumbnailThereIsAndNoPreviewWhenThereIsNone) {
    Template(kMaster, FieldTemplate(kPagedNames));
    Photos("/p", {"/p/A/a.jpg", "/p/A/b.jpg", "/p/A/c.jpg", "/p/B/d.jpg"});
    // Thumbnails are t0 to t3 in sorted order. Emptying t0 leaves b.jpg's t1 as A's first
    // thumbnail; emptying t3 leaves B with none.
    input_.thumbnailNames[0] = ""; // a.jpg has none, b.jpg has t1.jpg
    input_.thumbnailNames[3] = "";
    ASSERT_TRUE(Build().complete);
    const std::string master = Page("default.htm");
    EXPECT_NE(master.find("<a href=\"p_A__VIEW__0.htm\"><img src=\"Thumbs/t1.jpg\""), std::string::npos) << master;
    EXPECT_NE(master.find("<a href=\"p_B__VIEW__0.htm\"><img src=\"Thumbs/no-preview.svg\""), std::string::npos)
        << master;
}

TEST(IndexPageGeneratorTest, CardTextMayBreakBetweenFoldersAndWordsOnly) {
    // The rows show a break after each "/" and each "_" and none inside a word, with &, < and >
    // escaped. A path that is only "/" still gets its break.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"Trips/Photos", "Trips/<wbr>Photos"},
        {"2019/Family/Christmas Eve", "2019/<wbr>Family/<wbr>Christmas Eve"},
        {"2019_07_z_rich_trip", "2019_<wbr>07_<wbr>z_<wbr>rich_<wbr>trip"},
        {"Weihnachten", "Weihnachten"},
        {"Tom & Jerry/<b>", "Tom &amp; Jerry/<wbr>&lt;b&gt;"},
        {"/", "/<wbr>"},
    };
    for (const auto& [path, html] : rows)
        EXPECT_EQ(IndexPageGenerator::WrappedPath(path), html) << path;
}

// A deep folder's key runs past what a file name may hold (255 bytes here, 103 characters in the Joliet names
// Windows reads): its pages get a short name all the same, folders whose keys begin alike keep pages of their own,
// and every link still leads to a page that was written.
TEST_F(PhotoIndexPagesTest, DeepFoldersGetShortPageNamesThatAllLinksReach) {
    // A view with only three links, so every link on a view page can be checked.
    Template(kMaster, "NEXT=[VARIABLENEXTPAGE]\nPREVIOUS=[VARIABLEPREVIOUSPAGE]\nNEXT1=[VARIABLENEXTPAGE1]\n");
    std::string deep = "/p";
    for (int level = 1; level <= 6; ++level)
        deep += "/level " + std::to_string(level) + " of a folder tree that Fotograf\xC3\xB6 made quite deep";
    // y and Y are different folders whose page names must not differ only in case; short gives one
    // name that the test can predict.
    Photos("/p", {deep + "/x/1.jpg", deep + "/x/2.jpg", deep + "/y/3.jpg", deep + "/Y/4.jpg", "/p/short/5.jpg"});
    ASSERT_GT(deep.size(), 255u);
    const auto result = Build();
    ASSERT_TRUE(result.complete) << (result.problems.empty() ? "" : result.problems[0]);

    const std::vector<std::string> pages = SitePages();
    std::set<std::string> lowerCase;
    for (const std::string& name : pages) {
        // Each page name may have at most 99 bytes, and no two names may be equal once lowercased.
        EXPECT_LE(name.size(), 99u) << name;
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return char(std::tolower(c)); });
        EXPECT_TRUE(lowerCase.insert(lower).second) << name << " differs from another page only in case";
    }
    // One master, five view pages (x has two; y, Y and short have one each), find.htm and
    // catalogue.js.
    EXPECT_EQ(pages.size(), 1u + 5u + 2u) << testing::PrintToString(pages); // and the find page and its data
    EXPECT_TRUE(Exists("p_short__VIEW__0.htm"));

    std::vector<std::string> linked;
    const std::string master = Page("default.htm");
    // Each href value in the master is collected and percent-decoded, so it can be checked as a
    // file name in the site folder.
    for (auto at = master.find("href=\""); at != std::string::npos; at = master.find("href=\"", at + 1)) {
        const auto start = at + 6;
        linked.push_back(PercentDecoded(master.substr(start, master.find('"', start) - start)));
    }
    for (const std::string& name : pages)
        if (name.find("__VIEW__") != std::string::npos)
            for (const auto& [field, link] : FieldsOf(Page(name)))
                linked.push_back(PercentDecoded(link));
    // Four folders with two links each on their card, plus five view pages with three link fields
    // each: 8 + 15 = 23.
    EXPECT_EQ(linked.size(), 4u * 2 + 5u * 3); // two links per folder card, three per view page
    for (const std::string& link : linked)
        EXPECT_TRUE(Exists(link)) << link;
}

// --- escaping -------------------------------------------------------------------------------------------------

TEST_F(PhotoIndexPagesTest, HostileFolderAndFileNamesNeitherBreakLinksNorInjectMarkup) {
    Template(kMaster, "<a href=\"[VARIABLESHOWIMAGE]\">[VARIABLEYOUAREHERE]</a>\n<a href=\"[VARIABLENEXTPAGE]\" "
                      "[VARIABLEDISPLAYNEXT]>next</a>[VARIABLETITLE]\n");
    // Names with &, #, quotes, <, ? and a placeholder's name, which would break an href or the
    // markup if written unescaped.
    Photos("/p", {"/p/Tom & Jerry #2/it's \"1\".jpg", "/p/Tom & Jerry #2/b.jpg", "/p/<b>/x?.jpg",
                  "/p/[VARIABLETITLE]/y.jpg"});
    // Names as they are, though the disc layout would replace some: the pages escape whatever a disc path holds.
    for (PlannedPhoto& photo : input_.photos)
        photo.discPath = photo.source.substr(std::string("/p/").size());
    ASSERT_TRUE(Build().complete);

    // Pages keep the folder's own name on the disc of the computer; links and texts are escaped.
    ASSERT_TRUE(Exists("Tom & Jerry #2__VIEW__1.htm"));
    ASSERT_TRUE(Exists("<b>__VIEW__0.htm"));
    const std::string master = Page("default.htm");
    EXPECT_NE(master.find("<a href=\"Tom%20%26%20Jerry%20%232__VIEW__0.htm\">Tom &amp; Jerry #2</a>"),
              std::string::npos);
    EXPECT_NE(master.find("<a href=\"%3Cb%3E__VIEW__0.htm\">&lt;b&gt;</a>"), std::string::npos);
    EXPECT_NE(master.find("alt=\"&lt;b&gt;\""), std::string::npos);
    // No raw "<b>" anywhere proves that the folder's name was escaped in both the link text and
    // the alt text.
    EXPECT_EQ(master.find("<b>"), std::string::npos);
    // A folder named like a placeholder keeps its name.
    EXPECT_NE(master.find(">[VARIABLETITLE]</a>"), std::string::npos);
    EXPECT_NE(master.find("href=\"%5BVARIABLETITLE%5D__VIEW__0.htm\""), std::string::npos);

    // The photo list sorts b.jpg first, so it's "1".jpg is page 1.
    EXPECT_EQ(Page("Tom & Jerry #2__VIEW__0.htm"),
              "<a href=\"../Tom%20%26%20Jerry%20%232/b.jpg\">Tom &amp; Jerry #2</a>\r\n"
              "<a href=\"Tom%20%26%20Jerry%20%232__VIEW__1.htm\" >next</a>\r\n\r\n");
    // The apostrophe becomes %27 and each double quote %22 in the photograph's link.
    EXPECT_NE(Page("Tom & Jerry #2__VIEW__1.htm").find("href=\"../Tom%20%26%20Jerry%20%232/it%27s%20%221%22.jpg\""),
              std::string::npos);
    // A "?" in a file name becomes %3F, so it does not start a query.
    EXPECT_NE(Page("<b>__VIEW__0.htm").find("<a href=\"../%3Cb%3E/x%3F.jpg\">&lt;b&gt;</a>"), std::string::npos);
    EXPECT_NE(Page("[VARIABLETITLE]__VIEW__0.htm").find(">[VARIABLETITLE]</a>"), std::string::npos);
}

// --- disc paths -----------------------------------------------------------------------------------------------

// The site goes to the folder "Photo Index Files" at the disc's root and each photo to its disc path: every
// link of every page, read from the disc, reaches a file that is there, and no page names a place on the computer.
TEST_F(PhotoIndexPagesTest, LinksAreRelativeToTheSiteFolderAndReachThePhotosOnTheDisc) {
    Template(kMaster, "IMAGE=[VARIABLESHOWIMAGE]\nNEXT=[VARIABLENEXTPAGE]\nPREVIOUS=[VARIABLEPREVIOUSPAGE]\n"
                      "THUMB=[VARIABLENEXTIMAGE1]\n");
    // The designated folder's name recurs below it.
    const std::string root = dir_ / "Photos";
    Photos(root,
           {root + "/a b.jpg", root + "/Trips/Photos/t1.jpg", root + "/Trips/Photos/t2.jpg", root + "/Trips/x#1.jpg"});
    // Real source files are needed, because they are copied onto the mock disc below; the substr
    // strips the temporary folder and its slash.
    for (const PlannedPhoto& photo : input_.photos)
        dir_.Write(photo.source.substr(dir_.Path().size() + 1), "jpeg");
    // Thumbnails are put into the site's Thumbs folder in advance, so links to them reach files.
    for (const std::string& thumbnail : input_.thumbnailNames)
        dir_.Write("Photo Index Files/Thumbs/" + thumbnail, "thumb");
    ASSERT_TRUE(Build().complete);

    const std::string disc = dir_.Mkdir("disc");
    // The mock disc has the site under DiscLayout::kSiteFolder at its root and every photograph at
    // its disc path, as the burn step lays them out.
    fs::copy(input_.siteFolder, disc + "/" + DiscLayout::kSiteFolder, fs::copy_options::recursive);
    for (const PlannedPhoto& photo : input_.photos) {
        fs::create_directories(fs::path(disc + "/" + photo.discPath).parent_path());
        fs::copy_file(photo.source, disc + "/" + photo.discPath);
    }

    // Links climb out of the site folder with "../" to the disc's root, where the designated
    // folder's own name begins the path.
    EXPECT_EQ(FieldsOf(Page("Photos_Trips_Photos__VIEW__0.htm")).at("IMAGE"), "../Photos/Trips/Photos/t1.jpg");
    EXPECT_EQ(FieldsOf(Page("Photos_Trips_Photos__VIEW__0.htm")).at("THUMB"), "Thumbs/t1.jpg");
    EXPECT_EQ(FieldsOf(Page("Photos__VIEW__0.htm")).at("IMAGE"), "../Photos/a%20b.jpg");
    int links = 0;
    const std::string site = disc + "/" + DiscLayout::kSiteFolder;
    for (const auto& entry : fs::directory_iterator(site)) {
        if (entry.path().filename().string().find("__VIEW__") == std::string::npos)
            continue;
        const std::string page = TempDir::Read(entry.path().string());
        // No page may contain the temporary folder's path, a place that exists only on this
        // computer.
        EXPECT_EQ(page.find(dir_.Path()), std::string::npos) << entry.path();
        for (const auto& [name, link] : FieldsOf(page)) {
            if (link.empty())
                continue;
            ++links;
            // A link is resolved from the site folder, as a browser reading the page from the disc
            // would.
            EXPECT_TRUE(fs::is_regular_file(site + "/" + PercentDecoded(link))) << entry.path() << ": " << link;
        }
    }
    // Four view pages (a b.jpg, the two of Trips/Photos and x#1.jpg) with four fields each; an
    // empty field would have been skipped and made the count smaller.
    EXPECT_EQ(links, 4 * 4); // no field is ever empty: hidden places link to the page itself and "no preview"
}

// --- files ----------------------------------------------------------------------------------------------------

// autorun.inf names the start page at the disc's root (a name without spaces, which Windows would take for the end
// of the command), the disc's label and its icon when there is one; nothing else. The start page leads to the
// index. Every build replaces both.
TEST_F(PhotoIndexPagesTest, AutorunFileNamesTheStartPageTheLabelAndTheIconOnly) {
    Template(kMaster, FieldTemplate(kPagedNames));
    Photos("/p", {"/p/A/a.jpg"});
    // An older autorun.inf with other keys and 500 extra bytes must be replaced as a whole, not
    // edited.
    dir_.Write("Autorun/autorun.inf", "[Autorun]\r\nopen=AutoRunPro.exe\r\n" + std::string(500, 'x'));
    struct Row {
        std::string label, icon, text;
    };
    // A CR LF inside the label is dropped, an empty icon leaves out the icon line, and an empty
    // label the label line.
    const std::vector<Row> rows = {
        {"07122026", "orvanel.ico", "[autorun]\r\nshellexecute=index.htm\r\nicon=orvanel.ico\r\nlabel=07122026\r\n"},
        {"Line\r\nbreak", "", "[autorun]\r\nshellexecute=index.htm\r\nlabel=Linebreak\r\n"},
        {"", "", "[autorun]\r\nshellexecute=index.htm\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        input_.discLabel = row.label;
        input_.autorunIcon = row.icon;
        ASSERT_TRUE(Build().complete);
        EXPECT_EQ(TempDir::Read(input_.autorunFolder + "/autorun.inf"), row.text);
        const std::string start = TempDir::Read(input_.autorunFolder + "/index.htm");
        // The start page leads to the index both by a link and by an immediate meta refresh, with
        // the space in the folder's name percent-encoded.
        EXPECT_NE(start.find("<a href=\"Photo%20Index%20Files/default.htm\">"), std::string::npos) << start;
        EXPECT_NE(start.find("content=\"0; url=Photo%20Index%20Files/default.htm\""), std::string::npos) << start;
    }
}

TEST(PageFileTest, EveryLineEndsWithOneCrLf) {
    // The rows fit this rule: the text is split at each "\n", one trailing "\r" is dropped from
    // each piece, and every piece gets one CR LF. So "" gives one line and "\n\n" three.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"", "\r\n"},
        {"a\nb", "a\r\nb\r\n"},
        {"a\r\nb\r\n", "a\r\nb\r\n\r\n"}, // a template saved with CR LF keeps one CR per line
        {"\n\n", "\r\n\r\n\r\n"},
        {"a\r", "a\r\n"},
    };
    for (const auto& [text, written] : rows)
        EXPECT_EQ(PageFile::WithCrLf(text), written) << text;
}

TEST_F(PhotoIndexPagesTest, PagesAreWrittenWithCrLfLineEnds) {
    // The master starts with a CR LF and the view mixes bare LF with CR LF; both must come out
    // with exactly one CR before each LF.
    Template("<p>\r\n" + kMaster, "a\nb\r\n[VARIABLESHOWIMAGE]\n");
    Photos("/p", {"/p/A/a.jpg"});
    ASSERT_TRUE(Build().complete);
    EXPECT_EQ(Page("p_A__VIEW__0.htm"), "a\r\nb\r\n../p/A/a.jpg\r\n\r\n");
    const std::string master = Page("default.htm");
    // Every LF is part of a CR LF, and no CR is doubled.
    EXPECT_EQ(Count(master, "\n"), Count(master, "\r\n"));
    EXPECT_EQ(Count(master, "\r\r"), 0u);
}

// --- an incomplete template -----------------------------------------------------------------------------------

TEST_F(PhotoIndexPagesTest, WhatAnIncompleteTemplateAllowsIsMadeAndTheRestReported) {
    struct Row {
        std::string name;
        std::optional<std::string> master, view; // nothing: the file is missing
        bool masterWritten, viewsWritten;
        std::string problem;
    };
    // A master that has the navIndex text but not the folder list markup of kMaster.
    const std::string listless = "<html>navIndex <!--START-->[VARIABLEFOLDERURL]</html>";
    const std::string paged = FieldTemplate(kPagedNames);
    const std::vector<Row> rows = {
        {"no view.htm", kMaster, std::nullopt, true, false, "view.htm is missing."},
        {"no default.htm", std::nullopt, paged, false, true, "default.htm is missing."},
        {"no folder list", listless, paged, false, true, "default.htm has no folder list"},
        {"scrolling without box", "[@@@Scrollable@@@]" + kMaster, "<!--START--><!--END-->", true, true,
         "view.htm does not declare the display box"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        // Each row copies the fixture's input into folders of its own. autorunFolder stays the
        // fixture's, so every row writes autorun.inf there.
        PhotoIndexInput input = input_;
        input.templateFolder = dir.Mkdir("Test");
        input.siteFolder = dir.Mkdir("site");
        dir.Write("Test/Images/look.css", "body{}");
        dir.Write("Test/Script/scroll.js", "");
        if (row.master)
            dir.Write("Test/default.htm", *row.master);
        if (row.view)
            dir.Write("Test/view.htm", *row.view);
        // Photos fills input_, so its photographs and thumbnails are copied into this row's input
        // afterwards.
        Photos("/p", {"/p/A/a.jpg", "/p/A/b.jpg"});
        input.photos = input_.photos;
        input.thumbnailNames = input_.thumbnailNames;
        input.widths = {0, 0};
        input.heights = {0, 0};

        const auto result = PhotoIndexSite::Build(input);
        EXPECT_FALSE(result.complete);
        ASSERT_EQ(result.problems.size(), 1u);
        // The single problem names the template folder with a trailing slash and the file or part
        // that is wrong.
        EXPECT_NE(result.problems[0].find(input.templateFolder + "/"), std::string::npos) << result.problems[0];
        EXPECT_NE(result.problems[0].find(row.problem), std::string::npos) << result.problems[0];
        EXPECT_EQ(fs::exists(input.siteFolder + "/default.htm"), row.masterWritten);
        EXPECT_EQ(fs::exists(input.siteFolder + "/p_A__VIEW__1.htm"), row.viewsWritten);
        // The stylesheet is copied even when a page cannot be made.
        EXPECT_TRUE(fs::exists(input.siteFolder + "/Images/look.css"));
        // autorun.inf is written even so, here with no label and no icon.
        EXPECT_EQ(TempDir::Read(input.autorunFolder + "/autorun.inf"), AutorunFile::Text("", ""));
    }
}

// --- the templates Orvanel ships ------------------------------------------------------------------------------

TEST_F(PhotoIndexPagesTest, ShippedTemplatesLeaveNoPlaceholderUnfilled) {
    const fs::path templates = fs::path(ORVANEL_RESOURCES) / "Album Templates";
    // The test is skipped where the shipped templates are not installed beside the build.
    if (!fs::is_directory(templates))
        GTEST_SKIP() << "no templates in " << templates;
    Photos("/p", {"/p/A/a.jpg", "/p/A/b.jpg", "/p/A/c.jpg", "/p/B/d.jpg"});
    for (const auto& folder : fs::directory_iterator(templates)) {
        // Hidden folders such as ".git" are not templates.
        if (!folder.is_directory() || folder.path().filename().string().starts_with("."))
            continue;
        SCOPED_TRACE(folder.path().string());
        TempDir dir;
        PhotoIndexInput input = input_;
        input.templateFolder = folder.path().string();
        input.siteFolder = dir.Mkdir("site");
        const auto result = PhotoIndexSite::Build(input);
        EXPECT_TRUE(result.complete) << (result.problems.empty() ? "" : result.problems[0]);
        int pages = 0;
        for (const auto& file : fs::directory_iterator(input.siteFolder)) {
            if (file.path().extension() != ".htm")
                continue;
            ++pages;
            const std::string page = TempDir::Read(file.path().string());
            // Any of these left in a page means a placeholder or a box directive that the build
            // did not fill or remove.
            for (const char* left : {"[VARIABLE", "[NEXTSLIDEURL]", "[@@@", "@@@MAX"})
                EXPECT_EQ(page.find(left), std::string::npos) << file.path() << " still holds " << left;
        }
        // The master page, four view pages (A has three photographs, B one) and the find page.
        EXPECT_EQ(pages, 1 + 4 + 1); // the master page, the view pages and the find page
    }
}

// --- the disc's title -----------------------------------------------------------------------------------------

// Every page of both styles shows the disc's title, escaped, in an element of its own; without a title that element
// is empty and hidden. A template that has no place for the title (an older one) makes its pages as before.
TEST_F(PhotoIndexPagesTest, EveryPageShowsTheDiscsTitleWhenItHasOne) {
    const fs::path templates = fs::path(ORVANEL_RESOURCES) / "Album Templates";
    const std::string title = "Disc 1 of 3, backup of 13 December 2026 <b>&\"x\"</b>";
    // &, <, >, and the double quotes of the title are escaped in the page.
    const std::string shown = "Disc 1 of 3, backup of 13 December 2026 &lt;b&gt;&amp;&quot;x&quot;&lt;/b&gt;";
    Photos("/p", {"/p/A/a.jpg", "/p/A/b.jpg", "/p/B/c.jpg"});
    for (const char* style : {"Simple", "Filmstrip"}) {
        for (const bool titled : {true, false}) {
            SCOPED_TRACE(std::string(style) + (titled ? " with a title" : " without a title"));
            TempDir dir;
            PhotoIndexInput input = input_;
            input.templateFolder = (templates / style).string();
            input.siteFolder = dir.Mkdir("site");
            input.title = titled ? title : "";
            ASSERT_TRUE(PhotoIndexSite::Build(input).complete);
            const std::vector<std::string> pages = {"default.htm", "find.htm", "p_A__VIEW__0.htm", "p_A__VIEW__1.htm",
                                                    "p_B__VIEW__0.htm"};
            for (const std::string& name : pages) {
                SCOPED_TRACE(name);
                const std::string page = TempDir::Read(input.siteFolder + "/" + name);
                EXPECT_EQ(page.find("[VARIABLE"), std::string::npos);
                EXPECT_EQ(page.find(title), std::string::npos) << "unescaped";
                const auto element = page.find("class=\"disc\"");
                ASSERT_NE(element, std::string::npos);
                // From the title element's class attribute to the next closing tag, which holds
                // the element's attributes and text.
                const std::string rest = page.substr(element, page.find("</", element) - element);
                if (titled) {
                    EXPECT_EQ(rest.find("display:none"), std::string::npos) << rest;
                    EXPECT_TRUE(rest.ends_with(">" + shown)) << rest;
                } else {
                    // Without a title the element has no text and is hidden.
                    EXPECT_TRUE(rest.ends_with(" style=\"display:none;\">")) << rest;
                }
            }
        }
    }

    // kMaster and the paged view have no title element, so the title must not show at all and no
    // placeholder may be left unfilled.
    Template(kMaster, FieldTemplate(kPagedNames));
    input_.title = title;
    ASSERT_TRUE(Build().complete);
    for (const char* name : {"default.htm", "A__VIEW__0.htm"}) {
        const std::string page = Page(name);
        EXPECT_EQ(page.find("[VARIABLE"), std::string::npos) << name;
        EXPECT_EQ(page.find("backup of"), std::string::npos) << name;
    }
}

// --- the find page --------------------------------------------------------------------------------------------

// The master pages of both styles link to the find page, which every site has (whatever its template), with its
// data beside it; without JavaScript it says that it needs it.
TEST_F(PhotoIndexPagesTest, EverySiteHasTheFindPageAndBothStylesLinkToIt) {
    const fs::path templates = fs::path(ORVANEL_RESOURCES) / "Album Templates";
    Photos("/p", {"/p/A/a.jpg"});
    for (const char* style : {"Simple", "Filmstrip"}) {
        SCOPED_TRACE(style);
        TempDir dir;
        PhotoIndexInput input = input_;
        input.templateFolder = (templates / style).string();
        input.siteFolder = dir.Mkdir("site");
        ASSERT_TRUE(PhotoIndexSite::Build(input).complete);
        EXPECT_NE(TempDir::Read(input.siteFolder + "/default.htm").find("<a class=\"find\" href=\"find.htm\">"),
                  std::string::npos);
    }

    // The test's own templates have no link to the find page, yet the find page and its data are
    // still written.
    Template(kMaster, FieldTemplate(kPagedNames));
    ASSERT_TRUE(Build().complete);
    const std::string page = Page("find.htm");
    EXPECT_NE(page.find("<script src=\"catalogue.js\"></script>"), std::string::npos);
    EXPECT_NE(page.find("<noscript><p class=\"note\">This page needs JavaScript"), std::string::npos);
    EXPECT_NE(page.find("<form class=\"search\" id=\"search\" role=\"search\" hidden>"), std::string::npos);
    EXPECT_NE(page.find("var SHOWN = 100;"), std::string::npos);
    // catalogue.js must hold one object that the independent reader can parse, even with no
    // catalogue given.
    EXPECT_TRUE(catalogue_file::Read(Page("catalogue.js")).has_value());
}

TEST(FindPageTest, StringsAreAsciiJsonWithEachByteThatIsNotUtf8AsALoneSurrogate) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"IMG_0001.JPG", R"("IMG_0001.JPG")"},
        {"it's \"1\" C:\\x", R"("it's \"1\" C:\\x")"},
        {"</script><!--&", R"("\u003c/script\u003e\u003c!--\u0026")"},
        {"tab\tline\nDEL\x7f", R"("tab\u0009line\u000aDEL\u007f")"},
        {"Gr\xC3\xBC\xC3\x9F" "e", R"("Gr\u00fc\u00dfe")"},
        {"\xE2\x80\xA8 \xE2\x82\xAC", R"("\u2028 \u20ac")"},           // line separator, euro sign
        {"\xF0\x9F\x98\x80", R"("\ud83d\ude00")"},                       // beyond the BMP: a surrogate pair
        {"Gr\xFC\xDF" "e", R"("Gr\udcfc\udcdfe")"},                       // Latin-1
        {"\xC0\x80", R"("\udcc0\udc80")"},                               // an overlong NUL
        {"\xED\xA0\x80", R"("\udced\udca0\udc80")"},                     // an encoded surrogate
        {"\xF4\x90\x80\x80", R"("\udcf4\udc90\udc80\udc80")"},           // beyond U+10FFFF
        {"\xE2\x82" "A", R"("\udce2\udc82A")"},                           // cut short, then a character
        {"\xE2\x82", R"("\udce2\udc82")"},                               // cut short at the end
        {"\x80\xC3\xA9", R"("\udc80\u00e9")"},                            // a stray continuation byte, then é
        {"", R"("")"},
    };
    for (const auto& [bytes, json] : rows) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        EXPECT_EQ(FindPage::JsonString(bytes), json);
        // Read back as anyone would, it is the same bytes.
        const auto read = catalogue_file::Read("{\"s\": " + json + "}");
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ((*read)["s"].text, bytes);
    }
}

// A catalogue with what names hold in life: the data file holds it exactly, in its order, in ASCII, with nothing a
// browser could take for the end of a script, and each backup, disc and folder written once.
TEST_F(PhotoIndexPagesTest, FindPageDataHoldsExactlyTheCatalogueGiven) {
    Template(kMaster, FieldTemplate(kPagedNames));
    const std::string sha = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";
    // The second backup's name contains "</script>", which the file must never hold in plain form.
    const std::string first = "backup 1 of 1 November 2026", second = "backup 2 of 7 December 2026 </script>";
    // Fields in order: backup, label, disc, discs, disc path, source, size, SHA-256.
    input_.catalogue = {
        {first, "01112026", 1, 2, "Summer/Beach/IMG_2041.JPG", "/home/anna/Pictures/Summer/Beach/IMG_2041.JPG",
         4'100'000, sha},
        {first, "01112026", 1, 2, "Summer/Beach/IMG_2042.JPG", "/home/anna/Pictures/Summer/Beach/IMG_2042.JPG",
         3'900'000, sha},
        {first, "01112026", 2, 2, "cover.jpg", "/home/anna/Pictures/cover.jpg", 0, ""},
        // A name with quotes, a backslash and characters of all sizes; its source folder is not UTF-8 and its
        // name on the computer differs from its name on the disc.
        {second, "07122026", 1, 3, "Tom & \"Jerry\"/it's a back\\slash \xE2\x82\xAC \xF0\x9F\x98\x80.jpg",
         "/home/anna/Bilder/Gr\xFC\xDF" "e/it's a back\\slash.jpg", 5'000'000'000ULL, sha},
        {second, "07122026", 1, 3, "Summer/Beach/\xFF.jpg", "/home/anna/Pictures/Summer/Beach/\xFF.jpg", 12, sha},
        {second, "", 0, 0, "no-folder.jpg", "no-folder.jpg", 1, sha},
    };
    input_.title = "Disc 3 of 3, backup of 7 December 2026";
    ASSERT_TRUE(Build().complete);
    const std::string file = Page("catalogue.js");

    EXPECT_TRUE(file.starts_with("// ")) << file;
    EXPECT_NE(file.find("\nvar ORVANEL_CATALOGUE = {\n"), std::string::npos);
    EXPECT_TRUE(file.ends_with("};\n"));
    // Every char must be above 0 and not '<'. Where char is signed, bytes of 0x80 and above are
    // negative, so this checks for ASCII without NUL or '<'.
    EXPECT_TRUE(std::all_of(file.begin(), file.end(), [](char c) { return c > 0 && c != '<'; }));
    const auto data = catalogue_file::Read(file);
    ASSERT_TRUE(data.has_value()) << file;
    // The photographs read back must equal the catalogue given, in the same order.
    EXPECT_EQ(catalogue_file::Photos(*data), input_.catalogue);
    EXPECT_EQ((*data)["title"].text, input_.title);
    EXPECT_EQ((*data)["format"].text, "Orvanel catalogue");
    EXPECT_EQ((*data)["version"].number, 1);
    EXPECT_EQ((*data)["here"].number, -1); // the disc's own photographs are not in this catalogue
    // Each backup name and each shared folder appears once, as an entry in its table that rows
    // point to by index.
    for (const std::string& shared :
         {first, second, std::string("Summer/Beach/"), std::string("/home/anna/Pictures/Summer/Beach/")})
        EXPECT_EQ(Count(file, FindPage::JsonString(shared)), 1u) << shared;
    // Disc 1 and disc 2 of the first backup, disc 1 of 3 of the second, and the second's entry
    // with no label and 0 of 0.
    EXPECT_EQ((*data)["discs"].items.size(), 4u);
    // The label is written once per disc that has it, not once per photograph.
    EXPECT_EQ(Count(file, "\"01112026\""), 2u); // once for each of its discs
}

// The find page links to the photographs of the disc it is on: the disc of the catalogue that holds the most of
// the disc's photographs (same label, same place on the disc, same source), the latest of equals.
TEST(FindPageTest, ThisDiscIsTheOneThatHoldsTheDiscsPhotographs) {
    const auto entry = [](const std::string& backup, int disc, const std::string& path) {
        return CataloguedPhoto{backup, "07122026", disc, 2, path, "/p/" + path, 1, ""};
    };
    // Two backups on one day: the same label, and the second holds a.jpg and b.jpg again.
    const std::vector<CataloguedPhoto> catalogue = {
        entry("backup 1", 1, "A/a.jpg"), entry("backup 1", 2, "B/b.jpg"), entry("backup 1", 2, "B/c.jpg"),
        entry("backup 2", 1, "A/a.jpg"), entry("backup 2", 1, "B/b.jpg"),
    };
    // By default the source is "/p/" + path, the same as the catalogue's, so only an explicit
    // source differs.
    const auto photo = [](const std::string& path, const std::string& source = "") {
        return PlannedPhoto{source.empty() ? "/p/" + path : source, path};
    };
    struct Row {
        std::string name;
        std::vector<PlannedPhoto> photos;
        std::string label;
        long long here; // the disc's place in the data's list: backup 1 disc 1, disc 2, backup 2 disc 1
    };
    // "most of them": a.jpg and b.jpg are both on backup 2 disc 1 (2 matches), but each of backup
    // 1's discs holds just one, so the answer is 2. "the latest of equals": a.jpg is on backup 1
    // disc 1 and backup 2 disc 1, and the later one wins. A different label or source matches
    // nothing, which gives -1.
    const std::vector<Row> rows = {
        {"backup 1 disc 2", {photo("B/b.jpg"), photo("B/c.jpg")}, "07122026", 1},
        {"most of them", {photo("A/a.jpg"), photo("B/b.jpg")}, "07122026", 2},
        {"the latest of equals", {photo("A/a.jpg")}, "07122026", 2},
        {"another label", {photo("B/b.jpg"), photo("B/c.jpg")}, "08122026", -1},
        {"another source", {photo("B/c.jpg", "/q/B/c.jpg")}, "07122026", -1},
        {"no photographs", {}, "07122026", -1},
    };
    for (const Row& row : rows) {
        // The title is empty here; only the catalogue, the disc's photographs and its label decide
        // "here".
        const auto data = catalogue_file::Read(FindPage::Data("", catalogue, row.photos, row.label));
        ASSERT_TRUE(data.has_value());
        EXPECT_EQ((*data)["here"].number, row.here) << row.name;
    }
}

} // namespace
