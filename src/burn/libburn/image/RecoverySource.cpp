/*
 * Wraps libisofs's image source in a libburn source. Its ReadXt passes the image's bytes through,
 * feeding each piece to the RecoveryEncoder, and after imageBytes it serves the encoder's tail
 * sectors until totalBytes. Stream holds the inner source, the encoder, one position cursor across
 * both parts, and the first error. Fail writes that error under the mutex, and Error reads it
 * under the same mutex. FreeData drops the encoder and the inner source's reference. Release is
 * for an image that never got a wrapper.
 */
#include "burn/libburn/image/RecoverySource.h"

#include <stdint.h>

#include <libburn/libburn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace {

constexpr std::uint64_t kSectorBytes = RecoveryLayout::kSectorBytes;

// position counts the bytes handed out so far, image and recovery data alike. fixedSize is what
// set_size gave, and stays 0 until then.
struct Stream {
    burn::burn_source* image = nullptr;
    std::unique_ptr<RecoveryEncoder> encoder;
    std::uint64_t imageBytes = 0;
    std::uint64_t totalBytes = 0;
    std::uint64_t position = 0;
    off_t fixedSize = 0;
    // Scratch for one tail sector when only part of it is wanted.
    std::vector<unsigned char> sector;
    mutable std::mutex mutex;
    std::string error;
    bool failed = false;

    // failed is always set, but only the first message is kept, since later ones follow from it.
    void Fail(const std::string& text) {
        std::lock_guard lock(mutex);
        failed = true;
        if (error.empty())
            error = text;
    }
};

Stream& Data(burn::burn_source* source) {
    return *static_cast<Stream*>(source->data);
}

// Reads from the image until `size` bytes came, or it ended or failed; what came.
int ReadImage(burn::burn_source* image, unsigned char* buffer, int size) {
    int done = 0;
    while (done < size) {
        // Uses read when the image has it, else read_xt. Short reads go round again.
        const int got = image->read ? image->read(image, buffer + done, size - done)
                                    : image->read_xt(image, buffer + done, size - done);
        if (got <= 0)
            return done > 0 ? done : got;
        done += got;
    }
    return done;
}

int ReadXt(burn::burn_source* source, unsigned char* buffer, int size) {
    Stream& stream = Data(source);
    // Once failed, every later read fails at once instead of resuming mid-stream.
    if (stream.failed)
        return -1;
    int done = 0;
    while (done < size && stream.position < stream.totalBytes) {
        if (stream.position < stream.imageBytes) {
            // Capped at the image's end, so image and recovery bytes never mix in one inner read.
            // Example: imageBytes 10240, position 8192, size 4096 gives want 2048; the loop then
            // fills the other 2048 from the tail.
            const int want =
                static_cast<int>(std::min<std::uint64_t>(size - done, stream.imageBytes - stream.position));
            const int got = ReadImage(stream.image, buffer + done, want);
            if (got <= 0) {
                // libisofs says why in its own messages; an image that ends early is ours to tell.
                if (got == 0)
                    stream.Fail("the image ended " + std::to_string(stream.imageBytes - stream.position) +
                                " bytes early");
                else
                    stream.failed = true;
                return -1;
            }
            if (!stream.encoder->Add(buffer + done, static_cast<std::size_t>(got))) {
                stream.Fail(stream.encoder->Error());
                return -1;
            }
            stream.position += static_cast<std::uint64_t>(got);
            done += got;
            // Finish runs exactly once, when the last image byte has been added and before any
            // tail sector is read.
            if (stream.position == stream.imageBytes && !stream.encoder->Finish()) {
                stream.Fail(stream.encoder->Error());
                return -1;
            }
            continue;
        }
        // The recovery data, a sector at a time as libburn asks for it, or several.
        const std::uint64_t sector = stream.position / kSectorBytes;
        const std::uint64_t offset = stream.position % kSectorBytes;
        const std::uint64_t left = static_cast<std::uint64_t>(size - done);
        // Aligned, with at least a whole sector wanted: the encoder writes straight into the
        // buffer. Example: 5 sectors plus 100 bytes wanted and 3 sectors left gives count 3.
        if (offset == 0 && left >= kSectorBytes) {
            const std::uint64_t count =
                std::min(left / kSectorBytes, (stream.totalBytes - stream.position) / kSectorBytes);
            stream.encoder->ReadTail(sector, count, buffer + done);
            stream.position += count * kSectorBytes;
            done += static_cast<int>(count * kSectorBytes);
        } else {
            stream.sector.resize(kSectorBytes);
            stream.encoder->ReadTail(sector, 1, stream.sector.data());
            const std::uint64_t take = std::min(left, kSectorBytes - offset);
            std::memcpy(buffer + done, stream.sector.data() + offset, static_cast<std::size_t>(take));
            stream.position += take;
            done += static_cast<int>(take);
        }
    }
    return done;
}

off_t GetSize(burn::burn_source* source) {
    const Stream& stream = Data(source);
    // Once set_size was called, that size is reported instead of the layout's.
    return stream.fixedSize > 0 ? stream.fixedSize : static_cast<off_t>(stream.totalBytes);
}

int SetSize(burn::burn_source* source, off_t size) {
    Data(source).fixedSize = size;
    return 1;
}

void FreeData(burn::burn_source* source) {
    Stream* stream = static_cast<Stream*>(source->data);
    stream->encoder.reset();
    if (stream->image)
        burn::burn_source_free(stream->image);
    delete stream;
}

// Stops the encoder, then the inner producer when it has a cancel.
int Cancel(burn::burn_source* source) {
    Stream& stream = Data(source);
    stream.encoder->Cancel();
    if (stream.image->cancel)
        stream.image->cancel(stream.image);
    return 1;
}

} // namespace

burn_source* RecoverySource::Make(burn_source* image, const RecoveryLayout& layout, RecoveryEncoder::Options options) {
    auto* inner = reinterpret_cast<burn::burn_source*>(image);
    // Zeroed, so fields not set below stay zero. If either allocation fails, both are released,
    // and free or delete of null does nothing.
    auto* source = static_cast<burn::burn_source*>(std::calloc(1, sizeof(burn::burn_source)));
    auto* stream = new (std::nothrow) Stream;
    if (!source || !stream) {
        std::free(source);
        delete stream;
        return nullptr;
    }
    stream->image = inner;
    stream->encoder = std::make_unique<RecoveryEncoder>(layout, std::move(options));
    stream->imageBytes = layout.dataSectors * kSectorBytes;
    stream->totalBytes = layout.TotalSectors() * kSectorBytes;
    // One reference, the caller's. read stays null and version 1 marks read_xt and cancel as
    // present, so reads go through ReadXt.
    source->refcount = 1;
    source->read = nullptr;
    source->read_sub = nullptr;
    source->get_size = GetSize;
    source->set_size = SetSize;
    source->free_data = FreeData;
    source->next = nullptr;
    source->data = stream;
    source->version = 1;
    source->read_xt = ReadXt;
    source->cancel = Cancel;
    return reinterpret_cast<burn_source*>(source);
}

std::string RecoverySource::Error(burn_source* source) {
    const Stream& stream = Data(reinterpret_cast<burn::burn_source*>(source));
    std::lock_guard lock(stream.mutex);
    return stream.error;
}

// Cancelling first ends the producer before its reference is dropped.
void RecoverySource::Release(burn_source* image) {
    auto* inner = reinterpret_cast<burn::burn_source*>(image);
    if (inner->cancel)
        inner->cancel(inner);
    burn::burn_source_free(inner);
}
