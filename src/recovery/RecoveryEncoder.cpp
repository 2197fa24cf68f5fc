/*
 * Builds a disc's recovery data on a worker thread while its file system streams by. Add copies
 * bytes into the chunk being filled, and Hand queues each full chunk in full_ and waits for a free
 * one, so only kChunks chunks ever exist. Work takes the chunks in order, and Gather adds each
 * sector's CRC and its share of the parity, either directly or after batching whole data layers.
 * Finish queues the last partial chunk, lets the thread drain and joins it, then encodes the
 * header and CRC table as further data and builds the parity CRC table and last header. mutex_
 * guards full_, free_, the stop and end flags, error_ and busySeconds_.
 */
#include "recovery/RecoveryEncoder.h"

#include "recovery/RecoverySectors.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

constexpr std::uint64_t kSectorBytes = RecoveryLayout::kSectorBytes;
// Sectors handed to the encoding thread at a time, and the pieces the write may run ahead of it by.
constexpr std::size_t kChunkSectors = 1024;
// With the 2048-byte sectors RecoveryCode describes, each chunk is 2 MiB, and six of them make 12
// MiB in all.
constexpr std::size_t kChunks = 6;
// Sectors of a layer added to the parity at a time: the parity they touch then stays in the processor's cache
// while ISA-L goes over it for each group of parity layers (twice as fast as a megabyte at a time here).
constexpr std::uint64_t kUpdateSectors = 8;

} // namespace

RecoveryEncoder::RecoveryEncoder(const RecoveryLayout& layout, Options options)
    : layout_(layout), options_(std::move(options)), code_(layout.dataLayers, layout.parityLayers) {}

RecoveryEncoder::~RecoveryEncoder() {
    // Cancel sets stopped_ and wakes the thread, so join returns even while chunks are still
    // queued.
    Cancel();
    if (worker_.joinable())
        worker_.join();
}

std::string RecoveryEncoder::Error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

double RecoveryEncoder::BusySeconds() const {
    std::lock_guard lock(mutex_);
    return busySeconds_;
}

void RecoveryEncoder::Fail(const std::string& error) {
    std::lock_guard lock(mutex_);
    // Only the first error is kept. Every failure also stops the thread and wakes any Add waiting
    // in Hand.
    if (error_.empty())
        error_ = error;
    stopped_ = true;
    changed_.notify_all();
}

void RecoveryEncoder::Cancel() {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    changed_.notify_all();
}

bool RecoveryEncoder::Start() {
    // Set before anything can fail, so a failed Start is not retried by Add, which then fails on
    // stopped_.
    started_ = true;
    std::string error;
    if (!parity_.Open(layout_.ParitySectors() * kSectorBytes, options_.memoryBudget, options_.tempFolder, error)) {
        Fail(error);
        return false;
    }
    // One CRC per file system sector. The thread fills them, and Finish reads them only after
    // join.
    crcs_.assign(static_cast<std::size_t>(layout_.dataSectors), 0);
    // The number of whole data layers that fit in batchBytes, at least 1 and at most all. For
    // example, 32 MiB with L = 4096 sectors of 2048 bytes (8 MiB a layer) gives 4. A layer larger
    // than 32 MiB gives 0, clamped to 1, which means no batch buffer and Encode is called straight
    // away.
    batchLayers_ =
        std::clamp<std::uint64_t>(options_.batchBytes / (layout_.layerSectors * kSectorBytes), 1, layout_.dataLayers);
    if (batchLayers_ > 1)
        batch_.resize(static_cast<std::size_t>(batchLayers_ * layout_.layerSectors * kSectorBytes));
    for (std::size_t i = 0; i < kChunks; ++i) {
        auto chunk = std::make_unique<Chunk>();
        chunk->data.resize(kChunkSectors * kSectorBytes);
        free_.push_back(std::move(chunk));
    }
    // One chunk becomes filling_ now, leaving kChunks - 1 free. Its first stays 0, as the stream
    // starts at sector 0.
    filling_ = std::move(free_.back());
    free_.pop_back();
    worker_ = std::thread([this] { Work(); });
    return true;
}

bool RecoveryEncoder::Add(const unsigned char* data, std::size_t bytes) {
    if (!started_ && !Start())
        return false;
    {
        std::lock_guard lock(mutex_);
        if (stopped_)
            return false;
    }
    // Checked before copying anything, so an oversized piece leaves no part of itself in the
    // chunk.
    if (added_ + bytes > layout_.dataSectors * kSectorBytes) {
        Fail("the image is larger than its recovery data was laid out for");
        return false;
    }
    while (bytes > 0) {
        const std::size_t take = std::min(bytes, filling_->data.size() - filling_->bytes);
        std::memcpy(filling_->data.data() + filling_->bytes, data, take);
        filling_->bytes += take;
        added_ += take;
        data += take;
        bytes -= take;
        // Only a full chunk is handed on, so every chunk but the last holds whole sectors and
        // starts on a sector boundary.
        if (filling_->bytes == filling_->data.size() && !Hand())
            return false;
    }
    return true;
}

bool RecoveryEncoder::Hand() {
    std::unique_lock lock(mutex_);
    full_.push_back(std::move(filling_));
    changed_.notify_all();
    // Waits while every chunk is queued or being worked on; this is the only place Add blocks.
    changed_.wait(lock, [this] { return stopped_ || !free_.empty(); });
    if (stopped_)
        return false;
    filling_ = std::move(free_.back());
    free_.pop_back();
    // added_ is a whole number of chunk sizes here, so the division is exact.
    filling_->first = added_ / kSectorBytes;
    filling_->bytes = 0;
    return true;
}

void RecoveryEncoder::Work() {
    for (;;) {
        std::unique_ptr<Chunk> chunk;
        {
            std::unique_lock lock(mutex_);
            // ending_ alone does not stop the loop: full_ is drained first, and the thread returns
            // once it is empty. stopped_ makes it return at once, dropping any queued chunks.
            changed_.wait(lock, [this] { return stopped_ || ending_ || !full_.empty(); });
            if (stopped_ || full_.empty())
                return;
            chunk = std::move(full_.front());
            full_.pop_front();
        }
        // The work runs unlocked, so Add keeps filling meanwhile; only its duration is added to
        // busySeconds_ under the lock.
        const auto start = std::chrono::steady_clock::now();
        Gather(chunk->first, chunk->bytes / kSectorBytes, chunk->data.data());
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        std::lock_guard lock(mutex_);
        busySeconds_ += took.count();
        free_.push_back(std::move(chunk));
        changed_.notify_all();
    }
}

unsigned char* RecoveryEncoder::ParitySector(std::uint64_t sector) const {
    const auto symbol = layout_.SymbolOf(sector);
    const std::uint64_t parityLayer = symbol->layer - layout_.dataLayers;
    // Parity layer j is kept in the store as L consecutive sectors from j * L, indexed by
    // codeword. These are the same places Encode and EncodeBatch write.
    return parity_.Data() + (parityLayer * layout_.layerSectors + symbol->codeword) * kSectorBytes;
}

void RecoveryEncoder::Gather(std::uint64_t first, std::uint64_t count, const unsigned char* data) {
    if (batchLayers_ <= 1) {
        Encode(first, count, data);
        return;
    }
    // CRCs are taken as the sectors arrive, since the batch keeps only the bytes until their
    // parity share goes in.
    for (std::uint64_t i = 0; i < count; ++i)
        crcs_[static_cast<std::size_t>(first + i)] = RecoverySectors::SectorCrc(data + i * kSectorBytes);
    const std::uint64_t batchSectors = batchLayers_ * layout_.layerSectors;
    while (count > 0) {
        // Chunks come in disc order, so the batch holds consecutive layers from batchFirstLayer_.
        // One chunk may end a batch and begin the next.
        const std::uint64_t take = std::min(count, batchSectors - batchSectors_);
        std::memcpy(batch_.data() + batchSectors_ * kSectorBytes, data, static_cast<std::size_t>(take * kSectorBytes));
        batchSectors_ += take;
        count -= take;
        data += take * kSectorBytes;
        if (batchSectors_ == batchSectors)
            EncodeBatch();
    }
}

void RecoveryEncoder::EncodeBatch() {
    const std::uint64_t length = layout_.layerSectors;
    std::vector<unsigned char*> parity(layout_.parityLayers);
    // Codewords go kUpdateSectors at a time, and every gathered layer adds to the same slice of
    // parity before moving to the next slice.
    for (std::uint64_t codeword = 0; codeword < length; codeword += kUpdateSectors) {
        for (unsigned j = 0; j < layout_.parityLayers; ++j)
            parity[j] = parity_.Data() + (j * length + codeword) * kSectorBytes;
        for (std::uint64_t b = 0; b < batchLayers_; ++b) {
            const std::uint64_t at = b * length + codeword;
            // Only a partial batch at the end has gaps. For example, with L = 4096 and 2 layers
            // plus 100 sectors gathered, layer 2 starts at 8192, adds 8 sectors per step up to
            // codeword 96, adds 4 sectors there, and stops at 104.
            if (at >= batchSectors_)
                break;
            const std::uint64_t run = std::min({kUpdateSectors, length - codeword, batchSectors_ - at});
            code_.Update(static_cast<unsigned>(batchFirstLayer_ + b), batch_.data() + at * kSectorBytes,
                         static_cast<std::size_t>(run * kSectorBytes), parity.data());
        }
    }
    // The batch layers advance as a group even when the batch was partial, which happens only at
    // the end.
    batchFirstLayer_ += batchLayers_;
    batchSectors_ = 0;
}

void RecoveryEncoder::Encode(std::uint64_t first, std::uint64_t count, const unsigned char* data) {
    // The guard skips CRCs for the header and CRC table sectors, which are encoded as data past
    // the file system but have no entry in crcs_.
    for (std::uint64_t i = 0; i < count; ++i)
        if (first + i < layout_.dataSectors)
            crcs_[static_cast<std::size_t>(first + i)] = RecoverySectors::SectorCrc(data + i * kSectorBytes);
    std::vector<unsigned char*> parity(layout_.parityLayers);
    const std::uint64_t length = layout_.layerSectors;
    while (count > 0) {
        // Data sector s is codeword s % L of layer s / L. A run never crosses into the next layer,
        // so each Update applies one layer's coefficients.
        const auto layer = static_cast<unsigned>(first / length);
        const std::uint64_t codeword = first % length;
        const std::uint64_t run = std::min({count, length - codeword, kUpdateSectors});
        for (unsigned j = 0; j < layout_.parityLayers; ++j)
            parity[j] = parity_.Data() + (j * length + codeword) * kSectorBytes;
        code_.Update(layer, data, static_cast<std::size_t>(run * kSectorBytes), parity.data());
        first += run;
        count -= run;
        data += run * kSectorBytes;
    }
}

bool RecoveryEncoder::Finish() {
    if (!started_ && !Start())
        return false;
    if (added_ != layout_.dataSectors * kSectorBytes) {
        Fail("the image is " + std::to_string(added_) + " bytes, not the " +
             std::to_string(layout_.dataSectors * kSectorBytes) + " its recovery data was laid out for");
        return false;
    }
    {
        std::unique_lock lock(mutex_);
        // The last chunk may be partial; a chunk with 0 bytes is left out.
        if (filling_ && filling_->bytes > 0)
            full_.push_back(std::move(filling_));
        ending_ = true;
        changed_.notify_all();
    }
    // After join, crcs_, the batch and the parity belong to this thread alone.
    worker_.join();
    {
        std::lock_guard lock(mutex_);
        // Also catches a Cancel or Fail that came while the queue drained.
        if (stopped_)
            return false;
    }
    const auto start = std::chrono::steady_clock::now();
    // What is still gathered (the parity is a sum: the order its shares come in does not matter).
    if (batchSectors_ > 0)
        EncodeBatch();
    // Swapping with an empty vector releases the batch's memory, not just its size.
    std::vector<unsigned char>().swap(batch_);

    // The rest of the protected data: the first header copy and the CRC table.
    firstHeader_.resize(kSectorBytes);
    RecoverySectors::WriteHeader(layout_, layout_.HeaderSector(), firstHeader_.data());
    // The first header copy and the CRC table are data sectors of the code too, at HeaderSector
    // and from CrcFirst on, so the parity covers them. The last header copy is not encoded.
    Encode(layout_.HeaderSector(), 1, firstHeader_.data());
    crcTable_.resize(layout_.CrcSectors() * kSectorBytes);
    for (std::uint64_t c = 0; c < layout_.CrcSectors(); ++c) {
        const std::uint64_t from = c * RecoveryLayout::kCrcsPerSector;
        RecoverySectors::WriteCrcSector(
            crcs_.data() + from, std::min<std::uint64_t>(RecoveryLayout::kCrcsPerSector, layout_.dataSectors - from),
            crcTable_.data() + c * kSectorBytes);
    }
    Encode(layout_.CrcFirst(), layout_.CrcSectors(), crcTable_.data());

    // The parity's own CRC table (written before the parity and after it), in the order the parity lies on the
    // disc, and the last header copy.
    std::vector<std::uint32_t> parityCrcs(static_cast<std::size_t>(layout_.ParitySectors()));
    // Parity CRCs are taken only now that every share is in. layout_.ParitySector(t) gives the
    // disc sector of the t-th parity sector, and ParitySector finds its bytes in the store.
    for (std::uint64_t t = 0; t < layout_.ParitySectors(); ++t)
        parityCrcs[static_cast<std::size_t>(t)] = RecoverySectors::SectorCrc(ParitySector(layout_.ParitySector(t)));
    parityCrcTable_.resize(layout_.ParityCrcSectors() * kSectorBytes);
    for (std::uint64_t c = 0; c < layout_.ParityCrcSectors(); ++c) {
        const std::uint64_t from = c * RecoveryLayout::kCrcsPerSector;
        RecoverySectors::WriteCrcSector(
            parityCrcs.data() + from,
            std::min<std::uint64_t>(RecoveryLayout::kCrcsPerSector, layout_.ParitySectors() - from),
            parityCrcTable_.data() + c * kSectorBytes);
    }
    lastHeader_.resize(kSectorBytes);
    RecoverySectors::WriteHeader(layout_, layout_.LastHeaderSector(), lastHeader_.data());

    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::lock_guard lock(mutex_);
    busySeconds_ += took.count();
    finished_ = true;
    return true;
}

void RecoveryEncoder::ReadTail(std::uint64_t first, std::uint64_t count, unsigned char* out) const {
    for (std::uint64_t sector = first; sector < first + count; ++sector, out += kSectorBytes) {
        const unsigned char* from = nullptr;
        // The tests follow the disc order of the regions, each else relying on the earlier tests
        // having failed: first header, CRC table, first parity CRC copy, parity, then last parity
        // CRC copy. Both parity CRC copies come from the one buffer.
        if (sector == layout_.HeaderSector())
            from = firstHeader_.data();
        else if (sector == layout_.LastHeaderSector())
            from = lastHeader_.data();
        else if (sector < layout_.ParityCrcFirst())
            from = crcTable_.data() + (sector - layout_.CrcFirst()) * kSectorBytes;
        else if (sector < layout_.ParityFirst())
            from = parityCrcTable_.data() + (sector - layout_.ParityCrcFirst()) * kSectorBytes;
        else if (sector >= layout_.LastParityCrcFirst())
            from = parityCrcTable_.data() + (sector - layout_.LastParityCrcFirst()) * kSectorBytes;
        else if (!layout_.IsHeaderSector(sector))
            from = ParitySector(sector);
        // A sector in the parity region that is a header copy gets one written for its own sector
        // number, as no copy is stored.
        if (from)
            std::memcpy(out, from, kSectorBytes);
        else // the header copy that starts a parity layer
            RecoverySectors::WriteHeader(layout_, sector, out);
    }
}
