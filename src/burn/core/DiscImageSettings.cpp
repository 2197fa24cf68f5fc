/*
 * Builds the settings for the drive that writes disc images, from a settings file, and answers
 * questions about its blank medium. Medium names are matched in upper case with white space
 * removed, after two other spellings are mapped onto table names. A stored type or capacity that
 * cannot be used stays in the struct, and the accessors fall back to the default type or to the
 * type's own capacity. Any value refused is described in plain words for the caller.
 */
#include "burn/core/DiscImageSettings.h"

#include "base/SettingsFile.h"
#include "base/SystemClock.h"

#include <array>
#include <cctype>
#include <charconv>

namespace {

struct KnownMedium {
    const char* name;
    std::uint64_t capacity;
};

// Sectors of 2048 bytes: an 80-minute CD 360,000; single-layer DVD+R 2,295,104 and DVD-R 2,298,496; dual-layer
// DVD+R 4,173,824 and DVD-R 4,171,712; Blu-ray 12,219,392 per layer (25 GB, 50 GB with two).
constexpr std::array<KnownMedium, 12> kMediumTypes = {{
    {"CD-R", 737'280'000},
    {"CD-RW", 737'280'000},
    {"DVD+R", 4'700'372'992},
    {"DVD+RW", 4'700'372'992},
    {"DVD-R", 4'707'319'808},
    {"DVD-RW", 4'707'319'808},
    {"DVD+R DL", 8'547'991'552},
    {"DVD-R DL", 8'543'666'176},
    {"BD-R", 25'025'314'816},
    {"BD-RE", 25'025'314'816},
    {"BD-R DL", 50'050'629'632},
    {"BD-RE DL", 50'050'629'632},
}};

// Other spellings: Blu-ray discs by their size.
struct OtherName {
    const char* name;
    const char* type;
};
// Each name is matched the same folded way, so "bd-25" becomes "BD-R" before the table is
// searched.
constexpr std::array<OtherName, 2> kOtherNames = {{{"BD-25", "BD-R"}, {"BD-50", "BD-R DL"}}};

// Upper case, without white space: "bd-r dl" and "BD-R DL" both become "BD-RDL".
std::string Folded(const std::string& text) {
    std::string folded;
    for (const unsigned char c : text)
        if (!std::isspace(c))
            folded += static_cast<char>(std::toupper(c));
    return folded;
}

// Example: "bd-50" folds to "BD-50", maps to "BD-R DL", folds to "BD-RDL" and matches the table
// entry of 50,050,629,632 bytes.
const KnownMedium* FindType(const std::string& type) {
    std::string wanted = Folded(type);
    for (const OtherName& other : kOtherNames)
        if (wanted == Folded(other.name))
            wanted = Folded(other.type);
    for (const KnownMedium& known : kMediumTypes)
        if (wanted == Folded(known.name))
            return &known;
    return nullptr;
}

} // namespace

DiscImageSettings DiscImageSettings::FromSettingsFile(const std::string& settingsFile, const std::string& folder,
                                                      std::vector<std::string>* refused) {
    DiscImageSettings settings;
    settings.folder = folder;
    const SettingsFile file(settingsFile);
    const std::string type = file.DiscImageType();
    if (!type.empty())
        settings.mediumType = type;
    // The unknown type is still stored in mediumType; MediumType() is what falls back to the
    // default type later.
    if (!type.empty() && !FindType(type) && refused)
        refused->push_back(std::string(SettingsFile::kDiscImageType) + "=" + type + " in " + settingsFile +
                           " is not a disc type Orvanel knows (CD-R, CD-RW, DVD+R, DVD+RW, DVD-R, DVD-RW, DVD+R DL, "
                           "DVD-R DL, BD-R, BD-RE, BD-R DL, BD-RE DL, BD-25 or BD-50), so the disc images are " + kDefaultType + " discs.");
    const std::string capacity = file.DiscImageCapacity();
    if (capacity.empty())
        return settings;
    std::uint64_t bytes = 0;
    // from_chars takes no sign or white space, and reports overflow as an error.
    const auto [end, error] = std::from_chars(capacity.data(), capacity.data() + capacity.size(), bytes);
    // The whole string must be digits: "100x" stops early and "0" fails the above-zero test, so
    // both are refused.
    if (error == std::errc() && end == capacity.data() + capacity.size() && bytes > 0) {
        settings.capacity = bytes;
    } else if (refused) {
        // Capacity() gives the type's own size here, because settings.capacity is still 0.
        refused->push_back(std::string(SettingsFile::kDiscImageCapacity) + "=" + capacity + " in " + settingsFile +
                           " is not a size in bytes above 0 that Orvanel can use, so each disc image holds what a " +
                           settings.MediumType() + " disc holds (" + std::to_string(settings.Capacity()) +
                           " bytes).");
    }
    return settings;
}

std::uint64_t DiscImageSettings::StandardCapacity(const std::string& type) {
    const KnownMedium* known = FindType(type);
    return known ? known->capacity : 0;
}

std::string DiscImageSettings::MediumType() const {
    const KnownMedium* known = FindType(mediumType);
    // A known type comes back in its table spelling, so "bd-25" is reported as "BD-R".
    return known ? known->name : kDefaultType;
}

std::uint64_t DiscImageSettings::Capacity() const {
    // The default type is in the table, so this falls back to a nonzero size.
    return capacity > 0 ? capacity : StandardCapacity(MediumType());
}

bool DiscImageSettings::Rewritable() const {
    const std::string type = MediumType();
    // Matches within the table spelling: "BD-RE DL" and "CD-RW" count as rewritable, and "DVD+R"
    // does not.
    return type.find("RW") != std::string::npos || type.find("RE") != std::string::npos;
}

std::string DiscImageSettings::DateText() const {
    // Without a clock of its own, a fresh system clock is asked on each call.
    return clock ? clock->DiscDate() : SystemClock().DiscDate();
}

std::string DiscImageSettings::ImagePath(int discNumber) const {
    return folder + "/Orvanel " + DateText() + " disc " + std::to_string(discNumber) + ".iso";
}
