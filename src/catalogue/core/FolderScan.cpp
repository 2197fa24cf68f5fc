#include "catalogue/core/FolderScan.h"

#include "base/LogFolderFile.h"
#include "catalogue/core/FileFilter.h"
#include "catalogue/core/FileRecord.h"

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Broken: a link whose target cannot be reached (it leads nowhere, round in a circle, or through a folder that
// may not be searched).
enum class EntryKind : unsigned char { Folder, File, Broken, Other };

struct Entry {
    std::string name;
    EntryKind kind;
};

EntryKind KindOf(const std::string& path, unsigned char type) {
    switch (type) {
    case DT_DIR:
        return EntryKind::Folder;
    case DT_REG:
        return EntryKind::File;
    case DT_LNK: {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0)
            return EntryKind::Broken;
        if (S_ISDIR(st.st_mode))
            return EntryKind::Folder;
        return S_ISREG(st.st_mode) ? EntryKind::File : EntryKind::Other;
    }
    case DT_UNKNOWN: {
        // File systems that do not fill in the type in their listings.
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0)
            return EntryKind::Other; // gone since the listing
        if (S_ISDIR(st.st_mode))
            return EntryKind::Folder;
        if (S_ISLNK(st.st_mode))
            return KindOf(path, DT_LNK);
        return S_ISREG(st.st_mode) ? EntryKind::File : EntryKind::Other;
    }
    default:
        return EntryKind::Other;
    }
}

enum class Opened { Read, Unreadable, AlreadyEntered };

// Reads a whole folder listing and closes it again, so that the walk holds at most one open folder however
// deep the tree is. Records the folder in `entered`, and reads nothing when it is already there. Besides the one
// fstat() of the folder itself, only links and entries of unknown type cost a stat(): plain files and folders are
// known from the listing alone, which keeps the walk of a large photo tree fast.
Opened ReadFolder(const std::string& folder, std::set<std::pair<dev_t, ino_t>>& entered, std::vector<Entry>& entries) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return Opened::Unreadable;
    // The identity of the folder actually opened, whichever path led here.
    struct stat st {};
    if (::fstat(::dirfd(dir), &st) != 0) {
        ::closedir(dir);
        return Opened::Unreadable;
    }
    if (!entered.emplace(st.st_dev, st.st_ino).second) {
        ::closedir(dir);
        return Opened::AlreadyEntered;
    }
    std::string path;
    while (const dirent* e = ::readdir(dir)) {
        const char* name = e->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        unsigned char type = e->d_type;
        if (type == DT_LNK || type == DT_UNKNOWN) {
            path.assign(folder);
            if (path.empty() || path.back() != '/')
                path += '/';
            path += name;
            entries.push_back({name, KindOf(path, type)});
        } else {
            entries.push_back(
                {name, type == DT_DIR ? EntryKind::Folder : (type == DT_REG ? EntryKind::File : EntryKind::Other)});
        }
    }
    ::closedir(dir);
    return Opened::Read;
}

} // namespace

FolderScan::FolderScan(std::string filter) : filter_(std::move(filter)) {}

template <typename OnPhoto> bool FolderScan::Walk(std::string& folder, FolderIds& entered, OnPhoto&& onPhoto) {
    if (Cancelled())
        return false;
    std::vector<Entry> entries;
    switch (ReadFolder(folder, entered, entries)) {
    case Opened::Read:
        break;
    case Opened::Unreadable:
        unreadable_.push_back(folder);
        return true;
    case Opened::AlreadyEntered:
        return true;
    }
    const std::size_t base = folder.size();
    const bool slash = base > 0 && folder.back() == '/';
    for (const Entry& entry : entries) {
        if (entry.kind == EntryKind::Other)
            continue;
        folder.resize(base);
        if (!slash)
            folder += '/';
        folder += entry.name;
        if (entry.kind == EntryKind::Broken) {
            unreadable_.push_back(folder);
        } else if (entry.kind == EntryKind::Folder) {
            if (!Walk(folder, entered, onPhoto)) {
                folder.resize(base);
                return false;
            }
        } else if (MatchesFilter(folder, filter_)) {
            if (!onPhoto(folder)) {
                folder.resize(base);
                return false;
            }
        }
    }
    folder.resize(base);
    return true;
}

std::vector<std::string> FolderScan::ScanFolder(const std::string& folder, LogFolderFile& pending) {
    std::string path = folder;
    std::string records;
    std::vector<std::string> photos;
    FolderIds entered;
    Walk(path, entered, [&](const std::string& photo) {
        if (!FileRecord::CanStore(photo)) {
            unstorable_.push_back(photo);
            return true;
        }
        FileRecord::AppendTo(records, photo);
        photos.push_back(photo);
        found_.fetch_add(1, std::memory_order_relaxed);
        return true;
    });
    pending.Write(records);
    return photos;
}

bool FolderScan::ContainsPhoto(const std::string& folder) {
    std::string path = folder;
    bool found = false;
    FolderIds entered;
    Walk(path, entered, [&](const std::string& photo) {
        if (!FileRecord::CanStore(photo))
            return true;
        found = true;
        return false;
    });
    return found;
}
