#include "burn/libburn/image/SourceFileStream.h"

#include "base/Sha256.h"

#include "burn/libburn/image/IsoStreamLayout.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

struct Watched {
    IsoStream* inner;
    std::string path;
    std::int64_t bytes;
    std::shared_ptr<SourceFileReport> report;
    std::shared_ptr<DigestBook> digests;
    std::int64_t read = 0;
    bool atEnd = false;
    bool failed = false;
    // The digest of what was read since the stream was opened, and what was read but not handed to the digest
    // worker yet.
    std::shared_ptr<Sha256> digest;
    std::vector<char> unhashed;
};

// libisofs reads a file a block at a time; the worker gets larger pieces.
constexpr std::size_t kPieceBytes = 256u << 10;

Watched& Data(IsoStream* stream) {
    return *static_cast<Watched*>(stream->data);
}

// Why the file cannot be read now, in the system's words.
std::string Unreadable(const std::string& path, int isoResult) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::strerror(errno);
    if (!S_ISREG(info.st_mode))
        return "it is no longer a file";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::strerror(errno);
    ::close(fd);
    return iso_error_to_msg(isoResult);
}

void NoteChanged(Watched& file, std::int64_t now) {
    file.report->Note(SourceFileReport::Problem::kChanged, file.path,
                      "it had " + std::to_string(file.bytes) + " bytes when it was added and " + std::to_string(now) +
                          (now < file.bytes ? "" : " or more") + " when it was read");
}

DigestBook::Key Key(IsoStream* stream) {
    DigestBook::Key key;
    iso_stream_get_id(stream, &key.fileSystem, &key.device, &key.inode);
    return key;
}

int Open(IsoStream* stream) {
    Watched& file = Data(stream);
    file.read = 0;
    file.atEnd = false;
    file.failed = false;
    file.digest.reset();
    file.unhashed.clear();
    try {
        // A new digest each time: the worker may still hold pieces of an earlier reading.
        if (file.digests->Enabled())
            file.digest = std::make_shared<Sha256>();
    } catch (const std::bad_alloc&) {
        return static_cast<int>(ISO_OUT_OF_MEM);
    }
    // A pipe or a device in the photo's place would block the open, or never end.
    struct stat info {};
    if (::stat(file.path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        file.failed = true;
        file.report->Note(SourceFileReport::Problem::kUnreadable, file.path, "it is no longer a file");
        return static_cast<int>(ISO_FILE_ERROR);
    }
    const int result = iso_stream_open(file.inner);
    if (result < 0) {
        file.failed = true;
        file.report->Note(SourceFileReport::Problem::kUnreadable, file.path, Unreadable(file.path, result));
        return result;
    }
    // 2: the file grew since it was added, 3: it shrank. libisofs then gives the write up.
    if (result > 1) {
        file.failed = true;
        NoteChanged(file, S_ISREG(info.st_mode) ? static_cast<std::int64_t>(info.st_size) : -1);
    }
    return result;
}

int Close(IsoStream* stream) {
    Watched& file = Data(stream);
    // Only a file read whole and without a fault has a digest: what the disc holds of it is exactly what was
    // hashed.
    if (!file.failed && file.read == file.bytes && file.digest) {
        DigestBook* book = file.digests.get();
        const DigestBook::Key key = Key(stream);
        file.digests->Worker().Hand({file.digest, std::move(file.unhashed),
                                     [book, key](std::string digest) { book->Record(key, std::move(digest)); }});
    }
    file.digest.reset();
    file.unhashed = {};
    return iso_stream_close(file.inner);
}

off_t Size(IsoStream* stream) {
    return iso_stream_get_size(Data(stream).inner);
}

int Read(IsoStream* stream, void* buffer, size_t count) {
    Watched& file = Data(stream);
    const int got = iso_stream_read(file.inner, buffer, count);
    if (got < 0) {
        file.failed = true;
        file.report->Note(SourceFileReport::Problem::kUnreadable, file.path, Unreadable(file.path, got));
        return got;
    }
    file.read += got;
    if (got == 0 && file.read < file.bytes) {
        file.failed = true;
        NoteChanged(file, file.read);
        return static_cast<int>(ISO_FILE_READ_ERROR);
    }
    // libisofs asks for whole blocks, so it would take what a grown file has beyond its laid-out size; and at
    // exactly that size a byte more says whether the file ends there.
    if (file.read > file.bytes) {
        file.failed = true;
        NoteChanged(file, file.read);
        return static_cast<int>(ISO_FILE_READ_ERROR);
    }
    if (file.read == file.bytes && got > 0 && !file.atEnd) {
        file.atEnd = true;
        char more = 0;
        if (iso_stream_read(file.inner, &more, 1) > 0) {
            file.failed = true;
            NoteChanged(file, file.read + 1);
            return static_cast<int>(ISO_FILE_READ_ERROR);
        }
    }
    if (file.digest) {
        const char* bytes = static_cast<const char*>(buffer);
        file.unhashed.insert(file.unhashed.end(), bytes, bytes + got);
        if (file.unhashed.size() >= kPieceBytes) {
            file.digests->Worker().Hand({file.digest, std::move(file.unhashed), {}});
            file.unhashed = {};
            file.unhashed.reserve(kPieceBytes);
        }
    }
    return got;
}

int IsRepeatable(IsoStream* stream) {
    return iso_stream_is_repeatable(Data(stream).inner);
}

// The file's own identity: the same file added twice is still written once.
void Id(IsoStream* stream, unsigned int* fsId, dev_t* devId, ino_t* inoId) {
    iso_stream_get_id(Data(stream).inner, fsId, devId, inoId);
}

void Free(IsoStream* stream) {
    auto* file = static_cast<Watched*>(stream->data);
    iso_stream_unref(file->inner);
    delete file;
}

IsoStreamIface gInterface = {
    0, {'o', 'r', 'v', 'f'}, Open, Close, Size, Read, IsRepeatable, Id, Free, nullptr, nullptr, nullptr, nullptr};

} // namespace

iso_stream* SourceFileStream::Make(iso_stream* inner, const std::string& path, std::int64_t bytes,
                                   std::shared_ptr<SourceFileReport> report, std::shared_ptr<DigestBook> digests) {
    iso_stream* stream = NewIsoStream(
        &gInterface,
        new (std::nothrow) Watched{inner, path, bytes, std::move(report), std::move(digests), 0, false, false, {}, {}});
    if (stream)
        iso_stream_ref(inner);
    return stream;
}

bool SourceFileStream::IsWatched(iso_stream* stream) {
    return stream && stream->iface == &gInterface;
}

DigestBook::Key SourceFileStream::KeyOf(iso_stream* stream) {
    return Key(stream);
}

std::int64_t SourceFileStream::BytesOf(iso_stream* stream) {
    return Data(stream).bytes;
}
