#include "catalogue/core/FolderScan.h"

#include "base/LogFolderFile.h"
#include "catalogue/core/FileFilter.h"
#include "catalogue/core/FileRecord.h"

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

enum class EntryKind : unsigned char { Folder, File, Other };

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
        // A link is listed when it leads to a file; a link to a folder is not followed.
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0)
            return EntryKind::Other;
        return S_ISREG(st.st_mode) ? EntryKind::File : EntryKind::Other;
    }
    case DT_UNKNOWN: {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0)
            return EntryKind::Other;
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

// Reads a whole folder listing and closes it again, so that the walk holds at most one open folder however
// deep the tree is. False when the folder cannot be read.
bool ReadFolder(const std::string& folder, std::vector<Entry>& entries) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return false;
    std::string path;
    while (const dirent* e = ::readdir(dir)) {
        const char* name = e->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        unsigned char type = e->d_type;
        if (type == DT_LNK || type == DT_UNKNOWN) {
            path.assign(folder).append("/").append(name);
            entries.push_back({name, KindOf(path, type)});
        } else {
            entries.push_back(
                {name, type == DT_DIR ? EntryKind::Folder : (type == DT_REG ? EntryKind::File : EntryKind::Other)});
        }
    }
    ::closedir(dir);
    return true;
}

} // namespace

FolderScan::FolderScan(std::string filter) : filter_(std::move(filter)) {}

template <typename OnPhoto> bool FolderScan::Walk(std::string& folder, OnPhoto&& onPhoto) {
    if (Cancelled())
        return false;
    std::vector<Entry> entries;
    if (!ReadFolder(folder, entries)) {
        unreadable_.push_back(folder);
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
        if (entry.kind == EntryKind::Folder) {
            if (!Walk(folder, onPhoto)) {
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

void FolderScan::ScanFolder(const std::string& folder, LogFolderFile& pending) {
    std::string path = folder;
    std::string records;
    Walk(path, [&](const std::string& photo) {
        if (!FileRecord::CanStore(photo)) {
            unstorable_.push_back(photo);
            return true;
        }
        FileRecord::AppendTo(records, photo);
        found_.fetch_add(1, std::memory_order_relaxed);
        return true;
    });
    pending.Write(records);
}

bool FolderScan::ContainsPhoto(const std::string& folder) {
    std::string path = folder;
    bool found = false;
    Walk(path, [&](const std::string& photo) {
        if (!FileRecord::CanStore(photo))
            return true;
        found = true;
        return false;
    });
    return found;
}
