/*
 * Keeps the backup catalogue in an SQLite file. It records each backup, the discs written for it
 * and the photographs on each disc with size, modification time and SHA-256. It also keeps the
 * planned placement of photographs not yet written, and marks from which photo id the history
 * counts. The other calls use the handle that Open sets. Multi-row writes run in one IMMEDIATE
 * transaction and roll back at the first failure. Every failure leaves its text in error_ through
 * Fail.
 */
#include "catalogue/core/BackupCatalogue.h"

#include <algorithm>
#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <string_view>
#include <unordered_set>

namespace {

// The catalogue's format: raised whenever a table changes, and refused when newer than this program knows.
constexpr int kFormat = 1;

// Every statement uses IF NOT EXISTS, so running this on each Open leaves an existing catalogue as
// it is. backups.state is 'open', 'finished' or 'abandoned', and type is 2 for only-new, 1
// otherwise. photos point at a disc by (backup, number). The size index serves the look-ups by
// size.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS backups (
    id INTEGER PRIMARY KEY,
    date TEXT NOT NULL,
    number INTEGER NOT NULL,
    discs INTEGER NOT NULL,
    type INTEGER NOT NULL,
    folder BLOB NOT NULL,
    state TEXT NOT NULL DEFAULT 'open',
    UNIQUE (date, number));
CREATE TABLE IF NOT EXISTS discs (
    backup INTEGER NOT NULL REFERENCES backups (id),
    number INTEGER NOT NULL,
    label TEXT NOT NULL,
    medium TEXT NOT NULL,
    bytes INTEGER NOT NULL,
    image BLOB NOT NULL,
    checked TEXT NOT NULL,
    PRIMARY KEY (backup, number));
CREATE TABLE IF NOT EXISTS photos (
    id INTEGER PRIMARY KEY,
    backup INTEGER NOT NULL,
    disc INTEGER NOT NULL,
    source BLOB NOT NULL,
    disc_path BLOB NOT NULL,
    size INTEGER NOT NULL,
    modified INTEGER NOT NULL,
    sha256 TEXT NOT NULL,
    moved INTEGER NOT NULL DEFAULT 0,
    FOREIGN KEY (backup, disc) REFERENCES discs (backup, number));
CREATE INDEX IF NOT EXISTS photos_by_size ON photos (size);
CREATE TABLE IF NOT EXISTS plans (
    backup INTEGER NOT NULL REFERENCES backups (id),
    disc INTEGER NOT NULL,
    source BLOB NOT NULL,
    disc_path BLOB NOT NULL,
    size INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS history_starts (
    id INTEGER PRIMARY KEY,
    after_photo INTEGER NOT NULL,
    at TEXT NOT NULL);
)";

// A prepared statement that finalises itself.
class Statement {
public:
    // A failed prepare leaves statement_ null: Ok reports it, and Step and Run then return false.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return statement_ != nullptr; }
    Statement& Bind(int at, std::int64_t value) {
        // Parameter positions count from 1, as in SQLite.
        sqlite3_bind_int64(statement_, at, value);
        return *this;
    }
    Statement& Text(int at, const std::string& value) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the string need not outlive the call.
        sqlite3_bind_text(statement_, at, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Blob(int at, const std::string& value) {
        sqlite3_bind_blob(statement_, at, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // True while there is a row.
    bool Step() { return statement_ && sqlite3_step(statement_) == SQLITE_ROW; }
    // Runs a statement that returns no row; true when it worked.
    bool Run() {
        if (!statement_)
            return false;
        const int result = sqlite3_step(statement_);
        // Reset after each run, so one prepared statement can be rebound and run again in a loop;
        // the bindings stay until replaced.
        sqlite3_reset(statement_);
        return result == SQLITE_DONE;
    }
    std::int64_t Int(int column) const { return sqlite3_column_int64(statement_, column); }
    // The column's bytes, valid until the next step.
    std::string_view View(int column) const {
        // A NULL or zero-length column gives an empty view.
        const auto* data = static_cast<const char*>(sqlite3_column_blob(statement_, column));
        return data ? std::string_view(data, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                    : std::string_view();
    }
    // Copies the bytes, for values that must outlive the row; text columns are read this way too.
    std::string Bytes(int column) const {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(statement_, column));
        return data ? std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                    : std::string();
    }

private:
    sqlite3_stmt* statement_ = nullptr;
};

std::string Now() {
    // Local time as "YYYY-MM-DD HH:MM:SS", a form that sorts as text in time order.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// Reads six columns in kDiscColumns order, starting at `at`; the joined queries pass 7 because the
// backup columns take 0 to 6.
BackupCatalogue::Disc DiscRow(const Statement& row, int at) {
    BackupCatalogue::Disc disc;
    disc.number = static_cast<int>(row.Int(at));
    disc.label = row.Bytes(at + 1);
    disc.medium = row.Bytes(at + 2);
    disc.bytes = static_cast<std::uint64_t>(row.Int(at + 3));
    disc.image = row.Bytes(at + 4);
    disc.checked = row.Bytes(at + 5);
    return disc;
}

BackupCatalogue::Backup BackupFields(const Statement& row, int at) {
    BackupCatalogue::Backup backup;
    backup.id = row.Int(at);
    backup.date = row.Bytes(at + 1);
    backup.number = static_cast<int>(row.Int(at + 2));
    backup.discs = static_cast<int>(row.Int(at + 3));
    // Any stored type other than 2 reads as All.
    backup.type = row.Int(at + 4) == 2 ? BackupType::OnlyNew : BackupType::All;
    backup.folder = row.Bytes(at + 5);
    // Anything but 'open' counts as finished, 'abandoned' included.
    backup.finished = row.Bytes(at + 6) != "open";
    return backup;
}

// The column order must match BackupFields and DiscRow.
constexpr const char* kBackupColumns = "b.id, b.date, b.number, b.discs, b.type, b.folder, b.state";
constexpr const char* kDiscColumns = "d.number, d.label, d.medium, d.bytes, d.image, d.checked";

} // namespace

BackupCatalogue::BackupCatalogue(std::string file) : file_(std::move(file)) {}

BackupCatalogue::~BackupCatalogue() {
    if (db_)
        sqlite3_close(db_);
}

bool BackupCatalogue::Fail(const std::string& what) {
    // Always returns false, so `return Run() || Fail(...)` returns false on failure. SQLite's own
    // message is added only while a handle exists.
    error_ = "The backup catalogue " + file_ + " " + what + (db_ ? std::string(": ") + sqlite3_errmsg(db_) : "") + ".";
    return false;
}

bool BackupCatalogue::Execute(const char* sql) {
    char* message = nullptr;
    const int result = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    // The message is freed here; Fail reads the error later from the handle through
    // sqlite3_errmsg.
    sqlite3_free(message);
    return result == SQLITE_OK;
}

bool BackupCatalogue::Open() {
    // Calling Open again on an open catalogue does nothing.
    if (db_)
        return true;
    // FULLMUTEX opens the connection in serialized mode, so it may be used from more than one
    // thread.
    if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        Fail("could not be opened");
        // SQLite may hand back a handle even when opening fails, so it is closed and cleared.
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    // A lock held by another connection is waited for up to 10 seconds before a statement fails.
    sqlite3_busy_timeout(db_, 10'000);
    // A file that is not a database, or one of a newer Orvanel, is reported and left as it is.
    if (!Execute("PRAGMA journal_mode=WAL") || !Execute("PRAGMA synchronous=FULL") ||
        !Execute("PRAGMA foreign_keys=ON")) {
        Fail("is not a catalogue Orvanel can read");
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    {
        Statement format(db_, "SELECT value FROM meta WHERE key = 'format'");
        // The "0" prefix makes an empty value read as 0; a stored "2" becomes "02", which is 2 and
        // is refused. On a new file the meta table does not exist yet, so the prepare fails and
        // set-up goes on.
        if (format.Ok() && format.Step() && std::stoi("0" + format.Bytes(0)) > kFormat) {
            Fail("was written by a newer Orvanel, which keeps it in a form this one cannot read");
            sqlite3_close(db_);
            db_ = nullptr;
            return false;
        }
    }
    // INSERT OR IGNORE keeps a format already stored; only a new catalogue gets kFormat.
    if (!Execute(kSchema) ||
        !Execute(("INSERT OR IGNORE INTO meta (key, value) VALUES ('format', '" + std::to_string(kFormat) + "')")
                     .c_str())) {
        Fail("could not be set up");
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    return true;
}

// Numbers restart for each date: with backups 1 and 2 on a date, the next is 3, and a date with
// none gives 1.
int BackupCatalogue::NextBackupNumber(const std::string& date) {
    Statement last(db_, "SELECT COALESCE(MAX(number), 0) FROM backups WHERE date = ?");
    last.Text(1, date);
    return last.Step() ? static_cast<int>(last.Int(0)) + 1 : 1;
}

// An id of 0 means the backup is not stored yet. The first disc then inserts the backup row and
// its whole plan; later discs add only the disc and its photos.
bool BackupCatalogue::RecordDisc(Backup& backup, const Disc& disc, const std::vector<Photo>& photos,
                                 const std::vector<Planned>& plan) {
    // IMMEDIATE takes the write lock at the start, so no other writer can slip in during the
    // transaction.
    if (!Execute("BEGIN IMMEDIATE"))
        return Fail("could not be written");
    // Fail runs before ROLLBACK, so the stored error is that of the failed statement.
    const auto rollback = [&](const char* what) {
        const bool failed = Fail(what);
        Execute("ROLLBACK");
        return failed;
    };
    std::int64_t id = backup.id;
    if (id == 0) {
        Statement insert(db_, "INSERT INTO backups (date, number, discs, type, folder) VALUES (?, ?, ?, ?, ?)");
        insert.Text(1, backup.date).Bind(2, backup.number).Bind(3, backup.discs);
        insert.Bind(4, backup.type == BackupType::OnlyNew ? 2 : 1).Blob(5, backup.folder);
        if (!insert.Run())
            return rollback("could not record the backup");
        // The new backup's row id is used for its plan, disc and photo rows.
        id = sqlite3_last_insert_rowid(db_);
        Statement planned(db_, "INSERT INTO plans (backup, disc, source, disc_path, size) VALUES (?, ?, ?, ?, ?)");
        for (const Planned& photo : plan) {
            planned.Bind(1, id).Bind(2, photo.disc).Blob(3, photo.source).Blob(4, photo.discPath);
            planned.Bind(5, static_cast<std::int64_t>(photo.size));
            if (!planned.Run())
                return rollback("could not record the backup's plan");
        }
    }
    Statement insertDisc(db_,
                         "INSERT INTO discs (backup, number, label, medium, bytes, image, checked) VALUES (?, ?, ?, ?, "
                         "?, ?, ?)");
    insertDisc.Bind(1, id).Bind(2, disc.number).Text(3, disc.label).Text(4, disc.medium);
    insertDisc.Bind(5, static_cast<std::int64_t>(disc.bytes)).Blob(6, disc.image);
    // An empty checked time is filled in with the current time.
    insertDisc.Text(7, disc.checked.empty() ? Now() : disc.checked);
    if (!insertDisc.Run())
        return rollback("could not record the disc");
    Statement insertPhoto(db_, "INSERT INTO photos (backup, disc, source, disc_path, size, modified, sha256) VALUES "
                               "(?, ?, ?, ?, ?, ?, ?)");
    for (const Photo& photo : photos) {
        insertPhoto.Bind(1, id).Bind(2, disc.number).Blob(3, photo.source).Blob(4, photo.discPath);
        insertPhoto.Bind(5, static_cast<std::int64_t>(photo.size)).Bind(6, photo.modified).Text(7, photo.sha256);
        if (!insertPhoto.Run())
            return rollback("could not record a photograph");
    }
    // Only an open backup whose recorded discs have reached its planned count becomes finished;
    // e.g. with discs 3 it changes on the third disc. A run that matches no row still succeeds.
    Statement finish(db_, "UPDATE backups SET state = 'finished' WHERE id = ? AND state = 'open' AND discs <= "
                          "(SELECT COUNT(*) FROM discs WHERE backup = ?)");
    finish.Bind(1, id).Bind(2, id);
    if (!finish.Run())
        return rollback("could not record the backup's end");
    if (!Execute("COMMIT"))
        return rollback("could not be written");
    // The in-memory backup changes only after the commit, so a failure leaves it as it was.
    backup.id = id;
    backup.recorded.push_back(disc);
    backup.finished = static_cast<int>(backup.recorded.size()) >= backup.discs;
    return true;
}

bool BackupCatalogue::SetPlannedDiscs(std::int64_t backup, int discs) {
    Statement update(db_, "UPDATE backups SET discs = ? WHERE id = ?");
    update.Bind(1, discs).Bind(2, backup);
    // Returns true even when no backup has that id.
    return update.Run() || Fail("could not record the backup's discs");
}

// Returns a default Backup when no row has the id; the discs are listed in number order.
BackupCatalogue::Backup BackupCatalogue::BackupRow(std::int64_t id) {
    Statement row(db_, (std::string("SELECT ") + kBackupColumns + " FROM backups b WHERE b.id = ?").c_str());
    row.Bind(1, id);
    Backup backup;
    if (!row.Step())
        return backup;
    backup = BackupFields(row, 0);
    Statement discs(db_, (std::string("SELECT ") + kDiscColumns + " FROM discs d WHERE d.backup = ? ORDER BY d.number")
                             .c_str());
    discs.Bind(1, id);
    while (discs.Step())
        backup.recorded.push_back(DiscRow(discs, 0));
    return backup;
}

// Takes the open backup with the highest id, along with the plan rows for discs not yet recorded,
// in disc order and then in insertion order.
std::optional<BackupCatalogue::Unfinished> BackupCatalogue::LatestUnfinished() {
    Statement open(db_, "SELECT id FROM backups WHERE state = 'open' ORDER BY id DESC LIMIT 1");
    if (!open.Step())
        return std::nullopt;
    Unfinished unfinished;
    unfinished.backup = BackupRow(open.Int(0));
    Statement remaining(db_, "SELECT disc, source, disc_path, size FROM plans WHERE backup = ? AND disc NOT IN "
                             "(SELECT number FROM discs WHERE backup = ?) ORDER BY disc, rowid");
    remaining.Bind(1, unfinished.backup.id).Bind(2, unfinished.backup.id);
    while (remaining.Step())
        unfinished.remaining.push_back({static_cast<int>(remaining.Int(0)), remaining.Bytes(1), remaining.Bytes(2),
                                        static_cast<std::uint64_t>(remaining.Int(3))});
    return unfinished;
}

bool BackupCatalogue::Abandon(std::int64_t backup) {
    Statement update(db_, "UPDATE backups SET state = 'abandoned' WHERE id = ? AND state = 'open'");
    update.Bind(1, backup);
    // Only an open backup changes; an id already finished or abandoned is left alone and the call
    // still returns true.
    return update.Run() || Fail("could not record that the backup is not to be finished");
}

std::vector<BackupCatalogue::Backup> BackupCatalogue::Backups() {
    // All ids are read first; each is then loaded with its discs by BackupRow.
    std::vector<std::int64_t> ids;
    Statement all(db_, "SELECT id FROM backups ORDER BY id");
    while (all.Step())
        ids.push_back(all.Int(0));
    std::vector<Backup> backups;
    for (const std::int64_t id : ids)
        backups.push_back(BackupRow(id));
    return backups;
}

std::vector<BackupCatalogue::Entry> BackupCatalogue::Entries() {
    // One row per photo, joined with its disc and its backup: columns 0–6 are the backup, 7–12 the
    // disc, 13–17 the photo.
    Statement rows(db_, (std::string("SELECT ") + kBackupColumns + ", " + kDiscColumns +
                         ", p.source, p.disc_path, p.size, p.modified, p.sha256 FROM photos p JOIN discs d ON "
                         "d.backup = p.backup AND d.number = p.disc JOIN backups b ON b.id = p.backup ORDER BY p.id")
                            .c_str());
    std::vector<Entry> entries;
    // Made room for at once: a list of 200,000 growing by doubling would hold half as much again while it moves.
    Statement count(db_, "SELECT COUNT(*) FROM photos");
    if (count.Step())
        entries.reserve(static_cast<std::size_t>(std::max<std::int64_t>(count.Int(0), 0)));
    while (rows.Step()) {
        Entry entry;
        entry.backupOf = BackupFields(rows, 0);
        entry.discOf = DiscRow(rows, 7);
        entry.photo = {rows.Bytes(13), rows.Bytes(14), static_cast<std::uint64_t>(rows.Int(15)), rows.Int(16),
                       rows.Bytes(17)};
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::int64_t BackupCatalogue::HistoryStart() {
    Statement start(db_, "SELECT COALESCE(MAX(after_photo), 0) FROM history_starts");
    // The latest mark is the highest; with no mark the result is 0 and every photo counts.
    return start.Step() ? start.Int(0) : 0;
}

std::set<std::string> BackupCatalogue::HistoryPaths() {
    // Only photos recorded after the mark; the set drops repeated paths.
    Statement rows(db_, "SELECT source FROM photos WHERE id > ?");
    rows.Bind(1, HistoryStart());
    std::set<std::string> paths;
    while (rows.Step())
        paths.insert(rows.Bytes(0));
    return paths;
}

bool BackupCatalogue::StartHistoryAfresh() {
    // The mark stores the current highest photo id, so every photo recorded so far drops out of
    // HistoryPaths; with no photos it stores 0.
    Statement start(db_, "INSERT INTO history_starts (after_photo, at) VALUES ((SELECT COALESCE(MAX(id), 0) FROM "
                         "photos), ?)");
    start.Text(1, Now());
    return start.Run() || Fail("could not record that the history starts afresh");
}

std::map<std::string, BackupCatalogue::Known> BackupCatalogue::KnownPaths(const std::vector<std::string>& paths) {
    // The views point into `paths`. Rows come in id order, so for a source recorded more than once
    // the newest row wins.
    std::unordered_set<std::string_view> wanted(paths.begin(), paths.end());
    std::map<std::string, Known> known;
    ForEachKnown([&](std::string_view source, const Known& k) {
        if (wanted.count(source))
            known[std::string(source)] = k;
    });
    return known;
}

void BackupCatalogue::ForEachKnown(const std::function<void(std::string_view source, const Known& known)>& each) {
    Statement rows(db_, "SELECT source, size, modified FROM photos ORDER BY id");
    while (rows.Step())
        each(rows.View(0), {static_cast<std::uint64_t>(rows.Int(1)), rows.Int(2)});
}

std::set<std::uint64_t> BackupCatalogue::SizesWithDigest() {
    // Only sizes with at least one photo that has a digest; photos with an empty digest are left
    // out.
    Statement rows(db_, "SELECT DISTINCT size FROM photos WHERE sha256 != ''");
    std::set<std::uint64_t> sizes;
    while (rows.Step())
        sizes.insert(static_cast<std::uint64_t>(rows.Int(0)));
    return sizes;
}

std::optional<BackupCatalogue::Found> BackupCatalogue::FindCopy(std::uint64_t size, const std::string& sha256) {
    // The newest photo with the same size and digest, with its disc and backup.
    Statement row(db_, (std::string("SELECT ") + kBackupColumns + ", " + kDiscColumns +
                        ", p.source, p.disc_path, p.size, p.modified, p.sha256 FROM photos p JOIN discs d ON "
                        "d.backup = p.backup AND d.number = p.disc JOIN backups b ON b.id = p.backup WHERE p.size = ? "
                        "AND p.sha256 = ? ORDER BY p.id DESC LIMIT 1")
                           .c_str());
    row.Bind(1, static_cast<std::int64_t>(size)).Text(2, sha256);
    if (!row.Step())
        return std::nullopt;
    Found found;
    found.backupOf = BackupFields(row, 0);
    found.discOf = DiscRow(row, 7);
    found.photo = {row.Bytes(13), row.Bytes(14), static_cast<std::uint64_t>(row.Int(15)), row.Int(16), row.Bytes(17)};
    return found;
}

bool BackupCatalogue::RecordMoved(const std::vector<Moved>& moved) {
    if (moved.empty())
        return true;
    if (!Execute("BEGIN IMMEDIATE"))
        return Fail("could not be written");
    Statement insert(db_, "INSERT INTO photos (backup, disc, source, disc_path, size, modified, sha256, moved) VALUES "
                          "(?, ?, ?, ?, ?, ?, ?, 1)");
    for (const Moved& photo : moved) {
        const Found& copy = photo.copy;
        // Each moved photo gets a new row that points at the existing copy's backup, disc and disc
        // path. It keeps its own source and modification time, and is marked moved = 1.
        insert.Bind(1, copy.backupOf.id).Bind(2, copy.discOf.number).Blob(3, photo.source).Blob(4, copy.photo.discPath);
        insert.Bind(5, static_cast<std::int64_t>(copy.photo.size)).Bind(6, photo.modified).Text(7, copy.photo.sha256);
        if (!insert.Run()) {
            const bool failed = Fail("could not record a moved photograph");
            Execute("ROLLBACK");
            return failed;
        }
    }
    if (!Execute("COMMIT")) {
        const bool failed = Fail("could not be written");
        Execute("ROLLBACK");
        return failed;
    }
    return true;
}

bool BackupCatalogue::Seal() {
    // Switching back from WAL to the DELETE journal folds the write-ahead log into the main file,
    // leaving the catalogue as one file.
    return Execute("PRAGMA journal_mode=DELETE") || Fail("could not be made into a single file");
}

bool BackupCatalogue::CopyTo(const std::string& path) {
    std::error_code ec;
    // VACUUM INTO refuses a target that already exists, so any old copy is removed first; an error
    // from the removal is ignored.
    std::filesystem::remove(path, ec);
    Statement vacuum(db_, "VACUUM INTO ?");
    vacuum.Text(1, path);
    return vacuum.Run() || Fail("could not be copied to " + path);
}
