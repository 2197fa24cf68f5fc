/*
 * Runs calls on a thread of their own and waits for each to finish, so a test's own thread can
 * stand for the GUI thread while the code under test sees a different one. OffGuiThread starts a
 * new thread for every call and joins it before returning the call's result. OffGuiLibrary wraps
 * another recording layer and passes most calls through OffGuiThread. The read-only queries and
 * the callback setters go straight to the wrapped layer on the caller's thread. The wrapped layer
 * is either owned by the wrapper or borrowed from the caller.
 */
#pragma once

#include "burn/core/RecordingLibrary.h"

#include <memory>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

// Runs `work` on a thread of its own and waits for it: how a test makes a call that the wizard makes off the GUI
// thread, from a test whose own thread plays the GUI thread.
template <typename Work> auto OffGuiThread(Work&& work) -> decltype(work()) {
    using Result = decltype(work());
    // With no result to carry back, joining the thread is all that is needed.
    if constexpr (std::is_void_v<Result>) {
        std::thread(std::forward<Work>(work)).join();
    } else {
        // The optional lets Result be a type without a default constructor; it is filled only once
        // work has returned.
        std::optional<Result> result;
        // Capturing by reference holds because join returns before result and work leave scope.
        std::thread([&] { result.emplace(work()); }).join();
        return std::move(*result);
    }
}

// A recording layer whose every call is made off the calling thread, one at a time, as the wizard's jobs make
// them: the layer's own tests call through it. The events are the layer's own.
class OffGuiLibrary : public RecordingLibrary {
public:
    // owned_ is declared before layer_, so it is set first and layer_ can bind to the object it
    // holds.
    explicit OffGuiLibrary(std::unique_ptr<RecordingLibrary> layer) : owned_(std::move(layer)), layer_(*owned_) {}
    // Borrowing leaves owned_ empty, and the caller must keep the layer alive for as long as this
    // wrapper.
    explicit OffGuiLibrary(RecordingLibrary& layer) : layer_(layer) {}

    RecordingLibrary& Layer() { return layer_; }

    RecordingResult Initialize() override { return Off([&] { return layer_.Initialize(); }); }
    RecordingResult GetDevices(std::vector<DeviceEntry>& devices) override {
        return Off([&] { return layer_.GetDevices(devices); });
    }
    RecordingResult SetDevice(const std::string& address) override {
        return Off([&] { return layer_.SetDevice(address); });
    }
    // Answered on the calling thread, as are LastImagePath and the callback setters below.
    bool WritesBluRay(const std::string& address) override { return layer_.WritesBluRay(address); }
    RecordingResult CreateProject(int type) override { return Off([&] { return layer_.CreateProject(type); }); }
    RecordingResult GetOptions(ProjectOptions& options) override {
        return Off([&] { return layer_.GetOptions(options); });
    }
    RecordingResult SetOptions(const ProjectOptions& options) override {
        return Off([&] { return layer_.SetOptions(options); });
    }
    RecordingResult ClearAll() override { return Off([&] { return layer_.ClearAll(); }); }
    RecordingResult CreateDir(const std::string& name, const std::string& parentPath) override {
        return Off([&] { return layer_.CreateDir(name, parentPath); });
    }
    RecordingResult AddFile(const AddFileParams& params) override {
        return Off([&] { return layer_.AddFile(params); });
    }
    RecordingResult AddDir(const AddDirParams& params) override { return Off([&] { return layer_.AddDir(params); }); }
    RecordingResult Prepare() override { return Off([&] { return layer_.Prepare(); }); }
    RecordingResult GetImageSize(double& bytes) override { return Off([&] { return layer_.GetImageSize(bytes); }); }
    RecordingResult GetMediumInformation(MediumInfo& info) override {
        return Off([&] { return layer_.GetMediumInformation(info); });
    }
    RecordingResult GetDeviceCapabilities(DeviceCaps& caps) override {
        return Off([&] { return layer_.GetDeviceCapabilities(caps); });
    }
    RecordingResult SetBurnSpeed(int speed) override { return Off([&] { return layer_.SetBurnSpeed(speed); }); }
    RecordingResult EjectDevice() override { return Off([&] { return layer_.EjectDevice(); }); }
    RecordingResult Erase(bool fast) override { return Off([&] { return layer_.Erase(fast); }); }
    RecordingResult Burn() override { return Off([&] { return layer_.Burn(); }); }
    RecordingResult VerifyDisc(const VerifyRequest& request, DiscCheck& check) override {
        return Off([&] { return layer_.VerifyDisc(request, check); });
    }
    RecordingResult VerifyImageFile(const std::string& path, const VerifyRequest& request, DiscCheck& check) override {
        return Off([&] { return layer_.VerifyImageFile(path, request, check); });
    }
    RecordingResult CancelBurn() override { return Off([&] { return layer_.CancelBurn(); }); }
    std::string LastImagePath() const override { return layer_.LastImagePath(); }
    void SetBurnDoneEventCallback(BurnDoneCallback callback) override {
        layer_.SetBurnDoneEventCallback(std::move(callback));
    }
    void SetProcessEventCallback(ProcessCallback callback) override {
        layer_.SetProcessEventCallback(std::move(callback));
    }
    void SetEraseDoneEventCallback(EraseDoneCallback callback) override {
        layer_.SetEraseDoneEventCallback(std::move(callback));
    }
    void SetFinalizeEventCallback(FinalizeCallback callback) override {
        layer_.SetFinalizeEventCallback(std::move(callback));
    }

private:
    // The lambdas capture the arguments by reference, which stays valid because OffGuiThread joins
    // before Off returns; Off also fixes the result type to RecordingResult.
    template <typename Call> static RecordingResult Off(Call&& call) { return OffGuiThread(std::forward<Call>(call)); }

    // Null when the wrapped layer is borrowed rather than owned.
    std::unique_ptr<RecordingLibrary> owned_;
    RecordingLibrary& layer_;
};
