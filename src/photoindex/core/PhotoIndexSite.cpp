/*
 * Builds the whole disc site from the input: the master and view pages from the two template
 * files, the find page and its data, the no-preview picture, the template's Images folder (and
 * Script folder for scrolling templates) and the autorun file. Report turns every failure into a
 * sentence in the result, which marks the result incomplete. The build then goes on with the next
 * output, so one missing template does not stop the rest.
 */
#include "photoindex/core/PhotoIndexSite.h"

#include "base/CFExeption.h"
#include "base/FileCopier.h"
#include "base/TextReplace.h"
#include "photoindex/core/AutorunFile.h"
#include "photoindex/core/DisplaySize.h"
#include "photoindex/core/FindPage.h"
#include "photoindex/core/IndexPageGenerator.h"
#include "photoindex/core/PageFile.h"
#include "photoindex/core/PageTemplate.h"
#include "photoindex/core/SiteFolders.h"
#include "photoindex/core/SiteTexts.h"
#include "photoindex/core/ViewPageGenerator.h"

#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

namespace {

// Records problems into the result it refers to, so it must not outlive that result.
class Report {
public:
    explicit Report(PhotoIndexResult& result) : result_(result) {}
    void Problem(std::string sentence) {
        result_.complete = false;
        result_.problems.push_back(std::move(sentence));
    }
    void Missing(const std::string& path) { Problem("The template file " + path + " is missing."); }
    void WritePage(const std::string& path, const std::string& text) {
        if (!PageFile::Write(path, text))
            Problem("The page " + path + " could not be written.");
    }
    // Writes the bytes as they are, without PageFile's line-end conversion, for the data file and
    // the picture.
    void WriteFile(const std::string& path, std::string_view bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
        out.close();
        if (!out)
            Problem("The file " + path + " could not be written.");
    }
    void CopyFolder(const std::string& source, const std::string& destination) {
        try {
            FileCopier copier;
            copier.SetOverwrite(true);
            copier.Copy(source, destination);
        } catch (const CFExeption& e) {
            Problem("The template folder " + source + " could not be copied: " + e.Text() + ".");
        }
    }

private:
    PhotoIndexResult& result_;
};

} // namespace

PhotoIndexResult PhotoIndexSite::Build(const PhotoIndexInput& input) {
    PhotoIndexResult result;
    Report report(result);
    const std::string& site = input.siteFolder;
    // Computed once and shared by the master page and every view page, so both use the same
    // folders and page prefixes.
    const auto folders = SiteFolders::Of(input.photos);

    const std::string masterPath = input.templateFolder + "/" + kMasterPage;
    const std::string viewPath = input.templateFolder + "/" + kViewTemplate;
    auto master = PageTemplate::Read(masterPath);
    const auto view = PageTemplate::Read(viewPath);

    // Without default.htm the view template alone tells the kind: only scrolling templates declare a display box.
    bool scrolling = false;
    if (master) {
        // The marker only tells the kind; it is removed so it never shows on the written page.
        scrolling = master->find(kScrollableMarker) != std::string::npos;
        *master = ReplaceAll(std::move(*master), kScrollableMarker, "");
    } else if (view) {
        scrolling = view->find(DisplaySize::kMaxWidth) != std::string::npos;
    }

    if (!master) {
        report.Missing(masterPath);
    } else if (const auto page = IndexPageGenerator::Page(*master, folders, input.thumbnailNames, input.title)) {
        report.WritePage(site + "/" + kMasterPage, *page);
    } else {
        report.Problem("The template file " + masterPath +
                       " has no folder list (navIndex, then <!--START--> ... <!--END-->).");
    }

    if (!view) {
        report.Missing(viewPath);
    } else {
        const ViewPageGenerator generator(*view, scrolling);
        for (std::string& problem : generator.Problems(viewPath))
            report.Problem(std::move(problem));
        for (const auto& [name, text] : generator.Pages(folders, input))
            report.WritePage(site + "/" + name, text);
    }

    // The find page is the site's own, whatever the template; the master pages of Orvanel's styles link to it.
    report.WritePage(site + "/" + FindPage::kPage, FindPage::Page(input.title));
    report.WriteFile(site + "/" + FindPage::kData,
                     FindPage::Data(input.title, input.catalogue, input.photos, input.discLabel));

    // Folder errors are kept in ec and otherwise ignored; a folder that could not be made shows up
    // as a failed write or copy after it.
    std::error_code ec;
    std::filesystem::create_directories(site + "/" + SiteTexts::kThumbsFolder, ec);
    report.WriteFile(site + "/" + SiteTexts::NoPreviewLink(), SiteTexts::NoPreviewPicture());
    std::filesystem::create_directories(site + "/Images", ec);
    report.CopyFolder(input.templateFolder + "/Images", site);
    if (scrolling)
        report.CopyFolder(input.templateFolder + "/Script", site);

    // The autorun file goes to input.autorunFolder, not the site folder, and its failure is
    // reported as one sentence.
    if (!AutorunFile::Write(input.autorunFolder, input.discLabel, input.autorunIcon))
        report.Problem("The files " + input.autorunFolder + "/" + AutorunFile::kName + " and " +
                       AutorunFile::kStartPage + " could not be written.");
    return result;
}
