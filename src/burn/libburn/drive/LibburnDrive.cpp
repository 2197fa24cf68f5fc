#include "burn/libburn/drive/LibburnDrive.h"

#include "burn/libburn/drive/LibraryMessages.h"
#include "burn/libburn/drive/TrimmedText.h"

#include <stdint.h>

#include <libisofs/libisofs.h>

#include <libburn/libburn.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr auto kScanPatience = std::chrono::seconds(20);
// How long a drive thread of an earlier operation may take to let go before a new one is given up.
constexpr auto kStartPatience = std::chrono::seconds(10);
constexpr auto kRetryInterval = std::chrono::milliseconds(5);

bool CopyAddress(const std::string& address, char (&buffer)[BURN_DRIVE_ADR_LEN]) {
    if (address.size() >= BURN_DRIVE_ADR_LEN)
        return false;
    std::memcpy(buffer, address.c_str(), address.size() + 1);
    return true;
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

// Writes BD-R (sequential recording) or BD-RE.
bool IsBluRayWriter(burn::burn_drive_info& info) {
    int count = 0;
    int profiles[64];
    char current[64];
    burn::burn_drive_get_all_profiles(info.drive, &count, profiles, current);
    for (int i = 0; i < count; ++i)
        if (MediumProfile::BluRay(profiles[i]) && MediumProfile::Recordable(profiles[i]))
            return true;
    return false;
}

bool IsWriter(burn::burn_drive_info& info) {
    if (info.write_cdr || info.write_cdrw || info.write_dvdr || info.write_dvdram)
        return true;
    int count = 0;
    int profiles[64];
    char current[64];
    burn::burn_drive_get_all_profiles(info.drive, &count, profiles, current);
    for (int i = 0; i < count; ++i)
        if (MediumProfile::Recordable(profiles[i]))
            return true;
    return false;
}

// Calls `attempt` until libburn takes it: again while libburn refuses because a thread of an earlier operation
// has not let go yet, or while `attempt` itself returns false (not ready yet), until the deadline passes. Returns
// whether an attempt was taken; `messages` collects what libburn said meanwhile.
template <typename Attempt>
bool RepeatWhileRefused(Attempt attempt, LibraryMessages& messages, SteadyClock::duration patience) {
    const auto deadline = SteadyClock::now() + patience;
    for (;;) {
        const bool ready = attempt();
        messages.ReadDrive();
        if (!messages.TakeRefusal() && ready)
            return true;
        if (SteadyClock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(kRetryInterval);
    }
}

} // namespace

int LibburnDrive::Open(const std::string& address, bool load, std::string& detail) {
    Release(false);
    char buffer[BURN_DRIVE_ADR_LEN];
    if (!CopyAddress(address, buffer)) {
        detail = address;
        return RecordingLibrary::kUnknownDevice;
    }
    LibraryMessages::DiscardDrive();
    LibraryMessages messages;
    int grabbed = 0;
    RepeatWhileRefused(
        [&] {
            grabbed = burn::burn_drive_scan_and_grab(&info_, buffer, load ? 1 : 0);
            return true;
        },
        messages, kStartPatience);
    if (grabbed <= 0 || !info_) {
        if (info_)
            burn::burn_drive_info_free(info_);
        info_ = nullptr;
        detail = messages.Reason();
        return RecordingLibrary::kDriveNotOpened;
    }
    return RecordingLibrary::kOk;
}

burn::burn_drive* LibburnDrive::Handle() const {
    return info_ ? info_[0].drive : nullptr;
}

LibburnDrive::Medium LibburnDrive::ReadMedium() const {
    Medium medium;
    burn::burn_drive* drive = Handle();
    const burn::burn_disc_status status = burn::burn_disc_get_status(drive);
    if (status == burn::BURN_DISC_EMPTY || status == burn::BURN_DISC_UNREADY)
        return medium;
    medium.present = true;
    int profile = 0;
    char name[80] = "";
    burn::burn_disc_get_profile(drive, &profile, name);
    medium.profile = MediumProfile(profile, name);
    medium.blank = status == burn::BURN_DISC_BLANK;
    medium.holdsData = !medium.blank || (medium.profile.Overwritable() && HoldsFileSystem(drive));
    medium.erasable = !medium.blank && burn::burn_disc_erasable(drive);
    int formatStatus = 0;
    off_t formatSize = 0;
    unsigned formatBlocks = 0;
    int formats = 0;
    medium.unformatted = burn::burn_disc_get_formats(drive, &formatStatus, &formatSize, &formatBlocks, &formats) > 0 &&
                         formatStatus == BURN_FORMAT_IS_UNFORMATTED;
    const bool writable = medium.blank || status == burn::BURN_DISC_APPENDABLE;
    medium.freeBytes = writable ? static_cast<double>(burn::burn_disc_available_space(drive, nullptr)) : 0.0;
    if (medium.profile.NeedsFormatting(medium.unformatted)) {
        // Format then keeps spare areas (Format): the disc will hold what the first format with spare areas gives
        // (type 0x30), not all that the bare medium could.
        for (int i = 0; i < formats; ++i) {
            int type = 0;
            off_t size = 0;
            unsigned parameter = 0;
            if (burn::burn_disc_get_format_descr(drive, i, &type, &size, &parameter) > 0 && type == 0x30 && size > 0) {
                const auto formatted = static_cast<double>(size);
                medium.freeBytes = medium.freeBytes > 0 ? std::min(medium.freeBytes, formatted) : formatted;
                break;
            }
        }
    }
    return medium;
}

std::string LibburnDrive::Format() {
    burn::burn_drive* drive = Handle();
    LibraryMessages::DiscardDrive();
    LibraryMessages messages;
    // Size mode 3 (bits 1 and 2): the medium's default size, spare areas included; bit 6: no lengthy
    // certification of the whole surface.
    constexpr int kDefaultSizeQuick = (3 << 1) | (1 << 6);
    bool ok = StartOperation([&] { burn::burn_disc_format(drive, 0, kDefaultSizeQuick); }, messages);
    burn::burn_progress state{};
    while (ok && burn::burn_drive_get_status(drive, &state) != burn::BURN_DRIVE_IDLE)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ok = ok && burn::burn_drive_wrote_well(drive) == 1;
    if (ok)
        return "";
    messages.Read();
    const std::string why = messages.Reason();
    return "The disc could not be formatted" + (why.empty() ? std::string(".") : ": " + why);
}

std::uint64_t LibburnDrive::ReadableBlocks() const {
    int capacity = 0;
    return burn::burn_get_read_capacity(Handle(), &capacity, 0) > 0 && capacity > 0
               ? static_cast<std::uint64_t>(capacity)
               : 0;
}

std::uint32_t LibburnDrive::EraseCapabilities() const {
    std::uint32_t flags = 0;
    int count = 0;
    int profiles[64];
    char current[64];
    burn::burn_drive_get_all_profiles(Handle(), &count, profiles, current);
    for (int i = 0; i < count; ++i)
        flags |= MediumProfile::EraseCapability(profiles[i]);
    if (info_[0].write_cdrw)
        flags |= DeviceCaps::kEraseCdRw;
    return flags;
}

void LibburnDrive::Release(bool eject) {
    if (!info_)
        return;
    burn::burn_drive_release(Handle(), eject ? 1 : 0);
    burn::burn_drive_info_free(info_);
    info_ = nullptr;
}

bool LibburnDrive::StartOperation(const std::function<void()>& start, LibraryMessages& messages) {
    burn::burn_drive* drive = Handle();
    if (!RepeatWhileRefused(
            [&] {
                start();
                return true;
            },
            messages, kStartPatience))
        return false;
    // Once taken, libburn's thread runs (a small image may even be written already): whatever it uses must stay
    // until it has ended, so a start libburn did not refuse counts as started.
    const auto deadline = SteadyClock::now() + kStartPatience;
    while (burn::burn_drive_get_status(drive, nullptr) == burn::BURN_DRIVE_SPAWNING && SteadyClock::now() < deadline)
        std::this_thread::sleep_for(kRetryInterval);
    return true;
}

int LibburnDrive::Scan(std::vector<DeviceEntry>& writers, std::string& detail) {
    writers.clear();
    burn::burn_drive_info* infos = nullptr;
    unsigned int count = 0;
    int scanned = 0;
    LibraryMessages messages;
    // libburn answers 0 while drives are still being looked at, and refuses while a drive thread still runs.
    RepeatWhileRefused(
        [&] {
            scanned = burn::burn_drive_scan(&infos, &count);
            return scanned != 0;
        },
        messages, kScanPatience);
    if (scanned <= 0) {
        if (infos)
            burn::burn_drive_info_free(infos);
        detail = messages.Reason();
        return RecordingLibrary::kUnknownDevice;
    }
    for (unsigned int i = 0; i < count; ++i) {
        char address[BURN_DRIVE_ADR_LEN] = "";
        if (!IsWriter(infos[i]) || burn::burn_drive_d_get_adr(infos[i].drive, address) <= 0)
            continue;
        std::string text = TrimmedText(infos[i].vendor);
        const std::string product = TrimmedText(infos[i].product);
        text += (text.empty() || product.empty() ? "" : " ") + product;
        text += (text.empty() ? "(" : " (") + std::string(address) + ")";
        writers.push_back({text, address, IsBluRayWriter(infos[i])});
    }
    if (infos)
        burn::burn_drive_info_free(infos);
    return RecordingLibrary::kOk;
}

std::string LibburnDrive::ResolveAddress(const std::string& address) {
    char given[BURN_DRIVE_ADR_LEN];
    char converted[BURN_DRIVE_ADR_LEN] = "";
    if (!CopyAddress(address, given) || burn::burn_drive_convert_fs_adr(given, converted) <= 0)
        return "";
    return converted;
}
