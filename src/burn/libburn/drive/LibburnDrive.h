#pragma once

#include "burn/core/RecordingLibrary.h"
#include "burn/libburn/drive/MediumProfile.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class LibraryMessages;

namespace burn {
struct burn_drive;
struct burn_drive_info;
} // namespace burn

// A drive grabbed through libburn: an optical writer, or ("stdio:" + path) an image file. Released (and libburn's
// record of it freed) when done with. Its calls may take seconds (the drive spins up, loads its tray, reads the
// medium); the recording layer makes them with no lock held.
class LibburnDrive {
public:
    // The medium in the drive, read once.
    struct Medium {
        bool present = false;
        // libburn's view: nothing written yet (an overwritable medium always reads blank).
        bool blank = false;
        // Holds a session, or an ISO 9660 file system on an overwritable medium.
        bool holdsData = false;
        // libburn can blank it (it holds sessions and is rewritable).
        bool erasable = false;
        MediumProfile profile;
        // libburn says the medium was never formatted.
        bool unformatted = false;
        // Bytes that can still be written; of a medium that needs formatting, what it holds once formatted.
        double freeBytes = 0.0;

        MediumInfo Info() const { return {present ? profile.TypeName() : "", holdsData, freeBytes}; }
    };

    LibburnDrive() = default;
    ~LibburnDrive() { Release(false); }
    LibburnDrive(const LibburnDrive&) = delete;
    LibburnDrive& operator=(const LibburnDrive&) = delete;

    // Grabs the drive at `address`; `load` closes its tray first. kOk, or kUnknownDevice / kDriveNotOpened with
    // the reason in `detail`.
    int Open(const std::string& address, bool load, std::string& detail);
    burn::burn_drive* Handle() const;

    Medium ReadMedium() const;
    // Formats the medium to its default size and waits until the drive has done so: what a blank medium that
    // NeedsFormatting wants before it can be written. Returns an empty string, or why it failed.
    std::string Format();
    // How many blocks of the medium can be read, as the drive says; 0 when it does not say.
    std::uint64_t ReadableBlocks() const;
    // DeviceCaps flags for the media this drive can erase.
    std::uint32_t EraseCapabilities() const;
    void Release(bool eject);

    // Starts one of libburn's drive threads (a write or an erase) through `start`. libburn refuses while the
    // thread of the drive's previous operation has not left its list of running jobs, which it does a moment
    // after the drive turns idle; `start` is then repeated until libburn takes it or a deadline passes. Returns
    // false when libburn still refused at the deadline; `messages` gets what libburn said.
    bool StartOperation(const std::function<void()>& start, LibraryMessages& messages);

    // The writers of the computer, as the device list shows them. Waits up to 20 seconds for drives that are
    // still spinning up. On failure `detail` holds libburn's reason.
    static int Scan(std::vector<DeviceEntry>& writers, std::string& detail);
    // The device address a link such as /dev/cdrom stands for; empty when it stands for none.
    static std::string ResolveAddress(const std::string& address);

private:
    burn::burn_drive_info* info_ = nullptr;
};
