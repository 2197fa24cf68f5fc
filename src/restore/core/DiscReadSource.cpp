/*
 * Two RestoreSource readers: DiscReadSource reads a disc through its blocks and file table, and
 * DiscFolderSource reads a folder of files. Each Open lists the files with their size and their
 * modification time in nanoseconds. It then reads the checksum list through its own Read to fill
 * in the SHA-256s, so the listing must be ready before ReadList runs. Read streams a file into a
 * FileSink in chunks of up to kReadBlocks blocks. Blocks that still fail after retries are passed
 * on as zeros and gathered into merged byte ranges, and a disc or folder that has gone away ends
 * the read as DiscGone.
 */
#include "restore/core/DiscReadSource.h"

#include "discread/DiscBlockSource.h"
#include "discread/DiscManifest.h"
#include "discread/ImageFileBlockSource.h"
#include "restore/core/RestoreEntry.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <cctype>
#include <unistd.h>

namespace Restore {

namespace {

namespace fs = std::filesystem;
constexpr std::uint64_t kBlockBytes = DiscBlockSource::kBlockBytes;
// Blocks read at once.
constexpr std::uint32_t kReadBlocks = 64;
// Seconds to nanoseconds, for modification times.
constexpr std::int64_t kNanoseconds = 1'000'000'000;

// The bytes of a file into a string.
class TextSink : public FileSink {
public:
    bool Write(const char* bytes, std::size_t count) override {
        text.append(bytes, count);
        // It never refuses, so a read into it ends only on the source's own outcome.
        return true;
    }
    std::string text;
};

// Notes bytes [offset, offset + length) of a file as unreadable, joined to the range before when they touch it.
void NoteUnreadable(std::vector<ByteRange>& ranges, std::uint64_t offset, std::uint64_t length) {
    // Ranges arrive in ascending order, so only the last one can touch the new one: 100 bytes at
    // 0, then 50 at 100, become one range of 150 bytes at 0.
    if (!ranges.empty() && ranges.back().offset + ranges.back().length == offset)
        ranges.back().length += length;
    else
        ranges.push_back({offset, length});
}

ReadResult Gone(std::string detail) {
    return {ReadResult::Outcome::DiscGone, {}, std::move(detail)};
}

ReadResult Ended(std::vector<ByteRange> unreadable, std::string detail) {
    // With no unreadable range the file was read whole, and the detail is dropped.
    if (unreadable.empty())
        return {ReadResult::Outcome::Whole, {}, ""};
    return {ReadResult::Outcome::Unreadable, std::move(unreadable), std::move(detail)};
}

// The digests of the checksum list a source holds, read through the source itself; none when it cannot be read
// whole.
std::map<std::string, std::string> ReadList(RestoreSource& source) {
    TextSink list;
    // The default stop_token never asks for a stop. Any outcome but Whole, such as missing, partly
    // unreadable or gone, gives an empty map and leaves every sha256 "".
    if (source.Read(DiscManifest::kFileName, list, {}).outcome != ReadResult::Outcome::Whole)
        return {};
    return ListedDigests(list.text);
}

// "\040" and the like in /proc/self/mountinfo, as the bytes they stand for.
std::string Unescaped(const std::string& field) {
    std::string out;
    for (std::size_t at = 0; at < field.size(); ++at) {
        // A backslash followed by a digit takes the next three characters as an octal byte ("\040"
        // is a space), and the loop skips past them.
        if (field[at] == '\\' && at + 3 < field.size() && std::isdigit(static_cast<unsigned char>(field[at + 1]))) {
            out += static_cast<char>(std::stoi(field.substr(at + 1, 3), nullptr, 8));
            at += 3;
        } else {
            out += field[at];
        }
    }
    return out;
}

// The volume id of the disc mounted at `folder`, read from its primary volume descriptor; "" when the folder is
// not where a disc is mounted or the disc cannot be read.
std::string MountedVolumeId(const std::string& folder) {
    std::error_code ec;
    // The mount point field holds a resolved path, so the folder is made canonical before
    // comparing; a folder that does not exist gives "".
    const std::string canonical = fs::canonical(folder, ec).string();
    if (ec)
        return "";
    std::ifstream mounts("/proc/self/mountinfo");
    std::string line, device;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::vector<std::string> parts;
        for (std::string part; fields >> part;)
            parts.push_back(part);
        // In a mountinfo line the fifth field is the mount point, and after the lone "-" come the
        // file system type and the mount source.
        const auto dash = std::find(parts.begin(), parts.end(), "-");
        // Lines too short for a mount point, or without a type and a source after "-", are
        // skipped, as are mounts at other folders.
        if (parts.size() < 5 || dash == parts.end() || parts.end() - dash < 3 || Unescaped(parts[4]) != canonical)
            continue;
        // Each later matching line overwrites the device, so the last iso9660 or udf line for this
        // folder is used.
        if (dash[1] == "iso9660" || dash[1] == "udf")
            device = Unescaped(dash[2]);
    }
    if (device.empty())
        return "";
    ImageFileBlockSource disc(device);
    std::vector<char> block(kBlockBytes);
    std::string error;
    // Block 16 holds the ISO 9660 primary volume descriptor, with type byte 1 followed by the
    // identifier "CD001"; any other block means there is no readable ISO 9660 volume.
    if (disc.Read(16, 1, block.data(), error) != 1 || block[0] != 1 || std::string(block.data() + 1, 5) != "CD001")
        return "";
    // The volume identifier is the 32 bytes at offset 40, padded with spaces; trailing spaces and
    // NULs are trimmed.
    std::string id(block.data() + 40, 32);
    while (!id.empty() && (id.back() == ' ' || id.back() == '\0'))
        id.pop_back();
    return id;
}

} // namespace

std::map<std::string, std::string> ListedDigests(const std::string& listText) {
    std::vector<DiscManifest::Entry> entries;
    std::string error;
    std::map<std::string, std::string> digests;
    // A list with a line that is not one of its own is still read for the lines before it.
    DiscManifest::Parse(listText, entries, error);
    for (DiscManifest::Entry& entry : entries)
        digests[std::move(entry.path)] = std::move(entry.digest);
    return digests;
}

DiscReadSource::DiscReadSource(DiscBlockSource& blocks, RetryPolicy policy)
    : blocks_(blocks), retrying_(blocks, policy), table_(blocks) {}

bool DiscReadSource::Open(std::string& error) {
    if (!table_.Open(error))
        return false;
    // The retrying reader is told the file system's size in blocks before any read goes through
    // it.
    retrying_.SetEnd(table_.Blocks());
    label_ = table_.VolumeId();
    files_.clear();
    for (const ::DiscFile& file : table_.Files())
        files_.push_back({file.path, file.size, "", file.modified * kNanoseconds});
    // This must come after table_.Open, because ReadList goes through Read, which looks paths up
    // in the table.
    const std::map<std::string, std::string> digests = ReadList(*this);
    for (DiscFile& file : files_)
        if (const auto listed = digests.find(file.path); listed != digests.end())
            file.sha256 = listed->second;
    return true;
}

ReadResult DiscReadSource::Read(const std::string& path, FileSink& sink, std::stop_token stop) {
    // Paths are looked up in the file table, not in files_.
    const ::DiscFile* file = table_.Find(path);
    if (!file)
        return {ReadResult::Outcome::Missing, {}, ""};
    const auto gone = [&] { return Gone(blocks_.CapitalName() + " is no longer there."); };
    if (!blocks_.Present())
        return gone();

    if (file->extents.empty() && file->size > 0) {
        // Stored through a filter: only libisofs can read it, whole or not at all.
        bool refused = false;
        std::string error;
        const bool read = table_.ReadFile(
            *file, [&](const char* bytes, std::size_t count) { refused = refused || !sink.Write(bytes, count); },
            error);
        if (refused)
            return {ReadResult::Outcome::Stopped, {}, ""};
        if (read)
            return {ReadResult::Outcome::Whole, {}, ""};
        // A failed read on a disc that has gone away is DiscGone; otherwise the whole file is
        // named unreadable, since a filtered file gives no partial bytes.
        if (!blocks_.Present())
            return gone();
        return {ReadResult::Outcome::Unreadable, {{0, file->size}}, error};
    }

    std::vector<char> buffer(kReadBlocks * kBlockBytes);
    std::vector<ByteRange> unreadable;
    std::string detail;
    std::uint64_t done = 0; // bytes of the file handed on
    for (const DiscExtent& extent : file->extents) {
        // The extent's byte start, as a block number.
        auto block = static_cast<std::uint32_t>(extent.start / kBlockBytes);
        std::uint64_t left = extent.size;
        while (left > 0) {
            if (stop.stop_requested())
                return {ReadResult::Outcome::Stopped, {}, ""};
            // Rounds the remaining bytes up to whole blocks, at most kReadBlocks: 2.5 blocks'
            // worth left asks for 3 blocks.
            const auto want =
                static_cast<std::uint32_t>(std::min<std::uint64_t>(kReadBlocks, (left + kBlockBytes - 1) / kBlockBytes));
            std::string error;
            std::uint32_t got = retrying_.Read(block, want, buffer.data(), error);
            // Presence is checked even after a full read, so a medium taken out during the read
            // ends as DiscGone.
            if (got < want || !blocks_.Present()) {
                if (!blocks_.Present())
                    return gone();
                // The block after those read was given up: zeros in its place.
                std::memset(buffer.data() + std::size_t{got} * kBlockBytes, 0, kBlockBytes);
                const std::uint64_t at = std::uint64_t{got} * kBlockBytes;
                // The last block of an extent can be partial: with 100 bytes left after `at`, only
                // 100 bytes are noted as unreadable.
                NoteUnreadable(unreadable, done + at, std::min<std::uint64_t>(kBlockBytes, left - at));
                if (detail.empty())
                    detail = error;
                // Counting the given-up block as read moves `block` past it and lets its zeros be
                // written.
                ++got;
            }
            // The last chunk is cut to the bytes the extent still holds, so the padding of its
            // final block never reaches the sink.
            const std::uint64_t bytes = std::min<std::uint64_t>(std::uint64_t{got} * kBlockBytes, left);
            if (!sink.Write(buffer.data(), static_cast<std::size_t>(bytes)))
                return {ReadResult::Outcome::Stopped, {}, ""};
            done += bytes;
            left -= bytes;
            block += got;
        }
    }
    return Ended(std::move(unreadable), detail);
}

DiscFolderSource::DiscFolderSource(std::string folder, RetryPolicy policy)
    : folder_(std::move(folder)), policy_(policy) {
    // Trailing slashes are removed, but "/" on its own is kept.
    while (folder_.size() > 1 && folder_.back() == '/')
        folder_.pop_back();
}

bool DiscFolderSource::Open(std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(folder_, ec)) {
        error = "The folder " + folder_ + " could not be opened" + (ec ? ": " + ec.message() : "") + ".";
        return false;
    }
    files_.clear();
    fs::recursive_directory_iterator walk(folder_, fs::directory_options::none, ec);
    // An error while walking stops the loop and fails Open below.
    for (; !ec && walk != fs::recursive_directory_iterator(); walk.increment(ec)) {
        struct stat info {};
        // stat follows symbolic links, so a link to a regular file is listed with its target's
        // size; anything else, and anything stat cannot reach, is skipped.
        if (::stat(walk->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        files_.push_back({walk->path().lexically_relative(folder_).generic_string(),
                          static_cast<std::uint64_t>(info.st_size), "",
                          std::int64_t{info.st_mtim.tv_sec} * kNanoseconds + info.st_mtim.tv_nsec});
    }
    if (ec) {
        error = "The folder " + folder_ + " could not be read whole: " + ec.message() + ".";
        return false;
    }
    // Sorted in the checksum list's order (DiscManifest::Before), not in the order of the walk.
    std::sort(files_.begin(), files_.end(),
              [](const DiscFile& a, const DiscFile& b) { return DiscManifest::Before(a.path, b.path); });
    const std::map<std::string, std::string> digests = ReadList(*this);
    for (DiscFile& file : files_)
        if (const auto listed = digests.find(file.path); listed != digests.end())
            file.sha256 = listed->second;
    // The mounted disc's volume id wins; the folder's name is used only when it parses as a label.
    label_ = MountedVolumeId(folder_);
    if (label_.empty()) {
        const std::string name = fs::path(folder_).filename().string();
        if (ParseLabel(name))
            label_ = name;
    }
    return true;
}

ReadResult DiscFolderSource::Read(const std::string& path, FileSink& sink, std::stop_token stop) {
    const std::string full = folder_ + "/" + path;
    const auto gone = [&] {
        return Gone("The folder " + folder_ + " is no longer there (was the disc taken out?).");
    };
    const auto there = [&] {
        std::error_code ec;
        return fs::is_directory(folder_, ec);
    };
    const int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC);
    // When the folder has gone away the disc is gone. ENOENT or ENOTDIR means only this file is
    // absent, and any other error leaves it unreadable without ranges.
    if (fd < 0) {
        const int code = errno;
        if (!there())
            return gone();
        if (code == ENOENT || code == ENOTDIR)
            return {ReadResult::Outcome::Missing, {}, ""};
        return {ReadResult::Outcome::Unreadable, {}, full + " could not be opened: " + std::strerror(code)};
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    ::fstat(fd, &info);
    // The size at open bounds the read, so bytes added to the file later are not read.
    const auto size = static_cast<std::uint64_t>(info.st_size);

    std::vector<char> buffer(kReadBlocks * kBlockBytes);
    std::vector<ByteRange> unreadable;
    std::string detail;
    std::uint64_t offset = 0;
    // retryTime counts from the start of this file's read, not from each failing block.
    const auto started = std::chrono::steady_clock::now();
    while (offset < size) {
        if (stop.stop_requested())
            return {ReadResult::Outcome::Stopped, {}, ""};
        std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), size - offset));
        ssize_t got = ::pread(fd, buffer.data(), want, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got == 0)
            break; // shorter than it was: the checksum tells
        if (got < 0) {
            // Block by block from here, each tried again as the policy says, then given up as zeros.
            want = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockBytes, size - offset));
            // Up to retries + 1 single-block reads. After the first, none starts once the file's
            // read has run longer than retryTime.
            for (unsigned attempt = 0; attempt <= policy_.retries && got < 0; ++attempt) {
                if (attempt > 0 && std::chrono::steady_clock::now() - started > policy_.retryTime)
                    break;
                got = ::pread(fd, buffer.data(), want, static_cast<off_t>(offset));
            }
            if (got < 0) {
                const int code = errno;
                if (!there())
                    return gone();
                if (detail.empty())
                    detail = std::strerror(code);
                std::memset(buffer.data(), 0, want);
                // want is a single block here, or the file's remaining bytes when fewer, so only
                // that much is noted and skipped.
                NoteUnreadable(unreadable, offset, want);
                got = static_cast<ssize_t>(want);
            }
        }
        if (!sink.Write(buffer.data(), static_cast<std::size_t>(got)))
            return {ReadResult::Outcome::Stopped, {}, ""};
        // After a short pread the next read starts where this one ended.
        offset += static_cast<std::uint64_t>(got);
    }
    return Ended(std::move(unreadable), detail);
}

} // namespace Restore
