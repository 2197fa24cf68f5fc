/*
 * Empties a folder depth first, emptying each sub-folder before removing it. Entries are judged by
 * symlink_status, so a link to a folder is removed as a link and never followed.
 */
#include "base/EmptyFolder.h"

#include <filesystem>

namespace fs = std::filesystem;

void EmptyFolder(const std::string& folder, bool keepNothing) {
    std::error_code ec;
    fs::directory_iterator it(fs::path(folder), ec);
    if (ec)
        return;
    // An error while advancing stops the walk; entries removed so far stay removed.
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec)
            break;
        const fs::path entry = it->path();
        std::error_code statError;
        const auto status = fs::symlink_status(entry, statError);
        if (statError)
            continue;
        std::error_code ignored;
        if (fs::is_directory(status)) {
            if (entry.filename() == "Thumbs" && !keepNothing)
                continue;
            EmptyFolder(entry.string(), keepNothing);
            fs::remove(entry, ignored);
        } else {
            fs::remove(entry, ignored); // a file, or a link itself
        }
    }
}
