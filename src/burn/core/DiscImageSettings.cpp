#include "burn/core/DiscImageSettings.h"

#include "base/SettingsFile.h"
#include "base/SystemClock.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace {

struct KnownMedium {
    const char* name;
    std::uint64_t capacity;
};

// 80-minute CD (360,000 sectors of 2048 bytes) and single-layer DVDs.
constexpr std::array<KnownMedium, 6> kMediumTypes = {{
    {"CD-R", 737'280'000},
    {"CD-RW", 737'280'000},
    {"DVD+R", 4'700'372'992},
    {"DVD+RW", 4'700'372'992},
    {"DVD-R", 4'707'319'808},
    {"DVD-RW", 4'707'319'808},
}};

const KnownMedium* FindType(const std::string& type) {
    std::string upper = type;
    upper.erase(std::remove_if(upper.begin(), upper.end(), [](unsigned char c) { return std::isspace(c); }),
                upper.end());
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    for (const KnownMedium& known : kMediumTypes)
        if (upper == known.name)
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
    if (!type.empty() && !FindType(type) && refused)
        refused->push_back(std::string(SettingsFile::kDiscImageType) + "=" + type + " in " + settingsFile +
                           " is not a disc type Orvanel knows (CD-R, CD-RW, DVD+R, DVD+RW, DVD-R or DVD-RW), so the "
                           "disc images are " + kDefaultType + " discs.");
    const std::string capacity = file.DiscImageCapacity();
    if (capacity.empty())
        return settings;
    std::uint64_t bytes = 0;
    const auto [end, error] = std::from_chars(capacity.data(), capacity.data() + capacity.size(), bytes);
    if (error == std::errc() && end == capacity.data() + capacity.size() && bytes > 0) {
        settings.capacity = bytes;
    } else if (refused) {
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
    return known ? known->name : kDefaultType;
}

std::uint64_t DiscImageSettings::Capacity() const {
    return capacity > 0 ? capacity : StandardCapacity(MediumType());
}

std::string DiscImageSettings::DateText() const {
    return clock ? clock->DiscDate() : SystemClock().DiscDate();
}

std::string DiscImageSettings::ImagePath(int discNumber) const {
    return folder + "/Orvanel " + DateText() + " disc " + std::to_string(discNumber) + ".iso";
}
