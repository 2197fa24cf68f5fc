/*
 * Implements the libisofs stream for RECOVERY.TXT. Make wraps an empty Text, and Size reports
 * RecoveryText::Bytes, so the file can be laid out before its contents exist. SetLayout later
 * fills the text, records its digest and wakes any waiting Open. Open waits up to kPatience for
 * the text or for Abandon, and fails on a timeout or on abandonment.
 */
#include "burn/libburn/image/RecoveryTextStream.h"

#include "base/Sha256.h"
#include "recovery/RecoveryText.h"

#include "burn/libburn/image/IsoStreamLayout.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

namespace {

// The identity of these files: a file system number of Orvanel's own and a serial number.
constexpr unsigned int kTextFileSystem = 0x4F525654;
std::atomic<ino_t> gNextText{1};
// How long a read waits for the figures, which come microseconds after the layout.
constexpr auto kPatience = std::chrono::seconds(30);

// abandoned and text change only under mutex, and Open's wait predicate reads them.
struct Text {
    std::shared_ptr<DigestBook> digests;
    ino_t serial = 0;
    std::mutex mutex;
    std::condition_variable settled;
    bool abandoned = false;
    std::string text;
    std::size_t position = 0;
};

Text& Data(IsoStream* stream) {
    return *static_cast<Text*>(stream->data);
}

int Open(IsoStream* stream) {
    Text& text = Data(stream);
    std::unique_lock lock(text.mutex);
    // The predicate also ends the wait on Abandon, so abandoned is tested again to turn that into
    // a failure. A timeout with neither set fails too.
    if (!text.settled.wait_for(lock, kPatience, [&] { return text.abandoned || !text.text.empty(); }) || text.abandoned)
        return static_cast<int>(ISO_FILE_READ_ERROR);
    text.position = 0;
    return ISO_SUCCESS;
}

int Close(IsoStream* stream) {
    // The text is kept, so a repeat reading can open again without waiting.
    Data(stream).position = 0;
    return ISO_SUCCESS;
}

off_t Size(IsoStream*) {
    return static_cast<off_t>(RecoveryText::Bytes());
}

int Read(IsoStream* stream, void* buffer, size_t count) {
    Text& text = Data(stream);
    // Locked because SetLayout writes text under the same mutex.
    std::lock_guard lock(text.mutex);
    return ReadText(text.text, text.position, buffer, count);
}

int IsRepeatable(IsoStream*) {
    return 1;
}

void Id(IsoStream* stream, unsigned int* fsId, dev_t* devId, ino_t* inoId) {
    *fsId = kTextFileSystem;
    *devId = 0;
    *inoId = Data(stream).serial;
}

void Free(IsoStream* stream) {
    delete static_cast<Text*>(stream->data);
}

IsoStreamIface gInterface = {
    0, {'o', 'r', 'v', 't'}, Open, Close, Size, Read, IsRepeatable, Id, Free, nullptr, nullptr, nullptr, nullptr};

} // namespace

iso_stream* RecoveryTextStream::Make(std::shared_ptr<DigestBook> digests) {
    auto* text = new (std::nothrow) Text;
    if (!text)
        return nullptr;
    text->digests = std::move(digests);
    text->serial = gNextText++;
    return NewIsoStream(&gInterface, text);
}

bool RecoveryTextStream::IsRecoveryText(iso_stream* stream) {
    return stream && stream->iface == &gInterface;
}

DigestBook::Key RecoveryTextStream::KeyOf(iso_stream* stream) {
    // Same fields as Id reports (device 0), so the digest is recorded under the identity libisofs
    // sees.
    return {kTextFileSystem, 0, Data(stream).serial};
}

std::int64_t RecoveryTextStream::Bytes() {
    return static_cast<std::int64_t>(RecoveryText::Bytes());
}

void RecoveryTextStream::SetLayout(iso_stream* stream, const RecoveryLayout& layout) {
    Text& text = Data(stream);
    // The text is made and hashed outside the lock. Its digest is in the book before any Open is
    // woken.
    std::string made = RecoveryText::For(layout);
    Sha256 digest;
    digest.Update(made.data(), made.size());
    text.digests->Record(KeyOf(stream), digest.HexDigest());
    std::lock_guard lock(text.mutex);
    text.text = std::move(made);
    // Reset, so a SetLayout after an Abandon makes the file readable again.
    text.abandoned = false;
    text.settled.notify_all();
}

void RecoveryTextStream::Abandon(iso_stream* stream) {
    Text& text = Data(stream);
    std::lock_guard lock(text.mutex);
    text.abandoned = true;
    text.settled.notify_all();
}
