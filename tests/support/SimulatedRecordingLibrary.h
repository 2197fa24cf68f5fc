#pragma once

#include "burn/core/RecordingLibrary.h"
#include "base/Sha256.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fnmatch.h>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// A recording library for tests: a drive whose medium, capabilities and outcomes are scripted, and a project that
// only records what would go on the disc. Burn and Erase answer at once and then deliver their events from a
// thread of their own, as the real layer does: process events, finalize, burn done ("" or the scripted error);
// process events, erase done.
//
// Scripting, all of it at any time:
//   SetMedium(Blank("CD-R")), SetMedium(WithData("DVD+RW")), SetMedium(NoDisc()), capacity through Blank/WithData;
//   RenewMediumAfterWrite(true): every good write leaves a new blank medium of the same kind, as the disc-image
//   drive does;
//   InsertAfterEject(medium): the disc that is in the drive after the next EjectDevice (queued, one per eject);
//   SetCapabilities(flags); FailNextWrite(text), FailNextErase(text);
//   QueueResult("Burn", 21): the next call of that operation answers 21 and does nothing else;
//   HoldWrites(true): a write stops at 50% until ReleaseWrite(), so a test can look at the state mid-write;
//   FailNextVerify({paths}): the next read-back check finds those files (disc paths without the leading "/") not
//   matching; UnreadableNextVerify(text): the next check cannot read the disc at all; DamagedRecoveryNextVerify(text):
//   the next check finds the disc's recovery data damaged (DiscCheck::recoveryProblem), its files all good;
//   HoldVerify(true): a check waits until ReleaseVerify() or its stop. A check reports the recovery data checked
//   when the request expects it.
// A check reads the disc written last: every file on it counts, and matches unless scripted otherwise. An image file
// (VerifyImageFile) reads as the disc whose write it was the last image path of, while the file exists.
//
// Like a real drive, it may be slow, and the wizard must never wait for it on the GUI thread:
//   the thread that made the library plays the GUI thread (SetGuiThread names another): a call that reaches the
//   drive from it (a drive scan or choice, the medium, the capabilities, eject, erase, write, check) fails the
//   test and answers kDriveNotOpened. Every test runs with this guard;
//   SetDriveDelay(2s): each such call takes that long first, as a drive that spins up does, so that a window
//   that waits for the drive visibly freezes.
// After a good write the medium holds data; after a good erase it is blank again. Erasing follows the real layer:
// a rewritable disc can be erased (a blank one has nothing to erase, and the erase succeeds at once), any other
// disc answers kNotErasable, blank or not.
class SimulatedRecordingLibrary : public RecordingLibrary {
public:
    struct Medium {
        std::string type; // "" = no disc
        bool holdsData = false;
        double capacity = 0.0;
    };
    static constexpr double kDvdCapacity = 4'700'372'992.0;
    static constexpr double kCdCapacity = 737'280'000.0;

    static Medium NoDisc() { return {}; }
    static Medium Blank(const std::string& type = "DVD+R", double capacity = 0.0) {
        return {type, false, capacity > 0 ? capacity : DefaultCapacity(type)};
    }
    static Medium WithData(const std::string& type = "DVD+RW", double capacity = 0.0) {
        return {type, true, capacity > 0 ? capacity : DefaultCapacity(type)};
    }

    // What ended up on one written disc: disc path ("/folder/name") → source path; folders by disc path.
    struct Disc {
        std::map<std::string, std::string> files;
        std::set<std::string> folders;
        ProjectOptions options;
    };

    SimulatedRecordingLibrary() { devices_ = {{"Simulated writer (/dev/sr0)", "/dev/sr0"}}; }
    ~SimulatedRecordingLibrary() override {
        {
            std::lock_guard lock(mutex_);
            holdWrites_ = false;
            cancel_ = true;
        }
        changed_.notify_all();
        WaitIdle();
    }

    // ---- scripting

    void SetGuiThread(std::thread::id id) {
        Locked([&] { guiThread_ = id; });
    }
    void SetDriveDelay(std::chrono::milliseconds delay) {
        Locked([&] { driveDelay_ = delay; });
    }
    void SetDevices(std::vector<DeviceEntry> devices) {
        Locked([&] { devices_ = std::move(devices); });
    }
    void SetMedium(Medium medium) {
        Locked([&] { medium_ = std::move(medium); });
    }
    void RenewMediumAfterWrite(bool renew) {
        Locked([&] { renewMedium_ = renew; });
    }
    void InsertAfterEject(Medium medium) {
        Locked([&] { afterEject_.push_back(std::move(medium)); });
    }
    void SetCapabilities(std::uint32_t flags) {
        Locked([&] { caps_.flags = flags; });
    }
    void FailNextWrite(std::string text) {
        Locked([&] { writeError_ = std::move(text); });
    }
    void FailNextErase(std::string text) {
        Locked([&] { eraseError_ = std::move(text); });
    }
    void QueueResult(const std::string& operation, int result) {
        Locked([&] { scripted_[operation].push_back(result); });
    }
    void SetImageSize(double bytes) {
        Locked([&] { imageSize_ = bytes; });
    }
    void SetLastImagePath(std::string path) {
        Locked([&] { lastImagePath_ = std::move(path); });
    }
    void HoldWrites(bool hold) {
        Locked([&] { holdWrites_ = hold; });
        changed_.notify_all();
    }
    void ReleaseWrite() { HoldWrites(false); }
    void FailNextVerify(std::vector<std::string> paths) {
        Locked([&] { verifyMismatches_.push_back(std::move(paths)); });
    }
    void UnreadableNextVerify(std::string text) {
        Locked([&] { verifyUnreadable_ = std::move(text); });
    }
    void DamagedRecoveryNextVerify(std::string text) {
        Locked([&] { verifyRecovery_ = std::move(text); });
    }
    void HoldVerify(bool hold) {
        Locked([&] { holdVerify_ = hold; });
        changed_.notify_all();
    }
    void ReleaseVerify() { HoldVerify(false); }
    // Waits until a check held by HoldVerify has begun.
    void WaitUntilVerifyHeld() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return verifyHeld_; });
    }
    int VerifyCount() const {
        return Locked([&] { return verifies_; });
    }
    // What the last check was asked for.
    VerifyRequest LastVerifyRequest() const {
        return Locked([&] { return lastVerify_; });
    }

    // ---- inspection

    // Every call in order, as "Name(arguments)".
    std::vector<std::string> Calls() const {
        return Locked([&] { return calls_; });
    }
    std::vector<std::string> CallsOf(const std::string& name) const {
        return Locked([&] {
            std::vector<std::string> found;
            for (const std::string& call : calls_)
                if (call.rfind(name + "(", 0) == 0)
                    found.push_back(call);
            return found;
        });
    }
    Medium CurrentMedium() const {
        return Locked([&] { return medium_; });
    }
    std::string Device() const {
        return Locked([&] { return device_; });
    }
    // The project as it stands, and the discs written so far.
    Disc Project() const {
        return Locked([&] { return project_; });
    }
    std::vector<Disc> WrittenDiscs() const {
        return Locked([&] { return written_; });
    }
    int EraseCount() const {
        return Locked([&] { return erases_; });
    }
    int EjectCount() const {
        return Locked([&] { return ejects_; });
    }
    bool Busy() const {
        return Locked([&] { return busy_; });
    }
    // Waits until a write held by HoldWrites has reached its middle.
    void WaitUntilHeld() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return held_; });
    }
    // Waits until every started write and erase has delivered its last event.
    void WaitIdle() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return threads_ == 0; });
    }

    // ---- RecordingLibrary

    RecordingResult Initialize() override {
        int result = kInitialized;
        if (Begin("Initialize()", result))
            Locked([&] { initialized_ = true; });
        return result;
    }
    RecordingResult GetDevices(std::vector<DeviceEntry>& devices) override {
        devices.clear();
        int result = kOk;
        if (Begin("GetDevices()", result))
            devices = Locked([&] { return devices_; });
        return result;
    }
    // From the devices SetDevices gave; no drive is reached, so any thread may ask.
    bool WritesBluRay(const std::string& address) override {
        return Locked([&] {
            return std::any_of(devices_.begin(), devices_.end(), [&](const DeviceEntry& device) {
                return device.address == address && device.writesBluRay;
            });
        });
    }
    RecordingResult SetDevice(const std::string& address) override {
        int result = kOk;
        if (!Begin("SetDevice(" + address + ")", result))
            return result;
        return Locked([&] {
            const bool known = std::any_of(devices_.begin(), devices_.end(),
                                           [&](const DeviceEntry& entry) { return entry.address == address; });
            if (address.empty())
                return int(kNoDevice);
            if (!known)
                return int(kUnknownDevice);
            device_ = address;
            return int(kOk);
        });
    }
    RecordingResult CreateProject(int type) override {
        int result = kOk;
        if (!Begin("CreateProject(" + std::to_string(type) + ")", result))
            return result;
        if (type != kDataProject)
            return kUnsupportedProject;
        Locked([&] {
            project_ = Disc{};
            hasProject_ = true;
        });
        return kOk;
    }
    RecordingResult GetOptions(ProjectOptions& options) override {
        int result = kOk;
        if (!Begin("GetOptions()", result))
            return result;
        return Locked([&] {
            if (!hasProject_)
                return int(kNoProject);
            options = project_.options;
            return int(kOk);
        });
    }
    RecordingResult SetOptions(const ProjectOptions& options) override {
        int result = kOk;
        if (!Begin("SetOptions(" + options.label + ")", result))
            return result;
        return WithProject([&] { project_.options = options; });
    }
    RecordingResult ClearAll() override {
        int result = kOk;
        if (!Begin("ClearAll()", result))
            return result;
        return WithProject([&] {
            project_.files.clear();
            project_.folders.clear();
        });
    }
    RecordingResult CreateDir(const std::string& name, const std::string& parentPath) override {
        int result = kOk;
        if (!Begin("CreateDir(" + name + ", " + parentPath + ")", result))
            return result;
        if (name.empty())
            return kBadDiscPath;
        return WithProject([&] { AddFolders(Normal(parentPath + "/" + name)); });
    }
    RecordingResult AddFile(const AddFileParams& params) override {
        const std::string name =
            params.discName.empty() ? std::filesystem::path(params.sourceFile).filename().string() : params.discName;
        int result = kOk;
        if (!Begin("AddFile(" + params.sourceFile + " -> " + Normal(params.discFolder + "/" + name) + ")", result))
            return result;
        std::lock_guard lock(mutex_);
        if (!hasProject_)
            return kNoProject;
        // As the real layer: a file already at that place stays, and the call fails.
        const std::string folder = Normal(params.discFolder);
        if (!project_.files.emplace(Normal(folder + "/" + name), params.sourceFile).second)
            return kNameInUse;
        AddFolders(folder);
        return kOk;
    }
    RecordingResult AddDir(const AddDirParams& params) override {
        int result = kOk;
        if (!Begin("AddDir(" + params.sourceFolder + " -> " + Normal(params.discPath) + ", " + params.fileMask + ", " +
                       std::to_string(params.attributeMask) + ", " + std::to_string(params.recurse) + ", " +
                       std::to_string(params.mode) + ")",
                   result))
            return result;
        std::error_code ec;
        if (!std::filesystem::is_directory(params.sourceFolder, ec))
            return kSourceMissing;
        if (params.mode != AddDirParams::kKeepExisting && params.mode != AddDirParams::kReplaceExisting)
            return kBadParameter;
        return WithProject([&] { AddFolderFiles(params.sourceFolder, Normal(params.discPath), params); });
    }
    RecordingResult Prepare() override {
        int result = kOk;
        if (!Begin("Prepare()", result))
            return result;
        return WithProject([] {});
    }
    RecordingResult GetImageSize(double& bytes) override {
        bytes = 0.0;
        int result = kOk;
        if (!Begin("GetImageSize()", result))
            return result;
        return WithProject([&] { bytes = ImageSizeLocked(); });
    }
    RecordingResult GetMediumInformation(MediumInfo& info) override {
        info = MediumInfo{};
        int result = kOk;
        if (!Begin("GetMediumInformation()", result))
            return result;
        return WithDevice([&] {
            if (medium_.type.empty())
                return int(kNoDisc);
            info.type = medium_.type;
            info.holdsData = medium_.holdsData;
            info.freeBytes = medium_.holdsData ? 0.0 : medium_.capacity;
            return int(kOk);
        });
    }
    RecordingResult GetDeviceCapabilities(DeviceCaps& caps) override {
        caps = DeviceCaps{};
        int result = kOk;
        if (!Begin("GetDeviceCapabilities()", result))
            return result;
        return WithDevice([&] {
            caps = caps_;
            return int(kOk);
        });
    }
    RecordingResult SetBurnSpeed(int speed) override {
        int result = kOk;
        if (!Begin("SetBurnSpeed(" + std::to_string(speed) + ")", result))
            return result;
        return speed < 0 ? kBadParameter : kOk;
    }
    RecordingResult EjectDevice() override {
        int result = kOk;
        if (!Begin("EjectDevice()", result))
            return result;
        return WithDevice([&] {
            ++ejects_;
            if (!afterEject_.empty()) {
                medium_ = afterEject_.front();
                afterEject_.pop_front();
            }
            return int(kOk);
        });
    }
    RecordingResult Erase(bool fast) override {
        int result = kOk;
        if (!Begin(std::string("Erase(") + (fast ? "1" : "0") + ")", result))
            return result;
        return WithDevice([&] {
            if (medium_.type.empty())
                return int(kNoDisc);
            if (!Rewritable(medium_.type))
                return int(kNotErasable);
            StartLocked(false, [this] { RunErase(); });
            return int(kOk);
        });
    }
    RecordingResult Burn() override {
        int result = kOk;
        if (!Begin("Burn()", result))
            return result;
        return WithDevice([&] {
            if (!hasProject_)
                return int(kNoProject);
            if (medium_.type.empty())
                return int(kNoDisc);
            if (medium_.holdsData)
                return int(kMediumNotWritable);
            if (ImageSizeLocked() > medium_.capacity)
                return int(kImageTooLarge);
            cancel_ = false;
            StartLocked(true, [this, disc = project_] { RunWrite(disc); });
            return int(kOk);
        });
    }
    RecordingResult CancelBurn() override {
        int result = kOk;
        if (!Begin("CancelBurn()", result))
            return result;
        return Locked([&] {
            if (!busy_ || !writing_)
                return int(kNotBurning);
            cancel_ = true;
            holdWrites_ = false;
            changed_.notify_all();
            return int(kOk);
        });
    }
    RecordingResult VerifyDisc(const VerifyRequest& request, DiscCheck& check) override {
        check = DiscCheck{};
        int result = kOk;
        if (!Begin("VerifyDisc()", result))
            return result;
        return Verify(nullptr, request, check);
    }
    // An image file reads back as the disc whose write last named it (SetLastImagePath before the write), when the
    // file is there; the files the request keeps are read from their sources as they are now.
    RecordingResult VerifyImageFile(const std::string& path, const VerifyRequest& request, DiscCheck& check) override {
        check = DiscCheck{};
        int result = kOk;
        if (!Begin("VerifyImageFile(" + path + ")", result))
            return result;
        return Verify(&path, request, check);
    }
    std::string LastImagePath() const override {
        return Locked([&] { return lastImagePath_; });
    }
    void SetBurnDoneEventCallback(BurnDoneCallback callback) override {
        Locked([&] { burnDone_ = std::move(callback); });
    }
    void SetProcessEventCallback(ProcessCallback callback) override {
        Locked([&] { process_ = std::move(callback); });
    }
    void SetEraseDoneEventCallback(EraseDoneCallback callback) override {
        Locked([&] { eraseDone_ = std::move(callback); });
    }
    void SetFinalizeEventCallback(FinalizeCallback callback) override {
        Locked([&] { finalize_ = std::move(callback); });
    }

private:
    static double DefaultCapacity(const std::string& type) {
        return type.rfind("CD", 0) == 0 ? kCdCapacity : kDvdCapacity;
    }
    // The SHA-256 of a file's contents; "" when it cannot be read, and for the large sparse files tests use to fill
    // discs (hashing hundreds of megabytes of zeros would only slow the tests).
    static std::string DigestOf(const std::string& file) {
        std::error_code ec;
        const auto size = std::filesystem::file_size(file, ec);
        if (ec || size > (1u << 20))
            return "";
        std::ifstream in(file, std::ios::binary);
        if (!in)
            return "";
        Sha256 digest;
        char buffer[65536];
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
            digest.Update(buffer, static_cast<std::size_t>(in.gcount()));
        return digest.HexDigest();
    }
    static bool Rewritable(const std::string& type) {
        return type.find("RW") != std::string::npos || type == "DVD-RAM" || type.rfind("BD-RE", 0) == 0;
    }

    // "\2005\June\" → "/2005/June"; the root is "/".
    static std::string Normal(const std::string& path) {
        std::string out;
        std::string part;
        for (std::size_t i = 0; i <= path.size(); ++i) {
            if (i == path.size() || path[i] == '/' || path[i] == '\\') {
                if (!part.empty())
                    out += "/" + part;
                part.clear();
            } else {
                part += path[i];
            }
        }
        return out.empty() ? "/" : out;
    }

    template <typename F> auto Locked(F&& f) const -> decltype(f()) {
        std::lock_guard lock(mutex_);
        return f();
    }

    // The calls that reach the drive.
    static bool DriveCall(const std::string& name) {
        static const std::set<std::string> kDrive = {"GetDevices",    "SetDevice", "GetMediumInformation",
                                                     "GetDeviceCapabilities", "EjectDevice", "Erase",
                                                     "Burn",          "VerifyDisc", "VerifyImageFile"};
        return kDrive.count(name) > 0;
    }

    // Records the call; false (with `result` set) when it is made on the GUI thread, scripted, not initialised, or
    // the drive is busy. A call that reaches the drive first takes the drive's delay.
    bool Begin(const std::string& call, int& result) {
        const std::string name = call.substr(0, call.find('('));
        std::chrono::milliseconds delay{0};
        {
            std::lock_guard lock(mutex_);
            if (DriveCall(name)) {
                delay = driveDelay_;
                if (std::this_thread::get_id() == guiThread_) {
                    calls_.push_back(call + " on the GUI thread");
                    ADD_FAILURE() << call << " was called on the GUI thread: the window freezes while the drive "
                                  << "answers";
                    result = kDriveNotOpened;
                    return false;
                }
            }
        }
        if (delay.count() > 0)
            std::this_thread::sleep_for(delay);
        std::lock_guard lock(mutex_);
        calls_.push_back(call);
        auto scripted = scripted_.find(name);
        if (scripted != scripted_.end() && !scripted->second.empty()) {
            result = scripted->second.front();
            scripted->second.pop_front();
            return false;
        }
        if (name != "Initialize" && !initialized_) {
            result = kNotInitialized;
            return false;
        }
        if (busy_ && name != "CancelBurn" && name != "GetOptions") {
            result = kBusy;
            return false;
        }
        return true;
    }

    template <typename F> int WithProject(F&& f) {
        std::lock_guard lock(mutex_);
        if (!hasProject_)
            return kNoProject;
        f();
        return kOk;
    }
    template <typename F> int WithDevice(F&& f) {
        std::lock_guard lock(mutex_);
        if (device_.empty())
            return kNoDevice;
        return f();
    }

    void AddFolders(const std::string& folder) {
        std::string path;
        for (std::size_t i = 1; i <= folder.size(); ++i)
            if (i == folder.size() || folder[i] == '/') {
                path = folder.substr(0, i);
                if (path.size() > 1)
                    project_.folders.insert(path);
            }
    }

    void AddFolderFiles(const std::string& source, const std::string& discFolder, const AddDirParams& params) {
        AddFolders(discFolder);
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(source, ec)) {
            const std::string name = entry.path().filename().string();
            const std::string discPath = Normal(discFolder + "/" + name);
            if (name.front() == '.' && !(params.attributeMask & 0x02))
                continue;
            if (entry.is_directory(ec)) {
                if (params.recurse)
                    AddFolderFiles(entry.path().string(), discPath, params);
                continue;
            }
            const bool all = params.fileMask.empty() || params.fileMask == "*.*";
            if (!all && fnmatch(params.fileMask.c_str(), name.c_str(), FNM_CASEFOLD) != 0)
                continue;
            if (project_.files.count(discPath) && params.mode == AddDirParams::kKeepExisting)
                continue;
            project_.files[discPath] = entry.path().string();
        }
    }

    double ImageSizeLocked() const {
        if (imageSize_ > 0)
            return imageSize_;
        double bytes = 64 * 1024;
        for (const auto& [discPath, source] : project_.files) {
            std::error_code ec;
            const auto size = std::filesystem::file_size(source, ec);
            bytes += 2048 * (ec ? 1 : (size + 4095) / 2048);
        }
        return bytes;
    }

    template <typename F> void StartLocked(bool write, F&& work) {
        busy_ = true;
        writing_ = write;
        ++threads_;
        std::thread([this, work = std::forward<F>(work)]() mutable {
            work();
            std::lock_guard lock(mutex_);
            --threads_;
            changed_.notify_all();
        }).detach();
    }

    void Progress(float percent) {
        ProcessCallback callback = Locked([&] { return process_; });
        ProcessInfo info;
        info.percent = percent;
        if (callback)
            callback(info);
    }

    int Verify(const std::string* image, const VerifyRequest& request, DiscCheck& check) {
        std::vector<std::string> paths;
        std::map<std::string, std::string> sources;
        std::vector<std::string> failing;
        std::string unreadable;
        {
            std::unique_lock lock(mutex_);
            ++verifies_;
            lastVerify_ = request;
            const Disc* disc = nullptr;
            if (image) {
                const auto found = images_.find(*image);
                std::error_code ec;
                if (found == images_.end() || !std::filesystem::exists(*image, ec)) {
                    check.error = "The disc image " + *image + " could not be opened.";
                    return kDiscUnreadable;
                }
                disc = &found->second;
            } else {
                if (device_.empty())
                    return kNoDevice;
                if (written_.empty())
                    return kNoDisc;
                disc = &written_.back();
            }
            for (const auto& [path, source] : disc->files) {
                paths.push_back(path.substr(1));
                sources[path.substr(1)] = source;
            }
            if (!verifyMismatches_.empty()) {
                failing = std::move(verifyMismatches_.front());
                verifyMismatches_.pop_front();
            }
            unreadable = std::exchange(verifyUnreadable_, std::string());
            check.recoveryProblem = std::exchange(verifyRecovery_, std::string());
            check.recoveryChecked = request.expectRecovery;
            verifyHeld_ = holdVerify_;
            changed_.notify_all();
            std::stop_callback wake(request.stop, [this] { changed_.notify_all(); });
            changed_.wait(lock, [&] { return !holdVerify_ || request.stop.stop_requested(); });
            verifyHeld_ = false;
        }
        if (request.stop.stop_requested())
            return kVerifyCancelled;
        if (!unreadable.empty()) {
            check.error = unreadable;
            return kDiscUnreadable;
        }
        auto isPhoto = [&](const std::string& path) { return !request.isPhotograph || request.isPhotograph(path); };
        check.files = static_cast<std::int64_t>(paths.size());
        check.photographs = std::count_if(paths.begin(), paths.end(), isPhoto);
        std::int64_t done = 0;
        for (const std::string& path : paths) {
            if (!isPhoto(path))
                continue;
            if (request.progress)
                request.progress(++done, check.photographs);
        }
        for (const std::string& path : failing)
            check.mismatches.push_back({path, "its contents differ from the checksum list", isPhoto(path)});
        // The digests of the files that match, taken from their sources as the checksum list would have them.
        for (const auto& [path, source] : sources)
            if (std::find(failing.begin(), failing.end(), path) == failing.end()) {
                check.digests[path] = DigestOf(source);
                if (std::find(request.keep.begin(), request.keep.end(), path) != request.keep.end()) {
                    std::ifstream in(source, std::ios::binary);
                    check.kept[path].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                }
            }
        return kOk;
    }
    void RunWrite(Disc disc) {
        for (float percent : {0.0f, 25.0f, 50.0f}) {
            if (Locked([&] { return bool(cancel_); }))
                break;
            Progress(percent);
        }
        {
            std::unique_lock lock(mutex_);
            held_ = holdWrites_;
            changed_.notify_all();
            changed_.wait(lock, [&] { return !holdWrites_; });
            held_ = false;
        }
        std::string error;
        FinalizeCallback finalize;
        {
            std::lock_guard lock(mutex_);
            error = cancel_ ? "The write was cancelled." : writeError_;
            writeError_.clear();
            finalize = finalize_;
        }
        if (error.empty()) {
            Progress(75.0f);
            Progress(100.0f);
            if (finalize)
                finalize();
        }
        BurnDoneCallback done;
        {
            std::lock_guard lock(mutex_);
            if (error.empty()) {
                medium_.holdsData = !renewMedium_;
                if (!lastImagePath_.empty())
                    images_[lastImagePath_] = disc;
                written_.push_back(std::move(disc));
            }
            busy_ = false;
            writing_ = false;
            done = burnDone_;
        }
        if (done)
            done(error);
    }

    void RunErase() {
        Progress(0.0f);
        Progress(50.0f);
        EraseDoneCallback done;
        std::string error;
        {
            std::lock_guard lock(mutex_);
            error = eraseError_;
            eraseError_.clear();
            if (error.empty()) {
                medium_.holdsData = false;
                ++erases_;
            }
        }
        if (error.empty())
            Progress(100.0f);
        {
            std::lock_guard lock(mutex_);
            busy_ = false;
            done = eraseDone_;
        }
        if (done)
            done(error);
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::thread::id guiThread_ = std::this_thread::get_id();
    std::chrono::milliseconds driveDelay_{0};
    bool initialized_ = false;
    bool busy_ = false;
    bool writing_ = false;
    bool cancel_ = false;
    bool holdWrites_ = false;
    bool held_ = false;
    int threads_ = 0;

    std::vector<DeviceEntry> devices_;
    std::string device_;
    Medium medium_ = Blank();
    bool renewMedium_ = false;
    std::deque<Medium> afterEject_;
    DeviceCaps caps_{DeviceCaps::kEraseCdRw | DeviceCaps::kEraseDvdMinusRw | DeviceCaps::kEraseDvdPlusRw};
    std::string writeError_;
    std::string eraseError_;
    std::map<std::string, std::deque<int>> scripted_;
    double imageSize_ = 0.0;
    std::string lastImagePath_;
    std::map<std::string, Disc> images_;
    std::deque<std::vector<std::string>> verifyMismatches_;
    std::string verifyUnreadable_;
    bool holdVerify_ = false;
    bool verifyHeld_ = false;
    int verifies_ = 0;
    VerifyRequest lastVerify_;
    std::string verifyRecovery_;

    bool hasProject_ = false;
    Disc project_;
    std::vector<Disc> written_;
    int erases_ = 0;
    int ejects_ = 0;
    std::vector<std::string> calls_;

    BurnDoneCallback burnDone_;
    ProcessCallback process_;
    EraseDoneCallback eraseDone_;
    FinalizeCallback finalize_;
};
