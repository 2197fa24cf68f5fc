/*
 * Keeps two files in the log folder: db.txt, the history of photograph paths already backed up,
 * and dbTemp.txt, the pending list. Every question the class answers comes down to Recorded, which
 * marks which of a list of paths the history already holds. Commits never edit the history in
 * place: they append the missing records to the text read and swap the whole file in with
 * AtomicFile::Replace. StartAfresh moves a non-empty history aside to db.txt.old before emptying
 * db.txt.
 */
#include "catalogue/core/BackupHistory.h"

#include "base/AtomicFile.h"
#include "base/LogFolderFile.h"
#include "catalogue/core/FileRecord.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>
#include <unordered_map>
#include <unordered_set>

namespace {

// For each pending path, whether the history records it. The history is read once, and each of its records is
// looked up among the pending paths: the table holds the (short) pending list, not the (long) history.
std::vector<bool> Recorded(std::string_view history, const std::vector<std::string_view>& pending) {
    // emplace keeps the first index of a repeated path, so all copies of that path share one slot.
    std::unordered_map<std::string_view, std::size_t> index;
    index.reserve(pending.size());
    for (std::size_t i = 0; i < pending.size(); ++i)
        index.emplace(pending[i], i);
    std::vector<bool> recordedPath(pending.size(), false);
    FileRecord::ForEachPath(history, [&](std::string_view path) {
        if (const auto it = index.find(path); it != index.end())
            recordedPath[it->second] = true;
    });
    // A second pass copies each path's shared slot back to every position. For pending {a, b, a}
    // with "a" in the history, the index is {a:0, b:1}, recordedPath is {true, false, false}, and
    // the result is {true, false, true}.
    std::vector<bool> recorded(pending.size());
    for (std::size_t i = 0; i < pending.size(); ++i)
        recorded[i] = recordedPath[index.find(pending[i])->second];
    return recorded;
}

// Any path that stat can reach counts, a folder included.
bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

} // namespace

BackupHistory::BackupHistory(std::string logFolder) : logFolder_(std::move(logFolder)) {}

std::string BackupHistory::HistoryFile() const {
    return LogFolderFile(logFolder_, "db.txt").FullPath();
}

std::string BackupHistory::KeptHistoryFile() const {
    return HistoryFile() + ".old";
}

bool BackupHistory::StartAfresh() {
    LogFolderFile history(logFolder_, "db.txt");
    std::error_code ec;
    // A missing history gives an error code and an empty one gives size 0, so only a history
    // holding records is moved aside.
    const auto size = std::filesystem::file_size(HistoryFile(), ec);
    if (!ec && size > 0) {
        std::filesystem::rename(HistoryFile(), KeptHistoryFile(), ec);
        if (ec)
            return false;
    }
    // Reached only when there was nothing to keep or the rename worked, so db.txt is emptied only
    // after its records are safe.
    return history.CreateFolderAndTruncate();
}

std::string BackupHistory::PendingFile() const {
    return LogFolderFile(logFolder_, "dbTemp.txt").FullPath();
}

std::size_t BackupHistory::CountNew(const std::string& history, const std::string& pending) {
    const auto paths = FileRecord::Paths(pending);
    const auto recorded = Recorded(history, paths);
    return static_cast<std::size_t>(std::count(recorded.begin(), recorded.end(), false));
}

std::string BackupHistory::MissingRecords(const std::string& history, const std::string& pending) {
    const auto paths = FileRecord::Paths(pending);
    const auto recorded = Recorded(history, paths);
    std::unordered_set<std::string_view> added;
    std::string missing;
    // added stops a path listed twice in the pending list from being appended twice; missing
    // records keep the pending order.
    for (std::size_t i = 0; i < paths.size(); ++i)
        if (!recorded[i] && added.insert(paths[i]).second)
            FileRecord::AppendTo(missing, paths[i]);
    return missing;
}

std::size_t BackupHistory::CountNewFiles(const std::vector<std::string>& listed) const {
    const std::string history = LogFolderFile(logFolder_, "db.txt").ReadAll();
    const std::vector<std::string_view> paths(listed.begin(), listed.end());
    const auto recorded = Recorded(history, paths);
    return static_cast<std::size_t>(std::count(recorded.begin(), recorded.end(), false));
}

bool BackupHistory::CommitPending() {
    LogFolderFile historyFile(logFolder_, "db.txt");
    LogFolderFile pendingFile(logFolder_, "dbTemp.txt");
    std::string pending;
    if (!pendingFile.ReadAll(pending))
        return !Exists(pendingFile.FullPath()); // no pending list: nothing to commit
    std::string history;
    // A history that does not exist yet reads as empty, so the first commit creates it.
    if (!historyFile.ReadAll(history) && Exists(historyFile.FullPath()))
        return false; // never replace a history that could not be read
    const std::string missing = MissingRecords(history, pending);
    // When every path is already recorded, the history is not rewritten at all.
    if (!missing.empty() && !AtomicFile::Replace(historyFile.FullPath(), history + missing))
        return false;
    // The pending list is emptied only after the history holds its records, so a failed write
    // leaves it there for the next try.
    return pendingFile.Truncate();
}

bool BackupHistory::Add(const std::vector<std::string>& photos) {
    LogFolderFile historyFile(logFolder_, "db.txt");
    std::string history;
    if (!historyFile.ReadAll(history) && Exists(historyFile.FullPath()))
        return false; // never replace a history that could not be read
    std::string written;
    for (const auto& photo : photos)
        FileRecord::AppendTo(written, photo);
    const std::string missing = MissingRecords(history, written);
    return missing.empty() || AtomicFile::Replace(historyFile.FullPath(), history + missing);
}

bool BackupHistory::Commit(const std::vector<std::string>& photos) {
    if (!Add(photos))
        return false;
    LogFolderFile pendingFile(logFolder_, "dbTemp.txt");
    // A pending list that does not exist needs no emptying.
    return !Exists(pendingFile.FullPath()) || pendingFile.Truncate();
}

std::vector<std::string> BackupHistory::PhotosToBackUp(const std::vector<std::string>& listed,
                                                       BackupType type) const {
    // For any type but OnlyNew, every listed photograph is written, so the history is not read.
    if (type != BackupType::OnlyNew)
        return listed;
    const std::string history = LogFolderFile(logFolder_, "db.txt").ReadAll();
    const std::vector<std::string_view> paths(listed.begin(), listed.end());
    const auto recorded = Recorded(history, paths);
    std::vector<std::string> photos;
    for (std::size_t i = 0; i < listed.size(); ++i)
        if (!recorded[i])
            photos.push_back(listed[i]);
    return photos;
}
