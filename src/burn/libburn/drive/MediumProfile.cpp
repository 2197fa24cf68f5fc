/*
 * Maps an MMC profile number to a display name and to what may be done with the medium: writing in
 * place, making it empty again, formatting it first, treating it as Blu-ray, counting it as
 * writable, and which DeviceCaps erase flag it carries. Each answer is a fixed lookup on the
 * number alone, except that TypeName falls back to libburn's name and then to "Unknown medium"
 * when that is empty.
 */
#include "burn/libburn/drive/MediumProfile.h"

#include "burn/core/RecordingLibrary.h"

#include <algorithm>
#include <iterator>

std::string MediumProfile::TypeName() const {
    switch (number_) {
    case 0x09:
        return "CD-R";
    case 0x0a:
        return "CD-RW";
    case 0x11: // sequential
        return "DVD-R";
    case 0x15: // dual layer, sequential
    case 0x16: // dual layer, jump
        return "DVD-R DL";
    case 0x13: // restricted overwrite
    case 0x14: // sequential
        return "DVD-RW";
    case 0x1a:
        return "DVD+RW";
    case 0x1b:
        return "DVD+R";
    case 0x2b:
        return "DVD+R DL";
    case 0x41: // sequential recording
    case 0x42: // random recording
        return "BD-R";
    case 0x43:
        return "BD-RE";
    default:
        // Profiles with no case here, such as 0x12 or 0x17, take libburn's name; an empty libburn
        // name gives "Unknown medium".
        return libraryName_.empty() ? "Unknown medium" : libraryName_;
    }
}

bool MediumProfile::Overwritable() const {
    // Of these, TypeName names 0x13 "DVD-RW", 0x1a "DVD+RW" and 0x43 "BD-RE"; 0x12 has no name of
    // its own there.
    return number_ == 0x12 || number_ == 0x13 || number_ == 0x1a || number_ == 0x43;
}

bool MediumProfile::Rewritable() const {
    // CD-RW, DVD-RAM, DVD-RW (both modes and dual layer), DVD+RW (and dual layer), BD-RE.
    static const int kRewritable[] = {0x0a, 0x12, 0x13, 0x14, 0x17, 0x1a, 0x2a, 0x43};
    return std::find(std::begin(kRewritable), std::end(kRewritable), number_) != std::end(kRewritable);
}

bool MediumProfile::NeedsFormatting(bool unformatted) const {
    // Only 0x43 (BD-RE to TypeName) needs it; every other profile gives false even when
    // `unformatted` is true.
    return unformatted && number_ == 0x43;
}

bool MediumProfile::BluRay(int number) {
    // 0x41 and 0x42 are "BD-R" and 0x43 is "BD-RE" to TypeName; 0x40 has no name there.
    return number >= 0x40 && number <= 0x43;
}

bool MediumProfile::Recordable(int number) {
    static const int kWritable[] = {0x09, 0x0a, 0x11, 0x12, 0x13, 0x14, 0x15, 0x1a, 0x1b, 0x2b, 0x41, 0x43};
    // A number missing from the list, such as 0x16 or 0x42, gives false.
    return std::find(std::begin(kWritable), std::end(kWritable), number) != std::end(kWritable);
}

std::uint32_t MediumProfile::EraseCapability(int number) {
    switch (number) {
    case 0x0a:
        return DeviceCaps::kEraseCdRw;
    case 0x13:
    case 0x14:
        return DeviceCaps::kEraseDvdMinusRw;
    case 0x1a:
        return DeviceCaps::kEraseDvdPlusRw;
    case 0x43:
        return DeviceCaps::kEraseBdRe;
    default:
        // 0x13 and 0x14 share the DVD-RW flag; profiles such as 0x12 or 0x17, though Rewritable,
        // give 0 here.
        return 0;
    }
}
