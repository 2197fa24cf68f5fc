/*
 * Verifies a disc's recovery data against what was actually read back. Open reads the header in
 * the sector just past the file system and both CRC tables, and notes any recovery sector that is
 * damaged. Take is then fed file system sectors as the read-back check reads them and compares
 * each with its stored CRC, marking it in checked_. Finish reads the file system sectors Take
 * never saw, then the parity, its header copies and the last header copy. Note counts every bad
 * sector, split into file system and recovery data, and widens one first-to-last range that
 * Problem turns into a sentence.
 */
#include "recovery/RecoveryCheck.h"

#include "discread/DiscBlockSource.h"
#include "recovery/RecoverySectors.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint64_t kSectorBytes = RecoveryLayout::kSectorBytes;
constexpr std::uint32_t kReadSectors = 512;

// Reads sectors [first, first + count) into `out`; false when any of them cannot be read.
bool ReadAll(DiscBlockSource& source, std::uint64_t first, std::uint64_t count, unsigned char* out) {
    std::string error;
    for (std::uint64_t done = 0; done < count;) {
        const auto take = static_cast<std::uint32_t>(std::min<std::uint64_t>(kReadSectors, count - done));
        if (first + done > UINT32_MAX ||
            source.Read(static_cast<std::uint32_t>(first + done), take, out + done * kSectorBytes, error) != take)
            return false;
        done += take;
    }
    return true;
}

} // namespace

bool RecoveryCheck::Open(DiscBlockSource& source, std::uint64_t volumeSectors) {
    std::vector<unsigned char> header(kSectorBytes);
    std::string error;
    // The header lies at sector volumeSectors itself, the first one past the file system's sectors
    // 0 to volumeSectors - 1.
    if (volumeSectors > UINT32_MAX ||
        source.Read(static_cast<std::uint32_t>(volumeSectors), 1, header.data(), error) != 1) {
        found_ = "the sector after the file system, where the recovery data begins, could not be read";
        return false;
    }
    // An empty layout means no recovery data could be parsed from this sector. found_ is then set,
    // so Take, Finish and Problem report only that.
    layout_ = RecoverySectors::ReadHeader(header.data(), volumeSectors);
    if (!layout_) {
        // damaged_ tells a header that is there but unreadable apart from a sector that simply
        // holds something else.
        damaged_ = RecoverySectors::LooksLikeHeader(header.data());
        found_ = damaged_ ? "the header of the recovery data (sector " + std::to_string(volumeSectors) + ") is damaged"
                          : "there is no recovery data after the file system";
        return false;
    }
    // The header copy as the layout makes it, its words included.
    std::vector<unsigned char> made(kSectorBytes);
    RecoverySectors::WriteHeader(*layout_, volumeSectors, made.data());
    // A header that ReadHeader accepted can still differ in bytes from the one its layout yields.
    // Any difference counts as one damaged recovery sector but does not fail Open.
    if (made != header)
        Note(volumeSectors, true);
    crcTable_.resize(layout_->CrcSectors() * kSectorBytes);
    parityCrcTable_.resize(layout_->ParityCrcSectors() * kSectorBytes);
    // Only the first parity CRC copy is kept for Finish; the last copy is read just to be compared
    // with it here.
    std::vector<unsigned char> lastParityCrcTable(parityCrcTable_.size());
    if (!ReadAll(source, layout_->CrcFirst(), layout_->CrcSectors(), crcTable_.data()) ||
        !ReadAll(source, layout_->ParityCrcFirst(), layout_->ParityCrcSectors(), parityCrcTable_.data()) ||
        !ReadAll(source, layout_->LastParityCrcFirst(), layout_->ParityCrcSectors(), lastParityCrcTable.data())) {
        found_ = "the CRC tables of the recovery data could not be read";
        // Returns true because recovery data was found. Since found_ is set, Take and Finish do
        // nothing, and checked_ stays empty without ever being indexed.
        return true;
    }
    // Each CRC table sector carries its own check. A bad one is counted, but Take still uses its
    // CRCs.
    for (std::uint64_t c = 0; c < layout_->CrcSectors(); ++c)
        if (!RecoverySectors::CrcSectorValid(crcTable_.data() + c * kSectorBytes))
            Note(layout_->CrcFirst() + c, true);
    // The parity's table twice, each copy whole and the two alike.
    for (std::uint64_t c = 0; c < layout_->ParityCrcSectors(); ++c) {
        const unsigned char* first = parityCrcTable_.data() + c * kSectorBytes;
        const unsigned char* last = lastParityCrcTable.data() + c * kSectorBytes;
        if (!RecoverySectors::CrcSectorValid(first))
            Note(layout_->ParityCrcFirst() + c, true);
        // A last copy that differs from the first is the one blamed, since the first copy is what
        // Finish checks against.
        if (!RecoverySectors::CrcSectorValid(last) || std::memcmp(first, last, kSectorBytes) != 0)
            Note(layout_->LastParityCrcFirst() + c, true);
    }
    // Sized only once both tables are in, with one flag per file system sector. A sector that Take
    // sees twice is compared only the first time.
    checked_.assign(static_cast<std::size_t>(layout_->dataSectors), false);
    return true;
}

void RecoveryCheck::Note(std::uint64_t sector, bool recoveryData) {
    (recoveryData ? wrongRecovery_ : wrongData_) += 1;
    // firstWrong_ starts at UINT64_MAX and lastWrong_ at 0, so the first sector noted sets both.
    // Later sectors only widen the range, which may span good sectors too.
    firstWrong_ = std::min(firstWrong_, sector);
    lastWrong_ = std::max(lastWrong_, sector);
}

void RecoveryCheck::Take(std::uint64_t first, std::uint64_t count, const unsigned char* data) {
    // Does nothing when Open found no recovery data or stopped on a header or table problem.
    if (!layout_ || !found_.empty())
        return;
    // Sectors at or past dataSectors are ignored, so a range running into the recovery data is
    // checked only up to the file system's end.
    for (std::uint64_t i = 0; i < count && first + i < layout_->dataSectors; ++i) {
        const std::uint64_t sector = first + i;
        if (checked_[static_cast<std::size_t>(sector)])
            continue;
        checked_[static_cast<std::size_t>(sector)] = true;
        // With N CRCs per table sector, sector s's CRC is entry s % N of table sector s / N. A
        // null `data` counts every new sector of the range as wrong.
        const unsigned char* table = crcTable_.data() + (sector / RecoveryLayout::kCrcsPerSector) * kSectorBytes;
        if (!data || RecoverySectors::SectorCrc(data + i * kSectorBytes) !=
                         RecoverySectors::CrcOf(table, sector % RecoveryLayout::kCrcsPerSector))
            Note(sector, false);
    }
}

bool RecoveryCheck::Finish(DiscBlockSource& source, const std::function<bool()>& stopped) {
    // Nothing to read when Open failed or the tables are unusable; returns true because the check
    // was not stopped.
    if (!layout_ || !found_.empty())
        return true;
    // The file system's sectors the check did not read: read now.
    std::vector<unsigned char> buffer(kReadSectors * kSectorBytes);
    std::string error;
    // Reads one sector at a time, so an unreadable one costs only itself. Take then marks it
    // checked and counts it wrong when the read failed.
    for (std::uint64_t sector = 0; sector < layout_->dataSectors; ++sector) {
        if (checked_[static_cast<std::size_t>(sector)])
            continue;
        // stopped is asked only before each unchecked sector, so when Take already saw the whole
        // file system this loop never asks it.
        if (stopped && stopped())
            return false;
        const bool read = source.Read(static_cast<std::uint32_t>(sector), 1, buffer.data(), error) == 1;
        Take(sector, 1, read ? buffer.data() : nullptr);
    }
    // The parity layers (each with its header copy) against the parity's CRC table, then the last header copy.
    std::vector<unsigned char> made(kSectorBytes);
    const auto take = [&](std::uint64_t sector, const unsigned char* data) {
        // Header copies within the parity region are compared byte for byte with the copy
        // WriteHeader makes for that sector, not with a CRC.
        if (layout_->IsHeaderSector(sector)) {
            RecoverySectors::WriteHeader(*layout_, sector, made.data());
            if (!data || std::memcmp(data, made.data(), kSectorBytes) != 0)
                Note(sector, true);
            return;
        }
        // ParityIndex gives the sector's place among the parity sectors, which is the order of the
        // parity CRC table.
        const std::uint64_t index = *layout_->ParityIndex(sector);
        const unsigned char* table = parityCrcTable_.data() + (index / RecoveryLayout::kCrcsPerSector) * kSectorBytes;
        if (!data ||
            RecoverySectors::SectorCrc(data) != RecoverySectors::CrcOf(table, index % RecoveryLayout::kCrcsPerSector))
            Note(sector, true);
    };
    const std::uint64_t end = layout_->ParityEnd();
    for (std::uint64_t sector = layout_->ParityFirst(); sector < end;) {
        if (stopped && stopped())
            return false;
        const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(kReadSectors, end - sector));
        // good is how many sectors from `sector` on were read; those are checked from the buffer.
        const std::uint32_t good = source.Read(static_cast<std::uint32_t>(sector), count, buffer.data(), error);
        for (std::uint32_t i = 0; i < good; ++i)
            take(sector + i, buffer.data() + i * kSectorBytes);
        // A read ends at the first unreadable sector, which is counted, and the next read starts
        // just past it. For example, a read of 512 returning 100 checks 100 sectors, notes sector
        // + 100 and goes on from sector + 101.
        if (good < count)
            take(sector + good, nullptr);
        sector += good < count ? good + 1 : count;
    }
    // The last header copy lies outside ParityFirst to ParityEnd and is checked alone, as a
    // header.
    const std::uint64_t last = layout_->LastHeaderSector();
    take(last, source.Read(static_cast<std::uint32_t>(last), 1, buffer.data(), error) == 1 ? buffer.data() : nullptr);
    return true;
}

std::string RecoveryCheck::Problem() const {
    if (!found_.empty())
        return found_;
    // Returns "" when nothing wrong was counted or there is no layout.
    if (!layout_ || wrongData_ + wrongRecovery_ == 0)
        return "";
    // One range covers both kinds. With 2 file system sectors and 1 recovery sector wrong between
    // sectors 10 and 5000, the text reads "2 sectors of the file system ..., and 1 sector of the
    // recovery data ... (sectors 10 to 5000)".
    const std::string where = firstWrong_ == lastWrong_
                                  ? "sector " + std::to_string(firstWrong_)
                                  : "sectors " + std::to_string(firstWrong_) + " to " + std::to_string(lastWrong_);
    std::string text;
    if (wrongData_ > 0)
        text = std::to_string(wrongData_) + (wrongData_ == 1 ? " sector" : " sectors") +
               " of the file system could not be read or differ from the CRCs of the recovery data";
    if (wrongRecovery_ > 0)
        text += (text.empty() ? "" : ", and ") + std::to_string(wrongRecovery_) +
                (wrongRecovery_ == 1 ? " sector" : " sectors") +
                " of the recovery data could not be read or are damaged";
    return text + " (" + where + ")";
}
