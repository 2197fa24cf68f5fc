#pragma once

#include "base/BackupType.h"

#include <string>
#include <vector>

// The record of what has been backed up: the history file db.txt holds every photograph committed so far, and
// the pending list file dbTemp.txt holds the latest listing of the designated folder. Both live in the log folder.
class BackupHistory {
public:
    explicit BackupHistory(std::string logFolder);

    // How many of `listed` (the photographs of the designated folder) are not in the history. A photograph is new
    // exactly when its path is not recorded, byte for byte. An unreadable history reads as empty.
    std::size_t CountNewFiles(const std::vector<std::string>& listed) const;

    // Adds the pending list's photographs that the history does not hold yet to the history, then empties the
    // pending list. The history file is replaced in one step, so it holds either the old or the new history at
    // every instant. False, with the pending list kept, when the history could not be read or written.
    [[nodiscard]] bool CommitPending();
    // Adds `photos` (the ones a run really wrote to discs) that the history does not hold yet, in the record
    // format, then empties the pending list. Replaced in one step like CommitPending; false, with both files as
    // they were, when the history could not be read or written.
    [[nodiscard]] bool Commit(const std::vector<std::string>& photos);

    // Adds `photos` that the history does not hold yet, as Commit does, and leaves the pending list as it is.
    [[nodiscard]] bool Add(const std::vector<std::string>& photos);

    // The photographs the backup writes, of `listed`: only those the history does not hold, or all of them. In
    // listing order.
    std::vector<std::string> PhotosToBackUp(const std::vector<std::string>& listed, BackupType type) const;

    // Counts the pending records of `pending` that `history` does not hold.
    static std::size_t CountNew(const std::string& history, const std::string& pending);
    // The records of `pending` that `history` does not hold, as file records, in order.
    static std::string MissingRecords(const std::string& history, const std::string& pending);

    // Starts the history afresh for a first backup: db.txt becomes empty. A history that still holds records is
    // not thrown away but kept beside it as db.txt.old (replacing an older one), so that a settings file that
    // lost its backup date cannot cost the record of earlier backups. False when that could not be done; the
    // history is then as it was.
    [[nodiscard]] bool StartAfresh();

    std::string HistoryFile() const;
    // Where StartAfresh keeps the history it replaced.
    std::string KeptHistoryFile() const;
    std::string PendingFile() const;

private:
    std::string logFolder_;
};
