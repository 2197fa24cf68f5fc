/*
 * Fills the burn step's photo-index hooks from AppPaths. Thumbnails are made either straight into
 * the staging site's Thumbs folder or aside in a separate folder. TakeAsideThumbnails then swaps
 * the aside folder in with one rename, so it needs an earlier MakeThumbnails call with Aside.
 * Build gathers the chosen template, the disc's lists and the optional icon into a PhotoIndexInput
 * and returns only the site's problem sentences.
 */
#include "photoindex/core/StagedPhotoIndex.h"

#include "base/EmptyFolder.h"
#include "base/SettingsFile.h"
#include "photoindex/core/AutorunFile.h"
#include "photoindex/core/PhotoIndexSite.h"
#include "photoindex/core/ThumbnailMaker.h"

#include <filesystem>
#include <system_error>

namespace {

std::string StagingThumbnails(const AppPaths& paths) {
    // The same folder name as SiteTexts::kThumbsFolder, so the pages' thumbnail links lead here.
    return paths.PhotoIndexFolder() + "/Thumbs";
}

} // namespace

DiscThumbnails StagedPhotoIndex::MakeThumbnails(const std::vector<PlannedPhoto>& photos, ThumbnailPlace place,
                                                std::stop_token stop, TaskProgress& progress) {
    const bool aside = place == ThumbnailPlace::Aside;
    const std::string folder = aside ? paths_.NextThumbnailsFolder() : StagingThumbnails(paths_);
    EmptyFolder(folder, false);
    std::vector<std::string> sources;
    sources.reserve(photos.size());
    for (const PlannedPhoto& photo : photos)
        sources.push_back(photo.source);
    // Aside, in the processor time the write and the check of the disc in the making leave.
    ThumbnailSet made = ThumbnailMaker::Make(sources, folder, stop, progress, 2,
                                             aside ? ThumbnailMaker::Priority::IdleTime
                                                   : ThumbnailMaker::Priority::Normal);
    // The sources were pushed in the order of `photos`, so each returned list lines up index by
    // index with the disc's photo list.
    return {std::move(made.names), std::move(made.widths), std::move(made.heights), std::move(made.problems)};
}

bool StagedPhotoIndex::TakeAsideThumbnails() {
    namespace fs = std::filesystem;
    const std::string staging = StagingThumbnails(paths_);
    std::error_code ec;
    fs::create_directories(paths_.PhotoIndexFolder(), ec);
    // The staging site's thumbnails go, and the folder made aside takes their place in one rename.
    fs::remove_all(staging, ec);
    if (ec)
        return false;
    // If the rename fails, the staging Thumbs folder has already been removed, and false is
    // returned.
    fs::rename(paths_.NextThumbnailsFolder(), staging, ec);
    return !ec;
}

std::vector<std::string> StagedPhotoIndex::Build(const Disc& disc) {
    const std::string name = SettingsFile(paths_.SettingsFile()).IndexTemplate();
    if (name.empty())
        return {"No photo index style is chosen, so the disc has no photo index pages."};
    PhotoIndexInput input;
    input.templateFolder = paths_.TemplateFolder() + "/" + name;
    input.siteFolder = paths_.PhotoIndexFolder();
    input.autorunFolder = paths_.AutorunFolder();
    input.discLabel = disc.label;
    // The AutorunInf folder's files go to the root of every disc with a photo index.
    std::error_code ec;
    // An error while checking counts as no icon, and then autorun.inf names none.
    if (std::filesystem::is_regular_file(paths_.AutorunInfFolder() + "/" + AutorunFile::kIcon, ec))
        input.autorunIcon = AutorunFile::kIcon;
    input.photos = disc.photos;
    input.thumbnailNames = disc.thumbnails.names;
    input.widths = disc.thumbnails.widths;
    input.heights = disc.thumbnails.heights;
    input.title = disc.title;
    input.catalogue = disc.catalogue;
    // The result's `complete` flag is not passed on; callers see only the problem sentences.
    return PhotoIndexSite::Build(input).problems;
}
