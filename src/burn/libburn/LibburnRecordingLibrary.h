#pragma once

#include "burn/core/DiscImageSettings.h"
#include "burn/libburn/IsoProject.h"
#include "burn/core/RecordingLibrary.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Orvanel's recording layer: projects are ISO 9660 images made by libisofs, written by libburn to the optical
// writers of the computer or, through the disc-image drive, to image files.
//
// The disc-image drive (address kDiscImageAddress, listed last by GetDevices) always holds a blank medium of the
// type and capacity of its DiscImageSettings; each write goes to a new file (never over an existing one), which
// LastImagePath names once the write has succeeded. An image larger than the medium is refused before anything is
// written, and a write that fails or is cancelled leaves no file behind.
//
// Thread use: any thread may call; calls are serialised. While a write or an erase runs, every call but
// CancelBurn, GetText, LastImagePath, GetOptions and the event setters answers kBusy. Events come from the
// layer's own threads, and no lock is held while they run. The destructor stops a running write (an erase cannot
// be stopped), waits for the layer's threads and delivers no more events; it must not run inside an event.
class LibburnRecordingLibrary : public RecordingLibrary {
public:
    explicit LibburnRecordingLibrary(DiscImageSettings imageSettings);
    ~LibburnRecordingLibrary() override;
    LibburnRecordingLibrary(const LibburnRecordingLibrary&) = delete;
    LibburnRecordingLibrary& operator=(const LibburnRecordingLibrary&) = delete;

    int Initialize() override;
    int GetDevices(std::vector<DeviceEntry>& devices) override;
    int SetDevice(const std::string& address) override;
    int CreateProject(int type) override;
    int GetOptions(ProjectOptions& options) override;
    int SetOptions(const ProjectOptions& options) override;
    int ClearAll() override;
    int CreateDir(const std::string& name, const std::string& parentPath) override;
    int AddFile(const AddFileParams& params) override;
    int AddDir(const AddDirParams& params) override;
    int Prepare() override;
    int GetImageSize(double& bytes) override;
    int GetMediumInformation(MediumInfo& info) override;
    int GetDeviceCapabilities(DeviceCaps& caps) override;
    int SetBurnSpeed(int speed) override;
    int EjectDevice() override;
    int Erase(bool fast) override;
    int Burn() override;
    int CancelBurn() override;
    std::string LastImagePath() const override;
    std::string GetText(int result) const override;
    void SetBurnDoneEventCallback(BurnDoneCallback callback) override;
    void SetProcessEventCallback(ProcessCallback callback) override;
    void SetEraseDoneEventCallback(EraseDoneCallback callback) override;
    void SetFinalizeEventCallback(FinalizeCallback callback) override;

    // The text the disc-image drive has in the device list.
    std::string DiscImageText() const;

private:
    struct Drive;
    struct WriteJob;
    struct EraseJob;

    // Checks common to the calls that need a project or a drive, with the lock held.
    int Ready() const;
    int ReadyWithProject() const;
    int ReadyWithDevice() const;
    bool UsesDiscImage() const { return address_ == kDiscImageAddress; }
    int Fail(int result, const std::string& detail);
    void DropPreparedSource();
    int PrepareLocked();

    int ScanWriters(std::vector<DeviceEntry>& writers);
    int OpenDrive(const std::string& driveAddress, bool load, Drive& drive);
    int ReadMedium(Drive& drive, MediumInfo& info);
    int StartImageWrite(burn_source* source, std::int64_t bytes);
    int StartDiscWrite(burn_source* source, std::int64_t bytes);
    int StartWrite(std::unique_ptr<WriteJob> job);
    // Marks the layer busy (writing or erasing) and runs `run` on a thread of its own; with the lock held.
    template <typename Run> int StartJob(bool write, Run run);
    void RunWrite(std::unique_ptr<WriteJob> job);
    void RunErase(std::unique_ptr<EraseJob> job);
    void EmitProgress(const ProcessInfo& progress);
    void EmitFinalize();
    // Ends a write or an erase: the layer is free again, then the done event runs, then the thread lets go.
    void FinishJob(bool write, const std::string& error);

    const DiscImageSettings imageSettings_;

    mutable std::mutex mutex_;
    std::condition_variable idle_;
    bool initialized_ = false;
    bool closing_ = false;
    bool busy_ = false;
    bool writing_ = false;
    int threads_ = 0;
    std::atomic<bool> cancel_{false};

    std::unique_ptr<IsoProject> project_;
    burn_source* preparedSource_ = nullptr;
    std::int64_t preparedBytes_ = 0;
    std::uint64_t preparedGeneration_ = 0;

    std::string address_;
    std::vector<DeviceEntry> writers_;
    bool scanned_ = false;
    int burnSpeed_ = 0;
    std::string lastImagePath_;
    std::map<int, std::string> details_;

    BurnDoneCallback burnDone_;
    ProcessCallback process_;
    EraseDoneCallback eraseDone_;
    FinalizeCallback finalize_;
};
