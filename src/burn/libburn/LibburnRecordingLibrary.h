#pragma once

#include "burn/core/DiscImageSettings.h"
#include "burn/core/RecordingLibrary.h"
#include "burn/libburn/drive/DiscImageDrive.h"
#include "burn/libburn/drive/LibrarySession.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class DiscBlockSource;
class EraseJob;
class ImageSource;
class IsoProject;
class WriteJob;

// Orvanel's recording layer: projects are ISO 9660 images made by libisofs, written by libburn to the optical
// writers of the computer or, through the disc-image drive, to image files.
//
// The disc-image drive (address kDiscImageAddress, listed last by GetDevices) always holds a blank medium of the
// type and capacity of its DiscImageSettings; each write goes to a new file (never over an existing one), which
// LastImagePath names once the write has succeeded. The file is written as "<name>.iso.part" and renamed to
// "<name>.iso.unchecked" only once it is whole and flushed to the disk, so a write cut short by a crash never leaves
// what looks like an image; Initialize removes such leftovers. The caller gives it its final name, "<name>.iso",
// once it passed its check (ImageFiles). An image larger than the medium is refused before anything is
// written, and a write that fails or is cancelled leaves no file behind.
//
// Erase: a disc that holds data is blanked (or, when overwritable, its file system overwritten); a blank
// rewritable disc needs nothing done, so the erase succeeds at once; a disc that is not rewritable (CD-R, DVD+R,
// and so the disc-image drive unless its medium type is a rewritable one) answers kNotErasable, blank or not.
//
// Thread use: any thread may call, and calls are serialised: a call that needs the project or a drive waits
// until the call before it has finished. Such calls (scanning for drives up to 20 seconds, opening a drive,
// reading its medium, laying the image out) run with no lock held, so CancelBurn, GetText, LastImagePath,
// GetOptions and the event setters always answer at once. While a write or an erase runs, every other call
// answers kBusy. Events come from the layer's own threads, and no lock is held while they run. The destructor
// stops a running write (an erase cannot be stopped), waits for the call in progress and the layer's threads,
// and delivers no more events; it must not run inside an event.
class LibburnRecordingLibrary : public RecordingLibrary {
public:
    explicit LibburnRecordingLibrary(DiscImageSettings imageSettings);
    ~LibburnRecordingLibrary() override;
    LibburnRecordingLibrary(const LibburnRecordingLibrary&) = delete;
    LibburnRecordingLibrary& operator=(const LibburnRecordingLibrary&) = delete;

    RecordingResult Initialize() override;
    RecordingResult GetDevices(std::vector<DeviceEntry>& devices) override;
    RecordingResult SetDevice(const std::string& address) override;
    bool WritesBluRay(const std::string& address) override;
    RecordingResult CreateProject(int type) override;
    RecordingResult GetOptions(ProjectOptions& options) override;
    RecordingResult SetOptions(const ProjectOptions& options) override;
    RecordingResult ClearAll() override;
    RecordingResult CreateDir(const std::string& name, const std::string& parentPath) override;
    RecordingResult AddFile(const AddFileParams& params) override;
    RecordingResult AddDir(const AddDirParams& params) override;
    RecordingResult Prepare() override;
    RecordingResult GetImageSize(double& bytes) override;
    RecordingResult GetMediumInformation(MediumInfo& info) override;
    RecordingResult GetDeviceCapabilities(DeviceCaps& caps) override;
    RecordingResult SetBurnSpeed(int speed) override;
    RecordingResult EjectDevice() override;
    RecordingResult Erase(bool fast) override;
    RecordingResult Burn() override;
    RecordingResult VerifyDisc(const VerifyRequest& request, DiscCheck& check) override;
    RecordingResult VerifyImageFile(const std::string& path, const VerifyRequest& request, DiscCheck& check) override;
    RecordingResult CancelBurn() override;
    std::string LastImagePath() const override;
    void SetBurnDoneEventCallback(BurnDoneCallback callback) override;
    void SetProcessEventCallback(ProcessCallback callback) override;
    void SetEraseDoneEventCallback(EraseDoneCallback callback) override;
    void SetFinalizeEventCallback(FinalizeCallback callback) override;

private:
    // What a call needs before it may run.
    enum class Need { kLayer, kProject, kDevice, kProjectAndDevice };

    // Runs `work` as the caller's turn: waits for the turn of an earlier caller to end, answers kNotInitialized,
    // kBusy, kNoProject or kNoDevice as `need` says, then runs `work` with the lock released.
    template <typename Work> RecordingResult InTurn(Need need, Work work);
    int Check(Need need) const;
    // `result` with this failure's detail.
    static RecordingResult Fail(int result, const std::string& detail) { return {result, detail}; }
    static RecordingResult Failed(int result, const std::string& detail) {
        return result == kOk ? RecordingResult(kOk) : Fail(result, detail);
    }
    bool UsesDiscImage() const { return address_ == kDiscImageAddress; }
    RecordingResult ScanWriters();
    RecordingResult PrepareImage();
    RecordingResult StartWrite();
    // Reads the disc back from `source` and checks it; `closing` tells when the layer is going away. In a turn.
    RecordingResult CheckedDisc(DiscBlockSource& source, const VerifyRequest& request, DiscCheck& check,
                                std::function<bool()> closing);
    // The same for the image file at `path`. In a turn.
    RecordingResult CheckedImage(const std::string& path, const VerifyRequest& request, DiscCheck& check);

    // Marks the layer busy and runs `run` on a thread of its own; in a turn.
    RecordingResult StartJob(bool write, std::function<void()> run);
    void RunWrite(std::shared_ptr<WriteJob> job);
    void RunErase(std::shared_ptr<EraseJob> job);
    void EmitProgress(const ProcessInfo& progress);
    void EmitFinalize();
    // Ends a write or an erase: the layer is free again, then the done event runs, then the thread lets go.
    void FinishJob(bool write, const std::string& error);

    // Guarded by mutex_.
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool initialized_ = false;
    bool closing_ = false;
    bool inTurn_ = false;
    bool busy_ = false;
    bool writing_ = false;
    int threads_ = 0;
    std::optional<ProjectOptions> options_; // set while there is a project
    std::string lastImagePath_;
    BurnDoneCallback burnDone_;
    ProcessCallback process_;
    EraseDoneCallback eraseDone_;
    FinalizeCallback finalize_;
    std::atomic<bool> cancel_{false};

    // Used by the caller whose turn it is only (and by the destructor, once every turn and job has ended).
    LibrarySession session_;
    const DiscImageDrive imageDrive_;
    std::unique_ptr<IsoProject> project_;
    std::unique_ptr<ImageSource> prepared_;
    std::uint64_t preparedGeneration_ = 0;
    std::string address_;
    std::vector<DeviceEntry> writers_;
    bool scanned_ = false;
    int burnSpeed_ = 0;
};
