#include "recovery/RecoveryRepair.h"

#include "discread/DiscBlockSource.h"
#include "recovery/RecoveryCode.h"
#include "recovery/RecoverySectors.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::uint64_t kSectorBytes = RecoveryLayout::kSectorBytes;
// Sectors read at once, and codewords rebuilt at once (a vector of that many sectors per layer).
constexpr std::uint32_t kReadSectors = 256;
constexpr std::uint64_t kRunCodewords = 128;

// What is known of a sector.
enum State : unsigned char {
    kGood,    // it matches its CRC (or its own check)
    kUnknown, // it was read, but no CRC of it is known
    kBad,     // it is lost: it could not be read, or differs from its CRC
};
// How it came to be lost.
enum Flag : unsigned char {
    kUnreadable = 1,
    kWrong = 2,
};

std::string Plural(std::uint64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string RangesText(const std::vector<BlockRange>& ranges) {
    constexpr std::size_t kNamed = 8;
    std::string text;
    for (std::size_t i = 0; i < ranges.size() && i < kNamed; ++i) {
        text += i == 0 ? "" : ", ";
        text += ranges[i].end - ranges[i].first == 1
                    ? std::to_string(ranges[i].first)
                    : std::to_string(ranges[i].first) + " to " + std::to_string(ranges[i].end - 1);
    }
    if (ranges.size() > kNamed)
        text += " and " + std::to_string(ranges.size() - kNamed) + " more ranges";
    return text;
}

void AddToRanges(std::vector<BlockRange>& ranges, std::uint64_t sector) {
    if (!ranges.empty() && ranges.back().end == sector)
        ++ranges.back().end;
    else
        ranges.push_back({sector, sector + 1});
}

// The image being repaired: a file mapped into memory, every sector in its place.
class MappedImage {
public:
    ~MappedImage() {
        Unmap();
        if (fd_ >= 0)
            ::close(fd_);
    }

    bool Open(const std::string& path, std::uint64_t sectors, std::string& error) {
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd_ < 0) {
            error = "the image " + path + " could not be made (" + std::strerror(errno) + ")";
            return false;
        }
        path_ = path;
        return Resize(sectors, error);
    }

    bool Resize(std::uint64_t sectors, std::string& error) {
        Unmap();
        sectors_ = sectors;
        const off_t bytes = static_cast<off_t>(std::max<std::uint64_t>(sectors, 1) * kSectorBytes);
        if (::ftruncate(fd_, bytes) != 0) {
            error = "the image " + path_ + " could not be made (" + std::strerror(errno) + ")";
            return false;
        }
        // Reserved now, so that a full disk is told here and not as a crash while the image is written.
        if (const int failed = ::posix_fallocate(fd_, 0, bytes); failed != 0) {
            error = "there is no room for the image " + path_ + " (" + std::strerror(failed) + ")";
            return false;
        }
        void* mapped = ::mmap(nullptr, static_cast<std::size_t>(bytes), PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
        if (mapped == MAP_FAILED) {
            error = "the image " + path_ + " could not be written (" + std::strerror(errno) + ")";
            return false;
        }
        data_ = static_cast<unsigned char*>(mapped);
        return true;
    }

    unsigned char* Sector(std::uint64_t sector) const { return data_ + sector * kSectorBytes; }

    // Lets go of the image; the system writes it to the disk as it does any file's.
    bool Close(std::string& error) {
        Unmap();
        const int closed = ::close(fd_);
        fd_ = -1;
        if (closed != 0) {
            error = "the image " + path_ + " could not be written whole (" + std::strerror(errno) + ")";
            return false;
        }
        return true;
    }

private:
    void Unmap() {
        if (data_)
            ::munmap(data_, static_cast<std::size_t>(std::max<std::uint64_t>(sectors_, 1) * kSectorBytes));
        data_ = nullptr;
    }

    std::string path_;
    int fd_ = -1;
    unsigned char* data_ = nullptr;
    std::uint64_t sectors_ = 0;
};

// One repair, phase by phase, as RecoveryRepair::Repair runs them.
class Repairer {
public:
    Repairer(DiscBlockSource& source, const RecoveryRepair::Progress& progress, const std::function<bool()>& stopped,
             RepairReport& report)
        : source_(source), progress_(progress), stopped_(stopped), report_(report) {}

    // Looks for a header copy where one should lie: the last sectors, and after the file system.
    void FindHeader(std::optional<std::uint64_t> blocks);
    // Reads every sector into the image; finds the header on the way when it is not known yet.
    bool ReadAll(std::optional<std::uint64_t> blocks, const std::string& imagePath);
    // What is known of every sector: its CRC checked where the CRC tables say, the first header copy made anew.
    void Judge();
    // Rebuilds the CRC table's lost sectors first, so that the sectors they vouch for are judged, then the rest.
    void Rebuild();
    // The recovery data's own sectors made whole, lost sectors zeroed and counted; the image closed.
    bool Finish();

private:
    bool Stopped() const { return stopped_ && stopped_(); }
    unsigned char* Sector(std::uint64_t sector) const { return image_.Sector(sector); }
    // The CRC the recovery data keeps of a file system or parity sector, when its CRC table sector is good.
    std::optional<std::uint32_t> ExpectedCrc(std::uint64_t sector) const;
    // What a rebuilt or read sector is, by its CRC or its own check.
    State Verdict(std::uint64_t sector) const;
    std::vector<std::uint64_t> CodewordsToRebuild(bool crcTableOnly) const;
    void RebuildCodewords(const std::vector<std::uint64_t>& codewords);
    void RebuildRun(std::uint64_t first, std::uint64_t count, const std::vector<unsigned>& bad,
                    const std::vector<unsigned>& unknown);
    // Rebuilds `targets` of codewords [first, first + count) from `sources`, in the image.
    bool Decode(std::uint64_t first, std::uint64_t count, const std::vector<unsigned>& sources,
                const std::vector<unsigned>& targets);
    // The states of a codeword's sectors: which are lost and which unknown (the sectors a short last layer lacks
    // are zeros, and good).
    void Pattern(std::uint64_t codeword, std::vector<unsigned>& bad, std::vector<unsigned>& unknown) const;
    // A CRC table sector made anew from the sectors it vouches for: `covered` of them from `firstCovered` on, of
    // the file system (`parity` false) or of the parity, in disc order.
    void RemakeCrcSector(std::uint64_t tableSector, std::uint64_t firstCovered, std::uint64_t covered, bool parity);

    DiscBlockSource& source_;
    const RecoveryRepair::Progress& progress_;
    const std::function<bool()>& stopped_;
    RepairReport& report_;
    std::optional<RecoveryLayout> layout_;
    MappedImage image_;
    std::uint64_t read_ = 0; // sectors in the image as read
    std::vector<unsigned char> state_;
    std::vector<unsigned char> flags_;
    std::unique_ptr<RecoveryCode> code_;
    std::vector<unsigned char> zeros_;
    bool remakeParity_ = false;
};

void Repairer::FindHeader(std::optional<std::uint64_t> blocks) {
    std::vector<unsigned char> sector(kSectorBytes);
    std::string error;
    const auto tryAt = [&](std::uint64_t at) {
        if (layout_ || at > UINT32_MAX || source_.Read(static_cast<std::uint32_t>(at), 1, sector.data(), error) != 1)
            return;
        layout_ = RecoverySectors::ReadHeader(sector.data(), at);
    };
    // The last sector of an image; a drive may count a few sectors after a track that cannot be read.
    if (blocks)
        for (std::uint64_t back = 1; back <= 3 && back <= *blocks; ++back)
            tryAt(*blocks - back);
    // After the file system, whose size the primary volume descriptor (sector 16) gives.
    if (!layout_ && source_.Read(16, 1, sector.data(), error) == 1 && sector[0] == 1 &&
        std::memcmp(sector.data() + 1, "CD001", 5) == 0) {
        const std::uint64_t volume = std::uint64_t(sector[80]) | std::uint64_t(sector[81]) << 8 |
                                     std::uint64_t(sector[82]) << 16 | std::uint64_t(sector[83]) << 24;
        tryAt(volume);
    }
}

bool Repairer::ReadAll(std::optional<std::uint64_t> blocks, const std::string& imagePath) {
    if (!layout_ && !blocks) {
        report_.error = "No recovery data was found on " + source_.Name() +
                        ": its header is neither after the file system nor at the end.";
        return false;
    }
    const std::uint64_t total = layout_ ? layout_->TotalSectors() : *blocks;
    if (total > UINT32_MAX) {
        report_.error = source_.CapitalName() + " is larger than a disc can be.";
        return false;
    }
    if (!image_.Open(imagePath, total, report_.error))
        return false;
    flags_.assign(static_cast<std::size_t>(total), 0);
    std::string error;
    for (std::uint64_t at = 0; at < total;) {
        if (Stopped()) {
            report_.error = "The repair of " + source_.Name() + " was stopped before it ended.";
            return false;
        }
        const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(kReadSectors, total - at));
        const std::uint32_t good = source_.Read(static_cast<std::uint32_t>(at), count, Sector(at), error);
        if (!layout_)
            for (std::uint32_t i = 0; i < good && !layout_; ++i)
                if (RecoverySectors::LooksLikeHeader(Sector(at + i)))
                    layout_ = RecoverySectors::ReadHeader(Sector(at + i), at + i);
        if (good < count) {
            // What the failed read left in the buffer is no sector of the disc.
            std::memset(Sector(at + good), 0, kSectorBytes);
            flags_[static_cast<std::size_t>(at + good)] |= kUnreadable;
            at += good + 1;
        } else {
            at += count;
        }
        if (progress_)
            progress_(at, total);
    }
    read_ = total;
    if (!layout_) {
        report_.error = "No recovery data was found on " + source_.Name() + ": none of its sectors is a header of it.";
        return false;
    }
    const std::uint64_t sectors = layout_->TotalSectors();
    if (sectors != total) {
        // Found on the way: the image as the header describes it; what an image cut short lacks is lost.
        if (!image_.Resize(sectors, report_.error))
            return false;
        flags_.resize(static_cast<std::size_t>(sectors), kUnreadable);
        for (std::uint64_t sector = total; sector < sectors; ++sector)
            std::memset(Sector(sector), 0, kSectorBytes);
    }
    report_.found = true;
    report_.layout = *layout_;
    report_.sectors = sectors;
    return true;
}

std::optional<std::uint32_t> Repairer::ExpectedCrc(std::uint64_t sector) const {
    const RecoveryLayout& layout = *layout_;
    const auto crcOf = [&](std::uint64_t table, std::uint64_t index) -> std::optional<std::uint32_t> {
        const std::uint64_t tableSector = table + index / RecoveryLayout::kCrcsPerSector;
        if (state_[static_cast<std::size_t>(tableSector)] != kGood)
            return std::nullopt;
        return RecoverySectors::CrcOf(Sector(tableSector), index % RecoveryLayout::kCrcsPerSector);
    };
    if (sector < layout.dataSectors)
        return crcOf(layout.CrcFirst(), sector);
    const std::optional<std::uint64_t> index = layout.ParityIndex(sector);
    if (!index)
        return std::nullopt;
    // The parity's table where either copy of it is whole.
    if (const auto crc = crcOf(layout.ParityCrcFirst(), *index))
        return crc;
    return crcOf(layout.LastParityCrcFirst(), *index);
}

State Repairer::Verdict(std::uint64_t sector) const {
    const RecoveryLayout& layout = *layout_;
    const unsigned char* data = Sector(sector);
    if (layout.IsHeaderSector(sector)) {
        // What a header copy holds follows from the layout, its words included.
        unsigned char header[kSectorBytes];
        RecoverySectors::WriteHeader(layout, sector, header);
        return std::memcmp(data, header, kSectorBytes) == 0 ? kGood : kBad;
    }
    if ((sector >= layout.CrcFirst() && sector < layout.ParityCrcFirst()) || layout.InParityCrcTable(sector))
        return RecoverySectors::CrcSectorValid(data) ? kGood : kBad;
    const std::optional<std::uint32_t> expected = ExpectedCrc(sector);
    if (!expected)
        return kUnknown;
    return RecoverySectors::SectorCrc(data) == *expected ? kGood : kBad;
}

void Repairer::Judge() {
    const RecoveryLayout& layout = *layout_;
    const std::uint64_t sectors = layout.TotalSectors();
    state_.assign(static_cast<std::size_t>(sectors), kUnknown);
    // The tables and the headers first: the other sectors are judged by them.
    const auto judgeFirst = [&](std::uint64_t from, std::uint64_t to) {
        for (std::uint64_t sector = from; sector < to; ++sector) {
            auto& state = state_[static_cast<std::size_t>(sector)];
            state = flags_[static_cast<std::size_t>(sector)] & kUnreadable ? kBad : Verdict(sector);
        }
    };
    judgeFirst(layout.HeaderSector(), layout.ParityFirst());
    judgeFirst(layout.ParityEnd(), sectors);
    for (std::uint64_t sector = 0; sector < sectors; ++sector) {
        const bool table =
            (sector >= layout.HeaderSector() && sector < layout.ParityFirst()) || sector >= layout.ParityEnd();
        auto& state = state_[static_cast<std::size_t>(sector)];
        if (!table)
            state = flags_[static_cast<std::size_t>(sector)] & kUnreadable ? kBad : Verdict(sector);
        if (state == kBad && !(flags_[static_cast<std::size_t>(sector)] & kUnreadable))
            flags_[static_cast<std::size_t>(sector)] |= kWrong;
    }
    // The first header copy is part of the protected data, and what it holds follows from the layout: made anew,
    // it helps rebuild its codeword.
    if (state_[static_cast<std::size_t>(layout.HeaderSector())] == kBad) {
        RecoverySectors::WriteHeader(layout, layout.HeaderSector(), Sector(layout.HeaderSector()));
        state_[static_cast<std::size_t>(layout.HeaderSector())] = kGood;
    }
    code_ = std::make_unique<RecoveryCode>(layout.dataLayers, layout.parityLayers);
    zeros_.assign(static_cast<std::size_t>(kRunCodewords * kSectorBytes), 0);
}

void Repairer::Pattern(std::uint64_t codeword, std::vector<unsigned>& bad, std::vector<unsigned>& unknown) const {
    bad.clear();
    unknown.clear();
    const RecoveryLayout& layout = *layout_;
    for (unsigned layer = 0; layer < layout.dataLayers + layout.parityLayers; ++layer) {
        const std::optional<std::uint64_t> sector = layout.SectorOf({layer, codeword});
        if (!sector)
            continue;
        const unsigned char state = state_[static_cast<std::size_t>(*sector)];
        if (state == kBad)
            bad.push_back(layer);
        else if (state == kUnknown)
            unknown.push_back(layer);
    }
}

std::vector<std::uint64_t> Repairer::CodewordsToRebuild(bool crcTableOnly) const {
    const RecoveryLayout& layout = *layout_;
    const std::uint64_t from = crcTableOnly ? layout.CrcFirst() : 0;
    const std::uint64_t to = crcTableOnly ? layout.ParityCrcFirst() : layout.ParityEnd();
    std::vector<bool> wanted(static_cast<std::size_t>(layout.layerSectors), false);
    for (std::uint64_t sector = from; sector < to; ++sector) {
        // The parity's table and the header copies between the parity layers are no part of the code.
        const std::optional<RecoveryLayout::Symbol> symbol = layout.SymbolOf(sector);
        if (!symbol)
            continue;
        const unsigned char state = state_[static_cast<std::size_t>(sector)];
        // Lost sectors, and parity no CRC vouches for: parity follows from the data, so it is made again.
        if (state == kBad || (state == kUnknown && sector >= layout.ParityFirst()))
            wanted[static_cast<std::size_t>(symbol->codeword)] = true;
    }
    std::vector<std::uint64_t> codewords;
    for (std::uint64_t codeword = 0; codeword < layout.layerSectors; ++codeword)
        if (wanted[static_cast<std::size_t>(codeword)])
            codewords.push_back(codeword);
    return codewords;
}

void Repairer::RebuildCodewords(const std::vector<std::uint64_t>& codewords) {
    const std::uint64_t wrap = layout_->WrapCodeword();
    std::vector<unsigned> bad, unknown, nextBad, nextUnknown;
    for (std::size_t i = 0; i < codewords.size();) {
        Pattern(codewords[i], bad, unknown);
        // A run of neighbouring codewords with the same sectors lost lies on consecutive sectors in every layer
        // (never across the wrap): one decoder, one call.
        std::size_t j = i + 1;
        while (j < codewords.size() && j - i < kRunCodewords && codewords[j] == codewords[j - 1] + 1 &&
               codewords[j] != wrap) {
            Pattern(codewords[j], nextBad, nextUnknown);
            if (nextBad != bad || nextUnknown != unknown)
                break;
            ++j;
        }
        if (!bad.empty() || (remakeParity_ && !unknown.empty() && unknown.back() >= layout_->dataLayers))
            RebuildRun(codewords[i], j - i, bad, unknown);
        i = j;
    }
}

bool Repairer::Decode(std::uint64_t first, std::uint64_t count, const std::vector<unsigned>& sources,
                      const std::vector<unsigned>& targets) {
    const RecoveryLayout& layout = *layout_;
    const RecoveryCode::Decoder* decoder = code_->DecoderFor(sources, targets);
    if (!decoder)
        return false;
    std::vector<unsigned char*> in(sources.size());
    for (std::size_t s = 0; s < sources.size(); ++s) {
        const std::optional<std::uint64_t> sector = layout.SectorOf({sources[s], first});
        in[s] = sector ? Sector(*sector) : zeros_.data();
    }
    std::vector<unsigned char*> out(targets.size());
    for (std::size_t t = 0; t < targets.size(); ++t)
        out[t] = Sector(*layout.SectorOf({targets[t], first}));
    RecoveryCode::Decode(*decoder, static_cast<std::size_t>(count * kSectorBytes), in.data(), out.data());
    return true;
}

void Repairer::RebuildRun(std::uint64_t first, std::uint64_t count, const std::vector<unsigned>& bad,
                          const std::vector<unsigned>& unknown) {
    const RecoveryLayout& layout = *layout_;
    const unsigned k = layout.dataLayers;
    if (bad.size() > layout.parityLayers)
        return; // more lost than the parity can give back
    // What to make: the lost sectors, and the parity no CRC vouches for when the rest still gives k sources.
    std::vector<unsigned> targets = bad;
    std::vector<unsigned> remade;
    for (const unsigned layer : unknown)
        if (remakeParity_ && layer >= k)
            remade.push_back(layer);
    if (bad.size() + remade.size() <= layout.parityLayers)
        targets.insert(targets.end(), remade.begin(), remade.end());
    else
        remade.clear();
    std::sort(targets.begin(), targets.end());
    // The sources: the good sectors first, then as many as are still needed of those no CRC vouches for.
    std::vector<unsigned> good;
    for (unsigned layer = 0; layer < k + layout.parityLayers && good.size() < k; ++layer)
        if (!std::binary_search(targets.begin(), targets.end(), layer) &&
            !std::binary_search(unknown.begin(), unknown.end(), layer))
            good.push_back(layer);
    std::vector<unsigned> doubtful;
    for (const unsigned layer : unknown)
        if (!std::binary_search(targets.begin(), targets.end(), layer))
            doubtful.push_back(layer);
    const std::size_t needed = k - good.size();
    const auto sourcesFrom = [&](std::size_t offset) {
        std::vector<unsigned> sources = good;
        sources.insert(sources.end(), doubtful.begin() + static_cast<std::ptrdiff_t>(offset),
                       doubtful.begin() + static_cast<std::ptrdiff_t>(offset + needed));
        return sources;
    };
    // The parity as it was read, to tell whether it was right.
    const std::size_t bytes = static_cast<std::size_t>(count * kSectorBytes);
    std::vector<unsigned char> read(remade.size() * bytes);
    for (std::size_t r = 0; r < remade.size(); ++r)
        std::memcpy(read.data() + r * bytes, Sector(*layout.SectorOf({remade[r], first})), bytes);
    if (!Decode(first, count, sourcesFrom(0), targets))
        return;
    // Whether a codeword's rebuilt sectors match their CRCs: one that does not came from a source that was wrong
    // without a sign.
    const auto judged = [&](std::uint64_t codeword) {
        bool right = true;
        for (const unsigned layer : bad) {
            const std::uint64_t sector = *layout.SectorOf({layer, codeword});
            const State verdict = Verdict(sector);
            state_[static_cast<std::size_t>(sector)] = verdict;
            right = right && verdict != kBad;
        }
        return right;
    };
    for (std::uint64_t codeword = first; codeword < first + count; ++codeword) {
        // Wrong: the doubtful sources in turn, as long as there are others to take.
        bool right = judged(codeword);
        for (std::size_t offset = 1; !right && needed > 0 && offset + needed <= doubtful.size(); ++offset)
            right = Decode(codeword, 1, sourcesFrom(offset), targets) && judged(codeword);
        for (const unsigned layer : bad) {
            const std::uint64_t sector = *layout.SectorOf({layer, codeword});
            if (state_[static_cast<std::size_t>(sector)] == kBad)
                std::memset(Sector(sector), 0, kSectorBytes);
        }
        for (std::size_t r = 0; r < remade.size(); ++r) {
            const std::uint64_t sector = *layout.SectorOf({remade[r], codeword});
            if (std::memcmp(Sector(sector), read.data() + r * bytes + (codeword - first) * kSectorBytes,
                            kSectorBytes) != 0)
                flags_[static_cast<std::size_t>(sector)] |= kWrong;
            state_[static_cast<std::size_t>(sector)] = kGood;
        }
    }
}

void Repairer::Rebuild() {
    const RecoveryLayout& layout = *layout_;
    RebuildCodewords(CodewordsToRebuild(true));
    // The CRC table whole again where it could be: the sectors it vouches for are judged now.
    for (std::uint64_t sector = 0; sector < layout.dataSectors; ++sector) {
        auto& state = state_[static_cast<std::size_t>(sector)];
        if (state == kUnknown) {
            state = Verdict(sector);
            if (state == kBad)
                flags_[static_cast<std::size_t>(sector)] |= kWrong;
        }
    }
    // Now that every sector the tables vouch for is judged, parity they do not vouch for is made again too.
    remakeParity_ = true;
    RebuildCodewords(CodewordsToRebuild(false));
    // Parity no CRC vouches for in a codeword that had lost data to rebuild first: made again from that data now.
    RebuildCodewords(CodewordsToRebuild(false));
}

void Repairer::RemakeCrcSector(std::uint64_t tableSector, std::uint64_t firstCovered, std::uint64_t covered,
                               bool parity) {
    std::uint32_t crcs[RecoveryLayout::kCrcsPerSector] = {};
    for (std::uint64_t i = 0; i < covered; ++i) {
        const std::uint64_t sector = parity ? layout_->ParitySector(firstCovered + i) : firstCovered + i;
        const std::uint32_t crc = RecoverySectors::SectorCrc(Sector(sector));
        // A lost sector keeps a CRC its zeros do not match, so that it is never taken for whole.
        crcs[i] = state_[static_cast<std::size_t>(sector)] == kBad ? ~crc : crc;
    }
    RecoverySectors::WriteCrcSector(crcs, static_cast<std::size_t>(covered), Sector(tableSector));
}

bool Repairer::Finish() {
    const RecoveryLayout& layout = *layout_;
    // The tables' sectors that stay lost, made anew from what they vouch for; the last header copy too.
    for (std::uint64_t c = 0; c < layout.CrcSectors(); ++c) {
        const std::uint64_t table = layout.CrcFirst() + c;
        if (state_[static_cast<std::size_t>(table)] != kBad)
            continue;
        const std::uint64_t first = c * RecoveryLayout::kCrcsPerSector;
        RemakeCrcSector(table, first,
                        std::min<std::uint64_t>(RecoveryLayout::kCrcsPerSector, layout.dataSectors - first), false);
        state_[static_cast<std::size_t>(table)] = kGood;
    }
    // The parity's table: a copy lost takes the other's sector where that is whole, else both are made anew.
    for (std::uint64_t c = 0; c < layout.ParityCrcSectors(); ++c) {
        const std::uint64_t copies[2] = {layout.ParityCrcFirst() + c, layout.LastParityCrcFirst() + c};
        const bool whole[2] = {state_[static_cast<std::size_t>(copies[0])] == kGood,
                               state_[static_cast<std::size_t>(copies[1])] == kGood};
        if (whole[0] && whole[1])
            continue;
        if (whole[0] || whole[1]) {
            std::memcpy(Sector(copies[whole[0] ? 1 : 0]), Sector(copies[whole[0] ? 0 : 1]), kSectorBytes);
        } else {
            const std::uint64_t first = c * RecoveryLayout::kCrcsPerSector;
            RemakeCrcSector(copies[0], first,
                            std::min<std::uint64_t>(RecoveryLayout::kCrcsPerSector, layout.ParitySectors() - first),
                            true);
            std::memcpy(Sector(copies[1]), Sector(copies[0]), kSectorBytes);
        }
        state_[static_cast<std::size_t>(copies[0])] = state_[static_cast<std::size_t>(copies[1])] = kGood;
    }
    // Every header copy, as the layout makes it.
    for (std::uint64_t sector = layout.HeaderSector(); sector < layout.TotalSectors(); ++sector)
        if (layout.IsHeaderSector(sector)) {
            RecoverySectors::WriteHeader(layout, sector, Sector(sector));
            state_[static_cast<std::size_t>(sector)] = kGood;
        }

    for (std::uint64_t sector = 0; sector < layout.TotalSectors(); ++sector) {
        const unsigned char flags = flags_[static_cast<std::size_t>(sector)];
        report_.unreadable += (flags & kUnreadable) ? 1 : 0;
        report_.wrong += (flags & kWrong) ? 1 : 0;
        if (!flags)
            continue;
        if (state_[static_cast<std::size_t>(sector)] == kBad) {
            std::memset(Sector(sector), 0, kSectorBytes);
            ++report_.lost;
            if (sector < layout.dataSectors)
                AddToRanges(report_.lostData, sector);
        } else {
            ++report_.repaired;
            if (sector < layout.dataSectors)
                AddToRanges(report_.repairedData, sector);
        }
    }
    return image_.Close(report_.error);
}

} // namespace

RepairReport RecoveryRepair::Repair(DiscBlockSource& source, std::optional<std::uint64_t> blocks,
                                    const std::string& imagePath) const {
    RepairReport report;
    report.source = source.Name();
    Repairer repairer(source, progress_, stopped_, report);
    repairer.FindHeader(blocks);
    if (!repairer.ReadAll(blocks, imagePath))
        return report;
    repairer.Judge();
    repairer.Rebuild();
    repairer.Finish();
    return report;
}

std::vector<std::string> RepairReport::Lines() const {
    std::vector<std::string> lines;
    if (!error.empty()) {
        lines.push_back(error);
        return lines;
    }
    std::string source = this->source;
    if (!source.empty() && source[0] >= 'a' && source[0] <= 'z')
        source[0] = static_cast<char>(source[0] - 'a' + 'A');
    lines.push_back(source + ": " + Plural(sectors, "sector", "sectors") + ", " + std::to_string(layout.dataSectors) +
                    " of the file system and " + std::to_string(layout.AddedSectors()) + " of recovery data (" +
                    std::to_string(layout.parityLayers) + " parity for every " + std::to_string(layout.dataLayers) +
                    " data sectors).");
    if (unreadable == 0 && wrong == 0) {
        lines.push_back("Every sector could be read and is as it was written: nothing needed repairing.");
        return lines;
    }
    lines.push_back(Plural(unreadable, "sector", "sectors") + " could not be read, and " +
                    Plural(wrong, "sector was", "sectors were") + " read but wrong.");
    lines.push_back("Repaired from the recovery data: " + Plural(repaired, "sector", "sectors") + ".");
    if (lost == 0) {
        lines.push_back("The image is whole: every sector is as it was written.");
        return lines;
    }
    std::uint64_t lostData = 0;
    for (const BlockRange& range : this->lostData)
        lostData += range.end - range.first;
    lines.push_back("Lost: " + Plural(lost, "sector", "sectors") +
                    " could not be rebuilt, more damage than the recovery data can repair" +
                    (lostData ? "; of the file system, " + Plural(lostData, "sector", "sectors") + " (" +
                                    RangesText(this->lostData) + ") are zeros in the image."
                              : "; all of them recovery data, so every sector of the file system is whole."));
    return lines;
}
