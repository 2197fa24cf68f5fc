/*
 * Builds, parses and tests the image folder's file names. ImageName builds a base name, and the
 * suffix helpers move between the unchecked and final forms. Taken and HighestBackupNumber look
 * for names already used in any form, and RenameNoReplace moves a file without overwriting
 * another. The directory scans stop quietly at the first iteration error and return what was
 * gathered so far.
 */
#include "burn/core/ImageFiles.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>

namespace ImageFiles {

namespace {

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Any lstat failure other than ENOENT, a permission error say, counts as existing, so a name that
// cannot be examined is treated as taken; lstat also counts a dangling symlink.
bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

} // namespace

std::string ImageName(const std::string& date, int number, int disc, int discs) {
    return "Orvanel " + date + " backup " + std::to_string(number) + " disc " + std::to_string(disc) + " of " +
           std::to_string(discs);
}

bool IsUnchecked(const std::string& path) {
    return EndsWith(path, std::string(".iso") + kUncheckedSuffix);
}

std::string FinalName(const std::string& path) {
    // E.g. "a.iso.unchecked" loses its 10-character suffix and becomes "a.iso".
    return IsUnchecked(path) ? path.substr(0, path.size() - std::string(kUncheckedSuffix).size()) : path;
}

bool Taken(const std::string& finalPath) {
    for (const char* suffix : {"", kUnfinishedSuffix, kUncheckedSuffix, kDamagedSuffix})
        if (Exists(finalPath + suffix))
            return true;
    return false;
}

std::vector<std::string> Unchecked(const std::string& folder) {
    std::vector<std::string> images;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string path = it->path().string();
        std::error_code type;
        // The per-entry error code is separate, so a failed type check only skips that entry
        // instead of ending the scan.
        if (IsUnchecked(path) && it->is_regular_file(type))
            images.push_back(path);
    }
    std::sort(images.begin(), images.end());
    return images;
}

int HighestBackupNumber(const std::string& folder, const std::string& date) {
    const std::string prefix = "Orvanel " + date + " backup ";
    int highest = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0)
            continue;
        int number = 0;
        const char* first = name.data() + prefix.size();
        const auto [last, error] = std::from_chars(first, name.data() + name.size(), number);
        // With the prefix "... backup ", a name "... backup 12 disc 1 of 3" gives 12; no digits,
        // or digits followed by anything but a space, are ignored.
        if (error == std::errc() && last != first && *last == ' ')
            highest = std::max(highest, number);
    }
    return highest;
}

int RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    // EINVAL or ENOSYS mean the no-replace flag is not supported here, so the look-then-rename
    // path follows; any other errno is a real failure.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (Exists(to))
        return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

} // namespace ImageFiles
