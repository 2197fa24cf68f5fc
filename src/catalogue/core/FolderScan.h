#pragma once

#include <atomic>
#include <string>
#include <vector>

class LogFolderFile;

// The walk of the designated photo folder.
//
// The walk is depth first: the photographs of a sub-folder are listed right where the walk meets the sub-folder,
// and entries come in the order the directory listing returns them. Links to folders are not followed (a link
// loop can neither hang the walk nor repeat it); a link to a photograph is listed by its own path. Only regular
// files are listed. A folder that cannot be read is skipped and the walk goes on; it is reported in
// UnreadableFolders(). A path that could not be read back from a file record (one holding "<FILE>" or
// "</FILE>") is left out and reported in UnstorablePaths().
class FolderScan {
public:
    explicit FolderScan(std::string filter);

    // Adds one file record per photograph under `folder` to the write buffer of `pending`.
    void ScanFolder(const std::string& folder, LogFolderFile& pending);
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
    // Calls `onPhoto(path)` for each photograph; stops when it returns false. False when stopped.
    template <typename OnPhoto> bool Walk(std::string& folder, OnPhoto&& onPhoto);

    std::string filter_;
    std::atomic<std::size_t> found_{0};
    std::atomic<bool> cancelled_{false};
    std::vector<std::string> unreadable_;
    std::vector<std::string> unstorable_;
};
