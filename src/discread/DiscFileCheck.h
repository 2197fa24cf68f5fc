#pragma once

#include "discread/RetryingBlockSource.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class DiscBlockSource;

// What reading a file of a disc found.
enum class FileState {
    Good,       // read whole, and its SHA-256 is the checksum list's
    Unreadable, // parts of it could not be read (FileResult::unreadable says which bytes)
    Differs,    // read whole, but its contents differ from the checksum list
    Missing,    // the checksum list names it, the disc does not hold it
    NotChecked, // read whole, but the disc has no (usable) checksum list
    NotListed,  // read whole, but the checksum list leaves it out
};

struct FileResult {
    // From the disc root, without a leading "/". Raw bytes.
    std::string path;
    std::uint64_t size = 0;
    FileState state = FileState::Good;
    // For Unreadable: the byte ranges of the file that could not be read, [first, end), in order; empty when only
    // `error` knows (a file read through libisofs or the file system, not straight off the disc).
    std::vector<BlockRange> unreadable;
    std::string error;
    // Good only on the disc repaired from its recovery data: on the disc as it is, it was damaged or missing.
    bool repaired = false;
};

// A whole disc, read once from its start to its end.
struct DiscFileReport {
    enum class Session { NotRecorded, Matches, Differs };

    // What was read: "the disc image /home/ann/x.iso", "the folder /media/disc".
    std::string source;
    // False when nothing of the disc could be read as a disc (`error` says why, in plain words).
    bool read = false;
    std::string error;
    // The disc holds a checksum list that could be read whole and understood; else `listProblem` says what is
    // wrong with it ("this disc has no checksum list").
    bool checksumList = false;
    std::string listProblem;
    // Every file of the disc and every file the checksum list names; in the list's order, then the files it
    // leaves out in disc order (without the list itself).
    std::vector<FileResult> files;
    std::uint64_t bytesRead = 0;
    std::uint64_t bytesUnreadable = 0;
    // The session's MD5 (discs only; never for a folder).
    Session session = Session::NotRecorded;
    // Reads made again, in all.
    unsigned retries = 0;
    // When the disc was damaged and repaired from its recovery data, the files are those of the repaired disc,
    // and these lines say what the repair found and did; empty otherwise.
    std::vector<std::string> recovery;

    std::size_t Count(FileState state) const;
    // Every file good (none only by repair), none missing, a checksum list, and the session (where recorded)
    // matching.
    bool AllGood() const;
    // How many files are good only on the disc repaired from its recovery data.
    std::size_t Repaired() const;

    // What is wrong with a file, in plain words: "damaged: bytes 4096 to 8191 of 300000 could not be read".
    static std::string Problem(const FileResult& file);
    // The report as the user reads it: a line per file that is not good ("Photos/a.jpg: missing from the disc"),
    // what is wrong with the disc itself, and a summary line last.
    std::vector<std::string> Lines() const;
};

// Reads a disc (or a mounted disc's folder) once from its start to its end and says, file by file, what it found
// against the disc's checksum list (SHA256SUMS). Where blocks cannot be read, a block is tried again as
// RetryPolicy says, then given up, and the reading goes on after it. Files a disc holds in pieces or filtered are
// read through libisofs afterwards.
//
// `progress` (may be empty) gets the bytes done and the bytes to read now and then; `stopped` (may be empty),
// asked now and then, ends the reading early (the report then says so in `error`).
class DiscFileCheck {
public:
    using Progress = std::function<void(std::uint64_t done, std::uint64_t total)>;
    static constexpr std::uint32_t kReadBlocks = 512;

    DiscFileCheck(RetryPolicy policy, Progress progress = {}, std::function<bool()> stopped = {})
        : policy_(policy), progress_(std::move(progress)), stopped_(std::move(stopped)) {}

    // A disc through its blocks. libisofs must be started.
    DiscFileReport ReadDisc(DiscBlockSource& source) const;
    // A disc mounted as a folder (or any folder that holds a disc's files), read through the file system.
    DiscFileReport ReadFolder(const std::string& folder) const;

private:
    RetryPolicy policy_;
    Progress progress_;
    std::function<bool()> stopped_;
};
