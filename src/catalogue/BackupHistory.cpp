/*
 * Keeps two files in the log folder, both made of concatenated file records: the history of
 * backed-up photo paths (db.txt) and the pending list of the current backup (dbTemp.txt). Counting
 * and listing check pending paths against a set built from the history. Committing adds the
 * pending paths the history lacks through an atomic replace, then empties the pending file.
 */
#include "catalogue/BackupHistory.h"

#include "app/AtomicFile.h"
#include "app/LogFolderFile.h"
#include "catalogue/FileRecord.h"

#include <string_view>
#include <sys/stat.h>
#include <unordered_set>

namespace {

// The paths recorded in a history text, for exact look-ups. The views point into the text.
class RecordedPaths {
public:
    explicit RecordedPaths(std::string_view history) {
        const auto paths = FileRecord::Paths(history);
        set_.reserve(paths.size());
        set_.insert(paths.begin(), paths.end());
    }
    bool Holds(std::string_view path) const { return set_.count(path) != 0; }

private:
    std::unordered_set<std::string_view> set_;
};

// True when stat succeeds; lets a missing file be told apart from one that exists but could not be
// read.
bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

} // namespace

BackupHistory::BackupHistory(std::string logFolder) : logFolder_(std::move(logFolder)) {}

std::string BackupHistory::HistoryFile() const { return LogFolderFile(logFolder_, "db.txt").FullPath(); }

std::string BackupHistory::PendingFile() const { return LogFolderFile(logFolder_, "dbTemp.txt").FullPath(); }

std::size_t BackupHistory::CountNew(const std::string& history, const std::string& pending) {
    const RecordedPaths recorded(history);
    std::size_t count = 0;
    // Each occurrence is counted, so a new path listed twice in pending counts 2.
    for (const auto path : FileRecord::Paths(pending))
        if (!recorded.Holds(path))
            ++count;
    return count;
}

std::string BackupHistory::MissingRecords(const std::string& history, const std::string& pending) {
    RecordedPaths recorded(history);
    std::unordered_set<std::string_view> added;
    std::string missing;
    for (const auto path : FileRecord::Paths(pending))
        if (!recorded.Holds(path) && added.insert(path).second)
            FileRecord::AppendTo(missing, path);
    return missing;
}

std::size_t BackupHistory::CountNewFiles() const {
    const std::string history = LogFolderFile(logFolder_, "db.txt").ReadAll();
    const std::string pending = LogFolderFile(logFolder_, "dbTemp.txt").ReadAll();
    return CountNew(history, pending);
}

bool BackupHistory::CommitPending() {
    LogFolderFile historyFile(logFolder_, "db.txt");
    LogFolderFile pendingFile(logFolder_, "dbTemp.txt");
    std::string pending;
    if (!pendingFile.ReadAll(pending))
        return !Exists(pendingFile.FullPath()); // no pending list: nothing to commit
    std::string history;
    if (!historyFile.ReadAll(history) && Exists(historyFile.FullPath()))
        return false; // never replace a history that could not be read
    const std::string missing = MissingRecords(history, pending);
    // With nothing new the history file is left untouched, and the pending file is still emptied.
    if (!missing.empty() && !AtomicFile::Replace(historyFile.FullPath(), history + missing))
        return false;
    // Emptied only after the history is saved, so a failed save leaves the pending list for
    // another attempt.
    return pendingFile.Truncate();
}

std::vector<std::string> BackupHistory::PhotosToBackUp(const std::string& backupType) const {
    const std::string pending = LogFolderFile(logFolder_, "dbTemp.txt").ReadAll();
    const auto paths = FileRecord::Paths(pending);
    std::vector<std::string> photos;
    photos.reserve(paths.size());
    // Any type but "2" gives every pending path, repeats included; "2" keeps only paths missing
    // from the history.
    if (backupType != "2") {
        photos.assign(paths.begin(), paths.end());
        return photos;
    }
    const std::string history = LogFolderFile(logFolder_, "db.txt").ReadAll();
    const RecordedPaths recorded(history);
    for (const auto path : paths)
        if (!recorded.Holds(path))
            photos.emplace_back(path);
    return photos;
}
