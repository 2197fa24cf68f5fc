#include "burn/libburn/check/DiscVerifier.h"

#include "base/Sha256.h"
#include "discread/DiscBlockSource.h"
#include "discread/DiscFileTable.h"
#include "discread/DiscManifest.h"
#include "discread/SessionDigest.h"
#include "recovery/RecoveryCheck.h"

#include <stdint.h>

#include <libisofs/libisofs.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr std::uint64_t kBlockBytes = DiscBlockSource::kBlockBytes;
// A gap between files shorter than this is read through rather than skipped: a drive reads on faster than it seeks.
constexpr std::uint32_t kGapBlocks = 512;
constexpr auto kProgressInterval = std::chrono::milliseconds(200);

// One file the checksum list names.
struct Task {
    std::string path;
    std::string expected;
    bool photograph = false;
    const DiscFile* file = nullptr; // null: not on the disc
    std::uint64_t start = 0; // byte address of its data
    std::uint64_t size = 0;
    bool inPass = false; // read in the pass over the disc (else through libisofs afterwards)
    bool finished = false;
    std::string reason; // set when it failed the check
};

// A range of blocks to read, [first, end).
struct BlockRange {
    std::uint64_t first;
    std::uint64_t end;
};

// The pass over the disc: the files' data in the order it lies there, each file hashed as its bytes go by.
class FilePass {
public:
    FilePass(std::vector<Task>& tasks, const std::function<void(Task&)>& finished)
        : tasks_(tasks), finished_(finished) {
        for (std::size_t i = 0; i < tasks_.size(); ++i)
            if (tasks_[i].inPass)
                order_.push_back(i);
        std::sort(order_.begin(), order_.end(),
                  [this](std::size_t a, std::size_t b) { return tasks_[a].start < tasks_[b].start; });
    }

    // Blocks the files' data lies on, in disc order.
    std::vector<BlockRange> Ranges() const {
        std::vector<BlockRange> ranges;
        for (const std::size_t index : order_) {
            const Task& task = tasks_[index];
            ranges.push_back({task.start / kBlockBytes, (task.start + task.size + kBlockBytes - 1) / kBlockBytes});
        }
        return ranges;
    }

    // The blocks from `block` on, read into `data` (or lost with `error` when `data` is null).
    void Take(std::uint64_t block, std::uint64_t blocks, const char* data, const std::string& error) {
        const std::uint64_t begin = block * kBlockBytes;
        const std::uint64_t end = begin + blocks * kBlockBytes;
        while (next_ < order_.size() && tasks_[order_[next_]].start < end) {
            active_.push_back({order_[next_], Digest()});
            ++next_;
        }
        for (std::size_t i = 0; i < active_.size();) {
            Active& active = active_[i];
            Task& task = tasks_[active.task];
            const std::uint64_t from = std::max(begin, task.start);
            const std::uint64_t to = std::min(end, task.start + task.size);
            if (from < to) {
                if (!data && task.reason.empty())
                    task.reason = "it could not be read: " + error;
                else if (data)
                    active.digest->Update(data + (from - begin), static_cast<std::size_t>(to - from));
            }
            if (task.start + task.size > end) {
                ++i;
                continue;
            }
            if (task.reason.empty() && active.digest->HexDigest() != task.expected)
                task.reason = "its contents differ from the checksum list";
            spare_.push_back(std::move(active.digest));
            active_[i] = std::move(active_.back());
            active_.pop_back();
            finished_(task);
        }
    }

private:
    struct Active {
        std::size_t task;
        std::unique_ptr<Sha256> digest;
    };

    std::unique_ptr<Sha256> Digest() {
        if (spare_.empty())
            return std::make_unique<Sha256>();
        std::unique_ptr<Sha256> digest = std::move(spare_.back());
        spare_.pop_back();
        digest->Reset();
        return digest;
    }

    std::vector<Task>& tasks_;
    const std::function<void(Task&)>& finished_;
    std::vector<std::size_t> order_;
    std::size_t next_ = 0;
    std::vector<Active> active_;
    std::vector<std::unique_ptr<Sha256>> spare_;
};

// Sorted ranges merged where they overlap or lie closer than kGapBlocks.
std::vector<BlockRange> Merged(std::vector<BlockRange> ranges) {
    std::sort(ranges.begin(), ranges.end(), [](const BlockRange& a, const BlockRange& b) { return a.first < b.first; });
    std::vector<BlockRange> merged;
    for (const BlockRange& range : ranges) {
        if (range.end <= range.first)
            continue;
        if (!merged.empty() && range.first <= merged.back().end + kGapBlocks)
            merged.back().end = std::max(merged.back().end, range.end);
        else
            merged.push_back(range);
    }
    return merged;
}

// One check of a disc, as DiscVerifier::Run makes it: a member function for each phase, in the order Run calls them,
// and what the phases hand on to each other. The results go straight into the check.
class Checker {
public:
    Checker(DiscBlockSource& source, const VerifyRequest& request, const std::function<bool()>& abandoned,
            DiscCheck& check, std::uint64_t& bytesRead)
        : source_(source), request_(request), abandoned_(abandoned), check_(check), bytesRead_(bytesRead),
          name_(source.Name()), table_(source) {}

    // What libisofs read counts too, however the check ended.
    ~Checker() { bytesRead_ += table_.BytesRead(); }

    Checker(const Checker&) = delete;
    Checker& operator=(const Checker&) = delete;

    bool Stopped() const { return request_.stop.stop_requested() || (abandoned_ && abandoned_()); }

    // Says in the check that it was stopped; what Run answers then.
    int Cancelled() {
        check_.error = "The check of " + name_ + " was stopped before it ended.";
        return RecordingLibrary::kVerifyCancelled;
    }

    // The phases, in the order Run calls them.
    bool ImportFileSystem();
    bool ReadChecksumList();
    void WorkOutTasks();
    void CheckMissingAndEmptyFiles();
    bool PassOverDisc();
    bool ReadRemainingFiles();
    void CollectMismatches();
    void KeepFiles();

    // Tells the request how many photographs are done, at once or when kProgressInterval has gone by since the
    // last time.
    void ReportProgress(bool now);

private:
    void Finished(Task& task);
    bool IsPhotograph(const std::string& path) const { return !request_.isPhotograph || request_.isPhotograph(path); }

    // Sets the reason the disc cannot be checked; false, for the phase to return.
    bool Unreadable(const std::string& error) {
        check_.error = error;
        return false;
    }

    DiscBlockSource& source_;
    const VerifyRequest& request_;
    const std::function<bool()>& abandoned_;
    DiscCheck& check_;
    std::uint64_t& bytesRead_;
    const std::string name_;

    DiscFileTable table_;

    std::vector<DiscManifest::Entry> entries_;
    std::vector<Task> tasks_;
    // Every file on the disc, in the order libisofs walks them, and the paths the checksum list names.
    std::vector<std::string> discOrder_;
    std::unordered_set<std::string> listed_;

    std::int64_t photosTotal_ = 0;
    std::int64_t photosDone_ = 0;
    SteadyClock::time_point lastProgress_;
};

// The file system, read through libisofs. False when the disc cannot be read or holds no file system. When the
// MD5 checksums cannot be read, the files are checked all the same, and the session counts as not matching.
bool Checker::ImportFileSystem() {
    std::string error;
    return table_.Open(error) || Unreadable(error);
}

// The checksum list, read and parsed. False when the disc holds none, or one that cannot be read or is damaged.
bool Checker::ReadChecksumList() {
    const DiscFile* list = table_.Find(DiscManifest::kFileName);
    if (!list)
        return Unreadable(source_.CapitalName() + " holds no checksum list (" + DiscManifest::kFileName + ").");
    std::string listText;
    std::string error;
    if (!table_.ReadFile(
            *list, [&](const char* data, std::size_t bytes) { listText.append(data, bytes); }, error))
        return Unreadable("The checksum list on " + name_ + " could not be read: " + error + ".");
    if (!DiscManifest::Parse(listText, entries_, error))
        return Unreadable("The checksum list on " + name_ + " is damaged: " + error + ".");
    return true;
}

// What to check: a task for each file the list names, with the file on the disc, where its data lies and whether
// it is a photograph. The check's counts of files and photographs come from here.
void Checker::WorkOutTasks() {
    std::unordered_map<std::string, const DiscFile*> discFiles;
    for (const DiscFile& file : table_.Files()) {
        discFiles.emplace(file.path, &file);
        discOrder_.push_back(file.path);
    }
    tasks_.resize(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Task& task = tasks_[i];
        task.path = std::move(entries_[i].path);
        task.expected = std::move(entries_[i].digest);
        task.photograph = IsPhotograph(task.path);
        photosTotal_ += task.photograph ? 1 : 0;
        listed_.insert(task.path);
        const auto found = discFiles.find(task.path);
        if (found != discFiles.end()) {
            task.file = found->second;
            task.start = task.file->start;
            task.size = task.file->size;
            task.inPass = task.file->direct && task.size > 0;
        }
    }
    check_.files = static_cast<std::int64_t>(tasks_.size());
    check_.photographs = photosTotal_;
}

void Checker::ReportProgress(bool now) {
    if (!request_.progress)
        return;
    const auto time = SteadyClock::now();
    if (!now && time - lastProgress_ < kProgressInterval)
        return;
    lastProgress_ = time;
    request_.progress(photosDone_, photosTotal_);
}

void Checker::Finished(Task& task) {
    task.finished = true;
    photosDone_ += task.photograph ? 1 : 0;
}

// Files that need no reading: missing ones, and empty ones.
void Checker::CheckMissingAndEmptyFiles() {
    for (Task& task : tasks_) {
        if (!task.file) {
            task.reason = "it is missing from the disc";
            Finished(task);
        } else if (task.size == 0) {
            Sha256 empty;
            if (empty.HexDigest() != task.expected)
                task.reason = "its contents differ from the checksum list";
            Finished(task);
        }
    }
}

// The pass over the disc: the files' data in disc order, each file's SHA-256 as its blocks go by, and the session's
// MD5 on a thread of its own. False when told to stop.
bool Checker::PassOverDisc() {
    std::uint32_t sessionStart = 0;
    std::uint32_t sessionEnd = 0;
    char recorded[16] = {};
    check_.sessionChecked = table_.SessionMd5(sessionStart, sessionEnd, recorded);
    const std::function<void(Task&)> finished = [this](Task& task) { Finished(task); };
    FilePass pass(tasks_, finished);
    std::vector<BlockRange> ranges = pass.Ranges();
    if (check_.sessionChecked)
        ranges.push_back({sessionStart, sessionEnd});
    // The recovery data vouches for every sector of the file system: all of them are read.
    RecoveryCheck recovery;
    const bool withRecovery = recovery.Open(source_, table_.Blocks());
    if (withRecovery)
        ranges.push_back({0, recovery.Layout().dataSectors});
    SessionDigest session(DiscVerifier::kReadBlocks * kBlockBytes, check_.sessionChecked);
    std::string error;
    for (const BlockRange& range : Merged(std::move(ranges))) {
        for (std::uint64_t block = range.first; block < range.end;) {
            if (Stopped())
                return false;
            const auto blocks =
                static_cast<std::uint32_t>(std::min<std::uint64_t>(DiscVerifier::kReadBlocks, range.end - block));
            char* buffer = session.Take();
            const std::uint32_t good = source_.Read(static_cast<std::uint32_t>(block), blocks, buffer, error);
            bytesRead_ += good * kBlockBytes;
            pass.Take(block, good, buffer, "");
            if (withRecovery)
                recovery.Take(block, good, reinterpret_cast<const unsigned char*>(buffer));
            // A block that cannot be read loses what lies on it alone: the reading goes on after it.
            const std::uint32_t taken = good < blocks ? good + 1 : blocks;
            if (good < blocks) {
                pass.Take(block + good, 1, nullptr, error);
                if (withRecovery)
                    recovery.Take(block + good, 1, nullptr);
                if (block + good >= sessionStart && block + good < sessionEnd)
                    session.Fail();
            }
            // The part of the session in this read.
            const std::uint64_t from = std::max<std::uint64_t>(block, sessionStart);
            const std::uint64_t to = std::min<std::uint64_t>(block + good, sessionEnd);
            if (check_.sessionChecked && from < to)
                session.Give(buffer, (from - block) * kBlockBytes, (to - from) * kBlockBytes);
            else
                session.Give(buffer, 0, 0);
            block += taken;
            ReportProgress(false);
        }
    }
    if (withRecovery && !recovery.Finish(source_, [this] { return Stopped(); }))
        return false;
    check_.recoveryChecked = withRecovery;
    if (withRecovery || recovery.Damaged() || request_.expectRecovery)
        check_.recoveryProblem = recovery.Problem();
    if (table_.ChecksumsLost()) {
        check_.sessionChecked = true;
        check_.sessionMatches = false;
    } else if (check_.sessionChecked) {
        char computed[16];
        check_.sessionMatches = session.Finish(computed) && iso_md5_match(computed, recorded) == 1;
    }
    return true;
}

// Files that could not be read in the pass, read through libisofs. False when told to stop.
bool Checker::ReadRemainingFiles() {
    Sha256 digest;
    std::string error;
    for (Task& task : tasks_) {
        if (task.finished)
            continue;
        if (Stopped())
            return false;
        digest.Reset();
        if (!table_.ReadFile(
                *task.file, [&](const char* data, std::size_t bytes) { digest.Update(data, bytes); }, error))
            task.reason = "it could not be read: " + error;
        else if (digest.HexDigest() != task.expected)
            task.reason = "its contents differ from the checksum list";
        Finished(task);
        ReportProgress(false);
    }
    return true;
}

// The result: the listed files that failed, in the list's order, then the files on the disc the list leaves out.
void Checker::CollectMismatches() {
    for (const Task& task : tasks_) {
        if (!task.reason.empty())
            check_.mismatches.push_back({task.path, task.reason, task.photograph});
        else
            check_.digests[task.path] = task.expected;
    }
    for (const std::string& path : discOrder_)
        if (path != DiscManifest::kFileName && !listed_.count(path))
            check_.mismatches.push_back({path, "it is not in the checksum list", IsPhotograph(path)});
}

// The contents of the files the request keeps, read again through libisofs and taken only when they still match.
void Checker::KeepFiles() {
    for (const Task& task : tasks_) {
        if (!task.reason.empty() || !task.file ||
            std::find(request_.keep.begin(), request_.keep.end(), task.path) == request_.keep.end())
            continue;
        std::string contents;
        std::string error;
        Sha256 digest;
        if (table_.ReadFile(
                *task.file,
                [&](const char* data, std::size_t bytes) {
                    contents.append(data, bytes);
                    digest.Update(data, bytes);
                },
                error) &&
            digest.HexDigest() == task.expected)
            check_.kept[task.path] = std::move(contents);
    }
}

} // namespace

int DiscVerifier::Run(DiscCheck& check) {
    check = DiscCheck{};
    bytesRead_ = 0;
    Checker checker(source_, request_, abandoned_, check, bytesRead_);
    if (checker.Stopped())
        return checker.Cancelled();
    if (!checker.ImportFileSystem() || !checker.ReadChecksumList())
        return RecordingLibrary::kDiscUnreadable;
    checker.WorkOutTasks();
    checker.ReportProgress(true);
    checker.CheckMissingAndEmptyFiles();
    if (!checker.PassOverDisc() || !checker.ReadRemainingFiles())
        return checker.Cancelled();
    checker.ReportProgress(true);
    checker.CollectMismatches();
    checker.KeepFiles();
    return RecordingLibrary::kOk;
}
