#include "burn/libburn/drive/WriteJob.h"

#include "burn/libburn/drive/DiscImageDrive.h"
#include "burn/libburn/drive/LibraryMessages.h"
#include "burn/libburn/drive/TrimmedText.h"
#include "burn/libburn/drive/WriteFailure.h"

#include <stdint.h>

#include <libisofs/libisofs.h>

#include <libburn/libburn.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr auto kPollInterval = std::chrono::milliseconds(20);
constexpr auto kProgressInterval = std::chrono::milliseconds(200);
constexpr auto kWriterEndPatience = std::chrono::seconds(10);
constexpr auto kWriterEndPoll = std::chrono::milliseconds(10);
constexpr auto kProducerEndPatience = std::chrono::seconds(1);
// An image file is left to the system's write-back like any other file written by cp or mkisofs (the kernel
// holds a writer back when too much is pending). Forcing it to the disk as it goes would make the write as slow
// as the disk and the wizard no safer; it is flushed once, when whole, before it gets its final name.
constexpr int kImageSyncBlocks = -1;

// After a failed or cancelled write libburn reports its drive idle and only then, up to half a second later, lets
// its write thread end; the write is over when the thread's last message has come.
void WaitForWriterEnd(LibraryMessages& messages) {
    const auto deadline = SteadyClock::now() + kWriterEndPatience;
    for (messages.Read(); !messages.WriterEnded() && SteadyClock::now() < deadline; messages.Read())
        std::this_thread::sleep_for(kWriterEndPoll);
}

} // namespace

WriteJob::WriteJob(std::unique_ptr<ImageSource> source) : source_(std::move(source)), bytes_(source_->Bytes()) {}

WriteJob::~WriteJob() {
    Release();
}

void WriteJob::Release() {
    if (opts_)
        burn::burn_write_opts_free(opts_);
    if (track_)
        burn::burn_track_free(track_);
    if (session_)
        burn::burn_session_free(session_);
    if (disc_)
        burn::burn_disc_free(disc_);
    opts_ = nullptr;
    track_ = nullptr;
    session_ = nullptr;
    disc_ = nullptr;
    drive_.Release(false);
    source_.reset();
    // Not committed: the unfinished file goes.
    image_ = ReservedImageFile();
}

int WriteJob::OpenDisc(const std::string& address, std::string& detail) {
    if (const int result = drive_.Open(address, true, detail); result != RecordingLibrary::kOk)
        return result;
    LibburnDrive::Medium medium = drive_.ReadMedium();
    if (!medium.present)
        return RecordingLibrary::kNoDisc;
    if (medium.holdsData)
        return RecordingLibrary::kMediumNotWritable;
    // A BD-RE fresh from its wrapping is formatted first: libburn does not write it otherwise.
    if (medium.profile.NeedsFormatting(medium.unformatted)) {
        if (std::string error = drive_.Format(); !error.empty()) {
            detail = std::move(error);
            return RecordingLibrary::kWriteNotStarted;
        }
    }
    return RecordingLibrary::kOk;
}

int WriteJob::OpenImage(const DiscImageDrive& drive, const std::string& name, std::string& detail) {
    imageFolder_ = drive.Folder();
    if (const int result = drive.Reserve(bytes_, image_, detail, name); result != RecordingLibrary::kOk)
        return result;
    std::string reason;
    // The image is written under its unfinished name; it gets its own once it is whole and on the disk.
    if (drive_.Open("stdio:" + image_.UnfinishedPath(), false, reason) != RecordingLibrary::kOk) {
        detail = image_.UnfinishedPath() + ": " + reason;
        return RecordingLibrary::kImageFileFailed;
    }
    if (!drive_.ReadMedium().blank) {
        detail = image_.UnfinishedPath();
        return RecordingLibrary::kImageFileFailed;
    }
    return RecordingLibrary::kOk;
}

int WriteJob::Prepare(const ProjectOptions& options, int speed, std::string& detail) {
    burn::burn_drive* drive = drive_.Handle();
    testWrite_ = options.testWrite;
    disc_ = burn::burn_disc_create();
    session_ = burn::burn_session_create();
    track_ = burn::burn_track_create();
    burn::burn_disc_add_session(disc_, session_, BURN_POS_END);
    burn::burn_track_define_data(track_, 0, 0, 1, BURN_MODE1);
    if (burn::burn_track_set_source(track_, reinterpret_cast<burn::burn_source*>(source_->Get())) !=
        burn::BURN_SOURCE_OK) {
        detail = "the image source was refused";
        return RecordingLibrary::kImageFailed;
    }
    burn::burn_session_add_track(session_, track_, BURN_POS_END);

    opts_ = burn::burn_write_opts_new(drive);
    if (!opts_) {
        detail = LibraryMessages::Take();
        return RecordingLibrary::kWriteNotStarted;
    }
    burn::burn_write_opts_set_perform_opc(opts_, 0);
    burn::burn_write_opts_set_multi(opts_, options.closeDisc ? 0 : 1);
    burn::burn_write_opts_set_simulate(opts_, options.testWrite ? 1 : 0);
    burn::burn_write_opts_set_underrun_proof(opts_, options.underrunProtection ? 1 : 0);
    if (!image_.Empty())
        burn::burn_write_opts_set_stdio_fsync(opts_, kImageSyncBlocks);
    burn::burn_drive_set_speed(drive, 0, speed);
    char reasons[BURN_REASONS_LEN] = "";
    if (burn::burn_write_opts_auto_write_type(opts_, disc_, reasons, 0) == burn::BURN_WRITE_NONE) {
        detail = TrimmedText(reasons);
        return RecordingLibrary::kWriteNotStarted;
    }
    if (image_.Empty()) {
        const off_t available = burn::burn_disc_available_space(drive, opts_);
        if (bytes_ > available) {
            detail =
                "the image needs " + std::to_string(bytes_) + " bytes, the disc holds " + std::to_string(available);
            return RecordingLibrary::kImageTooLarge;
        }
    }
    return RecordingLibrary::kOk;
}

std::string WriteJob::Run(const std::atomic<bool>& cancel, const Progress& progress, const Finalize& finalize) {
    burn::burn_drive* drive = drive_.Handle();
    LibraryMessages::DiscardDrive();
    LibraryMessages messages;
    bool started = false;
    bool finalized = false;
    auto finish = [&](double bytesWritten) {
        ProcessInfo done;
        done.percent = 100.0f;
        done.bytesWritten = bytesWritten;
        progress(done);
        finalize();
        finalized = true;
    };

    if (!cancel)
        started = drive_.StartOperation([&] { burn::burn_disc_write(opts_, disc_); }, messages);
    if (started) {
        progress(ProcessInfo{});
        auto lastReport = SteadyClock::now();
        float lastPercent = 0.0f;
        bool cancelSent = false;
        burn::burn_progress state{};
        burn::burn_drive_status status;
        while ((status = burn::burn_drive_get_status(drive, &state)) != burn::BURN_DRIVE_IDLE) {
            if (cancel && !cancelSent) {
                burn::burn_drive_cancel(drive);
                cancelSent = true;
            }
            if (!cancelSent && !finalized) {
                const double written = static_cast<double>(std::max(state.sector, 0)) * 2048.0;
                const bool closing =
                    status == burn::BURN_DRIVE_CLOSING_TRACK || status == burn::BURN_DRIVE_CLOSING_SESSION ||
                    status == burn::BURN_DRIVE_WRITING_LEADOUT ||
                    (status == burn::BURN_DRIVE_WRITING && state.sectors > 0 && state.sector >= state.sectors);
                const auto now = SteadyClock::now();
                if (closing) {
                    finish(written);
                } else if (status == burn::BURN_DRIVE_WRITING && state.sectors > 0) {
                    ProcessInfo info;
                    info.percent = std::min(99.9f, 100.0f * state.sector / state.sectors);
                    info.bytesWritten = written;
                    if (now - lastReport >= kProgressInterval || info.percent - lastPercent >= 1.0f) {
                        progress(info);
                        lastReport = now;
                        lastPercent = info.percent;
                    }
                }
            }
            std::this_thread::sleep_for(kPollInterval);
        }
        WaitForWriterEnd(messages);
    }

    const bool cancelled = cancel;
    bool ok = started && !cancelled && burn::burn_drive_wrote_well(drive) == 1 && !source_->ProducerFailed();
    std::string error;
    if (cancelled) {
        error = "The write was cancelled.";
    } else if (!ok) {
        // The image producer runs on a thread of its own: when it failed, its word on the file it could not read
        // may come a moment after libburn's.
        const auto deadline = SteadyClock::now() + kProducerEndPatience;
        for (messages.Read();
             (source_->ProducerActive() || (source_->ProducerFailed() && !messages.HasImageComplaint())) &&
             SteadyClock::now() < deadline;
             messages.Read())
            std::this_thread::sleep_for(kWriterEndPoll);
        // The recovery data could not be made (no room for its temporary file, say): that is what failed.
        const std::string recovery = source_->RecoveryError();
        error =
            recovery.empty()
                ? WriteFailure{messages.Reason(), messages.NoSpace(), started, imageFolder_, source_->Report().First()}
                      .Text()
                : WriteFailure::WithDetails("The recovery data of the disc could not be made: " + recovery + ".",
                                            messages.Reason());
    }
    drive_.Release(false);
    if (ok && !image_.Empty() && !testWrite_) {
        std::error_code ec;
        const auto size = std::filesystem::file_size(image_.UnfinishedPath(), ec);
        std::string reason;
        if (ec || static_cast<std::int64_t>(size) != bytes_) {
            ok = false;
            error = "The disc image file is incomplete (" + std::to_string(ec ? 0 : size) + " of " +
                    std::to_string(bytes_) + " bytes).";
        } else if (!image_.Commit(reason)) {
            ok = false;
            error = WriteFailure::WithDetails("The disc image could not be saved in " + imageFolder_ + ".", reason);
        } else {
            keptImage_ = image_.UncheckedPath();
        }
    }
    Release();
    if (ok && !finalized)
        finish(static_cast<double>(bytes_));
    return error;
}
