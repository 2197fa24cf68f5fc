#include "burn/libburn/check/DriveBlockSource.h"

#include "burn/libburn/drive/LibraryMessages.h"

#include <stdint.h>

#include <libisofs/libisofs.h>

#include <libburn/libburn.h>

#include <algorithm>

std::uint32_t DriveBlockSource::Read(std::uint32_t first, std::uint32_t count, void* buffer, std::string& error) {
    const off_t bytes = static_cast<off_t>(count) * static_cast<off_t>(kBlockBytes);
    off_t got = 0;
    LibraryMessages::DiscardDrive();
    // bit1: the failure is told here, not as a message of its own. libburn tries a failed read again block by
    // block, so `got` counts the blocks before the bad one.
    if (burn::burn_read_data(drive_, static_cast<off_t>(first) * static_cast<off_t>(kBlockBytes),
                             static_cast<char*>(buffer), bytes, &got, 2) > 0 &&
        got == bytes)
        return count;
    const auto blocks = static_cast<std::uint32_t>(std::min(got, bytes) / static_cast<off_t>(kBlockBytes));
    LibraryMessages messages;
    messages.ReadDrive();
    const std::string reason = messages.Reason();
    error =
        "block " + std::to_string(first + blocks) + " could not be read" + (reason.empty() ? "" : " (" + reason + ")");
    return blocks;
}

bool DriveBlockSource::Present() const {
    const burn::burn_disc_status status = burn::burn_disc_get_status(drive_);
    return status != burn::BURN_DISC_EMPTY && status != burn::BURN_DISC_UNREADY;
}
