/*
 * Checks every file of a disc, or of a folder copied from one, against the disc's SHA-256 checksum
 * list and sums up what it finds. ReadDisc opens the disc's file table, then reads the disc's
 * blocks once in rising order. BlockPass hashes the files whose data lies on the disc as it is
 * while their blocks go by, and SessionDigest takes the blocks of the recorded session for its
 * MD5; the other files are then read through the table. ReadFolder walks a folder and reads each
 * file with FolderFileReader, which retries failed reads block by block. Both hand what they found
 * to Judge, and Count, Repaired, Problem and Lines turn the report into words.
 */
#include "discread/DiscFileCheck.h"

#include "base/Sha256.h"
#include "discread/DiscBlockSource.h"
#include "discread/DiscFileTable.h"
#include "discread/DiscManifest.h"
#include "discread/SessionDigest.h"

#include <stdint.h>

#include <libisofs/libisofs.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

// A 64-bit copy of the block size, so that block numbers multiplied by it give 64-bit byte
// offsets.
constexpr std::uint64_t kBlockBytes = DiscBlockSource::kBlockBytes;
// Also the reason every file is "not checked" for, since Judge copies listProblem into each
// unlisted file's error.
constexpr const char* kNoList = "this disc has no checksum list";

// What reading one file found, before the checksum list judges it.
struct FileFound {
    std::string path;
    std::uint64_t size = 0;
    std::string digest; // empty when it could not be read whole
    // Half-open byte ranges within the file that could not be read, adjacent ones merged.
    std::vector<BlockRange> unreadable;
    std::string error;
};

std::string Stopped(const std::string& source) {
    return "The check of " + source + " was stopped before it ended.";
}

// The ranges of `bad` (bytes of the disc) that fall into [start, start + size), as bytes of the file.
std::vector<BlockRange> Within(const std::vector<BlockRange>& bad, std::uint64_t start, std::uint64_t size) {
    std::vector<BlockRange> ranges;
    for (const BlockRange& range : bad) {
        const std::uint64_t from = std::max(range.first, start);
        const std::uint64_t to = std::min(range.end, start + size);
        if (from < to)
            ranges.push_back({from - start, to - start});
    }
    return ranges;
}

// Judges what was read against the disc's checksum list (the file `SHA256SUMS` among `found`, with its contents in
// `listText`).
void Judge(DiscFileReport& report, const std::vector<FileFound>& found, const std::string& listText) {
    // Only the first file of a path counts, since emplace keeps an existing key.
    std::map<std::string, const FileFound*> byPath;
    for (const FileFound& file : found)
        byPath.emplace(file.path, &file);
    const auto list = byPath.find(DiscManifest::kFileName);
    std::vector<DiscManifest::Entry> entries;
    std::string error;
    // The list's problems are tried in order: absent, unreadable, then unparsable. The list is
    // usable only when none applies.
    if (list == byPath.end())
        report.listProblem = kNoList;
    else if (list->second->digest.empty())
        report.listProblem = "its checksum list could not be read";
    else if (!DiscManifest::Parse(listText, entries, error))
        report.listProblem = "its checksum list is damaged (" + error + ")";
    report.checksumList = report.listProblem.empty();

    // Only a file without a digest changes state here, to Unreadable with its ranges and error. A
    // digest's match is judged by the caller.
    auto result = [](const FileFound& file) {
        FileResult out;
        out.path = file.path;
        out.size = file.size;
        if (file.digest.empty()) {
            out.state = FileState::Unreadable;
            out.unreadable = file.unreadable;
            out.error = file.error;
        }
        return out;
    };
    // The paths the list names, so that the second loop does not report them again.
    std::map<std::string, bool> listed;
    if (report.checksumList) {
        // Listed files come first, in the list's own order. A listed path that was not found is
        // reported as Missing.
        for (const DiscManifest::Entry& entry : entries) {
            listed[entry.path] = true;
            const auto at = byPath.find(entry.path);
            if (at == byPath.end()) {
                FileResult missing;
                missing.path = entry.path;
                missing.state = FileState::Missing;
                report.files.push_back(std::move(missing));
                continue;
            }
            FileResult file = result(*at->second);
            // A file already Unreadable stays so. Only a whole digest that disagrees makes it
            // Differs.
            if (file.state == FileState::Good && at->second->digest != entry.digest)
                file.state = FileState::Differs;
            report.files.push_back(std::move(file));
        }
    }
    for (const FileFound& file : found) {
        // The usable list does not list itself, so it is left out of the report.
        if (listed.count(file.path) || (report.checksumList && file.path == DiscManifest::kFileName))
            continue;
        FileResult out = result(file);
        if (out.state == FileState::Good) {
            // With a usable list, a readable file it omits is NotListed. Without one, every
            // readable file is NotChecked, with the list's problem as its reason.
            out.state = report.checksumList ? FileState::NotListed : FileState::NotChecked;
            out.error = report.checksumList ? "it is not in the checksum list" : report.listProblem;
        }
        // An unusable but readable list is left out here, because Lines reports its problem once
        // for the disc.
        if (!report.checksumList && file.path == DiscManifest::kFileName && out.state != FileState::Unreadable)
            continue;
        report.files.push_back(std::move(out));
    }
}

// The pass over a disc: every file whose data lies on it as it is, hashed as its blocks go by, in disc order.
class BlockPass {
public:
    // Sorting by start lets Take open files in disc order with one forward index. Each digest is
    // made only when its file's data is first reached.
    explicit BlockPass(std::vector<const DiscFile*> files) : files_(std::move(files)) {
        std::sort(files_.begin(), files_.end(), [](const DiscFile* a, const DiscFile* b) { return a->start < b->start; });
        digests_.resize(files_.size());
    }

    // The data of the disc from byte `begin` to byte `end`, or nothing when it could not be read.
    void Take(std::uint64_t begin, std::uint64_t end, const char* data) {
        // next_ only moves forward, so Take must be called with ranges in rising order. A file
        // opens once a range reaches its start.
        for (; next_ < files_.size() && files_[next_]->start < end; ++next_) {
            digests_[next_] = std::make_unique<Sha256>();
            open_.push_back(next_);
        }
        // Hashes the part of each open file that lies in this range. The file is closed once the
        // range reaches its end. With null data nothing is hashed, but files ending in the lost
        // range still close, and Results then ignores their partial digest. For example, a file at
        // 5000 of 3000 bytes with Take(4096, 6144) hashes 1144 bytes from data + 904 and stays
        // open until a range reaches 8000.
        std::erase_if(open_, [&](std::size_t index) {
            const DiscFile& file = *files_[index];
            const std::uint64_t from = std::max(begin, file.start);
            const std::uint64_t to = std::min(end, file.start + file.size);
            if (data && from < to) {
                digests_[index]->Update(data + (from - begin), static_cast<std::size_t>(to - from));
                // The checksum list's bytes are kept so that Judge can parse it without a second
                // read.
                if (file.path == DiscManifest::kFileName)
                    listText_.append(data + (from - begin), static_cast<std::size_t>(to - from));
            }
            return file.start + file.size <= end;
        });
    }

    // The blocks to read: from the first file's data to the end of the last one.
    BlockRange Blocks() const {
        // The range starts at the lowest file's first block and ends after the highest file's last
        // one. A file at 5000 of 3000 bytes gives blocks 2 to 4, since 8000 rounds up to block 4.
        // With no files the range stays inverted, which gives an empty range.
        BlockRange blocks{UINT64_MAX, 0};
        for (const DiscFile* file : files_) {
            blocks.first = std::min(blocks.first, file->start / kBlockBytes);
            blocks.end = std::max(blocks.end, (file->start + file->size + kBlockBytes - 1) / kBlockBytes);
        }
        return blocks.first < blocks.end ? blocks : BlockRange{};
    }

    // Each file's result, given the disc's bytes that could not be read.
    void Results(const std::vector<BlockRange>& badBytes, std::vector<FileFound>& found) const {
        for (std::size_t i = 0; i < files_.size(); ++i) {
            // index_.at throws for a file that Index was not called for, so every file must be
            // indexed before this.
            FileFound& file = found[index_.at(files_[i])];
            file.unreadable = Within(badBytes, files_[i]->start, files_[i]->size);
            // A digest is given only when no unreadable range falls in the file and the pass
            // reached it.
            if (file.unreadable.empty() && digests_[i])
                file.digest = digests_[i]->HexDigest();
        }
    }

    void Index(const DiscFile* file, std::size_t at) { index_[file] = at; }
    const std::string& ListText() const { return listText_; }

private:
    std::vector<const DiscFile*> files_;
    std::vector<std::unique_ptr<Sha256>> digests_;
    std::size_t next_ = 0;
    std::vector<std::size_t> open_;
    std::map<const DiscFile*, std::size_t> index_;
    std::string listText_;
};

// The size of the file system in blocks, from the primary volume descriptor (block 16); 0 when it cannot be read.
std::uint32_t VolumeBlocks(DiscBlockSource& source) {
    std::vector<unsigned char> block(kBlockBytes);
    std::string error;
    if (source.Read(16, 1, block.data(), error) != 1 || block[0] != 1 || std::memcmp(&block[1], "CD001", 5) != 0)
        return 0;
    return block[80] | block[81] << 8 | block[82] << 16 | static_cast<std::uint32_t>(block[83]) << 24;
}

} // namespace

// The order is: the file table, one pass over the blocks, the files outside that pass, the session
// check, and finally Judge.
DiscFileReport DiscFileCheck::ReadDisc(DiscBlockSource& source) const {
    DiscFileReport report;
    report.source = source.Name();
    // Every read goes through this wrapper, so its retries and unreadable blocks gather here for
    // finish and the byte ranges.
    RetryingBlockSource retrying(source, policy_);
    if (const std::uint32_t blocks = VolumeBlocks(retrying))
        retrying.SetEnd(blocks);
    DiscFileTable table(retrying);
    // Adds the retries, the unreadable bytes and the table's own reads to whichever report is
    // returned, on each exit.
    auto finish = [&](DiscFileReport& out) -> DiscFileReport& {
        out.retries = retrying.Retries();
        for (const BlockRange& range : retrying.Unreadable())
            out.bytesUnreadable += (range.end - range.first) * kBlockBytes;
        out.bytesRead += table.BytesRead();
        return out;
    };
    // A table that cannot be opened leaves read false, so Lines shows only the error.
    if (!table.Open(report.error))
        return finish(report);

    std::vector<FileFound> found(table.Files().size());
    std::vector<const DiscFile*> direct;
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < found.size(); ++i) {
        const DiscFile& file = table.Files()[i];
        found[i].path = file.path;
        found[i].size = file.size;
        total += file.size;
        // Only non-empty files stored as they are join the block pass. The rest are read after it.
        if (file.direct && file.size > 0)
            direct.push_back(&file);
    }
    BlockPass pass(direct);
    for (std::size_t i = 0; i < found.size(); ++i)
        pass.Index(&table.Files()[i], i);

    std::uint32_t sessionStart = 0;
    std::uint32_t sessionEnd = 0;
    char recorded[16] = {};
    const bool sessionRecorded = table.SessionMd5(sessionStart, sessionEnd, recorded);
    BlockRange blocks = pass.Blocks();
    if (sessionRecorded) {
        // The read range widens to cover the recorded session as well. When the pass has no files,
        // the session range is used alone. For example, files in blocks 40 to 90 and a session in
        // 16 to 120 give a read of 16 to 120.
        blocks.first = blocks.end > blocks.first ? std::min<std::uint64_t>(blocks.first, sessionStart) : sessionStart;
        blocks.end = std::max<std::uint64_t>(blocks.end, sessionEnd);
    }
    SessionDigest session(kReadBlocks * kBlockBytes, sessionRecorded);
    std::string error;
    std::uint64_t done = 0;
    // A read that stops short skips exactly one block and goes on after it, so one bad block costs
    // only itself.
    for (std::uint64_t block = blocks.first; block < blocks.end;) {
        if (stopped_ && stopped_()) {
            report.error = Stopped(report.source);
            return finish(report);
        }
        const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(kReadBlocks, blocks.end - block));
        char* buffer = session.Take();
        const std::uint32_t good = retrying.Read(static_cast<std::uint32_t>(block), count, buffer, error);
        report.bytesRead += good * kBlockBytes;
        pass.Take(block * kBlockBytes, (block + good) * kBlockBytes, buffer);
        // The part of the good blocks inside the session, as an offset and a length in the buffer.
        // With block 100, 16 good blocks and a session of 105 to 200, that is 11 blocks from 5
        // blocks in.
        const std::uint64_t from = std::max<std::uint64_t>(block, sessionStart);
        const std::uint64_t to = std::min<std::uint64_t>(block + good, sessionEnd);
        session.Give(buffer, from < to ? (from - block) * kBlockBytes : 0, from < to ? (to - from) * kBlockBytes : 0);
        if (good < count) {
            // The block is given up: what lies on it is lost, and the reading goes on after it.
            const std::uint64_t lost = block + good;
            // The lost block closes the files that end in it without hashing. A lost block inside
            // the session spoils the session digest.
            pass.Take(lost * kBlockBytes, (lost + 1) * kBlockBytes, nullptr);
            if (lost >= sessionStart && lost < sessionEnd)
                session.Fail();
            block = lost + 1;
        } else {
            block += count;
        }
        // Progress counts disc bytes covered since the range's start, capped at the files' total
        // size.
        done = std::min(total, (block - blocks.first) * kBlockBytes);
        if (progress_)
            progress_(done, total);
    }
    std::vector<BlockRange> badBytes;
    for (const BlockRange& range : retrying.Unreadable())
        badBytes.push_back({range.first * kBlockBytes, range.end * kBlockBytes});
    pass.Results(badBytes, found);
    std::string listText = pass.ListText();

    // Files that do not lie on the disc as they are, read through libisofs; empty files need no reading.
    for (std::size_t i = 0; i < found.size(); ++i) {
        const DiscFile& file = table.Files()[i];
        if (file.direct && file.size > 0)
            continue;
        Sha256 digest;
        std::string contents;
        const bool isList = file.path == DiscManifest::kFileName;
        if (file.size > 0 && !table.ReadFile(
                                 file,
                                 [&](const char* data, std::size_t bytes) {
                                     digest.Update(data, bytes);
                                     if (isList)
                                         contents.append(data, bytes);
                                 },
                                 found[i].error))
            continue;
        found[i].digest = digest.HexDigest();
        if (isList)
            listText = std::move(contents);
    }

    // When the table reports checksums lost, the session counts as differing whatever the digest
    // says.
    if (table.ChecksumsLost())
        report.session = DiscFileReport::Session::Differs;
    else if (sessionRecorded) {
        char computed[16];
        // A session digest that could not be finished, because a block inside it was lost, counts
        // as differing.
        report.session = session.Finish(computed) && iso_md5_match(computed, recorded) == 1
                             ? DiscFileReport::Session::Matches
                             : DiscFileReport::Session::Differs;
    }
    // Read is true even when files or blocks were lost: those show as file states.
    report.read = true;
    Judge(report, found, listText);
    return finish(report);
}

namespace {

// Reads one file of a folder, with retries where the file system reports a read error. Block by block (of the
// disc's size) where a large read fails, so that only the blocks that cannot be read are lost.
class FolderFileReader {
public:
    // The retry count and time are references, so one policy budget spans every file of the
    // folder.
    FolderFileReader(const RetryPolicy& policy, unsigned& retries, std::chrono::steady_clock::duration& spent)
        : policy_(policy), retries_(retries), spent_(spent) {}

    // Reads `path`; `bytesRead` counts what was read.
    FileFound Read(const std::string& path, std::uint64_t size, std::uint64_t& bytesRead, std::string* contents) {
        FileFound found;
        found.size = size;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            found.error = std::strerror(errno);
            return found;
        }
        Sha256 digest;
        std::vector<char> buffer(kChunk);
        std::uint64_t offset = 0;
        bool whole = true;
        while (offset < size) {
            const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, size - offset));
            ssize_t got = ::pread(fd, buffer.data(), want, static_cast<off_t>(offset));
            if (got < 0 && errno == EINTR)
                continue;
            // A file shorter than its listed size ends here with whole still true. Its digest then
            // differs from the list.
            if (got == 0)
                break; // shorter than it said: the digest tells
            // After a failed chunk, only one block is retried. When it reads, the loop goes on in
            // chunks again. When it fails, the block is marked unreadable and skipped. Adjacent
            // losses merge, so {0, 2048} and then a failure at 2048 give {0, 4096}.
            if (got < 0) {
                // Block by block from here, each tried again as the policy says.
                const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockBytes, size - offset));
                got = ReadAgain(fd, buffer.data(), piece, offset);
                if (got < 0) {
                    whole = false;
                    found.error = std::strerror(errno);
                    const std::uint64_t end = offset + piece;
                    if (!found.unreadable.empty() && found.unreadable.back().end == offset)
                        found.unreadable.back().end = end;
                    else
                        found.unreadable.push_back({offset, end});
                    offset = end;
                    continue;
                }
            }
            digest.Update(buffer.data(), static_cast<std::size_t>(got));
            if (contents)
                contents->append(buffer.data(), static_cast<std::size_t>(got));
            bytesRead += static_cast<std::uint64_t>(got);
            offset += static_cast<std::uint64_t>(got);
        }
        ::close(fd);
        if (whole)
            found.digest = digest.HexDigest();
        return found;
    }

private:
    static constexpr std::size_t kChunk = 1024 * 1024;

    // Retries stop at policy_.retries attempts or once the shared time spent on retries reaches
    // retryTime. The first read is not timed.
    ssize_t ReadAgain(int fd, char* buffer, std::size_t bytes, std::uint64_t offset) {
        ssize_t got = ::pread(fd, buffer, bytes, static_cast<off_t>(offset));
        for (unsigned attempt = 0; got < 0 && attempt < policy_.retries && spent_ < policy_.retryTime; ++attempt) {
            ++retries_;
            const auto started = std::chrono::steady_clock::now();
            got = ::pread(fd, buffer, bytes, static_cast<off_t>(offset));
            spent_ += std::chrono::steady_clock::now() - started;
        }
        return got;
    }

    const RetryPolicy& policy_;
    unsigned& retries_;
    std::chrono::steady_clock::duration& spent_;
};

} // namespace

DiscFileReport DiscFileCheck::ReadFolder(const std::string& folder) const {
    namespace fs = std::filesystem;
    DiscFileReport report;
    report.source = "the folder " + folder;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        report.error = "The folder " + folder + " could not be opened" + (ec ? ": " + ec.message() : "") + ".";
        return report;
    }
    // Every file below the folder, in the checksum list's order.
    std::vector<std::string> paths;
    std::map<std::string, std::uint64_t> sizes;
    // A walk error ends the loop and is reported below. An entry whose type cannot be read is
    // skipped.
    fs::recursive_directory_iterator walk(folder, fs::directory_options::none, ec);
    for (; !ec && walk != fs::recursive_directory_iterator(); walk.increment(ec)) {
        std::error_code statError;
        if (!walk->is_regular_file(statError))
            continue;
        // Paths are relative and use "/", as the checksum list names them.
        const std::string path = walk->path().lexically_relative(folder).generic_string();
        paths.push_back(path);
        sizes[path] = walk->file_size(statError);
    }
    if (ec) {
        report.error = "The folder " + folder + " could not be read whole: " + ec.message() + ".";
        return report;
    }
    // The files are read in the order the checksum list uses, so the report follows it.
    DiscManifest::Sort(paths);
    std::uint64_t total = 0;
    for (const auto& [path, size] : sizes)
        total += size;

    std::vector<FileFound> found;
    std::string listText;
    std::chrono::steady_clock::duration spent{};
    FolderFileReader reader(policy_, report.retries, spent);
    for (const std::string& path : paths) {
        if (stopped_ && stopped_()) {
            report.error = Stopped(report.source);
            return report;
        }
        // Only the checksum list's contents are kept, for Judge.
        FileFound file = reader.Read((fs::path(folder) / path).string(), sizes[path], report.bytesRead,
                                     path == DiscManifest::kFileName ? &listText : nullptr);
        file.path = path;
        for (const BlockRange& range : file.unreadable)
            report.bytesUnreadable += range.end - range.first;
        found.push_back(std::move(file));
        if (progress_)
            progress_(report.bytesRead + report.bytesUnreadable, total);
    }
    report.read = true;
    Judge(report, found, listText);
    return report;
}

std::size_t DiscFileReport::Count(FileState state) const {
    return static_cast<std::size_t>(
        std::count_if(files.begin(), files.end(), [state](const FileResult& file) { return file.state == state; }));
}

// A repaired file counts as Good in its state, but any repaired file still keeps AllGood false.
bool DiscFileReport::AllGood() const {
    return read && checksumList && session != Session::Differs && Count(FileState::Good) == files.size() &&
           Repaired() == 0;
}

std::size_t DiscFileReport::Repaired() const {
    std::size_t count = 0;
    for (const FileResult& file : files)
        count += file.repaired ? 1 : 0;
    return count;
}

std::string DiscFileReport::Problem(const FileResult& file) {
    switch (file.state) {
    case FileState::Good:
        return file.repaired ? "repaired from recovery data" : "good";
    // For example, ranges {0, 2048} and {4096, 6144} of a 10000-byte file give "damaged: bytes 0
    // to 2047, 4096 to 6143 of 10000 could not be read (4096 bytes)".
    case FileState::Unreadable: {
        if (file.unreadable.empty())
            return "damaged: it could not be read" + (file.error.empty() ? "" : " (" + file.error + ")");
        std::string text = "damaged: ";
        std::uint64_t lost = 0;
        for (std::size_t i = 0; i < file.unreadable.size(); ++i) {
            const BlockRange& range = file.unreadable[i];
            text += (i ? ", " : "bytes ") + std::to_string(range.first) + " to " + std::to_string(range.end - 1);
            lost += range.end - range.first;
        }
        return text + " of " + std::to_string(file.size) + " could not be read (" + std::to_string(lost) + " bytes)";
    }
    case FileState::Differs:
        return "damaged: its contents differ from the checksum list";
    case FileState::Missing:
        return "missing: the checksum list names it, but it is not on the disc";
    case FileState::NotChecked:
    case FileState::NotListed:
        return "not checked: " + file.error;
    }
    return {};
}

// A disc that could not be read gives only its error. Otherwise there is one line per file that is
// not good or was repaired, then the disc's problems, then the summary.
std::vector<std::string> DiscFileReport::Lines() const {
    if (!read)
        return {error};
    std::vector<std::string> lines;
    for (const FileResult& file : files)
        if (file.state != FileState::Good || file.repaired)
            lines.push_back(file.path + ": " + Problem(file));
    for (const std::string& line : recovery)
        lines.push_back(line);
    if (!checksumList)
        lines.push_back("The files could not be checked: " + listProblem + " (" + DiscManifest::kFileName + ").");
    if (session == Session::Differs)
        lines.push_back("The disc's session checksum (MD5) does not match: a part of the disc is damaged.");
    const std::size_t repaired = Repaired();
    // The good count leaves out repaired files, which are counted apart. Damaged is Unreadable
    // plus Differs, and not checked is NotChecked plus NotListed.
    std::string summary = std::to_string(files.size()) + " files: " +
                          std::to_string(Count(FileState::Good) - repaired) + " good, " +
                          (repaired ? std::to_string(repaired) + " repaired from recovery data, " : std::string()) +
                          std::to_string(Count(FileState::Unreadable) + Count(FileState::Differs)) + " damaged, " +
                          std::to_string(Count(FileState::Missing)) + " missing, " +
                          std::to_string(Count(FileState::NotChecked) + Count(FileState::NotListed)) +
                          " not checked; " + std::to_string(bytesUnreadable) + " bytes could not be read.";
    lines.push_back(summary);
    return lines;
}
