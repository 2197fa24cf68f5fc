#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

// What a restore reads from: the disc in hand (or a disc image), known by the label it carries. It lists its
// files and reads one file's bytes into a sink. The disc reader implements it over a drive or an image file; tests
// use a fake (tests/support/FakeRestoreSource.h). Paths are raw bytes, from the disc's root without a leading "/".
namespace Restore {

// A file on the disc.
struct DiscFile {
    std::string path;
    std::uint64_t size = 0;
    // The SHA-256 the disc's own checksum list (SHA256SUMS) gives it, 64 lower-case hex digits; "" when the disc
    // has no line for it.
    std::string sha256;
    // Its modification time on the disc, nanoseconds since 1970; 0 when not known.
    std::int64_t modified = 0;
};

// A run of bytes of a file, from its start.
struct ByteRange {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

// How reading one file ended.
struct ReadResult {
    enum class Outcome {
        Whole,      // every byte was read and handed to the sink
        Unreadable, // some bytes could not be read (`unreadable` says which); the sink got zeros in their place
        DiscGone,   // the disc went away (taken out of the drive, the image removed) before the end
        Stopped,    // the stop token was honoured, or the sink refused bytes
        Missing,    // the disc holds no such file
    };
    Outcome outcome = Outcome::Whole;
    std::vector<ByteRange> unreadable;
    // What the reader has to add, in plain words ("the drive reported a medium error"); may be "".
    std::string detail;
};

// Where the bytes of a file go, in order, as they are read.
class FileSink {
public:
    virtual ~FileSink() = default;
    // False when the bytes cannot be taken (the target is full, say): the source then stops reading and answers
    // Stopped, and the sink knows why.
    [[nodiscard]] virtual bool Write(const char* bytes, std::size_t count) = 0;
};

class RestoreSource {
public:
    virtual ~RestoreSource() = default;
    // The volume label the disc carries ("13122026_2_1OF3"); "" when it has none.
    virtual std::string Label() const = 0;
    // Every file on the disc, the catalogue's copy and the checksum list included.
    virtual std::vector<DiscFile> Files() = 0;
    // Reads `path` from its start into `sink`, a block at a time, skipping what cannot be read; checks `stop`
    // between blocks.
    virtual ReadResult Read(const std::string& path, FileSink& sink, std::stop_token stop) = 0;
};

// The disc made whole from its recovery data, for the files that cannot be read from it as it is: asked for at most
// once per disc, when the first such file turns up. Making it reads the whole disc (a job's work); null when the disc
// carries no recovery data or it could not be repaired.
using RepairDisc = std::function<RestoreSource*(std::stop_token)>;

} // namespace Restore
