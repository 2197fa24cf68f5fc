#include "burn/core/DiscImageSettings.h"

#include "base/IniFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <ctime>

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

DiscImageSettings DiscImageSettings::FromSettingsFile(const std::string& settingsFile, const std::string& folder) {
    DiscImageSettings settings;
    settings.folder = folder;
    const std::string type = IniFile::GetValue(kTypeKey, "Settings", settingsFile);
    if (!type.empty())
        settings.mediumType = type;
    const std::string capacity = IniFile::GetValue(kCapacityKey, "Settings", settingsFile);
    std::uint64_t bytes = 0;
    const auto [end, error] = std::from_chars(capacity.data(), capacity.data() + capacity.size(), bytes);
    if (error == std::errc() && end == capacity.data() + capacity.size())
        settings.capacity = bytes;
    return settings;
}

std::uint64_t DiscImageSettings::StandardCapacity(const std::string& type) {
    const KnownMedium* known = FindType(type);
    return known ? known->capacity : 0;
}

std::string DiscImageSettings::LocalDateText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%d%m%Y", &local);
    return text;
}

std::string DiscImageSettings::MediumType() const {
    const KnownMedium* known = FindType(mediumType);
    return known ? known->name : kDefaultType;
}

std::uint64_t DiscImageSettings::Capacity() const {
    return capacity > 0 ? capacity : StandardCapacity(MediumType());
}

std::string DiscImageSettings::DateText() const {
    return today ? today() : LocalDateText();
}

std::string DiscImageSettings::ImagePath(int discNumber) const {
    return folder + "/Orvanel " + DateText() + " disc " + std::to_string(discNumber) + ".iso";
}
