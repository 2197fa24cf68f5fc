#pragma once

#include "base/AppPaths.h"
#include "disclayout/PhotoIndexPages.h"

// The burn step's photo index: the pages of each disc, made from the template the settings name, in the staging
// site beside the other files Orvanel writes, with the start-up file in the Autorun folder. Thumbnails made aside
// wait in their own folder of the data folder until the staging site takes them.
class StagedPhotoIndex : public PhotoIndexPages {
public:
    explicit StagedPhotoIndex(const AppPaths& paths) : paths_(paths) {}
    DiscThumbnails MakeThumbnails(const std::vector<PlannedPhoto>& photos, ThumbnailPlace place,
                                  std::stop_token stop, TaskProgress& progress) override;
    bool TakeAsideThumbnails() override;
    std::vector<std::string> Build(const Disc& disc) override;

private:
    const AppPaths& paths_;
};
