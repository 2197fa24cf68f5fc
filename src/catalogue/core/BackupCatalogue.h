#pragma once

#include "base/BackupType.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

// The backup catalogue: every backup (the set of discs one run of the wizard writes), every disc of it that passed
// its check, and every photograph on those discs: where it was on the computer, its size and modification time,
// its SHA-256, and where it lies on which disc. One SQLite database in the data folder (write-ahead log, full
// sync), written one transaction per disc, so that a crash or a power cut at any moment leaves every disc that
// passed its check recorded and no other. The format is described in docs/catalogue-format.md.
//
// The backup history (db.txt) lists the photographs backed up since the history last started afresh; the
// catalogue keeps every disc ever recorded, and marks where the history starts afresh. Where the two disagree the
// catalogue wins (HistoryPaths).
//
// One connection per object; an object is used from one thread at a time. Paths are raw bytes.
class BackupCatalogue {
public:
    static constexpr const char* kFileName = "catalogue.sqlite";

    // A photograph as it was written onto a disc.
    struct Photo {
        std::string source;   // on the computer, raw bytes
        std::string discPath; // on the disc, from its root without a leading "/"
        std::uint64_t size = 0;
        std::int64_t modified = 0; // modification time, nanoseconds since 1970
        std::string sha256;        // lower-case hex; "" when not known (a disc written without its check)
    };
    // A photograph as the plan of an unfinished backup has it.
    struct Planned {
        int disc = 0; // 1-based
        std::string source;
        std::string discPath;
        std::uint64_t size = 0;
    };
    // One disc of a backup.
    struct Disc {
        int number = 0; // 1-based
        std::string label;
        std::string medium;      // "DVD+R", "CD-R", ...
        std::uint64_t bytes = 0; // the image's size
        std::string image;       // the image file, for the disc-image drive; "" for a disc
        std::string checked;     // when it passed its check (or was written, with checks off), "2026-12-13 14:02:11"
    };
    // A backup: the set of discs of one run.
    struct Backup {
        std::int64_t id = 0;
        std::string date; // "2026-12-13", the day it was started
        int number = 0;   // the how-many-th backup of that day, from 1
        int discs = 0;    // discs planned
        BackupType type = BackupType::All;
        std::string folder; // the designated folder it backed up
        bool finished = false;
        std::vector<Disc> recorded; // its discs recorded so far, by number
    };
    // What a backup whose discs are not all recorded still has to write.
    struct Unfinished {
        Backup backup;
        std::vector<Planned> remaining; // the photographs of the discs not recorded yet, by disc
    };
    // What the catalogue holds of a photograph's path: the last disc it was written onto.
    struct Known {
        std::uint64_t size = 0;
        std::int64_t modified = 0;
    };

    explicit BackupCatalogue(std::string file);
    ~BackupCatalogue();
    BackupCatalogue(const BackupCatalogue&) = delete;
    BackupCatalogue& operator=(const BackupCatalogue&) = delete;

    // Opens the catalogue, making it when there is none. False, with Error() saying why (naming the file), when it
    // cannot be opened or is not a catalogue Orvanel can read: such a file is never replaced.
    [[nodiscard]] bool Open();
    const std::string& Error() const { return error_; }
    const std::string& File() const { return file_; }

    // The number the next backup of `date` ("2026-12-13") gets: one more than the day's last.
    int NextBackupNumber(const std::string& date);
    // Records a disc that passed its check, with its photographs, in one transaction. With the first disc of a
    // backup (`backup.id` 0), the backup itself is recorded too, with its whole plan (for finishing it later),
    // and its id is set. The backup counts as finished once it has all its planned discs. False, with Error(),
    // when nothing was recorded.
    [[nodiscard]] bool RecordDisc(Backup& backup, const Disc& disc, const std::vector<Photo>& photos,
                                  const std::vector<Planned>& plan = {});
    // Sets the discs a backup plans, when its plan changed (more discs than first thought).
    [[nodiscard]] bool SetPlannedDiscs(std::int64_t backup, int discs);
    // The latest backup that has discs to write still and was not abandoned; nothing when there is none.
    std::optional<Unfinished> LatestUnfinished();
    // A backup the user will not finish: its unwritten photographs are simply new.
    [[nodiscard]] bool Abandon(std::int64_t backup);

    // Every backup with its recorded discs, oldest first.
    std::vector<Backup> Backups();
    // Every photograph of every recorded disc, with its backup and disc, in recording order.
    struct Entry {
        Backup backupOf; // without `recorded`
        Disc discOf;
        Photo photo;
    };
    std::vector<Entry> Entries();

    // The photographs the history holds: the sources recorded since the history last started afresh.
    std::set<std::string> HistoryPaths();
    // The history starts afresh (a first backup, another designated folder): the discs stay catalogued.
    [[nodiscard]] bool StartHistoryAfresh();
    // For each path of `paths` the catalogue holds, what the last disc it went onto holds of it.
    std::map<std::string, Known> KnownPaths(const std::vector<std::string>& paths);
    // Calls `each` with every photograph's path and what its disc holds of it, in recording order (so that the
    // last call for a path is its last disc). The path is valid during the call only.
    void ForEachKnown(const std::function<void(std::string_view source, const Known& known)>& each);
    // The sizes of the photographs recorded with a SHA-256 (the candidates a moved photograph can be one of).
    std::set<std::uint64_t> SizesWithDigest();
    // A recorded photograph of `size` and `sha256`, when there is one.
    struct Found {
        Backup backupOf;
        Disc discOf;
        Photo photo;
    };
    std::optional<Found> FindCopy(std::uint64_t size, const std::string& sha256);
    // A photograph now at `source` (modified then) that is the one `copy` found on a disc: moved or renamed.
    struct Moved {
        Found copy;
        std::string source;
        std::int64_t modified = 0;
    };
    // Records moved photographs, in one transaction: the catalogue holds each under its new path too, on the disc
    // that holds its contents. False, with Error(), when none was recorded.
    [[nodiscard]] bool RecordMoved(const std::vector<Moved>& moved);

    // A copy of the whole catalogue as one database file at `path` (replacing it), for putting on a disc.
    [[nodiscard]] bool CopyTo(const std::string& path);
    // Makes the file a plain database without a write-ahead log, which reads from a medium that cannot be written
    // (a disc): for a copy that goes onto one.
    [[nodiscard]] bool Seal();

private:
    bool Execute(const char* sql);
    bool Fail(const std::string& what);
    std::int64_t HistoryStart();
    Backup BackupRow(std::int64_t id);

    std::string file_;
    std::string error_;
    sqlite3* db_ = nullptr;
};
