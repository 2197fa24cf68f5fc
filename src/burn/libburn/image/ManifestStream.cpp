/*
 * Implements the libisofs stream behind the checksum list. Make sorts the files into the list's
 * order, fixes the size up front by summing each line's length, and wraps a List in a new stream.
 * Open, which libisofs calls when it reaches the list, drains the digest book and builds the text
 * from each file's digest. Read hands the text out through ReadText, Close frees it, and Free
 * deletes the List once libisofs drops its last reference.
 */
#include "burn/libburn/image/ManifestStream.h"

#include "discread/DiscManifest.h"
#include "base/Sha256.h"

#include "burn/libburn/image/IsoStreamLayout.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The identity of checksum lists: a file system number of Orvanel's own and a serial number, so that libisofs
// never takes one list for another file.
constexpr unsigned int kListFileSystem = 0x4F52564D;
// Serials start at 1 and are taken atomically, so each list gets its own; Id pairs the serial with
// kListFileSystem.
std::atomic<ino_t> gNextList{1};

// files is in list order from Make. bytes is fixed at Make and is the size libisofs lays out. text
// is rebuilt on each Open, and position is Read's cursor into it.
struct List {
    std::vector<ManifestStream::File> files;
    std::shared_ptr<DigestBook> digests;
    std::shared_ptr<SourceFileReport> report;
    ino_t serial = 0;
    std::int64_t bytes = 0;
    std::string text;
    std::size_t position = 0;
};

List& Data(IsoStream* stream) {
    return *static_cast<List*>(stream->data);
}

int Open(IsoStream* stream) {
    List& list = Data(stream);
    list.text.clear();
    list.position = 0;
    try {
        // bytes is the length of the finished text, so the text grows without reallocating.
        list.text.reserve(static_cast<std::size_t>(list.bytes));
        // A file of no bytes may be left unread by libisofs: its digest is the digest of nothing.
        Sha256 empty;
        const std::string nothing = empty.HexDigest();
        // Every file before the list has been read into the image; its last pieces may still be hashed.
        list.digests->Drain();
        for (const auto& file : list.files) {
            std::optional<std::string> digest = list.digests->Find(file.key);
            if (!digest && file.bytes == 0)
                digest = nothing;
            if (!digest) {
                list.report->Note(SourceFileReport::Problem::kUnreadable, file.path,
                                  "its checksum could not be taken while it was written");
                // Cleared so that a failed open leaves nothing to read.
                list.text.clear();
                return static_cast<int>(ISO_FILE_READ_ERROR);
            }
            list.text += DiscManifest::Line(*digest, file.path);
        }
    } catch (const std::bad_alloc&) {
        return static_cast<int>(ISO_OUT_OF_MEM);
    }
    // The text must be exactly the size promised at Make, or the image would get a different
    // number of bytes than it was laid out with.
    if (static_cast<std::int64_t>(list.text.size()) != list.bytes)
        return static_cast<int>(ISO_FILE_READ_ERROR);
    return ISO_SUCCESS;
}

int Close(IsoStream* stream) {
    List& list = Data(stream);
    // Swapping with an empty string frees the text's memory, not just its contents, until the next
    // Open.
    std::string().swap(list.text);
    list.position = 0;
    return ISO_SUCCESS;
}

off_t Size(IsoStream* stream) {
    return static_cast<off_t>(Data(stream).bytes);
}

int Read(IsoStream* stream, void* buffer, size_t count) {
    List& list = Data(stream);
    return ReadText(list.text, list.position, buffer, count);
}

int IsRepeatable(IsoStream*) {
    return 1;
}

void Id(IsoStream* stream, unsigned int* fsId, dev_t* devId, ino_t* inoId) {
    *fsId = kListFileSystem;
    *devId = 0;
    *inoId = Data(stream).serial;
}

void Free(IsoStream* stream) {
    delete static_cast<List*>(stream->data);
}

IsoStreamIface gInterface = {
    0, {'o', 'r', 'v', 'm'}, Open, Close, Size, Read, IsRepeatable, Id, Free, nullptr, nullptr, nullptr, nullptr};

} // namespace

iso_stream* ManifestStream::Make(std::vector<File> files, std::shared_ptr<DigestBook> digests,
                                 std::shared_ptr<SourceFileReport> report) {
    // Sorted once here, so every Open writes the lines in the same order.
    std::sort(files.begin(), files.end(),
              [](const File& a, const File& b) { return DiscManifest::Before(a.path, b.path); });
    auto* list = new (std::nothrow) List;
    if (!list)
        return nullptr;
    list->files = std::move(files);
    list->digests = std::move(digests);
    list->report = std::move(report);
    list->serial = gNextList++;
    // Example: two files whose lines take 70 and 80 bytes give bytes = 150, whatever their digests
    // turn out to be.
    for (const auto& file : list->files)
        list->bytes += static_cast<std::int64_t>(DiscManifest::LineBytes(file.path));
    // NewIsoStream deletes list when it cannot make the stream, so a null result leaks nothing.
    return NewIsoStream(&gInterface, list);
}

// Only streams made by Make carry this interface pointer.
bool ManifestStream::IsManifest(iso_stream* stream) {
    return stream && stream->iface == &gInterface;
}
