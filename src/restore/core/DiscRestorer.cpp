/*
 * Restores the photographs of one disc into a target folder. Run matches each entry to the
 * source's files by disc path and hands it to RestoreOne. RestoreOne sweeps leftover part files
 * once per folder and skips a photograph already there with the same size and SHA-256. Otherwise
 * it streams the photograph into a part file while hashing it, and falls back once to a repaired
 * source when the disc's copy is damaged. The part file is synced, dated, read back and compared,
 * then renamed to a free name without replacing anything. Unrestorable photographs are listed and
 * skipped; a write failure, a stop or the disc going away ends the run.
 */
#include "restore/core/DiscRestorer.h"

#include "base/GroupedNumber.h"
#include "base/Sha256.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace Restore {

namespace {

std::string Bytes(std::uint64_t count) {
    // "1 byte", and "bytes" for any other count, 0 included.
    return Grouped(static_cast<std::int64_t>(count)) + (count == 1 ? " byte" : " bytes");
}

// What went wrong with a folder or file of the target, in plain words.
std::string WriteProblem(int error) {
    // A full drive, a read-only drive and missing permission get their own words; any other error
    // is the system's message.
    switch (error) {
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        return "the drive is full";
    case EROFS:
        return "the drive cannot be written (it is read-only)";
    case EACCES:
    case EPERM:
        return "you may not write into that folder";
    default:
        return std::strerror(error);
    }
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // "a" gives ".", "/a" gives "/", and "x/y/a" gives "x/y".
    return slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : path.substr(0, slash));
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The bytes of one file, written into its temporary file and hashed as they come.
class PartSink : public FileSink {
public:
    PartSink(int fd, std::stop_token stop, TaskProgress* bytes) : fd_(fd), stop_(std::move(stop)), bytes_(bytes) {}

    bool Write(const char* data, std::size_t count) override {
        // A stop refuses the write before any byte is hashed or written.
        if (stop_.stop_requested()) {
            stopped_ = true;
            return false;
        }
        sha_.Update(data, count);
        // write may take fewer bytes than asked, so the loop goes on until all are written,
        // retrying on EINTR; a failure keeps its errno in error_ for RestoreOne.
        while (count > 0) {
            const ssize_t wrote = ::write(fd_, data, count);
            if (wrote < 0) {
                if (errno == EINTR)
                    continue;
                error_ = errno;
                return false;
            }
            data += wrote;
            count -= static_cast<std::size_t>(wrote);
            written_ += static_cast<std::uint64_t>(wrote);
            // Progress moves by the bytes actually written, so written_ is exactly what an undo
            // must take back.
            if (bytes_)
                bytes_->Advance(wrote);
        }
        return true;
    }

    int error_ = 0;
    bool stopped_ = false;
    std::uint64_t written_ = 0;
    Sha256 sha_;

private:
    int fd_;
    std::stop_token stop_;
    TaskProgress* bytes_;
};

// A file at `path` that is the same as the photograph: a regular file of its size and SHA-256.
bool SameFile(const std::string& path, std::uint64_t size, const std::string& sha256) {
    struct stat info {};
    // The size is compared first, so a file of another size is never hashed.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || static_cast<std::uint64_t>(info.st_size) != size)
        return false;
    std::string error;
    return Sha256::OfFile(path, error) == sha256;
}

bool Exists(const std::string& path) {
    struct stat info {};
    // Any lstat failure other than ENOENT counts as taken, so a name that cannot be checked is
    // never chosen.
    return ::lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

// Where the photograph goes in `folder`: its name when free, else the first free "(from disc N)" name; or nothing
// (`same` set) when one of those names already holds the same file.
std::string ChooseName(const std::string& folder, const std::string& name, int disc, std::uint64_t size,
                       const std::string& sha256, bool& same) {
    same = false;
    // Attempt 0 is the plain name, then FromDiscName with 1, 2 and so on; the loop ends only at a
    // free name or at the same file.
    for (int attempt = 0;; ++attempt) {
        const std::string path = folder + "/" + (attempt == 0 ? name : FromDiscName(name, disc, attempt));
        if (SameFile(path, size, sha256)) {
            same = true;
            return path;
        }
        if (!Exists(path))
            return path;
    }
}

bool SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Syncing the folder makes the rename into it durable; the result is not used by RestoreOne.
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// Renames without replacing a file that is there; false with errno set.
bool RenameNew(const std::string& from, const std::string& to) {
    // RENAME_NOREPLACE fails with EEXIST when the destination exists, so a file that appeared
    // after ChooseName is never overwritten.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL or ENOSYS means the flag or the call is not supported; any other error is a real
    // failure.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without RENAME_NOREPLACE: a hard link fails on an existing name just the same.
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    ::unlink(from.c_str());
    return true;
}

std::string RangesInWords(const std::vector<ByteRange>& ranges) {
    std::uint64_t total = 0;
    for (const ByteRange& range : ranges)
        total += range.length;
    std::string text = Bytes(total);
    // One range adds its first byte, several add how many there are, and none gives just the
    // total.
    if (ranges.size() == 1)
        text += " from byte " + Grouped(static_cast<std::int64_t>(ranges.front().offset));
    else if (ranges.size() > 1)
        text += " in " + std::to_string(ranges.size()) + " places";
    return text;
}

} // namespace

DiscRestorer::DiscRestorer(RestoreSource& source, std::string targetFolder, int disc, TaskProgress* photos,
                           TaskProgress* bytes)
    : source_(source), target_(std::move(targetFolder)), disc_(disc), photos_(photos), bytes_(bytes) {
    // Trailing slashes are removed, but "/" on its own is kept.
    while (target_.size() > 1 && target_.back() == '/')
        target_.pop_back();
}

void DiscRestorer::Sweep(const std::string& folder, DiscOutcome& outcome) {
    // Each folder is swept once per restorer, when its first photograph is restored.
    for (const std::string& done : swept_)
        if (done == folder)
            return;
    swept_.push_back(folder);
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = item.path().filename().string();
        // Only regular files with a part name are removed, and only successful unlinks are
        // counted.
        if (IsPartName(name) && item.is_regular_file(error) && ::unlink(item.path().c_str()) == 0)
            ++outcome.leftoversRemoved;
    }
}

DiscOutcome DiscRestorer::Run(const std::vector<Entry>& entries, std::stop_token stop) {
    DiscOutcome outcome;
    std::map<std::string, DiscFile> files;
    // Files() returns the list by value; it is moved into a map keyed by disc path.
    for (DiscFile& file : source_.Files())
        files.emplace(file.path, std::move(file));
    for (const Entry& entry : entries) {
        if (stop.stop_requested()) {
            outcome.end = DiscOutcome::End::Stopped;
            return outcome;
        }
        const auto file = files.find(entry.discPath);
        // A path the disc does not list is passed as null, and RestoreOne reports it as not on the
        // disc.
        if (RestoreOne(entry, file == files.end() ? nullptr : &file->second, stop, outcome) == Step::End)
            return outcome;
        // photos_ advances for each photograph handled, restored or not, but not for one that ends
        // the run.
        if (photos_)
            photos_->Advance();
    }
    return outcome;
}

DiscRestorer::Step DiscRestorer::RestoreOne(const Entry& entry, const DiscFile* file, std::stop_token stop,
                                            DiscOutcome& outcome) {
    const std::string name = NameOf(entry.relative);
    const std::string folder = FolderOf(target_ + "/" + entry.relative);
    // A skipped photograph still advances bytes_ by its size, so byte progress reaches its total.
    const auto notRestored = [&](Reason reason, const std::string& why) {
        outcome.notRestored.push_back({entry, reason, entry.relative + ": " + why});
        if (bytes_)
            bytes_->Advance(static_cast<std::int64_t>(entry.size));
        return Step::Next;
    };
    // Ends the whole run with a message naming the folder; the part file is removed when one is
    // given.
    const auto writeFailed = [&](int error, const std::string& part) {
        if (!part.empty())
            ::unlink(part.c_str());
        outcome.end = DiscOutcome::End::WriteFailed;
        outcome.message = name + " could not be restored into " + folder + ": " + WriteProblem(error) +
                          ". Make room or choose another folder, and start the restore again: it goes on where it "
                          "stopped.";
        return Step::End;
    };
    if (!file)
        return notRestored(Reason::NotOnDisc, "the disc does not hold it (" + entry.discPath + ").");

    std::error_code made;
    std::filesystem::create_directories(folder, made);
    if (made)
        return writeFailed(made.value(), "");
    Sweep(folder, outcome);

    // The checksum recorded at backup is preferred and the disc's list is the fallback. With
    // neither, the name is chosen only after the bytes are read and hashed.
    std::string expected = !entry.sha256.empty() ? entry.sha256 : file->sha256;
    bool same = false;
    std::string destination;
    if (!expected.empty()) {
        // Checking before reading skips a photograph restored earlier without reading the disc at
        // all.
        destination = ChooseName(folder, name, disc_, entry.size, expected, same);
        if (same) {
            outcome.alreadyThere.push_back({entry, destination});
            if (bytes_)
                bytes_->Advance(static_cast<std::int64_t>(entry.size));
            return Step::Next;
        }
    }

    const std::string part = folder + "/" + PartName(name);
    // The disc as it is first; when the photograph cannot be read whole from it, the disc repaired from its recovery
    // data, once.
    RestoreSource* from = &source_;
    int fd = -1;
    std::string got;
    for (;;) {
        // O_TRUNC empties a part file of the same name, so each try, including the one on the
        // repaired source, starts from nothing.
        fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return writeFailed(errno, "");
        PartSink sink(fd, stop, bytes_);
        const ReadResult read = from->Read(entry.discPath, sink, stop);
        // Closes and removes the part file, and takes back the bytes counted for it.
        const auto undo = [&] {
            ::close(fd);
            ::unlink(part.c_str());
            if (bytes_)
                bytes_->Advance(-static_cast<std::int64_t>(sink.written_));
        };
        // A write error is checked before the read's outcome, because a refusing sink makes the
        // read look stopped.
        if (sink.error_ != 0) {
            const int error = sink.error_;
            undo();
            return writeFailed(error, "");
        }
        // Why the bytes read are not the photograph, or "".
        std::string damage;
        Reason reason = Reason::Unreadable;
        switch (read.outcome) {
        case ReadResult::Outcome::Whole:
            break;
        case ReadResult::Outcome::Stopped:
            undo();
            outcome.end = DiscOutcome::End::Stopped;
            return Step::End;
        case ReadResult::Outcome::DiscGone:
            undo();
            outcome.end = DiscOutcome::End::DiscGone;
            outcome.message = "The disc" + (source_.Label().empty() ? std::string() : " " + source_.Label()) +
                              " went away while " + name + " was being restored into " + folder +
                              ". Put it back in and start the restore again: it goes on where it stopped.";
            return Step::End;
        case ReadResult::Outcome::Missing:
            undo();
            return notRestored(Reason::NotOnDisc, "the disc does not hold it (" + entry.discPath + ").");
        case ReadResult::Outcome::Unreadable:
            damage = RangesInWords(read.unreadable) + " could not be read from the disc" +
                     (read.detail.empty() ? "" : " (" + read.detail + ")");
            break;
        }
        got = sink.sha_.HexDigest();
        // A whole read of 900 bytes for an entry of 1,000 is a mismatch even without a checksum.
        if (damage.empty() && sink.written_ != entry.size) {
            reason = Reason::ChecksumMismatch;
            damage = "the disc holds " + Bytes(sink.written_) + " of it where " + Bytes(entry.size) + " were backed up";
        } else if (damage.empty() && !expected.empty() && got != expected) {
            reason = Reason::ChecksumMismatch;
            damage = "its bytes on the disc are not the ones backed up (its SHA-256 differs)";
        }
        if (damage.empty())
            break;
        undo();
        // Damage read from the disc itself tries the repaired source once; damage read from the
        // repaired source is final.
        if (from == &source_) {
            if (RestoreSource* whole = Repaired(stop)) {
                from = whole;
                continue;
            }
            // When there is no repaired source because of a stop, the run ends as stopped, not as
            // damage.
            if (stop.stop_requested()) {
                outcome.end = DiscOutcome::End::Stopped;
                return Step::End;
            }
            return notRestored(reason, damage + ".");
        }
        return notRestored(reason, damage + ", and its recovery data could not rebuild it.");
    }
    // The whole photograph is in the temporary file now.
    const auto undo = [&] {
        ::close(fd);
        ::unlink(part.c_str());
        if (bytes_)
            bytes_->Advance(-static_cast<std::int64_t>(entry.size));
    };
    if (::fsync(fd) != 0) {
        const int error = errno;
        undo();
        return writeFailed(error, "");
    }
    // entry.modified is in nanoseconds, and 0 leaves the time of writing; UTIME_OMIT leaves the
    // access time as it is.
    if (entry.modified != 0) {
        const timespec times[2] = {{0, UTIME_OMIT},
                                   {static_cast<time_t>(entry.modified / 1'000'000'000),
                                    static_cast<long>(entry.modified % 1'000'000'000)}};
        if (::futimens(fd, times) != 0) {
            const int error = errno;
            undo();
            return writeFailed(error, "");
        }
    }
    // close can report a delayed write error, so its failure also fails the restore.
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(part.c_str());
        return writeFailed(error, "");
    }
    // Read back from the file written: what lies on the drive is what came from the disc.
    std::string readError;
    // `got` was hashed from the bytes as they were handed to write; this reads the closed file
    // back from the drive.
    if (Sha256::OfFile(part, readError) != got) {
        ::unlink(part.c_str());
        outcome.end = DiscOutcome::End::WriteFailed;
        outcome.message = name + " could not be restored into " + folder +
                          ": the file written there does not read back as written" +
                          (readError.empty() ? "" : " (" + readError + ")") +
                          ". Check the drive, and start the restore again: it goes on where it stopped.";
        return Step::End;
    }
    if (expected.empty()) {
        // Without an expected checksum, the name is chosen with the hash of what was written; the
        // same file already there means the part file is dropped.
        destination = ChooseName(folder, name, disc_, entry.size, got, same);
        if (same) {
            ::unlink(part.c_str());
            outcome.alreadyThere.push_back({entry, destination});
            return Step::Next;
        }
    }
    // writeFailed is given the part file's path, so the part file is removed.
    if (!RenameNew(part, destination)) {
        const int error = errno;
        return writeFailed(error, part);
    }
    SyncFolder(folder);
    // The last field marks whether the repaired source gave the photograph.
    outcome.restored.push_back({entry, destination, from != &source_});
    return Step::Next;
}

RestoreSource* DiscRestorer::Repaired(std::stop_token stop) {
    // The repair is tried at most once per restorer, even when it fails, and its result serves
    // every later photograph; with repair_ empty, nothing is tried.
    if (!repairTried_ && repair_) {
        repairTried_ = true;
        repaired_ = repair_(stop);
    }
    return repaired_;
}

} // namespace Restore
