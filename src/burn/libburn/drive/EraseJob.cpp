/*
 * Open grabs the drive and chooses one of three kinds of erase from the medium it finds. Run then
 * carries out that kind, reports progress and releases the drive whether or not the erase worked.
 * For a job that was never opened, or one that needs nothing done, Run only reports 100%.
 */
#include "burn/libburn/drive/EraseJob.h"

#include "burn/libburn/drive/LibraryMessages.h"

#include <stdint.h>

#include <libisofs/libisofs.h>

#include <libburn/libburn.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr auto kPollInterval = std::chrono::milliseconds(100);
// The drive status is polled every 100 ms, but progress is reported at most every 200 ms.
constexpr auto kProgressInterval = std::chrono::milliseconds(200);

} // namespace

int EraseJob::Open(const std::string& address, bool fast, std::string& detail) {
    fast_ = fast;
    if (const int result = drive_.Open(address, true, detail); result != RecordingLibrary::kOk)
        return result;
    const LibburnDrive::Medium medium = drive_.ReadMedium();
    if (!medium.present)
        return RecordingLibrary::kNoDisc;
    // An overwritable medium only needs its start zeroed when it still holds a file system or a
    // session.
    if (medium.profile.Overwritable()) {
        kind_ = medium.holdsData ? Kind::kOverwriteStart : Kind::kNothing;
    } else if (medium.blank && medium.profile.Rewritable()) {
        kind_ = Kind::kNothing;
    } else if (!medium.blank && medium.erasable) {
        kind_ = Kind::kBlank;
    } else {
        detail = medium.profile.TypeName();
        return RecordingLibrary::kNotErasable;
    }
    // Nothing is left to do, so the drive is let go at once instead of staying grabbed until Run.
    if (kind_ == Kind::kNothing)
        drive_.Release(false);
    return RecordingLibrary::kOk;
}

std::string EraseJob::Run(const Progress& progress) {
    burn::burn_drive* drive = drive_.Handle();
    // Old queued drive messages are dropped so that a failure's reason comes only from this erase.
    LibraryMessages::DiscardDrive();
    LibraryMessages messages;
    bool ok = true;
    if (kind_ == Kind::kOverwriteStart) {
        // The first 64 KiB hold the volume descriptors: without them the disc reads as empty.
        std::vector<char> zeros(64 * 1024, 0);
        ok = burn::burn_random_access_write(drive, 0, zeros.data(), static_cast<off_t>(zeros.size()), 1) == 1;
    } else if (kind_ == Kind::kBlank) {
        // fast_ selects libburn's fast blank (1) or full blank (0).
        ok = drive_.StartOperation([&] { burn::burn_disc_erase(drive, fast_ ? 1 : 0); }, messages);
        burn::burn_progress state{};
        auto lastReport = SteadyClock::now();
        while (ok && burn::burn_drive_get_status(drive, &state) != burn::BURN_DRIVE_IDLE) {
            const auto now = SteadyClock::now();
            // The sectors > 0 check avoids dividing by zero. For example, sector 500 of 1000 gives
            // 50%. The cap of 99.9 leaves 100% for the report made after the drive has turned idle
            // and wrote well.
            if (state.sectors > 0 && now - lastReport >= kProgressInterval) {
                ProcessInfo info;
                info.percent = std::min(99.9f, 100.0f * state.sector / state.sectors);
                progress(info);
                lastReport = now;
            }
            std::this_thread::sleep_for(kPollInterval);
        }
        ok = ok && burn::burn_drive_wrote_well(drive) == 1;
    }
    std::string error;
    if (ok) {
        ProcessInfo done;
        done.percent = 100.0f;
        progress(done);
    } else {
        // Read collects both libburn's and libisofs's queued messages, and Reason picks the first
        // complaint.
        messages.Read();
        const std::string why = messages.Reason();
        error = "The disc could not be erased" + (why.empty() ? std::string(".") : ": " + why);
    }
    drive_.Release(false);
    return error;
}
