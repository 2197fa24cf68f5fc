#pragma once

#include "base/Clock.h"

#include <cstdint>
#include <string>
#include <vector>

// How the disc-image drive behaves: where its image files go, and the blank medium it always holds.
//
// Images are written as "<folder>/Orvanel <ddmmyyyy> disc <n>.iso", n being the lowest number not taken yet. The
// medium is the type named by the settings key DiscImageType ("DVD+R" when unset or unknown) with the capacity
// of that medium, or DiscImageCapacity bytes when that key holds a positive number (small test media).
struct DiscImageSettings {
    static constexpr const char* kDefaultType = "DVD+R";

    // Folder of the image files, created when missing.
    std::string folder;
    std::string mediumType = kDefaultType;
    // Bytes; 0 takes the medium type's own capacity.
    std::uint64_t capacity = 0;
    // Gives the date in the image names; unset takes the computer's clock. Not owned.
    const Clock* clock = nullptr;

    // The values of the settings file's "Settings" section, images going into `folder`. A value that cannot be
    // used (a type Orvanel does not know, a capacity that is not a whole number of bytes above 0) is not taken:
    // `refused`, when given, gets a sentence for each that names the setting, its value and what is used instead.
    static DiscImageSettings FromSettingsFile(const std::string& settingsFile, const std::string& folder,
                                              std::vector<std::string>* refused = nullptr);
    // Capacity of a recordable medium type ("CD-R", "DVD+RW", "DVD+R DL", "BD-R", "BD-25", ...); 0 for a type it
    // does not know.
    static std::uint64_t StandardCapacity(const std::string& type);

    // The medium type in its usual spelling ("BD-25" is "BD-R", "BD-50" "BD-R DL"); the default type when
    // `mediumType` is none of the known ones.
    std::string MediumType() const;
    // A rewritable medium (CD-RW, DVD±RW, BD-RE).
    bool Rewritable() const;
    std::uint64_t Capacity() const;
    std::string DateText() const;
    std::string ImagePath(int discNumber) const;
};
