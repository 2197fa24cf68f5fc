#include "burn/libburn/check/DiscVerifier.h"

#include "burn/core/DiscManifest.h"
#include "base/Sha256.h"
#include "burn/libburn/check/DiscBlockSource.h"
#include "burn/libburn/image/IsoTreeFiles.h"

#include <stdint.h>

#include <libisofs/libisofs.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr std::uint64_t kBlockBytes = DiscBlockSource::kBlockBytes;
// Blocks read ahead while libisofs reads the file system one block at a time.
constexpr std::uint32_t kFileSystemReadAhead = 32;
// A gap between files shorter than this is read through rather than skipped: a drive reads on faster than it seeks.
constexpr std::uint32_t kGapBlocks = 512;
// Buffers of kReadBlocks in flight between the reading and the MD5 thread.
constexpr std::size_t kBuffers = 4;
constexpr auto kProgressInterval = std::chrono::milliseconds(200);

std::string Capitalised(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

std::string IsoText(int code) {
    const char* text = iso_error_to_msg(code);
    return text ? text : "error " + std::to_string(code);
}

// libisofs reads the file system block by block through this; it reads ahead from the disc in larger pieces.
struct ReadAhead {
    DiscBlockSource* source = nullptr;
    std::vector<char> data = std::vector<char>(kFileSystemReadAhead * kBlockBytes);
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    std::uint64_t bytesRead = 0;
    // What went wrong last, for the message when libisofs gives up.
    std::string error;
};

int OpenSource(IsoDataSource*) {
    return 1;
}

int CloseSource(IsoDataSource*) {
    return 1;
}

int ReadSourceBlock(IsoDataSource* source, uint32_t lba, uint8_t* buffer) {
    auto* ahead = static_cast<ReadAhead*>(source->data);
    if (lba < ahead->first || lba - ahead->first >= ahead->count) {
        std::string error;
        ahead->count = 0;
        // Near the end of the disc the read-ahead goes past it.
        ahead->count = ahead->source->Read(lba, kFileSystemReadAhead, ahead->data.data(), error);
        if (ahead->count == 0) {
            ahead->error = error;
            return ISO_DATA_SOURCE_MISHAP;
        }
        ahead->first = lba;
        ahead->bytesRead += ahead->count * kBlockBytes;
    }
    std::memcpy(buffer, ahead->data.data() + (lba - ahead->first) * kBlockBytes, kBlockBytes);
    return 1;
}

void FreeSource(IsoDataSource*) {
    // The read-ahead belongs to the check.
}

// The image as libisofs imported it, with what it holds on to.
struct ImportedImage {
    IsoDataSource* source = nullptr;
    IsoReadOpts* options = nullptr;
    IsoImage* image = nullptr;
    IsoReadImageFeatures* features = nullptr;

    ~ImportedImage() {
        if (features)
            iso_read_image_features_destroy(features);
        if (image)
            iso_image_unref(image);
        if (options)
            iso_read_opts_free(options);
        if (source)
            iso_data_source_unref(source);
    }
};

// Reads a whole file through libisofs; false with the reason in `error`.
bool ReadWhole(IsoFile* file, const std::function<void(const char*, std::size_t)>& take, std::string& error) {
    IsoStream* stream = iso_file_get_stream(file);
    if (const int opened = iso_stream_open(stream); opened < 0) {
        error = IsoText(opened);
        return false;
    }
    std::vector<char> buffer(256 * 1024);
    int got = 0;
    while ((got = iso_stream_read(stream, buffer.data(), buffer.size())) > 0)
        take(buffer.data(), static_cast<std::size_t>(got));
    iso_stream_close(stream);
    if (got < 0) {
        error = IsoText(got);
        return false;
    }
    return true;
}

// Where a file's bytes lie on the disc, when they lie there as they are and in one piece: libisofs writes a file
// larger than 4 GiB as several extents, one after the other. Nothing for a file whose stream filters what it reads.
bool FileExtent(IsoFile* file, std::uint64_t& start, std::uint64_t& size) {
    IsoStream* stream = iso_file_get_stream(file);
    if (!stream || iso_stream_get_input_stream(stream, 0) != nullptr)
        return false;
    int count = 0;
    struct iso_file_section* sections = nullptr;
    if (iso_file_get_old_image_sections(file, &count, &sections, 0) != 1 || count <= 0) {
        std::free(sections);
        return false;
    }
    bool contiguous = true;
    start = static_cast<std::uint64_t>(sections[0].block) * kBlockBytes;
    size = 0;
    for (int i = 0; i < count; ++i) {
        if (static_cast<std::uint64_t>(sections[i].block) * kBlockBytes != start + size)
            contiguous = false;
        size += sections[i].size;
    }
    std::free(sections);
    return contiguous && size == static_cast<std::uint64_t>(iso_stream_get_size(stream));
}

// The session's MD5, computed on a thread of its own from read buffers handed over in disc order. Also the pool
// of those buffers: a buffer is free again once its MD5 part is done.
class SessionDigest {
public:
    SessionDigest(std::size_t bufferBytes, bool enabled) : enabled_(enabled) {
        for (std::size_t i = 0; i < kBuffers; ++i) {
            buffers_.emplace_back(bufferBytes);
            free_.push_back(buffers_.back().data());
        }
        if (enabled_ && iso_md5_start(&context_) < 0) {
            context_ = nullptr;
            enabled_ = false;
            failed_ = true;
        }
        if (enabled_)
            thread_ = std::thread([this] { Work(); });
    }

    ~SessionDigest() {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable())
            thread_.join();
        if (context_) {
            char ignored[16];
            iso_md5_end(&context_, ignored);
        }
    }

    SessionDigest(const SessionDigest&) = delete;
    SessionDigest& operator=(const SessionDigest&) = delete;

    // A free buffer; waits until the MD5 thread gives one back.
    char* Take() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !free_.empty(); });
        char* buffer = free_.back();
        free_.pop_back();
        return buffer;
    }

    // Hands `bytes` bytes of `buffer` from `offset` on to the MD5, then frees the buffer. With no bytes, or when
    // the session could not be read whole, the buffer is freed at once.
    void Give(char* buffer, std::size_t offset, std::size_t bytes) {
        {
            std::lock_guard lock(mutex_);
            if (bytes == 0 || !enabled_ || failed_)
                free_.push_back(buffer);
            else
                jobs_.push_back({buffer, offset, bytes});
        }
        changed_.notify_all();
    }

    // A part of the session could not be read: its MD5 cannot match.
    void Fail() {
        std::lock_guard lock(mutex_);
        failed_ = true;
    }

    // Waits for the MD5 of everything handed over; false when a part of the session was missing.
    bool Finish(char md5[16]) {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return jobs_.empty() && !working_; });
            if (failed_ || !context_)
                return false;
        }
        const bool ended = iso_md5_end(&context_, md5) >= 0;
        context_ = nullptr;
        return ended;
    }

private:
    struct Job {
        char* buffer;
        std::size_t offset;
        std::size_t bytes;
    };

    void Work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return quit_ || !jobs_.empty(); });
            if (jobs_.empty())
                return;
            const Job job = jobs_.front();
            jobs_.pop_front();
            working_ = true;
            const bool skip = failed_;
            lock.unlock();
            if (!skip)
                iso_md5_compute(context_, job.buffer + job.offset, static_cast<int>(job.bytes));
            lock.lock();
            working_ = false;
            free_.push_back(job.buffer);
            changed_.notify_all();
        }
    }

    std::vector<std::vector<char>> buffers_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<char*> free_;
    std::deque<Job> jobs_;
    bool enabled_;
    bool failed_ = false;
    bool working_ = false;
    bool quit_ = false;
    void* context_ = nullptr;
    std::thread thread_;
};

// One file the checksum list names.
struct Task {
    std::string path;
    std::string expected;
    bool photograph = false;
    IsoFile* file = nullptr; // null: not on the disc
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
          name_(source.Name()) {
        ahead_.source = &source;
    }

    // What libisofs read counts too, however the check ended.
    ~Checker() { bytesRead_ += ahead_.bytesRead; }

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
    int Import(int noMd5);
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

    // Declared before the image, which reads through it, so that the image is let go first.
    ReadAhead ahead_;
    ImportedImage imported_;
    bool checksumsLost_ = false;

    std::vector<DiscManifest::Entry> entries_;
    std::vector<Task> tasks_;
    // Every file on the disc, in the order libisofs walks them, and the paths the checksum list names.
    std::vector<std::string> discOrder_;
    std::unordered_set<std::string> listed_;

    std::int64_t photosTotal_ = 0;
    std::int64_t photosDone_ = 0;
    SteadyClock::time_point lastProgress_;
};

// The file system, read through libisofs. False when the disc cannot be read or holds no file system.
bool Checker::ImportFileSystem() {
    imported_.source = static_cast<IsoDataSource*>(std::calloc(1, sizeof(IsoDataSource)));
    if (!imported_.source)
        throw std::bad_alloc();
    imported_.source->refcount = 1;
    imported_.source->open = OpenSource;
    imported_.source->close = CloseSource;
    imported_.source->read_block = ReadSourceBlock;
    imported_.source->free_data = FreeSource;
    imported_.source->data = &ahead_;

    if (iso_read_opts_new(&imported_.options, 0) < 0)
        throw std::bad_alloc();
    iso_read_opts_set_no_aaip(imported_.options, 0);
    // The MD5 checksums are read, and their tags not checked: a damaged session shows as a session mismatch. When
    // the checksums themselves cannot be read (they lie at the end, which a disc cut short loses first), the files
    // are checked all the same, and the session counts as not matching.
    if (int result = Import(2); result < 0) {
        const std::string readError = ahead_.error;
        checksumsLost_ = (result = Import(1)) >= 0;
        if (!checksumsLost_ && !readError.empty())
            return Unreadable(Capitalised(name_) + " could not be read: " + readError + ".");
        if (!checksumsLost_)
            return Unreadable(Capitalised(name_) + " holds no readable disc file system (" + IsoText(result) + ").");
    }
    return true;
}

// Reads the file system anew; `noMd5` as iso_read_opts_set_no_md5 takes it.
int Checker::Import(int noMd5) {
    if (imported_.features)
        iso_read_image_features_destroy(imported_.features);
    imported_.features = nullptr;
    if (imported_.image)
        iso_image_unref(imported_.image);
    imported_.image = nullptr;
    ahead_.error.clear();
    if (iso_image_new("", &imported_.image) < 0)
        throw std::bad_alloc();
    iso_read_opts_set_no_md5(imported_.options, noMd5);
    return iso_image_import(imported_.image, imported_.source, imported_.options, &imported_.features);
}

// The checksum list, read and parsed. False when the disc holds none, or one that cannot be read or is damaged.
bool Checker::ReadChecksumList() {
    IsoNode* listNode = nullptr;
    const std::string listPath = std::string("/") + DiscManifest::kFileName;
    if (iso_tree_path_to_node(imported_.image, listPath.c_str(), &listNode) != 1 || !ISO_NODE_IS_FILE(listNode))
        return Unreadable(Capitalised(name_) + " holds no checksum list (" + DiscManifest::kFileName + ").");
    std::string listText;
    std::string error;
    if (!ReadWhole(
            reinterpret_cast<IsoFile*>(listNode),
            [&](const char* data, std::size_t bytes) { listText.append(data, bytes); }, error))
        return Unreadable("The checksum list on " + name_ +
                          " could not be read: " + (ahead_.error.empty() ? error : ahead_.error) + ".");
    if (!DiscManifest::Parse(listText, entries_, error))
        return Unreadable("The checksum list on " + name_ + " is damaged: " + error + ".");
    return true;
}

// What to check: a task for each file the list names, with the file on the disc, where its data lies and whether
// it is a photograph. The check's counts of files and photographs come from here.
void Checker::WorkOutTasks() {
    std::unordered_map<std::string, IsoFile*> discFiles;
    ForEachIsoFile(iso_image_get_root(imported_.image), "", [&](const std::string& path, IsoFile* file) {
        discFiles.emplace(path, file);
        discOrder_.push_back(path);
        return true;
    });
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
            task.inPass = FileExtent(task.file, task.start, task.size) && task.size > 0;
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
        } else if (!task.inPass && task.size == 0 && iso_stream_get_size(iso_file_get_stream(task.file)) == 0) {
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
    check_.sessionChecked = iso_image_get_session_md5(imported_.image, &sessionStart, &sessionEnd, recorded, 0) == 1 &&
                            sessionEnd > sessionStart;
    const std::function<void(Task&)> finished = [this](Task& task) { Finished(task); };
    FilePass pass(tasks_, finished);
    std::vector<BlockRange> ranges = pass.Ranges();
    if (check_.sessionChecked)
        ranges.push_back({sessionStart, sessionEnd});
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
            // A block that cannot be read loses what lies on it alone: the reading goes on after it.
            const std::uint32_t taken = good < blocks ? good + 1 : blocks;
            if (good < blocks) {
                pass.Take(block + good, 1, nullptr, error);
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
    if (checksumsLost_) {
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
        ahead_.error.clear();
        if (!ReadWhole(
                task.file, [&](const char* data, std::size_t bytes) { digest.Update(data, bytes); }, error))
            task.reason = "it could not be read: " + (ahead_.error.empty() ? error : ahead_.error);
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
        if (ReadWhole(
                task.file,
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
