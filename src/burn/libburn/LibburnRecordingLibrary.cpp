#include "burn/libburn/LibburnRecordingLibrary.h"

// Order matters: the ISO library's header needs the fixed-width integer types and declares the global
// `struct burn_source`; the drive library's header then declares its own copy inside `namespace burn`.
#include <stdint.h>

#include <libisofs/libisofs.h>

#include <libburn/libburn.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

constexpr double kCdSpeedUnit = 153'600.0;    // bytes per second at 1x
constexpr double kDvdSpeedUnit = 1'385'000.0; // bytes per second at 1x
constexpr double kBdSpeedUnit = 4'495'625.0;  // bytes per second at 1x
constexpr auto kPollInterval = std::chrono::milliseconds(20);
constexpr auto kProgressInterval = std::chrono::milliseconds(200);
constexpr auto kScanPatience = std::chrono::seconds(20);
// An image file is left to the system's write-back like any other file written by cp or mkisofs (the kernel
// holds a writer back when too much is pending). Forcing it to the disk as it goes would make the write as slow
// as the disk and the wizard no safer.
constexpr int kImageSyncBlocks = -1;

// libburn and libisofs take texts as `char*`.
char* Text(const char* text) {
    return const_cast<char*>(text);
}

// Both libraries are started once for all recording layers of the process and stopped with the last one.
std::mutex gLibraryMutex;
int gLibraryUsers = 0;

bool StartLibraries() {
    std::lock_guard lock(gLibraryMutex);
    if (gLibraryUsers > 0) {
        ++gLibraryUsers;
        return true;
    }
    if (iso_init() < 0)
        return false;
    if (burn::burn_initialize() != 1) {
        iso_finish();
        return false;
    }
    // Messages are queued for the error texts (libburn's down to DEBUG, which tells when a write thread has
    // ended) and never printed.
    burn::burn_msgs_set_severities(Text("DEBUG"), Text("NEVER"), Text("orvanel: "));
    iso_set_msgs_severities(Text("SORRY"), Text("NEVER"), Text("orvanel: "));
    // File names are UTF-8 whatever the locale says; without this, non-ASCII names would lose their Joliet form
    // under the C locale.
    iso_set_local_charset(Text("UTF-8"), 0);
    // A file that cannot be read while the image is written ends the write instead of becoming zeros.
    iso_set_abort_severity(Text("MISHAP"));
    ++gLibraryUsers;
    return true;
}

void StopLibraries() {
    std::lock_guard lock(gLibraryMutex);
    if (--gLibraryUsers == 0) {
        burn::burn_finish();
        iso_finish();
    }
}

bool Complaint(const char* severity) {
    static const char* const kSeverities[] = {"SORRY", "MISHAP", "FAILURE", "FATAL", "ABORT"};
    return std::any_of(std::begin(kSeverities), std::end(kSeverities),
                       [&](const char* known) { return std::strcmp(severity, known) == 0; });
}

// libburn's last word from a write thread, just before the thread lets go of its drive.
constexpr int kWriteThreadEnded = 0x00020178;
// libburn's summary after any failed write, which says less than the message before it.
constexpr int kBurnRunFailed = 0x0002010b;

// What the two libraries said since they were last asked, and whether libburn's write thread has ended. The
// reason given for a failure is the first complaint (SORRY or worse) of libisofs, which names the file it could
// not read, or else libburn's first one.
struct LibraryMessages {
    std::string imageComplaint;
    std::string driveComplaint;
    std::string summary;
    bool writerEnded = false;

    std::string Reason() const {
        return !imageComplaint.empty() ? imageComplaint : !driveComplaint.empty() ? driveComplaint : summary;
    }
};

void ReadMessages(LibraryMessages& messages) {
    char text[BURN_MSGS_MESSAGE_LEN > ISO_MSGS_MESSAGE_LEN ? BURN_MSGS_MESSAGE_LEN : ISO_MSGS_MESSAGE_LEN];
    char severity[80];
    int code = 0;
    int osErrno = 0;
    while (burn::burn_msgs_obtain(Text("ALL"), &code, text, &osErrno, severity) == 1) {
        if (code == kWriteThreadEnded)
            messages.writerEnded = true;
        if (!Complaint(severity))
            continue;
        std::string message = text;
        if (osErrno != 0 && message.find(std::strerror(osErrno)) == std::string::npos)
            message += std::string(" (") + std::strerror(osErrno) + ")";
        std::string& slot = code == kBurnRunFailed ? messages.summary : messages.driveComplaint;
        if (slot.empty())
            slot = message;
    }
    int imageId = 0;
    while (iso_obtain_msgs(Text("SORRY"), &code, &imageId, text, severity) == 1) {
        std::string message = text;
        // The write stops at such a file; nothing is filled in.
        const std::string filling = " Filling with 0s.";
        if (message.size() > filling.size() &&
            message.compare(message.size() - filling.size(), filling.size(), filling) == 0)
            message.erase(message.size() - filling.size());
        if (messages.imageComplaint.empty())
            messages.imageComplaint = message;
    }
}

std::string TakeMessages() {
    LibraryMessages messages;
    ReadMessages(messages);
    return messages.Reason();
}

// Forgets what libburn said so far, so that a reason given later belongs to the operation at hand.
void DiscardDriveMessages() {
    char text[BURN_MSGS_MESSAGE_LEN];
    char severity[80];
    int code = 0;
    int osErrno = 0;
    burn::burn_msgs_obtain(Text("NEVER"), &code, text, &osErrno, severity);
}

// The same for libisofs; done before an image starts being produced, which may be long before it is written.
void DiscardImageMessages() {
    char text[ISO_MSGS_MESSAGE_LEN];
    char severity[80];
    int code = 0;
    int imageId = 0;
    iso_obtain_msgs(Text("NEVER"), &code, &imageId, text, severity);
}

// After a failed or cancelled write libburn reports its drive idle and only then, half a second later, lets its
// write thread end; a drive grabbed again before that would refuse to write ("a drive operation is still going
// on"). So the write is over when the thread's last message has come.
void WaitForWriteThreadEnd(LibraryMessages& messages) {
    const auto deadline = SteadyClock::now() + std::chrono::seconds(10);
    for (ReadMessages(messages); !messages.writerEnded && SteadyClock::now() < deadline; ReadMessages(messages))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The thread leaves libburn's list of running jobs right after its message.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// Ends the image producer behind `source` (when it still runs) and drops the caller's reference.
void ReleaseSource(burn_source* source) {
    if (!source)
        return;
    size_t size = 0;
    size_t freeBytes = 0;
    auto* stream = reinterpret_cast<burn::burn_source*>(source);
    if (iso_ring_buffer_get_status(source, &size, &freeBytes) < 4 && stream->cancel)
        stream->cancel(stream);
    burn::burn_source_free(stream);
}

// The medium's name as Orvanel's burn step knows it, from its MMC profile.
std::string MediumTypeName(int profile, const char* libraryName) {
    switch (profile) {
    case 0x09:
        return "CD-R";
    case 0x0a:
        return "CD-RW";
    case 0x11: // sequential
    case 0x15: // dual layer, sequential
    case 0x16: // dual layer, jump
        return "DVD-R";
    case 0x13: // restricted overwrite
    case 0x14: // sequential
        return "DVD-RW";
    case 0x1a:
        return "DVD+RW";
    case 0x1b:
    case 0x2b: // dual layer
        return "DVD+R";
    default:
        return libraryName && *libraryName ? libraryName : "Unknown medium";
    }
}

// Media that are written in place, without sessions: they read as blank to libburn even when they hold data.
bool Overwritable(int profile) {
    return profile == 0x12 || profile == 0x13 || profile == 0x1a || profile == 0x43;
}

double SpeedUnit(int profile) {
    if (profile >= 0x08 && profile <= 0x0a)
        return kCdSpeedUnit;
    if (profile >= 0x40 && profile <= 0x43)
        return kBdSpeedUnit;
    return kDvdSpeedUnit;
}

// An ISO 9660 file system starts with the volume descriptor "CD001" in block 16.
bool HoldsFileSystem(burn::burn_drive* drive) {
    char block[2048];
    off_t count = 0;
    // bit1: no error message, bit2: no second try in single blocks.
    if (burn::burn_read_data(drive, 16 * 2048, block, sizeof block, &count, 2 | 4) <= 0)
        return false;
    return std::memcmp(block + 1, "CD001", 5) == 0;
}

bool IsWriter(burn::burn_drive_info& info) {
    if (info.write_cdr || info.write_cdrw || info.write_dvdr || info.write_dvdram)
        return true;
    int count = 0;
    int profiles[64];
    char current[64];
    burn::burn_drive_get_all_profiles(info.drive, &count, profiles, current);
    static const int kWritable[] = {0x09, 0x0a, 0x11, 0x12, 0x13, 0x14, 0x15, 0x1a, 0x1b, 0x2b, 0x41, 0x43};
    for (int i = 0; i < count; ++i)
        if (std::find(std::begin(kWritable), std::end(kWritable), profiles[i]) != std::end(kWritable))
            return true;
    return false;
}

std::string Trimmed(const char* text) {
    std::string s = text;
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

bool CopyAddress(const std::string& address, char (&buffer)[BURN_DRIVE_ADR_LEN]) {
    if (address.size() >= BURN_DRIVE_ADR_LEN)
        return false;
    std::memcpy(buffer, address.c_str(), address.size() + 1);
    return true;
}

std::string WithoutFullStop(std::string text) {
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

} // namespace

// A drive grabbed through libburn, released (and its record freed) when done with.
struct LibburnRecordingLibrary::Drive {
    burn::burn_drive_info* info = nullptr;
    burn::burn_drive* handle = nullptr;

    Drive() = default;
    Drive(const Drive&) = delete;
    Drive& operator=(const Drive&) = delete;
    ~Drive() { Release(false); }

    void Release(bool eject) {
        if (!info)
            return;
        burn::burn_drive_release(handle, eject ? 1 : 0);
        burn::burn_drive_info_free(info);
        info = nullptr;
        handle = nullptr;
    }
};

// Everything one write holds. Its end releases the drive first and then removes the image file it reserved,
// unless the write succeeded.
struct LibburnRecordingLibrary::WriteJob {
    Drive drive;
    burn_source* source = nullptr;
    burn::burn_disc* disc = nullptr;
    burn::burn_session* session = nullptr;
    burn::burn_track* track = nullptr;
    burn::burn_write_opts* opts = nullptr;
    std::int64_t bytes = 0;
    double speedUnit = kDvdSpeedUnit;
    bool testWrite = false;
    std::string imagePath;
    bool keepImage = false;

    WriteJob() = default;
    WriteJob(const WriteJob&) = delete;
    WriteJob& operator=(const WriteJob&) = delete;
    ~WriteJob() {
        if (opts)
            burn::burn_write_opts_free(opts);
        if (track)
            burn::burn_track_free(track);
        if (session)
            burn::burn_session_free(session);
        if (disc)
            burn::burn_disc_free(disc);
        drive.Release(false);
        ReleaseSource(source);
        if (!imagePath.empty() && !keepImage)
            ::unlink(imagePath.c_str());
    }
};

struct LibburnRecordingLibrary::EraseJob {
    Drive drive;
    bool fast = true;
    // Overwritable media are emptied by overwriting the start of their file system.
    bool overwriteStart = false;
    // A blank disc needs nothing done.
    bool nothingToDo = false;
};

LibburnRecordingLibrary::LibburnRecordingLibrary(DiscImageSettings imageSettings)
    : imageSettings_(std::move(imageSettings)) {}

LibburnRecordingLibrary::~LibburnRecordingLibrary() {
    std::unique_lock lock(mutex_);
    // Whoever set the events may be going away too: a write stopped now reports to nobody, and no event handler
    // can start another job.
    closing_ = true;
    burnDone_ = nullptr;
    process_ = nullptr;
    eraseDone_ = nullptr;
    finalize_ = nullptr;
    cancel_ = true;
    idle_.wait(lock, [this] { return threads_ == 0; });
    DropPreparedSource();
    project_.reset();
    if (initialized_) {
        initialized_ = false;
        StopLibraries();
    }
}

int LibburnRecordingLibrary::Fail(int result, const std::string& detail) {
    details_[result] = detail;
    return result;
}

int LibburnRecordingLibrary::Ready() const {
    if (!initialized_ || closing_)
        return kNotInitialized;
    return busy_ ? kBusy : kOk;
}

int LibburnRecordingLibrary::ReadyWithProject() const {
    if (const int result = Ready(); result != kOk)
        return result;
    return project_ ? kOk : kNoProject;
}

int LibburnRecordingLibrary::ReadyWithDevice() const {
    if (const int result = Ready(); result != kOk)
        return result;
    return address_.empty() ? kNoDevice : kOk;
}

int LibburnRecordingLibrary::Initialize() {
    std::lock_guard lock(mutex_);
    if (initialized_)
        return kInitialized;
    if (!StartLibraries())
        return Fail(kInitializeFailed, "");
    initialized_ = true;
    return kInitialized;
}

std::string LibburnRecordingLibrary::DiscImageText() const {
    return "Disc image file (" + imageSettings_.MediumType() + ")";
}

int LibburnRecordingLibrary::ScanWriters(std::vector<DeviceEntry>& writers) {
    writers.clear();
    burn::burn_drive_info* infos = nullptr;
    unsigned int count = 0;
    const auto deadline = SteadyClock::now() + kScanPatience;
    int scanned = 0;
    while ((scanned = burn::burn_drive_scan(&infos, &count)) == 0 && SteadyClock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (scanned <= 0) {
        if (infos)
            burn::burn_drive_info_free(infos);
        return Fail(kUnknownDevice, TakeMessages());
    }
    for (unsigned int i = 0; i < count; ++i) {
        char address[BURN_DRIVE_ADR_LEN] = "";
        if (!IsWriter(infos[i]) || burn::burn_drive_d_get_adr(infos[i].drive, address) <= 0)
            continue;
        std::string text = Trimmed(infos[i].vendor);
        const std::string product = Trimmed(infos[i].product);
        text += (text.empty() || product.empty() ? "" : " ") + product;
        text += (text.empty() ? "(" : " (") + std::string(address) + ")";
        writers.push_back({text, address});
    }
    if (infos)
        burn::burn_drive_info_free(infos);
    return kOk;
}

int LibburnRecordingLibrary::GetDevices(std::vector<DeviceEntry>& devices) {
    std::lock_guard lock(mutex_);
    devices.clear();
    if (const int result = Ready(); result != kOk)
        return result;
    ScanWriters(writers_);
    scanned_ = true;
    devices = writers_;
    devices.push_back({DiscImageText(), kDiscImageAddress});
    return kOk;
}

int LibburnRecordingLibrary::SetDevice(const std::string& address) {
    std::lock_guard lock(mutex_);
    if (const int result = Ready(); result != kOk)
        return result;
    if (address == kDiscImageAddress) {
        address_ = address;
        return kOk;
    }
    if (address.empty())
        return Fail(kNoDevice, "");
    auto known = [this](const std::string& candidate) {
        return std::any_of(writers_.begin(), writers_.end(),
                           [&](const DeviceEntry& entry) { return entry.address == candidate; });
    };
    char converted[BURN_DRIVE_ADR_LEN] = "";
    char given[BURN_DRIVE_ADR_LEN];
    const bool canConvert = CopyAddress(address, given);
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt == 1 || !scanned_) {
            ScanWriters(writers_);
            scanned_ = true;
        }
        if (known(address)) {
            address_ = address;
            return kOk;
        }
        // A link such as /dev/cdrom names the drive too.
        if (canConvert && burn::burn_drive_convert_fs_adr(given, converted) > 0 && known(converted)) {
            address_ = converted;
            return kOk;
        }
    }
    return Fail(kUnknownDevice, address);
}

void LibburnRecordingLibrary::DropPreparedSource() {
    ReleaseSource(preparedSource_);
    preparedSource_ = nullptr;
}

int LibburnRecordingLibrary::CreateProject(int type) {
    std::lock_guard lock(mutex_);
    if (const int result = Ready(); result != kOk)
        return result;
    if (type != kDataProject)
        return Fail(kUnsupportedProject, "");
    DropPreparedSource();
    if (!project_)
        project_ = std::make_unique<IsoProject>();
    else
        project_->Clear();
    project_->SetOptions(ProjectOptions{});
    return project_->Valid() ? kOk : Fail(kImageFailed, "");
}

int LibburnRecordingLibrary::GetOptions(ProjectOptions& options) {
    std::lock_guard lock(mutex_);
    if (!initialized_)
        return kNotInitialized;
    if (!project_)
        return kNoProject;
    options = project_->Options();
    return kOk;
}

int LibburnRecordingLibrary::SetOptions(const ProjectOptions& options) {
    std::lock_guard lock(mutex_);
    if (const int result = ReadyWithProject(); result != kOk)
        return result;
    DropPreparedSource();
    project_->SetOptions(options);
    return kOk;
}

int LibburnRecordingLibrary::ClearAll() {
    std::lock_guard lock(mutex_);
    if (const int result = ReadyWithProject(); result != kOk)
        return result;
    DropPreparedSource();
    const int result = project_->Clear();
    return result == kOk ? kOk : Fail(result, "");
}

int LibburnRecordingLibrary::CreateDir(const std::string& name, const std::string& parentPath) {
    std::lock_guard lock(mutex_);
    if (const int result = ReadyWithProject(); result != kOk)
        return result;
    DropPreparedSource();
    const int result = project_->CreateDir(name, parentPath);
    return result == kOk ? kOk : Fail(result, parentPath + (parentPath.empty() ? "" : " ") + name);
}

int LibburnRecordingLibrary::AddFile(const AddFileParams& params) {
    std::lock_guard lock(mutex_);
    if (const int result = ReadyWithProject(); result != kOk)
        return result;
    DropPreparedSource();
    const int result = project_->AddFile(params);
    return result == kOk ? kOk : Fail(result, params.sourceFile);
}

int LibburnRecordingLibrary::AddDir(const AddDirParams& params) {
    std::lock_guard lock(mutex_);
    if (const int result = ReadyWithProject(); result != kOk)
        return result;
    DropPreparedSource();
    const int result = project_->AddDir(params);
    return result == kOk ? kOk : Fail(result, params.sourceFolder);
}

int LibburnRecordingLibrary::PrepareLocked() {
    if (preparedSource_ && preparedGeneration_ == project_->Generation())
        return kOk;
    DropPreparedSource();
    DiscardImageMessages();
    burn_source* source = nullptr;
    std::int64_t bytes = 0;
    std::string error;
    if (const int result = project_->CreateSource(source, bytes, error); result != kOk)
        return Fail(result, error);
    preparedSource_ = source;
    preparedBytes_ = bytes;
    preparedGeneration_ = project_->Generation();
    return kOk;
}

int LibburnRecordingLibrary::Prepare() {
    std::lock_guard lock(mutex_);
    if (const int result = ReadyWithProject(); result != kOk)
        return result;
    return PrepareLocked();
}

int LibburnRecordingLibrary::GetImageSize(double& bytes) {
    std::lock_guard lock(mutex_);
    bytes = 0.0;
    if (const int result = ReadyWithProject(); result != kOk)
        return result;
    if (const int result = PrepareLocked(); result != kOk)
        return result;
    bytes = static_cast<double>(preparedBytes_);
    return kOk;
}

int LibburnRecordingLibrary::OpenDrive(const std::string& driveAddress, bool load, Drive& drive) {
    char address[BURN_DRIVE_ADR_LEN];
    if (!CopyAddress(driveAddress, address))
        return Fail(kUnknownDevice, driveAddress);
    DiscardDriveMessages();
    burn::burn_drive_info* info = nullptr;
    if (burn::burn_drive_scan_and_grab(&info, address, load ? 1 : 0) <= 0 || !info)
        return Fail(kDriveNotOpened, TakeMessages());
    drive.info = info;
    drive.handle = info[0].drive;
    return kOk;
}

int LibburnRecordingLibrary::ReadMedium(Drive& drive, MediumInfo& info) {
    const burn::burn_disc_status status = burn::burn_disc_get_status(drive.handle);
    if (status == burn::BURN_DISC_EMPTY || status == burn::BURN_DISC_UNREADY)
        return kNoDisc;
    int profile = 0;
    char name[80] = "";
    burn::burn_disc_get_profile(drive.handle, &profile, name);
    info.type = MediumTypeName(profile, name);
    const bool blank = status == burn::BURN_DISC_BLANK;
    info.holdsData = !blank || (Overwritable(profile) && HoldsFileSystem(drive.handle));
    const bool writable = blank || status == burn::BURN_DISC_APPENDABLE;
    info.freeBytes = writable ? static_cast<double>(burn::burn_disc_available_space(drive.handle, nullptr)) : 0.0;
    return kOk;
}

int LibburnRecordingLibrary::GetMediumInformation(MediumInfo& info) {
    std::lock_guard lock(mutex_);
    info = MediumInfo{};
    if (const int result = ReadyWithDevice(); result != kOk)
        return result;
    if (UsesDiscImage()) {
        info.type = imageSettings_.MediumType();
        info.holdsData = false;
        info.freeBytes = static_cast<double>(imageSettings_.Capacity());
        return kOk;
    }
    Drive drive;
    if (const int result = OpenDrive(address_, true, drive); result != kOk)
        return result;
    return ReadMedium(drive, info);
}

int LibburnRecordingLibrary::GetDeviceCapabilities(DeviceCaps& caps) {
    std::lock_guard lock(mutex_);
    caps = DeviceCaps{};
    if (const int result = ReadyWithDevice(); result != kOk)
        return result;
    if (UsesDiscImage())
        return kOk;
    Drive drive;
    if (const int result = OpenDrive(address_, false, drive); result != kOk)
        return result;
    int count = 0;
    int profiles[64];
    char current[64];
    burn::burn_drive_get_all_profiles(drive.handle, &count, profiles, current);
    for (int i = 0; i < count; ++i) {
        if (profiles[i] == 0x0a)
            caps.flags |= DeviceCaps::kEraseCdRw;
        else if (profiles[i] == 0x13 || profiles[i] == 0x14)
            caps.flags |= DeviceCaps::kEraseDvdMinusRw;
        else if (profiles[i] == 0x1a)
            caps.flags |= DeviceCaps::kEraseDvdPlusRw;
    }
    if (drive.info[0].write_cdrw)
        caps.flags |= DeviceCaps::kEraseCdRw;
    return kOk;
}

int LibburnRecordingLibrary::SetBurnSpeed(int speed) {
    std::lock_guard lock(mutex_);
    if (const int result = Ready(); result != kOk)
        return result;
    if (speed < 0)
        return Fail(kBadParameter, "speed " + std::to_string(speed));
    burnSpeed_ = speed;
    return kOk;
}

int LibburnRecordingLibrary::EjectDevice() {
    std::lock_guard lock(mutex_);
    if (const int result = ReadyWithDevice(); result != kOk)
        return result;
    if (UsesDiscImage())
        return kOk;
    Drive drive;
    if (const int result = OpenDrive(address_, false, drive); result != kOk)
        return result;
    drive.Release(true);
    return kOk;
}

template <typename Run> int LibburnRecordingLibrary::StartJob(bool write, Run run) {
    busy_ = true;
    writing_ = write;
    ++threads_;
    try {
        std::thread(std::move(run)).detach();
    } catch (const std::system_error& error) {
        busy_ = false;
        writing_ = false;
        --threads_;
        return Fail(kWriteNotStarted, error.what());
    }
    return kOk;
}

int LibburnRecordingLibrary::Erase(bool fast) {
    std::lock_guard lock(mutex_);
    if (const int result = ReadyWithDevice(); result != kOk)
        return result;
    if (UsesDiscImage())
        return Fail(kNotErasable, "the disc-image drive always holds a blank medium");
    auto job = std::make_unique<EraseJob>();
    job->fast = fast;
    if (const int result = OpenDrive(address_, true, job->drive); result != kOk)
        return result;
    burn::burn_drive* drive = job->drive.handle;
    const burn::burn_disc_status status = burn::burn_disc_get_status(drive);
    if (status == burn::BURN_DISC_EMPTY || status == burn::BURN_DISC_UNREADY)
        return kNoDisc;
    int profile = 0;
    char name[80] = "";
    burn::burn_disc_get_profile(drive, &profile, name);
    if (Overwritable(profile))
        job->overwriteStart = true;
    else if (status == burn::BURN_DISC_BLANK)
        job->nothingToDo = true;
    else if (!burn::burn_disc_erasable(drive))
        return Fail(kNotErasable, MediumTypeName(profile, name));

    return StartJob(false, [this, job = std::move(job)]() mutable { RunErase(std::move(job)); });
}

int LibburnRecordingLibrary::Burn() {
    std::lock_guard lock(mutex_);
    if (const int result = ReadyWithProject(); result != kOk)
        return result;
    if (address_.empty())
        return Fail(kNoDevice, "");
    if (const int result = PrepareLocked(); result != kOk)
        return result;
    burn_source* source = preparedSource_;
    preparedSource_ = nullptr;
    cancel_ = false;
    return UsesDiscImage() ? StartImageWrite(source, preparedBytes_) : StartDiscWrite(source, preparedBytes_);
}

int LibburnRecordingLibrary::StartImageWrite(burn_source* source, std::int64_t bytes) {
    auto job = std::make_unique<WriteJob>();
    job->source = source;
    job->bytes = bytes;
    job->speedUnit = imageSettings_.MediumType().rfind("CD", 0) == 0 ? kCdSpeedUnit : kDvdSpeedUnit;

    const std::uint64_t capacity = imageSettings_.Capacity();
    if (static_cast<std::uint64_t>(bytes) > capacity)
        return Fail(kImageTooLarge, "the image needs " + std::to_string(bytes) + " bytes, the " +
                                        imageSettings_.MediumType() + " medium holds " + std::to_string(capacity));
    const std::string& folder = imageSettings_.folder;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        return Fail(kImageFileFailed, folder + ": " + ec.message());
    struct statvfs volume {};
    if (statvfs(folder.c_str(), &volume) == 0 &&
        static_cast<std::uint64_t>(volume.f_bavail) * volume.f_frsize < static_cast<std::uint64_t>(bytes))
        return Fail(kNoSpaceForImage, folder);

    // The file is made here, exclusively, so that no other writer can have taken the name in the meantime.
    for (int number = 1;; ++number) {
        const std::string path = imageSettings_.ImagePath(number);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            job->imagePath = path;
            break;
        }
        if (errno != EEXIST || number == 1'000'000)
            return Fail(kImageFileFailed, path + ": " + std::strerror(errno));
    }
    if (const int opened = OpenDrive("stdio:" + job->imagePath, false, job->drive); opened != kOk)
        return Fail(kImageFileFailed, job->imagePath + ": " + details_[opened]);
    if (burn::burn_disc_get_status(job->drive.handle) != burn::BURN_DISC_BLANK)
        return Fail(kImageFileFailed, job->imagePath);
    return StartWrite(std::move(job));
}

int LibburnRecordingLibrary::StartDiscWrite(burn_source* source, std::int64_t bytes) {
    auto job = std::make_unique<WriteJob>();
    job->source = source;
    job->bytes = bytes;
    if (const int result = OpenDrive(address_, true, job->drive); result != kOk)
        return result;
    burn::burn_drive* drive = job->drive.handle;
    const burn::burn_disc_status status = burn::burn_disc_get_status(drive);
    if (status == burn::BURN_DISC_EMPTY || status == burn::BURN_DISC_UNREADY)
        return kNoDisc;
    int profile = 0;
    char name[80] = "";
    burn::burn_disc_get_profile(drive, &profile, name);
    if (status != burn::BURN_DISC_BLANK || (Overwritable(profile) && HoldsFileSystem(drive)))
        return kMediumNotWritable;
    job->speedUnit = SpeedUnit(profile);
    return StartWrite(std::move(job));
}

int LibburnRecordingLibrary::StartWrite(std::unique_ptr<WriteJob> job) {
    const ProjectOptions& options = project_->Options();
    burn::burn_drive* drive = job->drive.handle;
    job->testWrite = options.testWrite;
    job->disc = burn::burn_disc_create();
    job->session = burn::burn_session_create();
    job->track = burn::burn_track_create();
    burn::burn_disc_add_session(job->disc, job->session, BURN_POS_END);
    burn::burn_track_define_data(job->track, 0, 0, 1, BURN_MODE1);
    if (burn::burn_track_set_source(job->track, reinterpret_cast<burn::burn_source*>(job->source)) !=
        burn::BURN_SOURCE_OK)
        return Fail(kImageFailed, "the image source was refused");
    burn::burn_session_add_track(job->session, job->track, BURN_POS_END);

    job->opts = burn::burn_write_opts_new(drive);
    if (!job->opts)
        return Fail(kWriteNotStarted, TakeMessages());
    burn::burn_write_opts_set_perform_opc(job->opts, 0);
    burn::burn_write_opts_set_multi(job->opts, options.closeDisc ? 0 : 1);
    burn::burn_write_opts_set_simulate(job->opts, options.testWrite ? 1 : 0);
    burn::burn_write_opts_set_underrun_proof(job->opts, options.underrunProtection ? 1 : 0);
    if (!job->imagePath.empty())
        burn::burn_write_opts_set_stdio_fsync(job->opts, kImageSyncBlocks);
    burn::burn_drive_set_speed(drive, 0, burnSpeed_);
    char reasons[BURN_REASONS_LEN] = "";
    if (burn::burn_write_opts_auto_write_type(job->opts, job->disc, reasons, 0) == burn::BURN_WRITE_NONE)
        return Fail(kWriteNotStarted, Trimmed(reasons));
    if (job->imagePath.empty()) {
        const off_t available = burn::burn_disc_available_space(drive, job->opts);
        if (job->bytes > available)
            return Fail(kImageTooLarge, "the image needs " + std::to_string(job->bytes) + " bytes, the disc holds " +
                                            std::to_string(available));
    }

    return StartJob(true, [this, job = std::move(job)]() mutable { RunWrite(std::move(job)); });
}

int LibburnRecordingLibrary::CancelBurn() {
    std::lock_guard lock(mutex_);
    if (!busy_ || !writing_)
        return kNotBurning;
    cancel_ = true;
    return kOk;
}

void LibburnRecordingLibrary::EmitProgress(const ProcessInfo& progress) {
    ProcessCallback callback;
    {
        std::lock_guard lock(mutex_);
        callback = process_;
    }
    if (callback)
        callback(progress);
}

void LibburnRecordingLibrary::EmitFinalize() {
    FinalizeCallback callback;
    {
        std::lock_guard lock(mutex_);
        callback = finalize_;
    }
    if (callback)
        callback();
}

void LibburnRecordingLibrary::FinishJob(bool write, const std::string& error) {
    std::function<void(const std::string&)> callback;
    {
        std::lock_guard lock(mutex_);
        busy_ = false;
        writing_ = false;
        callback = write ? burnDone_ : eraseDone_;
    }
    if (callback)
        callback(error);
    std::lock_guard lock(mutex_);
    --threads_;
    idle_.notify_all();
}

void LibburnRecordingLibrary::RunWrite(std::unique_ptr<WriteJob> job) {
    burn::burn_drive* drive = job->drive.handle;
    DiscardDriveMessages();
    LibraryMessages messages;
    bool started = false;
    bool finalized = false;
    auto finalize = [&](double bytesWritten) {
        ProcessInfo done;
        done.percent = 100.0f;
        done.bytesWritten = bytesWritten;
        EmitProgress(done);
        EmitFinalize();
        finalized = true;
    };

    if (!cancel_) {
        burn::burn_disc_write(job->opts, job->disc);
        started = true;
        while (burn::burn_drive_get_status(drive, nullptr) == burn::BURN_DRIVE_SPAWNING)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EmitProgress(ProcessInfo{});
        const auto start = SteadyClock::now();
        auto lastReport = start;
        float lastPercent = 0.0f;
        bool cancelSent = false;
        burn::burn_progress progress{};
        burn::burn_drive_status status;
        while ((status = burn::burn_drive_get_status(drive, &progress)) != burn::BURN_DRIVE_IDLE) {
            if (cancel_ && !cancelSent) {
                burn::burn_drive_cancel(drive);
                cancelSent = true;
            }
            if (!cancelSent && !finalized) {
                const double written = static_cast<double>(std::max(progress.sector, 0)) * 2048.0;
                const bool closing =
                    status == burn::BURN_DRIVE_CLOSING_TRACK || status == burn::BURN_DRIVE_CLOSING_SESSION ||
                    status == burn::BURN_DRIVE_WRITING_LEADOUT ||
                    (status == burn::BURN_DRIVE_WRITING && progress.sectors > 0 && progress.sector >= progress.sectors);
                const auto now = SteadyClock::now();
                if (closing) {
                    finalize(written);
                } else if (status == burn::BURN_DRIVE_WRITING && progress.sectors > 0) {
                    ProcessInfo info;
                    info.percent = std::min(99.9f, 100.0f * progress.sector / progress.sectors);
                    info.bytesWritten = written;
                    const double seconds = std::chrono::duration<double>(now - start).count();
                    info.speed = seconds > 0 ? static_cast<float>(written / seconds / job->speedUnit) : 0.0f;
                    if (progress.buffer_capacity > 0)
                        info.bufferPercent =
                            100.0f * (progress.buffer_capacity - progress.buffer_available) / progress.buffer_capacity;
                    if (now - lastReport >= kProgressInterval || info.percent - lastPercent >= 1.0f) {
                        EmitProgress(info);
                        lastReport = now;
                        lastPercent = info.percent;
                    }
                }
            }
            std::this_thread::sleep_for(kPollInterval);
        }
    }

    if (started)
        WaitForWriteThreadEnd(messages);
    const bool cancelled = cancel_;
    bool ok = !cancelled && burn::burn_drive_wrote_well(drive) == 1;
    size_t bufferSize = 0;
    size_t bufferFree = 0;
    const int input = iso_ring_buffer_get_status(job->source, &bufferSize, &bufferFree);
    if (input == 3 || input == 7)
        ok = false; // the image producer failed: a file could not be read
    std::string error;
    if (cancelled) {
        error = "The write was cancelled.";
    } else if (!ok) {
        ReadMessages(messages);
        const std::string reason = messages.Reason();
        error = "The disc could not be written" + (reason.empty() ? std::string(".") : ": " + reason);
    }
    job->drive.Release(false);
    if (ok && !job->imagePath.empty() && !job->testWrite) {
        std::error_code ec;
        const auto size = fs::file_size(job->imagePath, ec);
        if (ec || static_cast<std::int64_t>(size) != job->bytes) {
            ok = false;
            error = "The disc image file is incomplete (" + std::to_string(ec ? 0 : size) + " of " +
                    std::to_string(job->bytes) + " bytes).";
        }
    }
    const std::string imagePath = ok && !job->testWrite ? job->imagePath : "";
    job->keepImage = !imagePath.empty();
    const double bytes = static_cast<double>(job->bytes);
    job.reset();

    if (ok && !finalized)
        finalize(bytes);
    if (!imagePath.empty()) {
        std::lock_guard lock(mutex_);
        lastImagePath_ = imagePath;
    }
    FinishJob(true, error);
}

void LibburnRecordingLibrary::RunErase(std::unique_ptr<EraseJob> job) {
    burn::burn_drive* drive = job->drive.handle;
    DiscardDriveMessages();
    bool ok = true;
    if (job->overwriteStart) {
        // The first 64 KiB hold the volume descriptors: without them the disc reads as empty.
        std::vector<char> zeros(64 * 1024, 0);
        ok = burn::burn_random_access_write(drive, 0, zeros.data(), static_cast<off_t>(zeros.size()), 1) == 1;
    } else if (!job->nothingToDo) {
        burn::burn_disc_erase(drive, job->fast ? 1 : 0);
        while (burn::burn_drive_get_status(drive, nullptr) == burn::BURN_DRIVE_SPAWNING)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        burn::burn_progress progress{};
        auto lastReport = SteadyClock::now();
        while (burn::burn_drive_get_status(drive, &progress) != burn::BURN_DRIVE_IDLE) {
            const auto now = SteadyClock::now();
            if (progress.sectors > 0 && now - lastReport >= kProgressInterval) {
                ProcessInfo info;
                info.percent = std::min(99.9f, 100.0f * progress.sector / progress.sectors);
                EmitProgress(info);
                lastReport = now;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ok = burn::burn_drive_wrote_well(drive) == 1;
        // libburn's erase thread leaves its list of running jobs just after the drive turns idle.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    std::string error;
    if (ok) {
        ProcessInfo done;
        done.percent = 100.0f;
        EmitProgress(done);
    } else {
        const std::string why = TakeMessages();
        error = "The disc could not be erased" + (why.empty() ? std::string(".") : ": " + why);
    }
    job->drive.Release(false);
    job.reset();
    FinishJob(false, error);
}

std::string LibburnRecordingLibrary::LastImagePath() const {
    std::lock_guard lock(mutex_);
    return lastImagePath_;
}

std::string LibburnRecordingLibrary::GetText(int result) const {
    std::lock_guard lock(mutex_);
    const auto detail = details_.find(result);
    if (detail == details_.end() || detail->second.empty())
        return ResultText(result);
    return WithoutFullStop(ResultText(result)) + ": " + detail->second;
}

void LibburnRecordingLibrary::SetBurnDoneEventCallback(BurnDoneCallback callback) {
    std::lock_guard lock(mutex_);
    burnDone_ = std::move(callback);
}

void LibburnRecordingLibrary::SetProcessEventCallback(ProcessCallback callback) {
    std::lock_guard lock(mutex_);
    process_ = std::move(callback);
}

void LibburnRecordingLibrary::SetEraseDoneEventCallback(EraseDoneCallback callback) {
    std::lock_guard lock(mutex_);
    eraseDone_ = std::move(callback);
}

void LibburnRecordingLibrary::SetFinalizeEventCallback(FinalizeCallback callback) {
    std::lock_guard lock(mutex_);
    finalize_ = std::move(callback);
}
