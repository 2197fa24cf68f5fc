#pragma once

#include "discread/DiscBlockSource.h"

#include <string>

namespace burn {
struct burn_drive;
} // namespace burn

// The blocks of the medium in a drive grabbed through libburn (LibburnDrive), which must stay grabbed while this
// reads. "stdio:" drives read their image file.
class DriveBlockSource : public DiscBlockSource {
public:
    // `address` names the drive in messages.
    DriveBlockSource(burn::burn_drive* drive, std::string address) : drive_(drive), address_(std::move(address)) {}

    std::uint32_t Read(std::uint32_t first, std::uint32_t count, void* buffer, std::string& error) override;
    std::string Name() const override { return "the disc in " + address_; }
    // False when libburn sees no medium in the drive any more.
    bool Present() const override;

private:
    burn::burn_drive* drive_;
    std::string address_;
};
