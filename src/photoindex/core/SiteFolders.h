#pragma once

#include "wizard/PlannedPhoto.h"

#include <cstddef>
#include <string>
#include <vector>

// The photo folders of one disc as the index shows them: one per photo folder of the disc, in the byte order of
// the folders on the computer, each with its photographs in the order of the disc's photo list.
class SiteFolders {
public:
    struct Folder {
        // The folder on the computer, for example /home/anna/Pictures/2006/Beach.
        std::string path;
        // Where it lies on the disc, relative to the disc's root (and so to the site's root): Pictures/2006/Beach,
        // or Pictures for the designated folder's own photographs.
        std::string discPath;
        // The disc path with "_" for "/", for example 2006_Beach: what its pages are named after.
        std::string key;
        // The prefix of its pages' file names: the key, unless another folder of the disc had it first (2006/Beach
        // and 2006_Beach, or 2006_beach, which Windows does not tell apart); then the key and "~2", "~3", ... A
        // prefix longer than kMaxPrefixBytes is cut there, with "~" and a hash of what was cut in its place.
        std::string pagePrefix;
        // Indexes into the disc photo list; the page number of a photograph is its place here.
        std::vector<std::size_t> photos;
    };

    static std::vector<Folder> Of(const std::vector<PlannedPhoto>& photos);

    // The file name of a folder's view page n: prefix + "__VIEW__" + n + ".htm".
    static std::string ViewPageName(const std::string& pagePrefix, std::size_t page);

    // The longest page prefix, in bytes. With "__VIEW__", up to seven digits and ".htm", a page name stays within
    // the 103 characters that Joliet (the names Windows reads on a disc) keeps of a name: a longer one is cut
    // there, and links to it would lead nowhere. (Rock Ridge and Linux keep 255 bytes.)
    static constexpr std::size_t kMaxPrefixBytes = 80;
};
