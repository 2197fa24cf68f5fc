#include "burn/libburn/LibburnRecordingLibrary.h"

#include "burn/libburn/DiscVerifier.h"
#include "burn/libburn/DriveBlockSource.h"
#include "burn/libburn/EraseJob.h"
#include "burn/libburn/ImageFileBlockSource.h"
#include "burn/libburn/ImageSource.h"
#include "burn/libburn/IsoProject.h"
#include "burn/libburn/LibburnDrive.h"
#include "burn/libburn/LibraryMessages.h"
#include "burn/libburn/WriteJob.h"

#include <algorithm>
#include <system_error>
#include <thread>

namespace {

std::string WithoutFullStop(std::string text) {
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

} // namespace

LibburnRecordingLibrary::LibburnRecordingLibrary(DiscImageSettings imageSettings)
    : imageDrive_(std::move(imageSettings)) {}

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
    prepared_.reset();
    project_.reset();
    session_.Stop();
}

template <typename Work> int LibburnRecordingLibrary::InTurn(Need need, Work work) {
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

int LibburnRecordingLibrary::Fail(int result, const std::string& detail) {
    std::lock_guard lock(mutex_);
    details_[result] = detail;
    return result;
}

int LibburnRecordingLibrary::Initialize() {
    std::lock_guard lock(mutex_);
    if (closing_)
        return kNotInitialized;
    if (initialized_)
        return kInitialized;
    if (!session_.Start()) {
        details_[kInitializeFailed] = "";
        return kInitializeFailed;
    }
    // An image left unfinished by a write that was killed is no disc, and its number is free again.
    imageDrive_.RemoveAbandonedImages();
    initialized_ = true;
    return kInitialized;
}

int LibburnRecordingLibrary::ScanWriters() {
    std::string detail;
    const int result = LibburnDrive::Scan(writers_, detail);
    scanned_ = true;
    return Failed(result, detail);
}

int LibburnRecordingLibrary::GetDevices(std::vector<DeviceEntry>& devices) {
    devices.clear();
    return InTurn(Need::kLayer, [&] {
        // Without any optical writer the disc-image drive is still there.
        ScanWriters();
        devices = writers_;
        devices.push_back({imageDrive_.Text(), kDiscImageAddress});
        return int(kOk);
    });
}

int LibburnRecordingLibrary::SetDevice(const std::string& address) {
    return InTurn(Need::kLayer, [&] {
        if (address == kDiscImageAddress) {
            address_ = address;
            return int(kOk);
        }
        if (address.empty())
            return Fail(kNoDevice, "");
        auto known = [this](const std::string& candidate) {
            return std::any_of(writers_.begin(), writers_.end(),
                               [&](const DeviceEntry& entry) { return entry.address == candidate; });
        };
        // The writers seen last, then a new look for a drive plugged in since.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (attempt == 1 || !scanned_)
                ScanWriters();
            if (known(address)) {
                address_ = address;
                return int(kOk);
            }
            // A link such as /dev/cdrom names the drive too.
            if (const std::string resolved = LibburnDrive::ResolveAddress(address);
                !resolved.empty() && known(resolved)) {
                address_ = resolved;
                return int(kOk);
            }
        }
        return Fail(kUnknownDevice, address);
    });
}

int LibburnRecordingLibrary::CreateProject(int type) {
    return InTurn(Need::kLayer, [&] {
        if (type != kDataProject)
            return Fail(kUnsupportedProject, "");
        prepared_.reset();
        if (!project_)
            project_ = std::make_unique<IsoProject>();
        else
            project_->Clear();
        project_->SetOptions(ProjectOptions{});
        {
            std::lock_guard lock(mutex_);
            options_ = ProjectOptions{};
        }
        return project_->Valid() ? int(kOk) : Fail(kImageFailed, "");
    });
}

int LibburnRecordingLibrary::GetOptions(ProjectOptions& options) {
    std::lock_guard lock(mutex_);
    if (!initialized_ || closing_)
        return kNotInitialized;
    if (!options_)
        return kNoProject;
    options = *options_;
    return kOk;
}

int LibburnRecordingLibrary::SetOptions(const ProjectOptions& options) {
    return InTurn(Need::kProject, [&] {
        prepared_.reset();
        project_->SetOptions(options);
        std::lock_guard lock(mutex_);
        options_ = options;
        return int(kOk);
    });
}

int LibburnRecordingLibrary::ClearAll() {
    return InTurn(Need::kProject, [&] {
        prepared_.reset();
        return Failed(project_->Clear(), "");
    });
}

int LibburnRecordingLibrary::CreateDir(const std::string& name, const std::string& parentPath) {
    return InTurn(Need::kProject, [&] {
        prepared_.reset();
        return Failed(project_->CreateDir(name, parentPath), parentPath + (parentPath.empty() ? "" : " ") + name);
    });
}

int LibburnRecordingLibrary::AddFile(const AddFileParams& params) {
    return InTurn(Need::kProject, [&] {
        prepared_.reset();
        return Failed(project_->AddFile(params), params.sourceFile);
    });
}

int LibburnRecordingLibrary::AddDir(const AddDirParams& params) {
    return InTurn(Need::kProject, [&] {
        prepared_.reset();
        const int result = project_->AddDir(params);
        // Which files were left out, not only where they were looked for.
        return Failed(result, result == kSomeFilesLeftOut ? project_->LeftOutText() : params.sourceFolder);
    });
}

int LibburnRecordingLibrary::PrepareImage() {
    if (prepared_ && preparedGeneration_ == project_->Generation())
        return kOk;
    prepared_.reset();
    LibraryMessages::DiscardImage();
    burn_source* source = nullptr;
    std::int64_t bytes = 0;
    std::string error;
    if (const int result = project_->CreateSource(source, bytes, error); result != kOk)
        return Fail(result, error);
    prepared_ = std::make_unique<ImageSource>(source, bytes, project_->Report());
    preparedGeneration_ = project_->Generation();
    return kOk;
}

int LibburnRecordingLibrary::Prepare() {
    return InTurn(Need::kProject, [&] { return PrepareImage(); });
}

int LibburnRecordingLibrary::GetImageSize(double& bytes) {
    bytes = 0.0;
    return InTurn(Need::kProject, [&] {
        const int result = PrepareImage();
        if (result == kOk)
            bytes = static_cast<double>(prepared_->Bytes());
        return result;
    });
}

int LibburnRecordingLibrary::GetMediumInformation(MediumInfo& info) {
    info = MediumInfo{};
    return InTurn(Need::kDevice, [&] {
        if (UsesDiscImage()) {
            info = imageDrive_.Medium();
            return int(kOk);
        }
        LibburnDrive drive;
        std::string detail;
        if (const int result = drive.Open(address_, true, detail); result != kOk)
            return Fail(result, detail);
        const LibburnDrive::Medium medium = drive.ReadMedium();
        if (!medium.present)
            return int(kNoDisc);
        info = medium.Info();
        return int(kOk);
    });
}

int LibburnRecordingLibrary::GetDeviceCapabilities(DeviceCaps& caps) {
    caps = DeviceCaps{};
    return InTurn(Need::kDevice, [&] {
        if (UsesDiscImage())
            return int(kOk);
        LibburnDrive drive;
        std::string detail;
        if (const int result = drive.Open(address_, false, detail); result != kOk)
            return Fail(result, detail);
        caps.flags = drive.EraseCapabilities();
        return int(kOk);
    });
}

int LibburnRecordingLibrary::SetBurnSpeed(int speed) {
    return InTurn(Need::kLayer, [&] {
        if (speed < 0)
            return Fail(kBadParameter, "speed " + std::to_string(speed));
        burnSpeed_ = speed;
        return int(kOk);
    });
}

int LibburnRecordingLibrary::EjectDevice() {
    return InTurn(Need::kDevice, [&] {
        if (UsesDiscImage())
            return int(kOk);
        LibburnDrive drive;
        std::string detail;
        if (const int result = drive.Open(address_, false, detail); result != kOk)
            return Fail(result, detail);
        drive.Release(true);
        return int(kOk);
    });
}

int LibburnRecordingLibrary::Erase(bool fast) {
    return InTurn(Need::kDevice, [&] {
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
        return StartJob(false, [this, job]() mutable { RunErase(std::move(job)); });
    });
}

int LibburnRecordingLibrary::Burn() {
    return InTurn(Need::kProjectAndDevice, [&] {
        if (const int result = PrepareImage(); result != kOk)
            return result;
        return StartWrite();
    });
}

int LibburnRecordingLibrary::StartWrite() {
    auto job = std::make_shared<WriteJob>(std::move(prepared_));
    std::string detail;
    int result = UsesDiscImage() ? job->OpenImage(imageDrive_, detail) : job->OpenDisc(address_, detail);
    if (result == kOk)
        result = job->Prepare(project_->Options(), burnSpeed_, detail);
    if (result != kOk)
        return Failed(result, detail);
    return StartJob(true, [this, job]() mutable { RunWrite(std::move(job)); });
}

int LibburnRecordingLibrary::StartJob(bool write, std::function<void()> run) {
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

int LibburnRecordingLibrary::CancelBurn() {
    std::lock_guard lock(mutex_);
    if (!initialized_ || closing_)
        return kNotInitialized;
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

void LibburnRecordingLibrary::RunWrite(std::shared_ptr<WriteJob> job) {
    const std::string error = job->Run(
        cancel_, [this](const ProcessInfo& progress) { EmitProgress(progress); }, [this] { EmitFinalize(); });
    if (const std::string imagePath = job->ImagePath(); !imagePath.empty()) {
        std::lock_guard lock(mutex_);
        lastImagePath_ = imagePath;
    }
    job.reset();
    FinishJob(true, error);
}

void LibburnRecordingLibrary::RunErase(std::shared_ptr<EraseJob> job) {
    const std::string error = job->Run([this](const ProcessInfo& progress) { EmitProgress(progress); });
    job.reset();
    FinishJob(false, error);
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
    changed_.notify_all();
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

int LibburnRecordingLibrary::VerifyDisc(const VerifyRequest& request, DiscCheck& check) {
    check = DiscCheck{};
    return InTurn(Need::kDevice, [&] {
        // A layer going away stops the check as it stops a write.
        auto closing = [this] {
            std::lock_guard lock(mutex_);
            return closing_;
        };
        if (UsesDiscImage()) {
            const std::string path = LastImagePath();
            if (path.empty())
                return int(kNoDisc);
            ImageFileBlockSource source(path);
            std::string error;
            if (!source.Open(error)) {
                check.error = "The disc image " + path + " could not be opened: " + error + ".";
                return Fail(kDiscUnreadable, check.error);
            }
            return CheckedDisc(source, request, check, closing);
        }
        LibburnDrive drive;
        std::string detail;
        if (const int result = drive.Open(address_, true, detail); result != kOk)
            return Fail(result, detail);
        const LibburnDrive::Medium medium = drive.ReadMedium();
        if (!medium.present || !medium.holdsData) {
            check.error =
                medium.present ? "The disc in " + address_ + " is blank." : "There is no disc in " + address_ + ".";
            return Fail(kDiscUnreadable, check.error);
        }
        DriveBlockSource source(drive.Handle(), address_);
        return CheckedDisc(source, request, check, closing);
    });
}

int LibburnRecordingLibrary::CheckedDisc(DiscBlockSource& source, const VerifyRequest& request, DiscCheck& check,
                                         std::function<bool()> closing) {
    DiscVerifier verifier(source, request);
    verifier.SetAbandoned(std::move(closing));
    const int result = verifier.Run(check);
    return result == kDiscUnreadable ? Fail(result, check.error) : result;
}
