#pragma once

#include <cstdint>
#include <string>
#include <utility>

// A medium by its MMC profile number, as drives report it, and what Orvanel makes of it.
class MediumProfile {
public:
    MediumProfile() = default;
    // `libraryName` is libburn's name for the profile, kept for media that Orvanel has no name of its own for.
    MediumProfile(int number, std::string libraryName) : number_(number), libraryName_(std::move(libraryName)) {}

    int Number() const { return number_; }
    // "CD-R", "CD-RW", "DVD-R", "DVD-RW", "DVD+R", "DVD+RW", "DVD-R DL", "DVD+R DL", "BD-R", "BD-RE" (the
    // profile does not tell a dual-layer Blu-ray disc from a single-layer one: its capacity does), or libburn's
    // name for other media.
    std::string TypeName() const;
    // Written in place, without sessions: such media read as blank to libburn even when they hold data.
    bool Overwritable() const;
    // Can be made empty again (blanked or overwritten).
    bool Rewritable() const;
    // Must be formatted before libburn writes it, `unformatted` being what libburn says of its format: a BD-RE
    // that was never formatted. (libburn formats an unformatted DVD+RW or BD-R by itself as it writes.)
    bool NeedsFormatting(bool unformatted) const;

    // A Blu-ray profile (BD-ROM, BD-R in either recording mode, BD-RE).
    static bool BluRay(int number);
    // A profile that a drive able to write it is a writer for.
    static bool Recordable(int number);
    // The DeviceCaps erase flag of a profile a drive handles; 0 for media it cannot erase.
    static std::uint32_t EraseCapability(int number);

private:
    int number_ = 0;
    std::string libraryName_;
};
