#include "photoindex/core/StagedPhotoIndex.h"

#include "base/SettingsFile.h"
#include "photoindex/core/PhotoIndexSite.h"

std::vector<std::string> StagedPhotoIndex::Build(const Disc& disc) {
    const std::string name = SettingsFile(paths_.SettingsFile()).IndexTemplate();
    if (name.empty())
        return {"No photo index style is chosen, so the disc has no photo index pages."};
    PhotoIndexInput input;
    input.templateFolder = paths_.TemplateFolder() + "/" + name;
    input.siteFolder = paths_.PhotoIndexFolder();
    input.autorunFolder = paths_.AutorunFolder();
    input.photos = disc.photos;
    input.thumbnailNames = disc.thumbnails.names;
    input.widths = disc.thumbnails.widths;
    input.heights = disc.thumbnails.heights;
    return PhotoIndexSite::Build(input).problems;
}
