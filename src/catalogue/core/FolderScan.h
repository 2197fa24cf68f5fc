#pragma once

#include <atomic>
#include <set>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

class LogFolderFile;

// The walk of the designated photo folder.
//
// The walk is depth first: the photographs of a sub-folder are listed right where the walk meets the sub-folder,
// and entries come in the order the directory listing returns them. Links are followed, and photographs keep the
// path the user sees, through the link. Each real folder (device and inode) is walked once only: the first path
// the walk reaches it by wins, so a link back to an ancestor ends there and a folder linked twice, or linked and
// also reached directly, is not listed twice. Only regular files (or links to them) are listed. A folder that
// cannot be read, and a link that leads nowhere, are skipped and the walk goes on; they are reported in
// UnreadableFolders(). A path that could not be read back from a file record (one holding "<FILE>" or
// "</FILE>") is left out and reported in UnstorablePaths().
class FolderScan {
public:
    explicit FolderScan(std::string filter);

    // Adds one file record per photograph under `folder` to the write buffer of `pending`, and returns the
    // photographs in the same order.
    std::vector<std::string> ScanFolder(const std::string& folder, LogFolderFile& pending);
    // Whether any photograph lies under `folder`; stops at the first one.
    bool ContainsPhoto(const std::string& folder);

    // Photographs found so far; safe to read from another thread while the walk runs.
    std::size_t Found() const { return found_.load(std::memory_order_relaxed); }
    // Asks a running walk to stop early (from any thread).
    void Cancel() { cancelled_.store(true, std::memory_order_relaxed); }
    bool Cancelled() const { return cancelled_.load(std::memory_order_relaxed); }

    const std::vector<std::string>& UnreadableFolders() const { return unreadable_; }
    const std::vector<std::string>& UnstorablePaths() const { return unstorable_; }

private:
    // The (device, inode) pairs of the folders a walk has entered.
    using FolderIds = std::set<std::pair<dev_t, ino_t>>;

    // Calls `onPhoto(path)` for each photograph; stops when it returns false. False when stopped.
    template <typename OnPhoto> bool Walk(std::string& folder, FolderIds& entered, OnPhoto&& onPhoto);

    std::string filter_;
    std::atomic<std::size_t> found_{0};
    std::atomic<bool> cancelled_{false};
    std::vector<std::string> unreadable_;
    std::vector<std::string> unstorable_;
};
