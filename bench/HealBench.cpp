// Speed and reach of the recovery data: an image given recovery data, damaged, and repaired.
#include "discread/ImageFileBlockSource.h"
#include "recovery/RecoveryEncoder.h"
#include "recovery/RecoveryRepair.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "BenchSupport.h"

namespace {

namespace fs = std::filesystem;

using bench::SecondsSince;

constexpr std::uint64_t kSector = RecoveryLayout::kSectorBytes;

// An image with damage: sectors that cannot be read, and sectors that read with a byte changed.
class DamagedImage : public DiscBlockSource {
public:
    explicit DamagedImage(const std::string& path) : image_(path) {}

    std::set<std::uint64_t> unreadable;
    std::set<std::uint64_t> wrong;

    std::uint32_t Read(std::uint32_t first, std::uint32_t count, void* buffer, std::string& error) override {
        std::uint32_t good = count;
        const auto bad = unreadable.lower_bound(first);
        if (bad != unreadable.end() && *bad < std::uint64_t(first) + count)
            good = static_cast<std::uint32_t>(*bad - first);
        const std::uint32_t got = good ? image_.Read(first, good, buffer, error) : 0;
        for (auto it = wrong.lower_bound(first); it != wrong.end() && *it < std::uint64_t(first) + got; ++it)
            static_cast<unsigned char*>(buffer)[(*it - first) * kSector + 7] ^= 0x81;
        if (got == good && good < count)
            error = "block " + std::to_string(first + good) + " could not be read (made unreadable)";
        return got;
    }
    std::string Name() const override { return image_.Name(); }

private:
    ImageFileBlockSource image_;
};

std::uint32_t Le32(const std::vector<unsigned char>& bytes, std::size_t at) {
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
           std::uint32_t(bytes[at + 3]) << 24;
}

struct Repaired {
    RepairReport report;
    double seconds = 0;
    bool identical = false;
};

Repaired Repair(DamagedImage& disc, const RecoveryLayout& layout, const std::string& out,
                const std::vector<unsigned char>& augmented) {
    Repaired repaired;
    const auto start = bench::Clock::now();
    repaired.report = RecoveryRepair().Repair(disc, layout.TotalSectors(), out);
    repaired.seconds = SecondsSince(start);
    std::FILE* file = std::fopen(out.c_str(), "rb");
    if (file) {
        std::vector<unsigned char> bytes(augmented.size());
        repaired.identical = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size() &&
                             std::fgetc(file) == EOF && bytes == augmented;
        std::fclose(file);
    }
    return repaired;
}

} // namespace

// heal IMAGE PERCENT: gives the disc image IMAGE (one without recovery data, such as `iso` writes) PERCENT of
// recovery data, timing the encoding; damages it as an ageing disc is damaged: bursts of 16 to 2,000 unreadable
// sectors at random places (one of them on the volume descriptors, one on the root folder's records) that add up to
// the recovery data's capacity less a margin, and a few sectors that read but are wrong; repairs it, timing the
// repair, and compares the result with the undamaged image. Then one burst as long as the capacity, and one sector
// longer: the largest burst it survives.
int BenchHeal(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: orvanel-bench heal IMAGE PERCENT\n");
        return 2;
    }
    const std::string image = args[0];
    const unsigned percent = static_cast<unsigned>(std::atoi(args[1].c_str()));
    std::vector<unsigned char> bytes;
    if (std::FILE* file = std::fopen(image.c_str(), "rb")) {
        bytes.resize(fs::file_size(image));
        if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
            bytes.clear();
        std::fclose(file);
    }
    if (bytes.empty() || bytes.size() % kSector != 0) {
        std::fprintf(stderr, "%s is no disc image that can be read\n", image.c_str());
        return 1;
    }
    const auto layout = RecoveryLayout::For(bytes.size() / kSector, percent);
    if (!layout) {
        std::fprintf(stderr, "PERCENT is from 1 to %u\n", RecoveryLayout::kMaxPercent);
        return 2;
    }

    // The recovery data, computed as a write would hand the image over.
    auto start = bench::Clock::now();
    RecoveryEncoder encoder(*layout, {});
    for (std::size_t at = 0; at < bytes.size(); at += 1 << 20)
        encoder.Add(bytes.data() + at, std::min<std::size_t>(1 << 20, bytes.size() - at));
    if (!encoder.Finish()) {
        std::fprintf(stderr, "the recovery data could not be made: %s\n", encoder.Error().c_str());
        return 1;
    }
    const double encodeSeconds = SecondsSince(start);
    std::vector<unsigned char> augmented(bytes);
    augmented.resize(layout->TotalSectors() * kSector);
    encoder.ReadTail(layout->HeaderSector(), layout->AddedSectors(), augmented.data() + bytes.size());
    const std::string folder = bench::MakeTempFolder("orvanel-heal");
    const std::string augmentedPath = folder + "/augmented.iso";
    const std::string repairedPath = folder + "/repaired.iso";
    if (std::FILE* file = std::fopen(augmentedPath.c_str(), "wb")) {
        std::fwrite(augmented.data(), 1, augmented.size(), file);
        std::fclose(file);
    }

    // The damage: bursts within the capacity, a margin of one layer for each (a burst costs a codeword one sector
    // more at most where it ends), then the wrong sectors.
    const std::uint64_t L = layout->layerSectors;
    const std::uint64_t capacity = layout->parityLayers * L;
    const std::uint64_t sectors = layout->TotalSectors();
    std::mt19937_64 random(20260213);
    DamagedImage disc(augmentedPath);
    std::vector<std::pair<std::uint64_t, std::uint64_t>> bursts;
    const std::uint64_t rootFolder = Le32(bytes, 16 * kSector + 156 + 2);
    std::uint64_t damaged = 0;
    const auto burst = [&](std::uint64_t first, std::uint64_t count) {
        count = std::min(count, sectors - first);
        for (std::uint64_t sector = first; sector < first + count; ++sector)
            damaged += disc.unreadable.insert(sector).second ? 1 : 0;
        bursts.push_back({first, count});
    };
    const auto room = [&] {
        const std::uint64_t margin = (bursts.size() + 4) * L;
        return capacity > damaged + margin ? capacity - damaged - margin : 0;
    };
    burst(16, std::min<std::uint64_t>(room(), 16 + random() % 200));
    burst(rootFolder, std::min<std::uint64_t>(room(), 16 + random() % 200));
    for (int tries = 0; tries < 10'000 && room() >= 16; ++tries) {
        const std::uint64_t count = std::min<std::uint64_t>(room(), 16 + random() % 1985);
        const std::uint64_t first = random() % (sectors - count);
        // Bursts apart, so that their margins hold.
        if (std::any_of(bursts.begin(), bursts.end(),
                        [&](const auto& b) { return first < b.first + b.second + L && b.first < first + count + L; }))
            continue;
        burst(first, count);
    }
    for (int i = 0; i < 3; ++i) {
        std::uint64_t sector = random() % layout->dataSectors;
        while (disc.unreadable.count(sector))
            sector = (sector + 1) % layout->dataSectors;
        disc.wrong.insert(sector);
    }
    const Repaired healed = Repair(disc, *layout, repairedPath, augmented);
    if (!healed.report.error.empty()) {
        std::fprintf(stderr, "the repair failed: %s\n", healed.report.error.c_str());
        bench::RemoveFolder(folder);
        return 1;
    }

    // The longest burst: the capacity in one piece, then one sector more.
    const auto oneBurst = [&](std::uint64_t count) {
        DamagedImage single(augmentedPath);
        for (std::uint64_t sector = 0; sector < count; ++sector)
            single.unreadable.insert(layout->dataSectors / 3 + sector);
        return Repair(single, *layout, repairedPath, augmented);
    };
    const Repaired atCapacity = oneBurst(capacity);
    const Repaired beyond = oneBurst(capacity + 1);
    bench::RemoveFolder(folder);

    const double megabytes = static_cast<double>(bytes.size()) / 1e6;
    std::printf("sectors: %llu\nparity_layers: %u\ndata_layers: %u\nlayer_sectors: %llu\n",
                static_cast<unsigned long long>(sectors), layout->parityLayers, layout->dataLayers,
                static_cast<unsigned long long>(L));
    std::printf("bursts: %zu\ndamaged: %llu\nwrong: %zu\nunreadable_found: %llu\nwrong_found: %llu\n", bursts.size(),
                static_cast<unsigned long long>(damaged), disc.wrong.size(),
                static_cast<unsigned long long>(healed.report.unreadable),
                static_cast<unsigned long long>(healed.report.wrong));
    std::printf("repaired: %llu\nlost: %llu\nidentical: %s\n", static_cast<unsigned long long>(healed.report.repaired),
                static_cast<unsigned long long>(healed.report.lost), healed.identical ? "yes" : "no");
    std::printf("encode_seconds: %.3f\nencode_mb_per_s: %.1f\n", encodeSeconds, megabytes / encodeSeconds);
    std::printf("repair_seconds: %.3f\nrepair_mb_per_s: %.1f\n", healed.seconds,
                static_cast<double>(augmented.size()) / 1e6 / healed.seconds);
    std::printf("capacity_burst_sectors: %llu\ncapacity_burst_identical: %s\none_more_lost: %llu\n",
                static_cast<unsigned long long>(capacity), atCapacity.identical ? "yes" : "no",
                static_cast<unsigned long long>(beyond.report.lost));
    std::printf("largest_burst_sectors: %llu\n",
                static_cast<unsigned long long>(atCapacity.identical && beyond.report.lost > 0 ? capacity : 0));
    return healed.identical ? 0 : 1;
}
