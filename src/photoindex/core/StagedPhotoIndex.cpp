#include "photoindex/core/StagedPhotoIndex.h"

#include "base/EmptyFolder.h"
#include "base/SettingsFile.h"
#include "photoindex/core/AutorunFile.h"
#include "photoindex/core/PhotoIndexSite.h"
#include "photoindex/core/ThumbnailMaker.h"

#include <filesystem>
#include <system_error>

DiscThumbnails StagedPhotoIndex::MakeThumbnails(const std::vector<PlannedPhoto>& photos, std::stop_token stop,
                                                TaskProgress& progress) {
    const std::string folder = paths_.PhotoIndexFolder() + "/Thumbs";
    EmptyFolder(folder, false);
    std::vector<std::string> sources;
    sources.reserve(photos.size());
    for (const PlannedPhoto& photo : photos)
        sources.push_back(photo.source);
    ThumbnailSet made = ThumbnailMaker::Make(sources, folder, stop, progress);
    return {std::move(made.names), std::move(made.widths), std::move(made.heights), std::move(made.problems)};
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
    if (std::filesystem::is_regular_file(paths_.AutorunInfFolder() + "/" + AutorunFile::kIcon, ec))
        input.autorunIcon = AutorunFile::kIcon;
    input.photos = disc.photos;
    input.thumbnailNames = disc.thumbnails.names;
    input.widths = disc.thumbnails.widths;
    input.heights = disc.thumbnails.heights;
    input.title = disc.title;
    input.catalogue = disc.catalogue;
    return PhotoIndexSite::Build(input).problems;
}
