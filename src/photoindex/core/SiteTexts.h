#pragma once

#include "photoindex/core/PageTemplate.h"

#include <string>

// Texts that every page of the site shares.
class SiteTexts {
public:
    // The site title: empty, so the title placeholders vanish.
    static constexpr const char* kTitle = "";
    // [VARIABLETITLE], given the site title; every page fills it last.
    static PageTemplate::Values TitleValues();
    // Thumbs/<name> (percent-encoded); "Thumbs/" for a photograph without a thumbnail.
    static std::string ThumbnailLink(const std::string& thumbnailName);
    // The photograph's place on the disc seen from the site's folder "Photo Index Files" at the disc root
    // (percent-encoded): ../<disc path>/<file name>.
    static std::string PhotoLink(const std::string& discPath, const std::string& fileName);

    static constexpr const char* kThumbsFolder = "Thumbs";
};
