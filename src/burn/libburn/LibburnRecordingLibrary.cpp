/*
 * Implements the recording layer over libburn. It keeps the chosen drive address, the ISO project
 * and a prepared image source, and runs erases and writes on detached threads that report back
 * through callbacks the caller sets. Calls that read or change the project, drive or settings go
 * through InTurn, which lets one call run at a time and refuses work while a job is busy or the
 * layer is closing. The mutex and condition variable guard the flags, callbacks and thread count
 * shared by callers, job threads and the destructor. The prepared image is reused until the
 * project's generation changes and is moved into the write job when a burn starts.
 */
#include "burn/libburn/LibburnRecordingLibrary.h"

#include "burn/libburn/check/DiscVerifier.h"
#include "burn/libburn/check/DriveBlockSource.h"
#include "burn/libburn/drive/EraseJob.h"
#include "discread/ImageFileBlockSource.h"
#include "burn/libburn/image/ImageSource.h"
#include "burn/libburn/image/IsoProject.h"
#include "burn/libburn/drive/LibburnDrive.h"
#include "burn/libburn/drive/LibraryMessages.h"
#include "burn/libburn/drive/WriteJob.h"

#include <algorithm>
#include <system_error>
#include <thread>

LibburnRecordingLibrary::LibburnRecordingLibrary(DiscImageSettings imageSettings)
    : imageDrive_(std::move(imageSettings)) {}

// closing_ makes InTurn and StartJob refuse new work. The wait lasts until the current turn ends
// and every detached job thread has passed FinishJob's decrement, so nothing they use is destroyed
// under them. cancel_ is raised because a running write is handed cancel_.
LibburnRecordingLibrary::~LibburnRecordingLibrary() {
    {
        std::unique_lock lock(mutex_);
        // Whoever set the events may be going away too: a write stopped now reports to nobody, and no event
        // handler can start another job.
        closing_ = true;
        burnDone_ = nullptr;
        process_ = nullptr;
        eraseDone_ = nullptr;
        finalize_ = nullptr;
        cancel_ = true;
        changed_.wait(lock, [this] { return !inTurn_ && threads_ == 0; });
    }
    // The image source and project are dropped only after the threads are gone, and the library
    // session is stopped last.
    prepared_.reset();
    project_.reset();
    session_.Stop();
}

// Waits until no other turn runs, or until the layer closes, in which case Check then fails. It
// checks the need under the lock and marks the turn. The EndTurn guard clears the mark and wakes
// waiters even if work throws.
template <typename Work> RecordingResult LibburnRecordingLibrary::InTurn(Need need, Work work) {
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !inTurn_ || closing_; });
        if (const int result = Check(need); result != kOk)
            return result;
        inTurn_ = true;
    }
    struct EndTurn {
        LibburnRecordingLibrary& self;
        ~EndTurn() {
            std::lock_guard lock(self.mutex_);
            self.inTurn_ = false;
            self.changed_.notify_all();
        }
    } endTurn{*this};
    return work();
}

int LibburnRecordingLibrary::Check(Need need) const {
    // The order sets which failure is reported: a closing or uninitialized layer comes before a
    // busy job, and kLayer needs neither project nor device.
    if (!initialized_ || closing_)
        return kNotInitialized;
    if (busy_)
        return kBusy;
    if ((need == Need::kProject || need == Need::kProjectAndDevice) && !project_)
        return kNoProject;
    if ((need == Need::kDevice || need == Need::kProjectAndDevice) && address_.empty())
        return kNoDevice;
    return kOk;
}

RecordingResult LibburnRecordingLibrary::Initialize() {
    std::lock_guard lock(mutex_);
    if (closing_)
        return kNotInitialized;
    // A second call returns kInitialized again without restarting the session.
    if (initialized_)
        return kInitialized;
    if (!session_.Start())
        return kInitializeFailed;
    // An image left unfinished by a write that was killed is no disc, and its number is free again.
    imageDrive_.RemoveAbandonedImages();
    initialized_ = true;
    return kInitialized;
}

RecordingResult LibburnRecordingLibrary::ScanWriters() {
    std::string detail;
    const int result = LibburnDrive::Scan(writers_, detail);
    // scanned_ is set even when the scan fails, so SetDevice's first attempt does not rescan; its
    // second attempt always does.
    scanned_ = true;
    return Failed(result, detail);
}

RecordingResult LibburnRecordingLibrary::GetDevices(std::vector<DeviceEntry>& devices) {
    devices.clear();
    return InTurn(Need::kLayer, [&]() -> RecordingResult {
        // Without any optical writer the disc-image drive is still there.
        ScanWriters();
        devices = writers_;
        devices.push_back({imageDrive_.Text(), kDiscImageAddress});
        return RecordingResult(kOk);
    });
}

// Reads only the writers seen at the last scan; when the turn is refused (for example while busy),
// the answer is false.
bool LibburnRecordingLibrary::WritesBluRay(const std::string& address) {
    bool writes = false;
    InTurn(Need::kLayer, [&]() -> RecordingResult {
        for (const DeviceEntry& writer : writers_)
            writes = writes || (writer.address == address && writer.writesBluRay);
        return RecordingResult(kOk);
    });
    return writes;
}

RecordingResult LibburnRecordingLibrary::SetDevice(const std::string& address) {
    return InTurn(Need::kLayer, [&]() -> RecordingResult {
        // The image address needs no scan and is always accepted.
        if (address == kDiscImageAddress) {
            address_ = address;
            return RecordingResult(kOk);
        }
        if (address.empty())
            return Fail(kNoDevice, "");
        auto known = [this](const std::string& candidate) {
            return std::any_of(writers_.begin(), writers_.end(),
                               [&](const DeviceEntry& entry) { return entry.address == candidate; });
        };
        // The writers seen last, then a new look for a drive plugged in since.
        for (int attempt = 0; attempt < 2; ++attempt) {
            // After an earlier scan, attempt 0 matches against the stored list and only attempt 1
            // rescans; with no scan yet, both attempts scan.
            if (attempt == 1 || !scanned_)
                ScanWriters();
            if (known(address)) {
                address_ = address;
                return RecordingResult(kOk);
            }
            // A link such as /dev/cdrom names the drive too.
            if (const std::string resolved = LibburnDrive::ResolveAddress(address);
                !resolved.empty() && known(resolved)) {
                address_ = resolved;
                return RecordingResult(kOk);
            }
        }
        return Fail(kUnknownDevice, address);
    });
}

RecordingResult LibburnRecordingLibrary::CreateProject(int type) {
    return InTurn(Need::kLayer, [&]() -> RecordingResult {
        if (type != kDataProject)
            return Fail(kUnsupportedProject, "");
        // The prepared image was made from the old project and is dropped; an existing project is
        // cleared rather than replaced.
        prepared_.reset();
        if (!project_)
            project_ = std::make_unique<IsoProject>();
        else
            project_->Clear();
        project_->SetOptions(ProjectOptions{});
        {
            // options_ is set under the mutex because GetOptions reads it without taking a turn.
            std::lock_guard lock(mutex_);
            options_ = ProjectOptions{};
        }
        return project_->Valid() ? RecordingResult(kOk) : Fail(kImageFailed, "");
    });
}

RecordingResult LibburnRecordingLibrary::GetOptions(ProjectOptions& options) {
    std::lock_guard lock(mutex_);
    if (!initialized_ || closing_)
        return kNotInitialized;
    // Empty options_ means no project has been created yet.
    if (!options_)
        return kNoProject;
    options = *options_;
    return kOk;
}

RecordingResult LibburnRecordingLibrary::SetOptions(const ProjectOptions& options) {
    return InTurn(Need::kProject, [&]() -> RecordingResult {
        // Every change to the project drops the prepared image, so the next Burn or size query
        // lays the image out again.
        prepared_.reset();
        project_->SetOptions(options);
        std::lock_guard lock(mutex_);
        options_ = options;
        return RecordingResult(kOk);
    });
}

RecordingResult LibburnRecordingLibrary::ClearAll() {
    return InTurn(Need::kProject, [&]() -> RecordingResult {
        prepared_.reset();
        return Failed(project_->Clear(), "");
    });
}

RecordingResult LibburnRecordingLibrary::CreateDir(const std::string& name, const std::string& parentPath) {
    return InTurn(Need::kProject, [&]() -> RecordingResult {
        prepared_.reset();
        return Failed(project_->CreateDir(name, parentPath), parentPath + (parentPath.empty() ? "" : " ") + name);
    });
}

RecordingResult LibburnRecordingLibrary::AddFile(const AddFileParams& params) {
    return InTurn(Need::kProject, [&]() -> RecordingResult {
        prepared_.reset();
        return Failed(project_->AddFile(params), params.sourceFile);
    });
}

RecordingResult LibburnRecordingLibrary::AddDir(const AddDirParams& params) {
    return InTurn(Need::kProject, [&]() -> RecordingResult {
        prepared_.reset();
        const int result = project_->AddDir(params);
        // Which files were left out, not only where they were looked for.
        return Failed(result, result == kSomeFilesLeftOut ? project_->LeftOutText() : params.sourceFolder);
    });
}

RecordingResult LibburnRecordingLibrary::PrepareImage() {
    // A prepared image is reused only while the project's generation is the one it was made from.
    // Its callers run it inside a turn, since it reads project_ and prepared_ without the lock.
    if (prepared_ && preparedGeneration_ == project_->Generation())
        return kOk;
    prepared_.reset();
    LibraryMessages::DiscardImage();
    burn_source* source = nullptr;
    burn_source* producer = nullptr;
    std::int64_t bytes = 0;
    std::string error;
    if (const int result = project_->CreateSource(source, producer, bytes, error); result != kOk)
        return Fail(result, error);
    prepared_ = std::make_unique<ImageSource>(source, producer, bytes, project_->Report());
    preparedGeneration_ = project_->Generation();
    return kOk;
}

RecordingResult LibburnRecordingLibrary::Prepare() {
    return InTurn(Need::kProject, [&]() -> RecordingResult { return PrepareImage(); });
}

RecordingResult LibburnRecordingLibrary::GetImageSize(double& bytes) {
    // Zeroed first, so a refused turn or failed preparation leaves 0.
    bytes = 0.0;
    return InTurn(Need::kProject, [&]() -> RecordingResult {
        const int result = PrepareImage();
        if (result == kOk)
            bytes = static_cast<double>(prepared_->Bytes());
        return result;
    });
}

RecordingResult LibburnRecordingLibrary::GetMediumInformation(MediumInfo& info) {
    info = MediumInfo{};
    return InTurn(Need::kDevice, [&]() -> RecordingResult {
        if (UsesDiscImage()) {
            // The image drive's medium comes from its settings, not from hardware.
            info = imageDrive_.Medium();
            return RecordingResult(kOk);
        }
        LibburnDrive drive;
        std::string detail;
        if (const int result = drive.Open(address_, true, detail); result != kOk)
            return Fail(result, detail);
        const LibburnDrive::Medium medium = drive.ReadMedium();
        if (!medium.present)
            return RecordingResult(kNoDisc);
        info = medium.Info();
        return RecordingResult(kOk);
    });
}

RecordingResult LibburnRecordingLibrary::GetDeviceCapabilities(DeviceCaps& caps) {
    caps = DeviceCaps{};
    return InTurn(Need::kDevice, [&]() -> RecordingResult {
        // caps stays empty for the image drive.
        if (UsesDiscImage())
            return RecordingResult(kOk);
        LibburnDrive drive;
        std::string detail;
        if (const int result = drive.Open(address_, false, detail); result != kOk)
            return Fail(result, detail);
        caps.flags = drive.EraseCapabilities();
        return RecordingResult(kOk);
    });
}

RecordingResult LibburnRecordingLibrary::SetBurnSpeed(int speed) {
    return InTurn(Need::kLayer, [&]() -> RecordingResult {
        if (speed < 0)
            return Fail(kBadParameter, "speed " + std::to_string(speed));
        burnSpeed_ = speed;
        return RecordingResult(kOk);
    });
}

RecordingResult LibburnRecordingLibrary::EjectDevice() {
    return InTurn(Need::kDevice, [&]() -> RecordingResult {
        if (UsesDiscImage())
            return RecordingResult(kOk);
        LibburnDrive drive;
        std::string detail;
        if (const int result = drive.Open(address_, false, detail); result != kOk)
            return Fail(result, detail);
        drive.Release(true);
        return RecordingResult(kOk);
    });
}

RecordingResult LibburnRecordingLibrary::Erase(bool fast) {
    return InTurn(Need::kDevice, [&]() -> RecordingResult {
        auto job = std::make_shared<EraseJob>();
        if (UsesDiscImage()) {
            // Its medium is always blank: a rewritable one has nothing to erase, another type cannot be erased.
            if (!imageDrive_.Rewritable())
                return Fail(kNotErasable, imageDrive_.Medium().type);
        } else {
            std::string detail;
            if (const int result = job->Open(address_, fast, detail); result != kOk)
                return Failed(result, detail);
        }
        // The job is held by a shared pointer captured in the thread's function, so it lives on
        // after the turn ends until RunErase drops it.
        return StartJob(false, [this, job]() mutable { RunErase(std::move(job)); });
    });
}

RecordingResult LibburnRecordingLibrary::Burn() {
    return InTurn(Need::kProjectAndDevice, [&]() -> RecordingResult {
        // Preparing again here means a project changed since the last size query is laid out
        // afresh before writing.
        if (const int result = PrepareImage(); result != kOk)
            return result;
        return StartWrite();
    });
}

RecordingResult LibburnRecordingLibrary::StartWrite() {
    // The prepared image moves into the job, so prepared_ is empty afterwards, even if opening or
    // preparing the job fails. The next Burn therefore prepares a new image even without a project
    // change.
    auto job = std::make_shared<WriteJob>(std::move(prepared_));
    std::string detail;
    int result = UsesDiscImage() ? job->OpenImage(imageDrive_, project_->Options().imageName, detail)
                                 : job->OpenDisc(address_, detail);
    if (result == kOk)
        result = job->Prepare(project_->Options(), burnSpeed_, detail);
    if (result != kOk)
        return Failed(result, detail);
    return StartJob(true, [this, job]() mutable { RunWrite(std::move(job)); });
}

// busy_ makes later turns fail with kBusy until FinishJob clears it. threads_ counts the detached
// thread so the destructor waits for it. If the thread cannot be created, both are undone and
// waiters are woken.
RecordingResult LibburnRecordingLibrary::StartJob(bool write, std::function<void()> run) {
    {
        std::lock_guard lock(mutex_);
        if (closing_)
            return kNotInitialized;
        busy_ = true;
        writing_ = write;
        cancel_ = false;
        ++threads_;
    }
    try {
        std::thread(std::move(run)).detach();
    } catch (const std::system_error& error) {
        {
            std::lock_guard lock(mutex_);
            busy_ = false;
            writing_ = false;
            --threads_;
            changed_.notify_all();
        }
        return Fail(kWriteNotStarted, error.what());
    }
    return kOk;
}

// Takes no turn, so it can be called while a write runs. It only raises cancel_, which the write
// job is given, and it refuses while an erase runs.
RecordingResult LibburnRecordingLibrary::CancelBurn() {
    std::lock_guard lock(mutex_);
    if (!initialized_ || closing_)
        return kNotInitialized;
    if (!busy_ || !writing_)
        return kNotBurning;
    cancel_ = true;
    return kOk;
}

// The callback is copied under the lock and called outside it, so a handler that calls back into
// the layer does not deadlock on the mutex.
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

// Runs on the detached thread. The image path is stored before FinishJob, so a burn-done handler
// can already check that image through LastImagePath.
void LibburnRecordingLibrary::RunWrite(std::shared_ptr<WriteJob> job) {
    const std::string error = job->Run(
        cancel_, [this](const ProcessInfo& progress) { EmitProgress(progress); }, [this] { EmitFinalize(); });
    if (const std::string imagePath = job->ImagePath(); !imagePath.empty()) {
        std::lock_guard lock(mutex_);
        lastImagePath_ = imagePath;
    }
    // The job is released before FinishJob, so its drive and image are let go before the done
    // callback runs.
    job.reset();
    FinishJob(true, error);
}

void LibburnRecordingLibrary::RunErase(std::shared_ptr<EraseJob> job) {
    const std::string error = job->Run([this](const ProcessInfo& progress) { EmitProgress(progress); });
    job.reset();
    FinishJob(false, error);
}

// busy_ is cleared before the callback so its handler may start another job. threads_ drops only
// after the callback returns, so the destructor also waits for the handler.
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
    changed_.notify_all();
}

std::string LibburnRecordingLibrary::LastImagePath() const {
    std::lock_guard lock(mutex_);
    return lastImagePath_;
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

RecordingResult LibburnRecordingLibrary::VerifyDisc(const VerifyRequest& request, DiscCheck& check) {
    check = DiscCheck{};
    return InTurn(Need::kDevice, [&]() -> RecordingResult {
        // A layer going away stops the check as it stops a write.
        auto closing = [this] {
            std::lock_guard lock(mutex_);
            return closing_;
        };
        // For the image drive, the file checked is the one the last write produced; with no write
        // yet there is no disc.
        if (UsesDiscImage()) {
            const std::string path = LastImagePath();
            if (path.empty())
                return RecordingResult(kNoDisc);
            return CheckedImage(path, request, check);
        }
        LibburnDrive drive;
        std::string detail;
        if (const int result = drive.Open(address_, true, detail); result != kOk)
            return Fail(result, detail);
        const LibburnDrive::Medium medium = drive.ReadMedium();
        if (!medium.present || !medium.holdsData) {
            // A blank or missing disc is reported in check.error as well as through Fail.
            check.error =
                medium.present ? "The disc in " + address_ + " is blank." : "There is no disc in " + address_ + ".";
            return Fail(kDiscUnreadable, check.error);
        }
        DriveBlockSource source(drive.Handle(), address_);
        return CheckedDisc(source, request, check, closing);
    });
}

// Needs only the layer, not a chosen device, so an image file can be checked before any drive is
// set.
RecordingResult LibburnRecordingLibrary::VerifyImageFile(const std::string& path, const VerifyRequest& request,
                                                         DiscCheck& check) {
    check = DiscCheck{};
    return InTurn(Need::kLayer, [&]() -> RecordingResult { return CheckedImage(path, request, check); });
}

RecordingResult LibburnRecordingLibrary::CheckedImage(const std::string& path, const VerifyRequest& request,
                                                      DiscCheck& check) {
    ImageFileBlockSource source(path);
    std::string error;
    if (!source.Open(error)) {
        check.error = "The disc image " + path + " could not be opened: " + error + ".";
        return Fail(kDiscUnreadable, check.error);
    }
    return CheckedDisc(source, request, check, [this] {
        std::lock_guard lock(mutex_);
        return closing_;
    });
}

RecordingResult LibburnRecordingLibrary::CheckedDisc(DiscBlockSource& source, const VerifyRequest& request, DiscCheck& check,
                                         std::function<bool()> closing) {
    DiscVerifier verifier(source, request);
    verifier.SetAbandoned(std::move(closing));
    const int result = verifier.Run(check);
    // Only an unreadable result goes through Fail with the verifier's error. Other results,
    // mismatches included, come back as the bare code, and the details are left in check.
    return result == kDiscUnreadable ? Fail(result, check.error) : RecordingResult(result);
}
